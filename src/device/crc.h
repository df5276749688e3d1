#pragma once
// CRC-16/CCITT-FALSE (polynomial 0x1021, start 0xFFFF, MSB first, no final XOR).
// Shared by the frame protocol, the firmware installers and the device simulator.

#include <cstddef>
#include <cstdint>

namespace device {

uint16_t crcInit();
uint16_t crcUpdate(uint16_t crc, uint8_t byte);
// The CRC of a whole block, starting from crcInit.
uint16_t crcBlock(const uint8_t* data, std::size_t count);

}  // namespace device
