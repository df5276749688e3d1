#include "device/frame.h"

#include <chrono>
#include <thread>

#include "device/answer_deadline.h"
#include "device/comport.h"
#include "device/crc.h"
#include "device/line_discipline.h"

namespace device {

bool limitedMode = true;

namespace {

// The one send buffer of the program.
uint8_t sendBuffer[kFrameMaxWire];

constexpr uint32_t kByteTimeoutMs = 100;
constexpr uint32_t kWriteTimeoutMs = 100;
// The flash step and the range checksum take long on the controller.
constexpr uint32_t kSlowCommandTimeoutMs = 10000;

enum LengthForm : uint8_t { kNoData = 0, kOneByte = 1, kFourBytes = 2, kExplicit = 3 };

LengthForm lengthForm(uint8_t control) { return static_cast<LengthForm>(control >> 6); }

// The frame's length on the wire: start, control, command, [length], data, CRC, end.
uint32_t wireLength(const DeviceFrame& frame) {
  switch (lengthForm(frame.control)) {
    case kExplicit: return 7u + frame.length;
    case kNoData: return 6;
    case kOneByte: return 7;
    case kFourBytes: return 10;
  }
  return kFrameMaxWire;
}

// How long the answer's first byte may take: about twice the request's time on the line.
uint32_t firstByteTimeout(uint8_t command, uint32_t sentBytes) {
  return (command == 6 || command == 7) ? kSlowCommandTimeoutMs : sentBytes;
}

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

// frameReceive without what a failure leaves behind.
int readFrame(platform::SerialHandle handle, DeviceFrame& answer, uint32_t firstByteTimeoutMs) {
  // Until the length is known, the longest frame sets the answer's deadline.
  AnswerDeadline deadline(firstByteTimeoutMs + kByteTimeoutMs, kFrameMaxWire);
  if (!deadline.readByte(handle, answer.start, firstByteTimeoutMs + kByteTimeoutMs)) return -1;

  uint16_t crc = crcInit();
  if (!deadline.readByte(handle, answer.control, kByteTimeoutMs)) return -2;
  if ((answer.control & kAnswerControlBits) != kAnswerControlBits) return -3;
  crc = crcUpdate(crc, answer.control);

  if (!deadline.readByte(handle, answer.command, kByteTimeoutMs)) return -4;
  crc = crcUpdate(crc, answer.command);

  std::size_t header = 3;
  switch (lengthForm(answer.control)) {
    case kExplicit: {
      uint8_t length = 0;
      if (!deadline.readByte(handle, length, kByteTimeoutMs) || length > kFrameMaxData) return -5;
      answer.length = length;
      crc = crcUpdate(crc, length);
      header = 4;
      break;
    }
    case kNoData: answer.length = 0; break;
    case kOneByte: answer.length = 1; break;
    case kFourBytes: answer.length = 4; break;
  }
  deadline.setLength(header + answer.length + 3);

  for (std::size_t i = 0; i < answer.length; ++i) {
    if (!deadline.readByte(handle, answer.data[i], kByteTimeoutMs)) return -7;
    crc = crcUpdate(crc, answer.data[i]);
  }

  if (!deadline.readByte(handle, answer.crcLow, kByteTimeoutMs)) return -8;
  if (!deadline.readByte(handle, answer.crcHigh, kByteTimeoutMs)) return -9;
  if (!deadline.readByte(handle, answer.end, kByteTimeoutMs)) return -10;

  if (answer.start != kFrameStart) return -11;
  if (answer.crcLow != static_cast<uint8_t>(crc & 0xFF)) return -12;
  if (answer.crcHigh != static_cast<uint8_t>(crc >> 8)) return -13;
  if (answer.end != kFrameEnd) return -14;
  return 0;
}

}  // namespace

int frameReceive(platform::SerialHandle handle, DeviceFrame& answer, uint32_t firstByteTimeoutMs) {
  const int result = readFrame(handle, answer, firstByteTimeoutMs);
  // No good frame: the rest of the answer, or all of a late one, may still be on its way.
  if (result != 0) markLineBusy(handle);
  return result;
}

uint8_t deviceTransact(platform::SerialHandle handle, DeviceRequest request) {
  if (handle == platform::kInvalidSerialHandle) return kResultPortNotOpen;
  const uint8_t command = request.request.command;
  // Refused without a byte on the line, and without touching what may still arrive on it.
  if (limitedMode && command != kCommandStatus) return kResultLimitedMode;
  const uint32_t longestWait = firstByteTimeout(command, wireLength(request.request)) + kByteTimeoutMs;
  if (!clearLineForRequest(handle, AnswerDeadline::spanMs(longestWait, kFrameMaxWire))) return kResultTransferError;

  const int sent = frameSend(handle, request.request);
  if (sent < 0) return kResultTransferError;

  DeviceFrame& answer = request.answer;
  if (frameReceive(handle, answer, firstByteTimeout(command, static_cast<uint32_t>(sent))) != 0)
    return kResultTransferError;
  if (answer.command != command) {
    // An answer out of turn: the one to this request may still follow it.
    markLineBusy(handle);
    return kResultTransferError;
  }

  if (answer.command == kCommandStatus && lengthForm(answer.control) == kExplicit && answer.length < 5) {
    limitedMode = true;
    return kResultLimitedMode;
  }
  limitedMode = false;
  return kResultOk;
}

}  // namespace device
