#pragma once
// The framed binary protocol of the belt and stamp controllers: one request, one answer.
//
// On the wire: 02, control, command, [length], data, CRC low, CRC high, 03. The CRC
// (CRC-16/CCITT-FALSE) covers control, command, the length byte when present and the data.
// Control bits 7-6 give the length form: 11 an explicit length byte follows the command,
// 00 no data, 01 one data byte, 10 four data bytes. Bit 5 is set in every answer, bit 4 in
// every request, bit 0 in both. A frame is at most 137 bytes long.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "device/result.h"
#include "platform/serial.h"

namespace device {

inline constexpr uint8_t kFrameStart = 0x02;
inline constexpr uint8_t kFrameEnd = 0x03;
inline constexpr uint8_t kFrameMaxData = 130;
inline constexpr std::size_t kFrameMaxWire = 137;
// Control bits every request must carry (explicit length form, request bit, bit 0) ...
inline constexpr uint8_t kRequestControl = 0xD1;
// ... and every answer (answer bit, bit 0).
inline constexpr uint8_t kAnswerControlBits = 0x21;
inline constexpr uint8_t kCommandStatus = 1;

// One frame as held in memory (not in wire order). A plain record: DeviceFrame{} is all zero.
struct DeviceFrame {
  uint8_t start;
  uint8_t control;
  uint8_t length;  // valid data bytes, 0..130
  uint8_t command;
  uint8_t data[kFrameMaxData];
  uint8_t crcLow;
  uint8_t crcHigh;
  uint8_t end;
};
static_assert(sizeof(DeviceFrame) == kFrameMaxWire);
static_assert(std::is_trivial_v<DeviceFrame>);

// A request, by value (sending fills in its start, CRC, end and implied length), and the
// answer frame that the transaction fills.
struct DeviceRequest {
  DeviceFrame request;
  DeviceFrame& answer;
};

// Set while the controller has given only a short status answer, and at program start: then
// only status requests are sent.
extern bool limitedMode;

// Builds the wire bytes of the frame (filling in start, CRC, end and, for the short forms, the
// length) and writes them. The byte count, or -1 (control lacks a bit of 0xD1), -2 (length above
// 130), -4 (the port did not take every byte).
int frameSend(platform::SerialHandle handle, DeviceFrame& frame);
// Reads one frame byte by byte: the first within firstByteTimeoutMs + 100 ms, each further one
// within 100 ms, and the whole frame within the first byte's time, its length at 19200 baud and
// 100 ms; past that the step fails as on a time-out. Writes only into the answer frame, and of its data only the first `length`
// bytes. 0, or the failing step: -1 start, -2 control, -3 control lacks 0x21, -4 command,
// -5 length (missing or above 130), -7 data, -8 CRC low, -9 CRC high, -10 end, and for a complete
// frame -11 start byte not 02, -12 CRC low, -13 CRC high, -14 end byte not 03. A failure leaves
// the line busy (line_discipline.h): the answer may still come, late or in part.
int frameReceive(platform::SerialHandle handle, DeviceFrame& answer, uint32_t firstByteTimeoutMs);
// One request and its answer: clears the line (see line_discipline.h: a busy line gives
// kResultTransferError with nothing sent), sends, receives and checks. kResultOk,
// kResultTransferError, kResultPortNotOpen or kResultLimitedMode (nothing sent).
uint8_t deviceTransact(platform::SerialHandle handle, DeviceRequest request);

}  // namespace device
