#pragma once
// Constants of the belt and stamp controllers' protocol that the program and the device
// simulator share.

#include <array>
#include <cstddef>
#include <cstdint>

namespace device {

// The access tag that the older firmware (protocol level 0) wants in front of a total-counter
// reset: four upper-case letters. Held masked so that no readable copy of it sits in the
// program file; accessTagDefault() unmasks it at run time.
inline constexpr std::array<uint8_t, 4> kAccessTagMasked{0xF1, 0xB5, 0x79, 0x14};
inline constexpr uint8_t accessTagMask(std::size_t position) { return static_cast<uint8_t>(0xA7 + 0x3D * position); }

using AccessTag = std::array<uint8_t, 4>;
AccessTag accessTagDefault();

}  // namespace device
