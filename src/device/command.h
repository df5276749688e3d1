#pragma once
// The common shape of the command functions: each owns a static request and answer frame, fills
// the request, runs one transaction on the program's port and unpacks the answer on success.

#include <cstdint>

#include "device/frame.h"

namespace device {

// The request control byte from the two control values every caller passes (1 and 16 give 0xD1).
inline uint8_t requestControl(uint8_t low, uint8_t high) { return static_cast<uint8_t>(0xC0 | low | high); }

// Fills request (explicit length form) with the command and its data and runs the transaction on
// comPortHandle into answer.
uint8_t runCommand(uint8_t low, uint8_t high, uint8_t command, const uint8_t* data, uint8_t length,
                   DeviceFrame& request, DeviceFrame& answer);

}  // namespace device
