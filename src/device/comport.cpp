/*
 * Wraps the platform serial calls for the device link. A port number is checked, mapped to its
 * device target to judge its kind, and searched for with wrap-around. comPortOpen opens the port,
 * registers it with the line discipline and records its number in the shared global, which
 * comPortClose resets. comPortSetup must run on an open handle before any traffic. Each byte or
 * block call first clears port errors and sets its own call time-outs, and each write call that
 * touches the port ends in a flush.
 */
#include "device/comport.h"

#include <chrono>
#include <cstdio>

#include "device/line_discipline.h"

namespace device {

platform::SerialHandle comPortHandle = platform::kInvalidSerialHandle;
int32_t comPortNumber = -1;

namespace {

// Valid port numbers are 1..256. The same value is the step count of comPortFindNext, so one
// search visits every port once.
constexpr uint32_t kMaxPort = 256;
// The device-target query of the platform this mirrors answers into 260 characters.
constexpr std::size_t kTargetBufferSize = 260;

bool validPortNumber(uint32_t n) { return n >= 1 && n <= kMaxPort; }

// The time-outs of one read or write call: a one-byte read waits at most ms, a write at most ms.
bool setCallTimeouts(platform::SerialHandle handle, uint32_t ms) {
  // Set before every single read or write, so each call gets its own limit in place of the 100 ms
  // that comPortSetup sets.
  platform::SerialTimeouts timeouts;
  timeouts.readIntervalMs = 0;
  timeouts.readTotalMultiplierMs = ms;
  timeouts.readTotalConstantMs = 0;
  timeouts.writeTotalMultiplierMs = 0;
  timeouts.writeTotalConstantMs = ms;
  return platform::serialSetTimeouts(handle, timeouts);
}

}  // namespace

std::string comPortDeviceName(uint32_t n) {
  if (!validPortNumber(n)) return {};
  try {
    std::string target = platform::comDeviceTarget(n);
    // A target of 260 characters or more would not fit the platform query's buffer, so it counts
    // as no port, as does any exception from the query.
    if (target.size() >= kTargetBufferSize) return {};
    return target;
  } catch (...) {
    return {};
  }
}

ComPortKind comPortKind(uint32_t n) {
  const std::string target = comPortDeviceName(n);
  if (target.empty()) return ComPortKind::None;
  // The tests run in this order, so a target that contains both "Serial" and "VCP" counts as
  // RS232.
  if (target.find("Serial") != std::string::npos) return ComPortKind::Rs232;
  if (target.find("VCP") != std::string::npos) return ComPortKind::UsbVcp;
  if (target.find("BthModem") != std::string::npos) return ComPortKind::Bluetooth;
  return ComPortKind::Other;
}

uint32_t comPortFindNext(uint32_t after, uint8_t wantSerialUsb, uint8_t wantBluetooth) {
  // With neither kind wanted no port can match, so the 256 lookups are skipped.
  if (wantSerialUsb == 0 && wantBluetooth == 0) return 0;
  uint32_t candidate = after;
  for (uint32_t step = 0; step < kMaxPort; ++step) {
    // The candidate advances before it is tested, wrapping 256 to 1: after = 0 and after = 256
    // both start at port 1, and after itself is tested last.
    candidate = candidate >= kMaxPort ? 1 : candidate + 1;
    const ComPortKind kind = comPortKind(candidate);
    if (wantSerialUsb == 1 && (kind == ComPortKind::Rs232 || kind == ComPortKind::UsbVcp)) return candidate;
    if (wantBluetooth == 1 && kind == ComPortKind::Bluetooth) return candidate;
  }
  return 0;
}

std::string comPortOpenName(uint32_t n) {
  char name[24];
  // Numbers from 10 up need the device-namespace prefix, e.g. n = 12 gives \\.\COM12. 24
  // characters hold either form for any uint32_t.
  std::snprintf(name, sizeof name, n <= 9 ? "COM%u" : "\\\\.\\COM%u", n);
  return name;
}

platform::SerialHandle comPortOpen(uint32_t n) {
  if (!validPortNumber(n)) return platform::kInvalidSerialHandle;
  const platform::SerialHandle handle = platform::serialOpen(comPortOpenName(n));
  if (handle == platform::kInvalidSerialHandle) return platform::kInvalidSerialHandle;
  // The purge drops bytes left from an earlier user of the port before openLine marks the line
  // busy until quiet.
  platform::serialPurge(handle);
  openLine(handle, static_cast<int32_t>(n));
  // The number is set only on success; comPortClose passes it to closeLine and resets it.
  comPortNumber = static_cast<int32_t>(n);
  return handle;
}

int32_t comPortClose(platform::SerialHandle& handle) {
  // Closing an invalid handle is no failure: only the number is reset.
  if (handle == platform::kInvalidSerialHandle) {
    comPortNumber = -1;
    return 0;
  }
  platform::serialPurge(handle);
  // On a failed close the handle and number stay as they were, so the caller still holds an open
  // handle.
  if (!platform::serialClose(handle)) return -1;
  closeLine(handle, comPortNumber);
  handle = platform::kInvalidSerialHandle;
  comPortNumber = -1;
  return 0;
}

int32_t comPortSetup(platform::SerialHandle handle, uint32_t baudRate) {
  // Each step that fails returns its own negative code, so a caller can tell which one it was.
  if (!platform::serialSetQueues(handle, 512, 512)) return -1;

  platform::SerialTimeouts timeouts;
  timeouts.readIntervalMs = 0;
  timeouts.readTotalMultiplierMs = 100;
  timeouts.readTotalConstantMs = 0;
  timeouts.writeTotalMultiplierMs = 0;
  timeouts.writeTotalConstantMs = 100;
  if (!platform::serialSetTimeouts(handle, timeouts)) return -2;

  platform::LineSettings settings;
  // The current settings are read first, so any field not set below keeps its value.
  if (!platform::serialGetLineSettings(handle, settings)) return -3;
  settings.baudRate = baudRate;
  settings.binary = true;
  settings.parityCheck = false;
  settings.outxCtsFlow = false;
  settings.outxDsrFlow = false;
  // With DTR and RTS disabled and all flow control off, sending never waits on the peer's
  // handshake lines.
  settings.dtrControl = platform::LineControl::Disable;
  settings.dsrSensitivity = false;
  settings.txContinueOnXoff = true;
  settings.outX = false;
  settings.inX = false;
  settings.errorCharReplace = false;
  settings.nullStrip = false;
  settings.rtsControl = platform::LineControl::Disable;
  settings.abortOnError = false;
  settings.xonLimit = 0;
  settings.xoffLimit = 512;
  settings.byteSize = 8;
  settings.parity = platform::Parity::None;
  settings.stopBits = platform::StopBits::One;
  settings.xonChar = 0x11;
  settings.xoffChar = 0x13;
  settings.errorChar = 0;
  settings.eofChar = 0;
  settings.evtChar = 0;
  if (!platform::serialSetLineSettings(handle, settings)) return -4;

  if (!platform::serialClearErrors(handle)) return -5;
  return 0;
}

int32_t comReadByte(platform::SerialHandle handle, uint8_t& destination, uint32_t timeoutMs) {
  if (!platform::serialClearErrors(handle)) return -1;
  if (!setCallTimeouts(handle, timeoutMs)) return -2;
  std::size_t received = 0;
  if (!platform::serialRead(handle, &destination, 1, received)) return -3;
  // A read that returns without its byte is the time-out case. Only a byte that arrived is
  // reported to the line discipline.
  if (received != 1) return -4;
  noteByteCame(handle);
  return 1;
}

int32_t comWriteByte(platform::SerialHandle handle, uint8_t value, uint32_t timeoutMs) {
  int32_t result;
  std::size_t written = 0;
  if (!platform::serialClearErrors(handle))
    result = -1;
  else if (!setCallTimeouts(handle, timeoutMs))
    result = -2;
  else if (!platform::serialWrite(handle, &value, 1, written))
    result = -3;
  else
    result = written == 1 ? 1 : -4;
  // The flush runs whatever the result, including the failures above.
  platform::serialFlush(handle);
  return result;
}

namespace {

// Loops until all bytes are out. A partial write advances the offset and flushes before the rest
// is sent; e.g. count 10, written 6 leaves 4 at offset 6. A write that moves nothing is retried at
// once. The time limit counts from the start but is checked only on such an empty write, so a
// block that made progress past timeoutMs fails at its first stall.
int32_t writePieces(platform::SerialHandle handle, const uint8_t* data, uint32_t count, uint32_t timeoutMs) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  std::size_t offset = 0;
  std::size_t remaining = count;
  for (;;) {
    std::size_t written = 0;
    if (!platform::serialWrite(handle, data + offset, remaining, written)) return -3;
    if (written == remaining) return static_cast<int32_t>(count);
    if (written == 0) {
      if (Clock::now() - start > std::chrono::milliseconds(timeoutMs)) return -4;
      continue;
    }
    // A count above what was asked would push the offset past the data, so it ends the loop with
    // -5.
    if (written > remaining) return -5;
    offset += written;
    remaining = count - offset;
    platform::serialFlush(handle);
  }
}

}  // namespace

int32_t comWriteBlock(platform::SerialHandle handle, const uint8_t* data, uint32_t count, uint32_t timeoutMs) {
  // Returns before clearing errors or setting time-outs.
  if (count == 0) return 0;
  int32_t result;
  if (!platform::serialClearErrors(handle))
    result = -1;
  else if (!setCallTimeouts(handle, timeoutMs))
    result = -2;
  else
    result = writePieces(handle, data, count, timeoutMs);
  platform::serialFlush(handle);
  return result;
}

}  // namespace device
