#pragma once
// A real STK500v1 boot loader on a line: an ATmega328P emulated by simavr runs Optiboot built from
// arduino-core-avr's source (the build names its hex), its UART bridged to the line's pseudo-terminal. The controller's application
// in front of it is the simulator's belt controller; its control command 0x82 resets the chip into
// the boot loader, and once leaving programming mode is answered the line is the application's
// again. The chip runs no faster than real time, so that its watchdog counts as on a real one.
// The line paces its bytes and can lose the answer to a page read (the page is read all the same).
// The line's thread never waits for the chip: it hands bytes over under a lock of their own, so
// a running chip cannot make the line's answers late.

#include <sim_avr.h>
#include <sim_hex.h>
#include <sim_irq.h>
#include <avr_uart.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "devsim/avr_boot_loader.h"
#include "devsim/belt_controller.h"
#include "devsim/frame_codec.h"
#include "devsim/pty_port.h"

namespace optiboot {

inline constexpr const char* kHexFile = TAMPORA_OPTIBOOT_HEX;

class OptibootController {
 public:
  static constexpr uint16_t kBootSection = 0x7E00;
  static constexpr std::size_t kFlashSize = 32768;

  explicit OptibootController(devsim::ControllerConfig application)
      : application_(std::make_shared<devsim::BeltController>(application)) {
    avr_ = avr_make_mcu_by_name("atmega328p");
    if (!avr_) return;
    avr_init(avr_);
    avr_->frequency = 16000000;
    avr_->log = 0;
    ihex_chunk_p chunks = nullptr;
    const int count = read_ihex_chunks(kHexFile, &chunks);
    for (int i = 0; i < count; ++i) {
      // All of it inside the boot section, or it is not the boot loader a controller can carry.
      if (chunks[i].baseaddr >= kBootSection && chunks[i].baseaddr + chunks[i].size <= kFlashSize) {
        std::memcpy(avr_->flash + chunks[i].baseaddr, chunks[i].data, chunks[i].size);
        loaded_ = loaded_ || chunks[i].baseaddr == kBootSection;
      } else {
        misplaced_ = true;
      }
      std::free(chunks[i].data);
    }
    std::free(chunks);
    // The UART would sleep on every poll of an empty receiver and print what goes out.
    uint32_t flags = 0;
    avr_ioctl(avr_, AVR_IOCTL_UART_GET_FLAGS('0'), &flags);
    flags &= ~uint32_t(AVR_UART_FLAG_POLL_SLEEP | AVR_UART_FLAG_STDIO);
    avr_ioctl(avr_, AVR_IOCTL_UART_SET_FLAGS('0'), &flags);
    avr_irq_t* uart = avr_io_getirq(avr_, AVR_IOCTL_UART_GETIRQ('0'), UART_IRQ_INPUT);
    input_ = uart + UART_IRQ_INPUT;
    avr_irq_register_notify(uart + UART_IRQ_OUTPUT, &OptibootController::onOutput, this);
    avr_irq_register_notify(uart + UART_IRQ_OUT_XON, &OptibootController::onXon, this);
    avr_irq_register_notify(uart + UART_IRQ_OUT_XOFF, &OptibootController::onXoff, this);
    chip_ = std::thread([this] { run(); });
  }

  ~OptibootController() {
    {
      std::lock_guard line(lineMutex_);
      stop_ = true;
    }
    wake_.notify_all();
    if (chip_.joinable()) chip_.join();
    port_.stop();
    if (avr_) avr_terminate(avr_);
  }

  OptibootController(const OptibootController&) = delete;
  OptibootController& operator=(const OptibootController&) = delete;

  // The chip exists and carries the boot loader.
  bool ready() const { return avr_ && loaded_ && !misplaced_; }
  std::string start() {
    return port_.start(
        [this](std::span<const uint8_t> bytes, devsim::Clock::time_point now, bool) { receive(bytes, now); });
  }
  void setBaudRate(uint32_t baud) { port_.setBaudRate(baud); }

  // The answer to the nth page read from now on (1 = the next) is lost on the line.
  void loseReadPageAnswer(unsigned nth) {
    ++waiting_;
    std::lock_guard lock(mutex_);
    --waiting_;
    loseAt_ = pageReads_ + nth;
  }

  std::vector<uint8_t> flash() const {
    ++waiting_;
    std::lock_guard lock(mutex_);
    --waiting_;
    return std::vector<uint8_t>(avr_->flash, avr_->flash + kFlashSize);
  }
  // The page requests the boot loader was given, oldest first, with the byte address each was
  // loaded for and whether its answer was lost.
  std::vector<devsim::PageRequest> pageRequests() const { return locked(pageRequests_); }
  void clearPageRequests() {
    ++waiting_;
    std::lock_guard lock(mutex_);
    --waiting_;
    pageRequests_.clear();
  }
  unsigned bootLoaderStarts() const { return locked(starts_); }
  unsigned bootLoaderExits() const { return locked(exits_); }

 private:
  // ATmega328P registers in the data space.
  static constexpr uint16_t kMcusr = 0x54;
  static constexpr uint8_t kExternalReset = 0x02;
  static constexpr uint16_t kUcsr0b = 0xC1;
  static constexpr uint8_t kReceiverOn = 0x10;

  template <typename Value>
  Value locked(const Value& value) const {
    ++waiting_;
    std::lock_guard lock(mutex_);
    --waiting_;
    return value;
  }

  // The line's thread: takes only the line's lock.
  void receive(std::span<const uint8_t> bytes, devsim::Clock::time_point now) {
    std::lock_guard line(lineMutex_);
    if (inBootLoader_) {
      line_.insert(line_.end(), bytes.begin(), bytes.end());
      wake_.notify_all();
      return;
    }
    const std::vector<uint8_t> answer = application_->receive(bytes, now);
    if (!answer.empty()) port_.send(answer);
    for (const devsim::Frame& frame : decoder_.feed(bytes, now)) {
      const bool request = (frame.control & devsim::kRequestBits) == devsim::kRequestBits;
      if (request && frame.command == devsim::command::kControl && frame.data.size() == 1 && frame.data[0] == 0x82) {
        // From here on the line's bytes are the boot loader's; the chip resets when it next runs.
        decoder_.reset();
        line_.clear();
        inBootLoader_ = true;
        resetPending_ = true;
        wake_.notify_all();
        break;
      }
    }
  }

  // Whether the chip runs the boot loader, and a reset into it that the line asked for (taken).
  bool runsBootLoader(bool& reset) {
    std::lock_guard line(lineMutex_);
    reset = resetPending_;
    resetPending_ = false;
    return inBootLoader_;
  }
  // The next byte from the line, if one waits.
  bool nextLineByte(uint8_t& byte) {
    std::lock_guard line(lineMutex_);
    if (line_.empty()) return false;
    byte = line_.front();
    line_.pop_front();
    return true;
  }

  // A reset by the application: the chip starts at the boot section with the external-reset
  // flag, the one start Optiboot stays in. On the chip's thread with its lock held.
  void resetIntoBootLoader() {
    avr_reset(avr_);
    avr_->pc = kBootSection;
    avr_->data[kMcusr] = kExternalReset;
    avr_->state = cpu_Running;
    resetAt_ = std::chrono::steady_clock::now();
    resetCycle_ = avr_->cycle;
    request_.clear();
    dropOutput_ = 0;
    leaving_ = false;
    answeredLeave_ = 0;
    xon_ = true;
    running_ = true;
    ++starts_;
  }

  // The chip's thread.
  void run() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
      bool reset = false;
      const bool bootLoader = runsBootLoader(reset);
      if (reset) resetIntoBootLoader();
      if (!bootLoader || !running_ || avr_->state == cpu_Crashed || avr_->state == cpu_Done) {
        lock.unlock();
        {
          std::unique_lock line(lineMutex_);
          wake_.wait_for(line, std::chrono::milliseconds(5), [this] { return resetPending_ || stop_; });
        }
        lock.lock();
        continue;
      }
      uint8_t byte = 0;
      while (xon_ && nextLineByte(byte)) {
        // Bytes that come while the boot loader has not yet switched its receiver on are lost.
        if (!(avr_->data[kUcsr0b] & kReceiverOn)) continue;
        track(byte);
        avr_raise_irq(input_, byte);
      }
      for (int i = 0; i < 2000 && running_; ++i) avr_run(avr_);
      // No faster than real time; and the line's bytes get in between.
      const auto simulated = std::chrono::nanoseconds((avr_->cycle - resetCycle_) * 1000 / (avr_->frequency / 1000000));
      const bool ahead = simulated > std::chrono::steady_clock::now() - resetAt_ + std::chrono::milliseconds(1);
      if (ahead || waiting_ > 0) {
        lock.unlock();
        if (ahead)
          std::this_thread::sleep_for(std::chrono::microseconds(500));
        else
          while (waiting_ > 0) std::this_thread::yield();
        lock.lock();
      }
    }
  }

  // Follows the requests the boot loader is given, for the line's faults and counts.
  void track(uint8_t byte) {
    request_.push_back(byte);
    std::size_t length = 2;
    switch (request_[0]) {
      case 0x41: length = 3; break;
      case 0x40:
      case 0x55: length = 4; break;
      case 0x74: length = 5; break;
      case 0x56: length = 6; break;
      case 0x42: length = 22; break;
      case 0x64: length = request_.size() < 3 ? 0 : ((std::size_t{request_[1]} << 8) | request_[2]) + 5; break;
      default: break;
    }
    if (length == 0 || request_.size() < length) return;
    const std::size_t count = request_.size() >= 3 ? (std::size_t{request_[1]} << 8) | request_[2] : 0;
    switch (request_[0]) {
      case 0x55: address_ = static_cast<uint32_t>(request_[1] | request_[2] << 8) * 2; break;
      case 0x74:
      case 0x64: {
        const bool lost = request_[0] == 0x74 && ++pageReads_ == loseAt_;
        if (lost) dropOutput_ = count + 2;
        pageRequests_.push_back({request_[0], address_, lost});
        address_ += static_cast<uint32_t>(count);
        break;
      }
      case 0x51: leaving_ = true; break;
      default: break;
    }
    request_.clear();
  }

  // Called inside avr_run, on the chip's thread with the lock held.
  static void onOutput(avr_irq_t*, uint32_t value, void* param) {
    auto* self = static_cast<OptibootController*>(param);
    if (self->dropOutput_ > 0) {
      --self->dropOutput_;
    } else {
      const uint8_t byte = static_cast<uint8_t>(value);
      self->port_.send(std::span<const uint8_t>(&byte, 1));
    }
    // Once leaving is answered the chip restarts into the application, which the simulator plays.
    if (self->leaving_ && ++self->answeredLeave_ == 2) {
      self->running_ = false;
      ++self->exits_;
      std::lock_guard line(self->lineMutex_);
      // Unless the line has already asked for the boot loader again.
      if (!self->resetPending_) self->inBootLoader_ = false;
    }
  }
  static void onXon(avr_irq_t*, uint32_t, void* param) { static_cast<OptibootController*>(param)->xon_ = true; }
  static void onXoff(avr_irq_t*, uint32_t, void* param) { static_cast<OptibootController*>(param)->xon_ = false; }

  std::shared_ptr<devsim::BeltController> application_;
  devsim::FrameDecoder decoder_;
  devsim::PtyPort port_;
  avr_t* avr_ = nullptr;
  avr_irq_t* input_ = nullptr;
  bool loaded_ = false;
  bool misplaced_ = false;

  // The chip: taken by its thread while it runs, and by the test's questions.
  mutable std::mutex mutex_;
  std::atomic<bool> stop_{false};
  mutable std::atomic<int> waiting_{0};  // other threads waiting for the lock
  std::thread chip_;
  bool running_ = false;  // the chip runs the boot loader
  std::vector<uint8_t> request_;
  uint32_t address_ = 0;
  std::vector<devsim::PageRequest> pageRequests_;
  // The line: what the line's thread hands to the chip.
  std::mutex lineMutex_;
  std::condition_variable wake_;
  bool inBootLoader_ = false;  // the line's bytes go to the boot loader
  bool resetPending_ = false;
  std::deque<uint8_t> line_;
  bool xon_ = true;
  std::size_t dropOutput_ = 0;
  bool leaving_ = false;
  int answeredLeave_ = 0;
  unsigned loseAt_ = 0;
  unsigned pageReads_ = 0;
  unsigned starts_ = 0;
  unsigned exits_ = 0;
  std::chrono::steady_clock::time_point resetAt_{};
  avr_cycle_count_t resetCycle_ = 0;
};

}  // namespace optiboot
