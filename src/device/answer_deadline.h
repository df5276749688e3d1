#pragma once
// The deadline of a whole answer, framed or a text line: its first byte within the first-byte
// time-out, the rest in their time on the line at 19200 baud, and one byte time-out of slack.
// A peer that keeps each byte just inside the byte time-out must not hold the caller for the
// sum of them: past the deadline a byte fails as on a time-out.

#include <chrono>
#include <cstddef>
#include <cstdint>

#include "platform/serial.h"

namespace device {

class AnswerDeadline {
 public:
  // Counted from now, for an answer of at most `bytes` bytes (the first one included).
  AnswerDeadline(uint32_t firstByteTimeoutMs, std::size_t bytes);
  // The answer's length became known.
  void setLength(std::size_t bytes);
  // Reads one byte within the byte time-out, but not past the deadline. True when it arrived.
  bool readByte(platform::SerialHandle handle, uint8_t& destination, uint32_t byteTimeoutMs) const;
  // The whole span in milliseconds, counted from the start: what a caller may wait at most.
  static uint32_t spanMs(uint32_t firstByteTimeoutMs, std::size_t bytes);

 private:
  using Clock = std::chrono::steady_clock;
  Clock::time_point started_;
  uint32_t firstByteTimeoutMs_;
  Clock::time_point deadline_;
};

}  // namespace device
