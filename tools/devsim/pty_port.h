#pragma once
// The simulator's end of a serial line: a pseudo-terminal whose slave path a client opens
// like a serial port. The port runs its own I/O thread, hands every received chunk to a
// receiver on that thread, and sends queued bytes. With a baud rate set, both directions are
// paced at the line's speed: a received byte reaches the receiver only when it would have
// crossed the line, and a queued byte leaves only when the one before it has.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <thread>

namespace devsim {

class PtyPort {
 public:
  using Clock = std::chrono::steady_clock;
  // Runs on the port's thread; may call send(). `now` is when the bytes finished crossing the
  // line, which may lie a little in the past.
  using Receiver = std::function<void(std::span<const uint8_t> bytes, Clock::time_point now)>;

  PtyPort() = default;
  ~PtyPort();
  PtyPort(const PtyPort&) = delete;
  PtyPort& operator=(const PtyPort&) = delete;

  // Creates the pseudo-terminal and starts serving it; returns the slave path once the port's
  // thread serves it.
  // Throws std::system_error when the system refuses, std::logic_error when running.
  std::string start(Receiver receiver);
  // Ends the thread and closes the pseudo-terminal; unsent bytes are dropped.
  void stop();
  bool running() const { return thread_.joinable(); }
  const std::string& path() const { return path_; }

  // Queues bytes for the client as one message: byte i leaves no sooner than delay + i * gap from
  // now (a gap lets a message trickle). Thread-safe.
  void send(std::span<const uint8_t> bytes, Clock::duration delay = Clock::duration::zero(),
            Clock::duration gap = Clock::duration::zero());
  // 0 passes bytes at once; otherwise every byte takes 10 bit times (start, 8 data, stop) in
  // either direction, counted from the end of the byte before it, so a request of n bytes
  // reaches the receiver n * 10 / baud seconds after the client wrote it, and an answer of n
  // bytes needs as long to leave.
  void setBaudRate(uint32_t baud) { baud_ = baud; }
  uint32_t baudRate() const { return baud_; }
  // Bytes queued but not yet handed to the pseudo-terminal.
  std::size_t pendingBytes() const;
  // When the last byte queued so far has left (or leaves): until then the port is sending.
  Clock::time_point sendingUntil() const;
  // True while a message is going out at its pace at `at`: its first byte handed to the terminal,
  // its last not yet, none of it handed over late and none of the rest overdue. This thread, held
  // up on a busy machine, may leave the line silent for longer than the message's pace, and a
  // client may then rightly take the line as quiet, also when the late byte has gone out by the
  // time its bytes are read here.
  bool midMessage(Clock::time_point at) const;

 private:
  struct QueuedByte {
    uint8_t value;
    Clock::time_point due;
    bool endsMessage = false;
  };

  void run();
  void wake();
  // Writes the bytes that are due. Sets needWritable when the terminal took less than that,
  // and nextDue to when the next byte becomes due, if one waits for its time.
  void writeDue(Clock::time_point now, bool& needWritable, Clock::time_point& nextDue, bool& haveNextDue);
  void closeAll();
  // Queues what the client wrote for its time on the line, and hands on what has arrived by
  // now, each byte stamped with the time it arrived. Only on the port's thread.
  void takeIn(std::span<const uint8_t> bytes, Clock::time_point now);
  void deliverDue(Clock::time_point now);

  int master_ = -1;
  // Kept open so that the line stays up (and raw) while no client has it open.
  int slave_ = -1;
  int wakeRead_ = -1;
  int wakeWrite_ = -1;
  std::string path_;
  Receiver receiver_;
  std::thread thread_;
  std::atomic<bool> stopping_{false};
  std::atomic<uint32_t> baud_{0};

  mutable std::mutex mutex_;
  std::condition_variable servingChanged_;
  bool serving_ = false;
  std::deque<QueuedByte> queue_;
  Clock::time_point lineFreeAt_{};
  bool midMessage_ = false;
  // A byte of the message going out was handed over late.
  bool messageLate_ = false;

  // The client's bytes on their way in; only on the port's thread.
  std::deque<QueuedByte> incoming_;
  Clock::time_point incomingFreeAt_{};
};

}  // namespace devsim
