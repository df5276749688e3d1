#pragma once
// Conversions between the units the controller keeps its settings in and the units the dialogs
// show. Integer arithmetic on non-negative values; every division truncates, so a byte taken
// through percent and back may come back one lower (128 -> 50 % -> 127): a value the person
// left unchanged goes back as read instead (the dialogs' value rows tell).

#include <cstdint>

namespace device {

// Belt powers and the display contrast: a byte 0..255 as percent 0..100.
constexpr long percentFromByte(uint8_t byte) { return long{byte} * 100 / 255; }
constexpr uint8_t byteFromPercent(long percent) { return static_cast<uint8_t>((percent * 255 / 100) & 0xFF); }

// The belt's sleep time is kept in units of 10 s.
constexpr long secondsFromSleepUnits(uint8_t units) { return long{units} * 10; }
constexpr uint8_t sleepUnitsFromSeconds(long seconds) { return static_cast<uint8_t>((seconds / 10) & 0xFF); }

// The belt's back-move time is kept in units of 50 ms.
constexpr long msFromBackMoveUnits(uint8_t units) { return long{units} * 50; }
constexpr uint8_t backMoveUnitsFromMs(long ms) { return static_cast<uint8_t>((ms / 50) & 0xFF); }

}  // namespace device
