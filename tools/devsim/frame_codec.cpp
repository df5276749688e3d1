/*
 * Turns a Frame into its bytes on the line, and recovers frames from a byte stream that may arrive
 * split across many calls. encodeFrame and FrameDecoder::feed both use impliedLength on the
 * control byte and compute the CRC over the same span, so an encoded frame decodes back to an
 * equal Frame. Bytes not yet consumed stay in buffer_ between calls, so feed expects chunks in
 * arrival order with times that never go backwards.
 */
#include "devsim/frame_codec.h"

#include <algorithm>
#include <stdexcept>

#include "device/crc.h"

namespace devsim {

int impliedLength(uint8_t control) {
  // Shifting right by 6 leaves only bits 7-6, so the switch sees 0 to 3; for example, 0x85 gives 2
  // and a four-byte payload.
  switch (control >> 6) {
    case 0: return 0;
    case 1: return 1;
    case 2: return 4;
    default: return -1;
  }
}

std::vector<uint8_t> encodeFrame(const Frame& frame) {
  const int implied = impliedLength(frame.control);
  if (frame.data.size() > kMaxFrameData || (implied >= 0 && frame.data.size() != static_cast<std::size_t>(implied)))
    throw std::invalid_argument("frame data does not fit its length form");
  std::vector<uint8_t> bytes{kFrameStart, frame.control, frame.command};
  if (implied < 0) bytes.push_back(static_cast<uint8_t>(frame.data.size()));
  bytes.insert(bytes.end(), frame.data.begin(), frame.data.end());
  // The CRC skips the start byte and includes the length byte when one is present; for the
  // explicit form with 2 data bytes, 6 bytes are built and 5 are covered.
  const uint16_t crc = device::crcBlock(bytes.data() + 1, bytes.size() - 1);
  bytes.push_back(static_cast<uint8_t>(crc & 0xFF));
  bytes.push_back(static_cast<uint8_t>(crc >> 8));
  bytes.push_back(kFrameEnd);
  return bytes;
}

std::vector<Frame> FrameDecoder::feed(std::span<const uint8_t> bytes, Clock::time_point now) {
  if (bytes.empty()) return {};
  // An empty chunk has already returned above, so it neither drops a stale partial frame nor
  // refreshes lastByte_.
  if (!buffer_.empty() && now - lastByte_ > gap_) {
    skipped_ += buffer_.size();
    buffer_.clear();
  }
  lastByte_ = now;
  buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());

  std::vector<Frame> frames;
  std::size_t position = 0;
  const auto dropCandidate = [&] {
    ++rejected_;
    // Stepping over only the start byte lets the next search find a start byte inside the rejected
    // candidate.
    ++position;
  };
  while (true) {
    const auto start = std::find(buffer_.begin() + static_cast<std::ptrdiff_t>(position), buffer_.end(), kFrameStart);
    const std::size_t found = static_cast<std::size_t>(start - buffer_.begin());
    skipped_ += found - position;
    position = found;
    const std::size_t available = buffer_.size() - position;
    // Breaking here keeps the partial candidate in buffer_ for the next call.
    if (available < 3) break;
    const uint8_t* frame = buffer_.data() + position;
    const int implied = impliedLength(frame[1]);
    std::size_t header = 3;
    std::size_t length = 0;
    if (implied < 0) {
      if (available < 4) break;
      length = frame[3];
      header = 4;
      if (length > kMaxFrameData) {
        dropCandidate();
        continue;
      }
    } else {
      length = static_cast<std::size_t>(implied);
    }
    // Header, data, then CRC low, CRC high and end byte; for example, form 10 gives 3 + 4 + 3 = 10
    // bytes.
    const std::size_t total = header + length + 3;
    if (available < total) break;
    const uint16_t crc = device::crcBlock(frame + 1, header - 1 + length);
    const uint8_t* tail = frame + header + length;
    if (tail[0] != (crc & 0xFF) || tail[1] != (crc >> 8) || tail[2] != kFrameEnd) {
      dropCandidate();
      continue;
    }
    frames.push_back(Frame{frame[1], frame[2], std::vector<uint8_t>(frame + header, frame + header + length)});
    position += total;
  }
  // After this, buffer_ is empty or begins at a start byte whose frame is still incomplete.
  buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(position));
  return frames;
}

}  // namespace devsim
