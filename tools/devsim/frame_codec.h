#pragma once
// Frames of the belt and stamp controllers' binary protocol as they travel on the line:
// 02, control, command, [length], data, CRC low, CRC high, 03. Bits 7-6 of the control byte
// give the length form (11 explicit length byte, 00 none, 01 one byte, 10 four bytes); the
// CRC covers control through the last data byte.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace devsim {

using Clock = std::chrono::steady_clock;

inline constexpr uint8_t kFrameStart = 0x02;
inline constexpr uint8_t kFrameEnd = 0x03;
inline constexpr std::size_t kMaxFrameData = 130;

struct Frame {
  uint8_t control = 0;
  uint8_t command = 0;
  std::vector<uint8_t> data;

  bool operator==(const Frame&) const = default;
};

// The data length implied by a short length form, or -1 for the explicit form.
int impliedLength(uint8_t control);

// The frame's bytes on the line. The explicit form carries data.size() as its length byte;
// a short form needs exactly its implied number of data bytes (std::invalid_argument
// otherwise, also for more than kMaxFrameData bytes).
std::vector<uint8_t> encodeFrame(const Frame& frame);

// Picks frames out of a byte stream the way the controller's receiver does: it hunts for the
// start byte, and a candidate that fails a check (length, CRC, end byte) costs only its start
// byte, so a frame hidden behind garbage is still found. A partial frame left standing
// longer than the gap is dropped, like a receiver that times out between bytes.
class FrameDecoder {
 public:
  explicit FrameDecoder(Clock::duration gap = std::chrono::milliseconds(100)) : gap_(gap) {}

  // The frames completed by bytes that arrived at `now`.
  std::vector<Frame> feed(std::span<const uint8_t> bytes, Clock::time_point now);
  void reset() { buffer_.clear(); }

  // Candidates that began with a start byte but failed a check.
  std::size_t rejectedFrames() const { return rejected_; }
  // Bytes passed over while hunting for a start byte or dropped after a gap.
  std::size_t skippedBytes() const { return skipped_; }

 private:
  Clock::duration gap_;
  std::vector<uint8_t> buffer_;
  Clock::time_point lastByte_{};
  std::size_t rejected_ = 0;
  std::size_t skipped_ = 0;
};

}  // namespace devsim
