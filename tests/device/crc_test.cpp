#include "device/crc.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(Crc, CheckValueOfTheNineDigits) {
  const char* digits = "123456789";
  uint16_t crc = device::crcInit();
  for (size_t i = 0; i < std::strlen(digits); ++i) crc = device::crcUpdate(crc, static_cast<uint8_t>(digits[i]));
  EXPECT_EQ(crc, 0x29B1);
  EXPECT_EQ(device::crcBlock(reinterpret_cast<const uint8_t*>(digits), 9), 0x29B1);
}

TEST(Crc, WireExamplesOfNameAndStatusRequests) {
  // CRC over control, command, length and data; low byte first on the wire.
  const uint8_t name[] = {0xD1, 0x02, 0x00};
  const uint8_t status[] = {0xD1, 0x01, 0x01, 0x00};
  EXPECT_EQ(device::crcBlock(name, sizeof name), 0xF85A);
  EXPECT_EQ(device::crcBlock(status, sizeof status), 0x5E76);
}

}  // namespace
