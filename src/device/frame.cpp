#include "device/frame.h"

#include <chrono>
#include <thread>

#include "device/comport.h"
#include "device/crc.h"

namespace device {

bool limitedMode = true;

namespace {

// The one send buffer of the program.
uint8_t sendBuffer[kFrameMaxWire];

constexpr uint32_t kByteTimeoutMs = 100;
// The line's speed, which bounds how long a whole answer may take.
constexpr uint32_t kLineBaud = 19200;
constexpr uint32_t kWriteTimeoutMs = 100;
// The flash step and the range checksum take long on the controller.
constexpr uint32_t kSlowCommandTimeoutMs = 10000;

enum LengthForm : uint8_t { kNoData = 0, kOneByte = 1, kFourBytes = 2, kExplicit = 3 };

LengthForm lengthForm(uint8_t control) { return static_cast<LengthForm>(control >> 6); }

}  // namespace

int frameSend(platform::SerialHandle handle, DeviceFrame& frame) {
  if ((frame.control & kRequestControl) != kRequestControl) return -1;
  if (frame.length > kFrameMaxData) return -2;

  std::size_t n = 0;
  frame.start = kFrameStart;
  sendBuffer[n++] = frame.start;
  uint16_t crc = crcInit();
  auto append = [&](uint8_t byte) {
    sendBuffer[n++] = byte;
    crc = crcUpdate(crc, byte);
  };
  append(frame.control);
  append(frame.command);
  switch (lengthForm(frame.control)) {
    case kExplicit: append(frame.length); break;
    case kNoData: frame.length = 0; break;
    case kOneByte: frame.length = 1; break;
    case kFourBytes: frame.length = 4; break;
  }
  for (std::size_t i = 0; i < frame.length; ++i) append(frame.data[i]);
  frame.crcLow = static_cast<uint8_t>(crc & 0xFF);
  frame.crcHigh = static_cast<uint8_t>(crc >> 8);
  frame.end = kFrameEnd;
  sendBuffer[n++] = frame.crcLow;
  sendBuffer[n++] = frame.crcHigh;
  sendBuffer[n++] = frame.end;

  const auto count = static_cast<uint32_t>(n);
  if (comWriteBlock(handle, sendBuffer, count, kWriteTimeoutMs) != static_cast<int32_t>(count)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(count));
    return -4;
  }
  return static_cast<int>(count);
}

namespace {

using Clock = std::chrono::steady_clock;

// How long the bytes of a frame take on the line at 19200 baud (10 bit times each), rounded up.
Clock::duration wireTime(std::size_t bytes) {
  return std::chrono::milliseconds((bytes * 10 * 1000 + kLineBaud - 1) / kLineBaud);
}

// Reads one byte of an answer within the byte time-out, but not past the answer's deadline.
bool readAnswerByte(platform::SerialHandle handle, uint8_t& destination, Clock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
  if (left <= 0) return false;
  const uint32_t timeout = left < kByteTimeoutMs ? static_cast<uint32_t>(left) : kByteTimeoutMs;
  return comReadByte(handle, destination, timeout) == 1;
}

}  // namespace

int frameReceive(platform::SerialHandle handle, DeviceFrame& answer, uint32_t firstByteTimeoutMs) {
  // The whole answer has a deadline as well: a controller that keeps each byte just inside the
  // byte time-out must not hold the caller for the sum of them. The first byte may take the
  // first-byte time-out, the rest their time on the line and one byte time-out of slack.
  const Clock::time_point started = Clock::now();
  const Clock::duration firstByte = std::chrono::milliseconds(firstByteTimeoutMs + kByteTimeoutMs);
  auto deadlineFor = [&](std::size_t frameBytes) {
    return started + firstByte + wireTime(frameBytes) + std::chrono::milliseconds(kByteTimeoutMs);
  };
  // Until the length is known, the longest frame sets it.
  Clock::time_point deadline = deadlineFor(kFrameMaxWire);

  if (comReadByte(handle, answer.start, firstByteTimeoutMs + kByteTimeoutMs) != 1) return -1;

  uint16_t crc = crcInit();
  if (!readAnswerByte(handle, answer.control, deadline)) return -2;
  if ((answer.control & kAnswerControlBits) != kAnswerControlBits) return -3;
  crc = crcUpdate(crc, answer.control);

  if (!readAnswerByte(handle, answer.command, deadline)) return -4;
  crc = crcUpdate(crc, answer.command);

  std::size_t header = 3;
  switch (lengthForm(answer.control)) {
    case kExplicit: {
      uint8_t length = 0;
      if (!readAnswerByte(handle, length, deadline) || length > kFrameMaxData) return -5;
      answer.length = length;
      crc = crcUpdate(crc, length);
      header = 4;
      break;
    }
    case kNoData: answer.length = 0; break;
    case kOneByte: answer.length = 1; break;
    case kFourBytes: answer.length = 4; break;
  }
  deadline = deadlineFor(header + answer.length + 3);

  for (std::size_t i = 0; i < answer.length; ++i) {
    if (!readAnswerByte(handle, answer.data[i], deadline)) return -7;
    crc = crcUpdate(crc, answer.data[i]);
  }

  if (!readAnswerByte(handle, answer.crcLow, deadline)) return -8;
  if (!readAnswerByte(handle, answer.crcHigh, deadline)) return -9;
  if (!readAnswerByte(handle, answer.end, deadline)) return -10;

  if (answer.start != kFrameStart) return -11;
  if (answer.crcLow != static_cast<uint8_t>(crc & 0xFF)) return -12;
  if (answer.crcHigh != static_cast<uint8_t>(crc >> 8)) return -13;
  if (answer.end != kFrameEnd) return -14;
  return 0;
}

uint8_t deviceTransact(platform::SerialHandle handle, DeviceRequest request) {
  if (handle == platform::kInvalidSerialHandle) return kResultPortNotOpen;
  platform::serialPurge(handle);
  const uint8_t command = request.request.command;
  if (limitedMode && command != kCommandStatus) return kResultLimitedMode;

  const int sent = frameSend(handle, request.request);
  if (sent < 0) return kResultTransferError;

  const uint32_t firstByteTimeoutMs = (command == 6 || command == 7) ? kSlowCommandTimeoutMs : static_cast<uint32_t>(sent);
  DeviceFrame& answer = request.answer;
  if (frameReceive(handle, answer, firstByteTimeoutMs) != 0) return kResultTransferError;
  if (answer.command != command) return kResultTransferError;

  if (answer.command == kCommandStatus && lengthForm(answer.control) == kExplicit && answer.length < 5) {
    limitedMode = true;
    return kResultLimitedMode;
  }
  limitedMode = false;
  return kResultOk;
}

}  // namespace device
