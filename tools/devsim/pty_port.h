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
#include <vector>

namespace devsim {

class PtyPort {
 public:
  using Clock = std::chrono::steady_clock;
  // Runs on the port's thread; may call send(). `now` is when the bytes finished crossing the
  // line, which may lie a little in the past. `intoMessage`: the client wrote them into a message
  // of this port still going out, after a silence no longer than that message's pace leaves
  // between its bytes, counted from the last of its bytes actually handed over before them (the
  // first byte gone, the last not yet). A busy machine may hold this thread up and leave the line
  // silent for longer than the pace; a client may then rightly take the message as ended, and its
  // bytes do not count. Bytes written before a message started do not count either: no client can
  // know of a message not yet begun.
  using Receiver = std::function<void(std::span<const uint8_t> bytes, Clock::time_point now, bool intoMessage)>;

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

 private:
  struct QueuedByte {
    uint8_t value;
    Clock::time_point due;
    bool endsMessage = false;
  };
  struct IncomingByte {
    uint8_t value;
    Clock::time_point due;
    bool intoMessage;
  };

  void run();
  void wake();
  // Writes the bytes that are due. Sets needWritable when the terminal took less than that,
  // and nextDue to when the next byte becomes due, if one waits for its time.
  void writeDue(Clock::time_point now, bool& needWritable, Clock::time_point& nextDue, bool& haveNextDue);
  void closeAll();
  // The following only on the port's thread.
  // Reads what the client has written by now, if anything; true when it read something. A read
  // also takes in what the client wrote just before it, still on its way through the terminal.
  bool takeInWaiting(std::vector<uint8_t>& buffer);
  // Queues what the client wrote for its time on the line, judged by what it had seen of the
  // messages going out by `now`, when it was read.
  void takeIn(std::span<const uint8_t> bytes, Clock::time_point now);
  // Hands on what has arrived by now, each byte stamped with the time it arrived.
  void deliverDue(Clock::time_point now);
  // Whether the client, writing by `now`, wrote into a message still going out (see Receiver).
  bool wroteIntoMessage(Clock::time_point now) const;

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

  // Only on the port's thread.
  // The last byte handed over did not end its message; when it was handed over, and the silence
  // the message's pace leaves after it.
  bool midMessage_ = false;
  Clock::time_point lastHandedAt_{};
  Clock::duration paceSilence_{};
  // The client's bytes on their way in.
  std::deque<IncomingByte> incoming_;
  Clock::time_point incomingFreeAt_{};
};

}  // namespace devsim
