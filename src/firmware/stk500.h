#pragma once
// The client side of the AVR controllers' boot loader (STK500 protocol version 1): the five
// exchanges the firmware installers use, on the program's open port. Each sends its request
// byte by byte and reads its answer byte by byte, 100 ms a byte; none retries, none discards
// input first. Shared by both programs' AVR installers.

#include <cstdint>

namespace firmware {

namespace stk {
inline constexpr uint8_t kReadSignature = 0x75;  // 'u'
inline constexpr uint8_t kLoadAddress = 0x55;    // 'U'
inline constexpr uint8_t kProgramPage = 0x64;    // 'd'
inline constexpr uint8_t kReadPage = 0x74;       // 't'
inline constexpr uint8_t kLeaveProgMode = 0x51;  // 'Q'
inline constexpr uint8_t kEndOfRequest = 0x20;   // ' '
inline constexpr uint8_t kInSync = 0x14;
inline constexpr uint8_t kOk = 0x10;
inline constexpr uint8_t kMemoryFlash = 0x46;  // 'F'
inline constexpr uint16_t kPageSize = 128;
inline constexpr uint32_t kByteTimeoutMs = 100;
}  // namespace stk

// Result codes; the first failing check decides.
inline constexpr int kStkOk = 0;
// -1..-4: writing the 1st..4th request byte failed; -5: the 5th or a later one.
inline constexpr int kStkWriteFailed = -1;
// -10: reading the first answer byte failed (for a page read also any data byte);
// -11..-14: the 2nd..5th (for a page read -11 is the closing byte).
inline constexpr int kStkReadFailed = -10;
inline constexpr int kStkNotInSync = -20;  // the first answer byte is not 0x14
inline constexpr int kStkNotOk = -21;      // the last answer byte is not 0x10
inline constexpr int kStkPageDiffers = -99;

// Reads the three signature bytes into those out-pointers that are given.
int stkReadSignature(uint8_t* signature1 = nullptr, uint8_t* signature2 = nullptr, uint8_t* signature3 = nullptr);
// Sets the boot loader's address to the word of the byte address (address / 2).
int stkLoadAddress(uint16_t byteAddress);
// Writes one 128-byte page at the loaded address: the first `size` bytes of data, the rest 0xFF.
int stkProgramPage(uint16_t size, const uint8_t* data);
// Reads the 128-byte page at the loaded address and compares it with the first `size` bytes of
// data, the rest with 0xFF; the whole page is read before the result is decided (-99: differs).
int stkVerifyPage(uint16_t size, const uint8_t* data);
int stkLeaveProgMode();

}  // namespace firmware
