#include "device/answer_deadline.h"

#include "device/comport.h"

namespace device {
namespace {

// The line's speed, which bounds how long a whole answer may take.
constexpr uint32_t kLineBaud = 19200;
constexpr std::chrono::milliseconds kSlack{100};

// How long the bytes take on the line (10 bit times each), rounded up.
std::chrono::milliseconds lineTime(std::size_t bytes) {
  return std::chrono::milliseconds((bytes * 10 * 1000 + kLineBaud - 1) / kLineBaud);
}

}  // namespace

AnswerDeadline::AnswerDeadline(uint32_t firstByteTimeoutMs, std::size_t bytes)
    : started_(Clock::now()), firstByteTimeoutMs_(firstByteTimeoutMs) {
  setLength(bytes);
}

void AnswerDeadline::setLength(std::size_t bytes) {
  deadline_ = started_ + std::chrono::milliseconds(firstByteTimeoutMs_) + lineTime(bytes) + kSlack;
}

uint32_t AnswerDeadline::spanMs(uint32_t firstByteTimeoutMs, std::size_t bytes) {
  return static_cast<uint32_t>((std::chrono::milliseconds(firstByteTimeoutMs) + lineTime(bytes) + kSlack).count());
}

bool AnswerDeadline::readByte(platform::SerialHandle handle, uint8_t& destination, uint32_t byteTimeoutMs) const {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline_ - Clock::now()).count();
  if (left <= 0) return false;
  const uint32_t timeout = left < byteTimeoutMs ? static_cast<uint32_t>(left) : byteTimeoutMs;
  return comReadByte(handle, destination, timeout) == 1;
}

}  // namespace device
