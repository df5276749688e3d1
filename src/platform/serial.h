#pragma once
// Serial ports behind the platform's COM-port model: ports are named "COMn" (or "\\.\COMn"),
// each has a device-target text that tells its kind, and an open handle carries its own
// time-outs that every read and write obeys. Built on termios; no Qt here.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

using SerialHandle = int;
inline constexpr SerialHandle kInvalidSerialHandle = -1;

// One entry of the COM table: port number 1..256, the device path behind it and the
// device-target text ("Serial", "VCP" or "BthModem" followed by the path).
struct ComPortEntry {
  unsigned number = 0;
  std::string path;
  std::string target;
};

// The COM table: from TAMPORA_COM_PORTS ("n=path:kind;...") when set, else from
// /sys/class/tty (RS232 UARTs, then USB serial, then Bluetooth), ordered by number.
std::vector<ComPortEntry> comPortTable();
// The device target of COMn; empty when the table has no such port.
std::string comDeviceTarget(unsigned n);

// Time-outs of an open handle, in milliseconds. A read of n bytes waits at most
// readTotalMultiplierMs * n + readTotalConstantMs, a write likewise; all zero waits for ever.
struct SerialTimeouts {
  uint32_t readIntervalMs = 0;
  uint32_t readTotalMultiplierMs = 0;
  uint32_t readTotalConstantMs = 0;
  uint32_t writeTotalMultiplierMs = 0;
  uint32_t writeTotalConstantMs = 0;
};

enum class Parity : uint8_t { None, Odd, Even, Mark, Space };
enum class StopBits : uint8_t { One, OneAndHalf, Two };
enum class LineControl : uint8_t { Disable, Enable, Handshake, Toggle };

// The line settings of a port in the platform's terms.
struct LineSettings {
  uint32_t baudRate = 9600;
  bool binary = true;
  bool parityCheck = false;
  bool outxCtsFlow = false;
  bool outxDsrFlow = false;
  LineControl dtrControl = LineControl::Enable;
  bool dsrSensitivity = false;
  bool txContinueOnXoff = false;
  bool outX = false;
  bool inX = false;
  bool errorCharReplace = false;
  bool nullStrip = false;
  LineControl rtsControl = LineControl::Enable;
  bool abortOnError = false;
  uint16_t xonLimit = 0;
  uint16_t xoffLimit = 0;
  uint8_t byteSize = 8;
  Parity parity = Parity::None;
  StopBits stopBits = StopBits::One;
  char xonChar = 0x11;
  char xoffChar = 0x13;
  char errorChar = 0;
  char eofChar = 0;
  char evtChar = 0;
};

// Opens a port by its name ("COM3", "\\.\COM12") or by a device path, for reading and
// writing, exclusively (no second opener, in this process or another). kInvalidSerialHandle on failure.
SerialHandle serialOpen(const std::string& name);
bool serialClose(SerialHandle handle);
// Discards whatever waits in either direction.
bool serialPurge(SerialHandle handle);
bool serialSetQueues(SerialHandle handle, uint32_t inputBytes, uint32_t outputBytes);
bool serialSetTimeouts(SerialHandle handle, const SerialTimeouts& timeouts);
bool serialGetTimeouts(SerialHandle handle, SerialTimeouts& timeouts);
bool serialGetLineSettings(SerialHandle handle, LineSettings& settings);
bool serialSetLineSettings(SerialHandle handle, const LineSettings& settings);
// Clears a pending line error and reads the port status.
bool serialClearErrors(SerialHandle handle);
// Reads up to count bytes within the handle's read time-out. False when the read call fails;
// a time-out is a success with received < count.
bool serialRead(SerialHandle handle, void* buffer, std::size_t count, std::size_t& received);
// Writes up to count bytes within the handle's write time-out; like serialRead.
bool serialWrite(SerialHandle handle, const void* data, std::size_t count, std::size_t& written);
// Waits until everything written has left the driver.
bool serialFlush(SerialHandle handle);

}  // namespace platform
