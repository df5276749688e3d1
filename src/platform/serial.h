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
// A table from /sys serves the calls of a quarter second (a search asks for every number in
// turn), so ports that come and go are seen within that; a change of TAMPORA_COM_PORTS is seen
// at once.
std::vector<ComPortEntry> comPortTable();
// The device target of COMn; empty when the table has no such port.
std::string comDeviceTarget(unsigned n);

// The two sources of the table, for the table above and for tests.
// Entries "n=path:kind" separated by ';'; path and kind split at the last ':'. Entries without
// '=', with a number that is not decimal or outside 1..256, or with an empty path or kind are
// skipped; a later entry for the same number replaces an earlier one.
std::vector<ComPortEntry> comPortTableFromText(const std::string& text);
// From a folder laid out like /sys/class/tty: ttySN whose "type" file holds a non-zero port
// type ("Serial"), then ttyUSBN and ttyACMN ("VCP"), then rfcommN ("BthModem"), each group in
// numeric order, numbered 1.. in that order (at most 256). Paths are "/dev/<name>".
std::vector<ComPortEntry> comPortTableFromSysfs(const std::string& ttyClassDir);

// Time-outs of an open handle, in milliseconds. A read of n bytes waits at most
// readTotalMultiplierMs * n + readTotalConstantMs, a write likewise; all zero waits for ever.
// A non-zero readIntervalMs also ends a read when that long passes between two bytes;
// readIntervalMs = kMaxTimeout with both read totals 0 returns at once with what is there, and
// with the multiplier kMaxTimeout and a constant below it waits that constant for the first byte
// only. New handles start with all zero.
inline constexpr uint32_t kMaxTimeout = 0xFFFFFFFF;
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

// Opens a port by its name ("COM3", "\\.\COM12"; the number is looked up in the COM table)
// or by a device path, for reading and writing, exclusively (no second opener, in this process
// or another). kInvalidSerialHandle on failure.
//
// The handle is a file descriptor. The other calls also take any other open descriptor (a pipe,
// say); it should be non-blocking, else a write may block past its time-out. On such a
// descriptor the terminal calls (purge, flush, line settings) fail, the rest work, and the end
// of a pipe's data ends a read like a time-out. On a terminal a hang-up (pulled cable, closed
// pseudo-terminal master) makes reads and writes fail.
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
// a time-out is a success with received < count. A port opened by serialOpen may take more off
// the line than asked for; the later reads get those bytes first, and serialPurge and
// serialClose discard them with the rest of what waits. While the program is to end
// (terminationPending, platform/process.h) a read that still wants bytes fails at once, and one
// that waits gives up as the end becomes pending: the exchange fails instead of holding up the end.
// A thread that finishes work it has begun (FinishingStartedWork) reads as if no end were pending.
bool serialRead(SerialHandle handle, void* buffer, std::size_t count, std::size_t& received);
// Writes up to count bytes within the handle's write time-out; like serialRead. While the program
// is to end nothing more goes out: the write fails at once, or as the end becomes pending; but
// for a thread that finishes work it has begun.
bool serialWrite(SerialHandle handle, const void* data, std::size_t count, std::size_t& written);
// Waits until everything written has left the driver.
bool serialFlush(SerialHandle handle);

}  // namespace platform
