/*
 * Computes the CRC by table lookup. makeTable fills, at compile time, the remainder of each top
 * byte after eight MSB-first shift steps. crcUpdate folds one byte in by indexing with the high
 * CRC byte XOR the data byte.
 */
#include "device/crc.h"

#include <array>

namespace device {
namespace {

constexpr std::array<uint16_t, 256> makeTable() {
  std::array<uint16_t, 256> table{};
  for (unsigned i = 0; i < 256; ++i) {
    uint16_t value = static_cast<uint16_t>(i << 8);
    for (int bit = 0; bit < 8; ++bit)
      value = (value & 0x8000) ? static_cast<uint16_t>((value << 1) ^ 0x1021) : static_cast<uint16_t>(value << 1);
    table[i] = value;
  }
  return table;
}

constexpr std::array<uint16_t, 256> kTable = makeTable();

}  // namespace

uint16_t crcInit() { return 0xFFFF; }

uint16_t crcUpdate(uint16_t crc, uint8_t byte) {
  // The shift by 8 drops the byte just used as the index, and the table entry supplies its
  // remainder.
  return static_cast<uint16_t>(kTable[((crc >> 8) ^ byte) & 0xFF] ^ (crc << 8));
}

uint16_t crcBlock(const uint8_t* data, std::size_t count) {
  uint16_t crc = crcInit();
  for (std::size_t i = 0; i < count; ++i) crc = crcUpdate(crc, data[i]);
  return crc;
}

}  // namespace device
