#pragma once
// The controller's 64 KiB address space as the memory commands reach it. The settings of the
// older controllers sit at the start of 128-byte flash pages, one setting to a page, and a
// fresh controller is erased flash: every byte 0xFF, which the program reads as the factory
// value of each setting. Addresses wrap at the end of the space. Not locked: its owner is.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace devsim {

class ControllerMemory {
 public:
  static constexpr std::size_t kSize = 0x10000;
  static constexpr std::size_t kPageSize = 128;

  ControllerMemory() { bytes_.fill(0xFF); }

  std::vector<uint8_t> read(uint16_t address, std::size_t count) const;
  void write(uint16_t address, std::span<const uint8_t> data);
  uint8_t at(uint16_t address) const { return bytes_[address]; }

  // The flash operations of the firmware loader: a page erased to 0xFF, and a byte programmed,
  // which can only clear bits.
  void erasePage(uint16_t address);
  void program(uint16_t address, uint8_t value);

  // CRC-16/CCITT-FALSE over length bytes from start, as the range checksum command answers it.
  uint16_t crc(uint16_t start, uint16_t length) const;

 private:
  std::array<uint8_t, kSize> bytes_{};
};

}  // namespace devsim
