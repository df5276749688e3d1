#pragma once
// The memory and firmware commands of the belt and stamp controllers: memory read and write
// (plain, and with the bytes 0x04 and 0x14 exchanged for the staged firmware image), the range
// checksum, the flash step and the check word of the staged image.
//
// Every function has the common shape of the command set (two control values, 1 and 16 from
// every caller; its own static request and answer frame) and first waits until the controller
// is not busy, returning that wait's result without sending. Addresses and 16-bit values go
// out low byte first unless stated. Out-parameters change only on success, and an answer with
// fewer data bytes than the function hands out is a transfer error (1), never a copy of stale
// bytes.

#include <cstdint>

#include "device/frame.h"

namespace device {

inline constexpr uint8_t kMaxMemoryRead = 130;
inline constexpr uint8_t kMaxMemoryWrite = 128;

// Command 4: count bytes from address into destination. More than 130: result 130, nothing sent.
uint8_t devReadMemory(uint8_t low, uint8_t high, uint16_t address, uint8_t count, uint8_t* destination);
// Command 5: count bytes from source to address. More than 128: result 128, nothing sent.
uint8_t devWriteMemory(uint8_t low, uint8_t high, uint16_t address, uint8_t count, const uint8_t* source);
// As the two above, with every payload byte 0x04 taken as 0x14 and 0x14 as 0x04 (the address
// and count are not exchanged): the staging area of the firmware image holds it that way.
uint8_t devReadMemoryExchanged(uint8_t low, uint8_t high, uint16_t address, uint8_t count, uint8_t* destination);
uint8_t devWriteMemoryExchanged(uint8_t low, uint8_t high, uint16_t address, uint8_t count, const uint8_t* source);

// Command 7: the controller's CRC-16 over length bytes from start (the answer may take 10 s).
uint8_t devGetChecksum(uint8_t low, uint8_t high, uint16_t start, uint16_t length, uint16_t& result);
// Command 6: one flash operation (11 erase the 128-byte page, 14 write the value, 12 read the
// byte back) at address; the answer may take 10 s. The out-byte, when given, is always
// written: the byte the controller answers with, or 0 when it has no capabilities (it gives
// none then) and 0 after a failure.
uint8_t devFlashStep(uint8_t low, uint8_t high, uint8_t value, uint16_t address, uint8_t operation,
                     uint8_t* result = nullptr);
// Command 5 at 0xD000: the check word of the staged image, high byte first (0xFFFF: none).
uint8_t devWriteFirmwareWord(uint8_t low, uint8_t high, uint16_t value);

namespace detail {
// The memory read and write of the functions above and of the settings kept in memory, each
// through the caller's own frames.
uint8_t readMemory(DeviceFrame& request, DeviceFrame& answer, uint8_t low, uint8_t high, uint16_t address,
                   uint8_t count, uint8_t* destination, bool exchanged = false);
uint8_t writeMemory(DeviceFrame& request, DeviceFrame& answer, uint8_t low, uint8_t high, uint16_t address,
                    uint8_t count, const uint8_t* source, bool exchanged = false);
}  // namespace detail

}  // namespace device
