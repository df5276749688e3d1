/*
 * Implements reads, writes, page erase, bit-clearing programming and the CRC on a 64 KiB byte
 * array; the uint16_t casts make every multi-byte access wrap from 0xFFFF back to 0.
 */
#include "devsim/controller_memory.h"

#include "device/crc.h"

namespace devsim {

std::vector<uint8_t> ControllerMemory::read(uint16_t address, std::size_t count) const {
  std::vector<uint8_t> data;
  data.reserve(count);
  for (std::size_t i = 0; i < count; ++i) data.push_back(bytes_[static_cast<uint16_t>(address + i)]);
  return data;
}

void ControllerMemory::write(uint16_t address, std::span<const uint8_t> data) {
  for (std::size_t i = 0; i < data.size(); ++i) bytes_[static_cast<uint16_t>(address + i)] = data[i];
}

void ControllerMemory::erasePage(uint16_t address) {
  // Rounds down to the page start: 0x2085 & ~0x7F gives 0x2080. The page never runs past the end,
  // since 0x10000 is a multiple of 128.
  const std::size_t page = address & ~(kPageSize - 1);
  for (std::size_t i = 0; i < kPageSize; ++i) bytes_[page + i] = 0xFF;
}

// AND clears bits only: programming 0x0F over 0xF3 leaves 0x03.
void ControllerMemory::program(uint16_t address, uint8_t value) { bytes_[address] &= value; }

uint16_t ControllerMemory::crc(uint16_t start, uint16_t length) const {
  uint16_t crc = device::crcInit();
  for (std::size_t i = 0; i < length; ++i) crc = device::crcUpdate(crc, bytes_[static_cast<uint16_t>(start + i)]);
  return crc;
}

}  // namespace devsim
