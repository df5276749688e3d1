#pragma once
// The serial-port routines of the device link: find COM ports by kind, open one exclusively,
// set it to 8N1 without flow control, and move bytes and blocks with a time-out per call.
// Plain functions without state apart from the two globals; failures are small negative codes.

#include <cstdint>
#include <string>

#include "platform/serial.h"

namespace device {

// The one open serial port of the program (invalid when closed) and its number n of COMn
// (-1 when none). Shared by the device search thread and the GUI thread, which take turns.
extern platform::SerialHandle comPortHandle;
extern int32_t comPortNumber;

// The kind of a COM port, judged from the device target behind its name.
enum class ComPortKind : int32_t {
  None = 0,       // no such port (number outside 1..256, no target, or any failure)
  Rs232 = 1,      // the target contains "Serial"
  UsbVcp = 2,     // ... else contains "VCP"
  Bluetooth = 3,  // ... else contains "BthModem"
  Other = 99,     // none of the three
};

// The first device target of COMn; empty for n = 0 or above 256, when there is none, or on failure.
std::string comPortDeviceName(uint32_t n);
ComPortKind comPortKind(uint32_t n);
// The next port behind "after" (wrapping from 256 to 1; the port "after" itself comes last) whose
// kind is wanted: RS232 or USB when wantSerialUsb is 1, Bluetooth when wantBluetooth is 1 (other
// flag values count as not wanted). 0 when none is.
uint32_t comPortFindNext(uint32_t after, uint8_t wantSerialUsb, uint8_t wantBluetooth);

// The name comPortOpen opens for port n: "COMn" up to 9, "\\.\COMn" from 10.
std::string comPortOpenName(uint32_t n);
// Opens COMn exclusively and purges it; its line counts as busy until quiet (line_discipline.h). Sets
// comPortNumber on success. The handle, or
// platform::kInvalidSerialHandle (n = 0, above 256, or the port cannot be opened).
platform::SerialHandle comPortOpen(uint32_t n);
// Purges and closes the port in the handle variable, then makes it invalid and sets
// comPortNumber to -1. 0, or -1 when the close fails (then nothing else changes).
int32_t comPortClose(platform::SerialHandle& handle);
// Queues, time-outs and line settings (the given rate, 8N1, no flow control, DTR and RTS off).
// 0, or -1 queues, -2 time-outs, -3 reading the settings, -4 writing them, -5 clearing errors.
int32_t comPortSetup(platform::SerialHandle handle, uint32_t baudRate);

// One byte within timeoutMs. 1, or -1 clearing errors, -2 time-outs, -3 the read failed, -4 time-out.
int32_t comReadByte(platform::SerialHandle handle, uint8_t& destination, uint32_t timeoutMs);
// One byte within timeoutMs, then a flush whatever the outcome. 1, or -1..-3 as comReadByte,
// -4 not written.
int32_t comWriteByte(platform::SerialHandle handle, uint8_t value, uint32_t timeoutMs);
// count bytes, continuing after partial writes; gives up when nothing more goes out and more
// than timeoutMs have passed since the start. Flushes after every piece and at the end.
// count; 0 for count 0 (the port is not touched); or -1 clearing errors, -2 time-outs,
// -3 a write failed, -4 time-out, -5 the port reported more bytes than asked for.
int32_t comWriteBlock(platform::SerialHandle handle, const uint8_t* data, uint32_t count, uint32_t timeoutMs);

}  // namespace device
