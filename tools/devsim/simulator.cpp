/*
 * Connects a PtyPort to a Device that can be swapped out. Each chunk the port's thread hands over
 * is logged and counted, then passed to the current device. The device's answer goes back out with
 * the configured delay and gap, and with an optional stray byte in front. start brings the port up
 * before pointing the optional symlink at it. stop ends babbling, removes the link and then stops
 * the port, so no babbler thread is left sending. mutex_ guards the device pointer, the settings
 * and the counters; babbleMutex_ guards the babbler's flag.
 */
#include "devsim/simulator.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <stdexcept>
#include <system_error>

#include <unistd.h>

namespace devsim {
namespace {
// When received_ would grow past this limit, its oldest bytes are dropped; midAnswerBytes_ simply
// stops growing at it.
constexpr std::size_t kReceivedLimit = 64 * 1024;
}

Simulator::Simulator(ControllerConfig config)
    : controller_(std::make_shared<BeltController>(std::move(config))), device_(controller_) {}

Simulator::~Simulator() { stop(); }

void Simulator::setLinkPath(std::string linkPath) {
  if (plugged()) throw std::logic_error("link path set while plugged in");
  linkPath_ = std::move(linkPath);
}

std::string Simulator::start() {
  // The receiver runs on the port's thread, so onReceive and every device call run there.
  port_.start([this](std::span<const uint8_t> bytes, Clock::time_point now, bool intoAnswer) {
    onReceive(bytes, now, intoAnswer);
  });
  if (!linkPath_.empty()) {
    try {
      pointLink();
    } catch (...) {
      // A failed link leaves no port running behind the exception.
      port_.stop();
      throw;
    }
  }
  return path();
}

void Simulator::stop() {
  stopBabbling();
  removeLink();
  port_.stop();
}

void Simulator::pointLink() {
  // A new link beside the old one, renamed over it: the path never goes missing in between.
  const std::string fresh = linkPath_ + ".new";
  ::unlink(fresh.c_str());
  if (::symlink(port_.path().c_str(), fresh.c_str()) != 0)
    throw std::system_error(errno, std::generic_category(), "symlink " + fresh);
  if (std::rename(fresh.c_str(), linkPath_.c_str()) != 0) {
    // errno is saved first because the unlink below may overwrite it.
    const int error = errno;
    ::unlink(fresh.c_str());
    throw std::system_error(error, std::generic_category(), "rename " + linkPath_);
  }
}

bool Simulator::linkPointsHere() const {
  // One byte more than the terminal's path, so that a longer target shows as such.
  std::string target(port_.path().size() + 1, '\0');
  // readlink writes no terminator. A target longer than the port's path fills all size + 1 bytes,
  // so the lengths differ: "/dev/pts/31" against "/dev/pts/3" reads 11 bytes and does not match.
  const ssize_t length = ::readlink(linkPath_.c_str(), target.data(), target.size());
  if (length < 0) return false;
  target.resize(static_cast<std::size_t>(length));
  return target == port_.path();
}

void Simulator::removeLink() {
  // Another line may have taken the path since: its link stays.
  if (!linkPath_.empty() && linkPointsHere()) ::unlink(linkPath_.c_str());
}

void Simulator::attach(std::shared_ptr<Device> device) {
  std::lock_guard lock(mutex_);
  device_ = std::move(device);
}

std::shared_ptr<Device> Simulator::attached() const {
  std::lock_guard lock(mutex_);
  return device_;
}

void Simulator::injectStrayByte(uint8_t value) {
  std::lock_guard lock(mutex_);
  strayByte_ = value;
}

void Simulator::setAnswerByteGap(Clock::duration gap) {
  std::lock_guard lock(mutex_);
  answerByteGap_ = gap;
}

void Simulator::babble(std::string line, Clock::duration period) {
  stopBabbling();
  if (line.empty()) return;
  std::lock_guard lock(babbleMutex_);
  babbling_ = true;
  // The thread blocks on babbleMutex_ until babble returns. wait_for releases the lock while
  // waiting, which lets stopBabbling clear babbling_ and wake it early.
  babbler_ = std::thread([this, bytes = std::vector<uint8_t>(line.begin(), line.end()), period] {
    std::unique_lock wait(babbleMutex_);
    while (babbling_) {
      port_.send(bytes, Clock::duration::zero(), Clock::duration::zero());
      ++babbledLines_;
      babbleStopped_.wait_for(wait, period, [this] { return !babbling_; });
    }
  });
}

std::size_t Simulator::babbledLines() const { return babbledLines_; }

void Simulator::stopBabbling() {
  {
    std::lock_guard lock(babbleMutex_);
    babbling_ = false;
  }
  babbleStopped_.notify_all();
  // Joined after the notify, so at most one babbler thread exists once babble goes on to start a
  // new one.
  if (babbler_.joinable()) babbler_.join();
}

void Simulator::setFirstByteDelay(Clock::duration delay) {
  std::lock_guard lock(mutex_);
  firstByteDelay_ = delay;
}

std::size_t Simulator::receivedWhileSending() const {
  std::lock_guard lock(mutex_);
  return receivedWhileSending_;
}

std::size_t Simulator::receivedMidAnswer() const {
  std::lock_guard lock(mutex_);
  return receivedMidAnswer_;
}

std::vector<uint8_t> Simulator::receivedMidAnswerBytes() const {
  std::lock_guard lock(mutex_);
  return midAnswerBytes_;
}

std::vector<uint8_t> Simulator::receivedBytes() const {
  std::lock_guard lock(mutex_);
  return received_;
}

std::size_t Simulator::receivedCount() const {
  std::lock_guard lock(mutex_);
  return receivedCount_;
}

void Simulator::clearReceived() {
  std::lock_guard lock(mutex_);
  received_.clear();
  // sentCount_ is not reset here.
  receivedCount_ = 0;
  receivedWhileSending_ = 0;
  receivedMidAnswer_ = 0;
  midAnswerBytes_.clear();
}

std::size_t Simulator::sentCount() const {
  std::lock_guard lock(mutex_);
  return sentCount_;
}

void Simulator::onReceive(std::span<const uint8_t> bytes, Clock::time_point now, bool intoAnswer) {
  std::shared_ptr<Device> device;
  {
    std::lock_guard lock(mutex_);
    if (received_.size() + bytes.size() > kReceivedLimit)
      received_.erase(received_.begin(), received_.begin() + static_cast<std::ptrdiff_t>(std::min(received_.size(), kReceivedLimit / 2 + bytes.size())));
    received_.insert(received_.end(), bytes.begin(), bytes.end());
    receivedCount_ += bytes.size();
    // `now` is when the bytes had crossed the line; an answer due to end later was still going.
    if (now < port_.sendingUntil()) receivedWhileSending_ += bytes.size();
    if (intoAnswer) {
      receivedMidAnswer_ += bytes.size();
      if (midAnswerBytes_.size() + bytes.size() <= kReceivedLimit) midAnswerBytes_.insert(midAnswerBytes_.end(), bytes.begin(), bytes.end());
    }
    // The copied shared_ptr keeps the device alive even if attach replaces it during the call.
    device = device_;
  }
  // Outside the lock: a device may take its time, and a swap must not wait for it.
  if (!device) return;
  std::vector<uint8_t> answer = device->receive(bytes, now);
  // The delay is taken before the empty-answer check, so it is read even when nothing is sent.
  Clock::duration delay = device->takeAnswerDelay();
  if (answer.empty()) return;
  Clock::duration gap{};
  {
    std::lock_guard lock(mutex_);
    delay += firstByteDelay_;
    if (strayByte_) {
      // The stray byte goes out once, in front of the next non-empty answer, and is counted in
      // sentCount_.
      answer.insert(answer.begin(), *strayByte_);
      strayByte_.reset();
    }
    sentCount_ += answer.size();
    gap = answerByteGap_;
  }
  port_.send(answer, delay, gap);
}

}  // namespace devsim
