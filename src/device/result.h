#pragma once
// The result codes of the device commands: one byte, 0 for success.

#include <cstdint>

namespace device {

inline constexpr uint8_t kResultOk = 0;
// Sending failed, no or a faulty answer, or an answer to another command.
inline constexpr uint8_t kResultTransferError = 1;
// The port is not open.
inline constexpr uint8_t kResultPortNotOpen = 2;
// The controller gave a short status answer, or a command other than status was held back
// while the link is in limited mode.
inline constexpr uint8_t kResultLimitedMode = 4;
// A memory write of more than 128 data bytes was asked for.
inline constexpr uint8_t kResultWriteTooLong = 128;
// A memory read of more than 130 bytes was asked for.
inline constexpr uint8_t kResultReadTooLong = 130;
// The controller stayed busy.
inline constexpr uint8_t kResultBusy = 150;
// A display text position out of range.
inline constexpr uint8_t kResultTextPosition = 255;

}  // namespace device
