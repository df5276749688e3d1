// The conversions between the controller's units and the dialogs' units.
#include <gtest/gtest.h>

#include "device/setting_units.h"

namespace {

// Each row holds a byte, the percent it reads as and the byte that percent writes back. The
// expected values fit truncating division both ways: 128 gives 12800 / 255 = 50, and 50 gives
// 12750 / 100 = 127, so a round trip can lose one.
TEST(SettingUnits, PercentOfAByteAndBack) {
  const struct {
    uint8_t byte;
    long percent;
    uint8_t back;
  } cases[] = {{255, 100, 255}, {128, 50, 127}, {64, 25, 63}, {0, 0, 0}, {1, 0, 0}, {102, 40, 102}, {60, 23, 58}};
  for (const auto& c : cases) {
    EXPECT_EQ(device::percentFromByte(c.byte), c.percent) << int{c.byte};
    EXPECT_EQ(device::byteFromPercent(c.percent), c.back) << c.percent;
  }
  // These percents do not come from a byte: 55 gives 55 * 255 / 100 = 140.25, written as 140.
  EXPECT_EQ(device::byteFromPercent(40), 102);
  EXPECT_EQ(device::byteFromPercent(25), 63);
  EXPECT_EQ(device::byteFromPercent(55), 140);
}

// Per the rows, one sleep unit is ten seconds and one back-move unit is fifty milliseconds.
TEST(SettingUnits, SleepInTensOfSecondsAndBackMoveInFiftiesOfMilliseconds) {
  const struct {
    uint8_t units;
    long seconds;
  } sleeps[] = {{0, 0}, {6, 60}, {254, 2540}, {9, 90}};
  for (const auto& c : sleeps) {
    EXPECT_EQ(device::secondsFromSleepUnits(c.units), c.seconds);
    EXPECT_EQ(device::sleepUnitsFromSeconds(c.seconds), c.units);
  }
  // 2459 seconds is not a whole number of units, and it is cut down to 245, not rounded to 246.
  EXPECT_EQ(device::sleepUnitsFromSeconds(2459), 245);
  const struct {
    uint8_t units;
    long ms;
  } moves[] = {{0, 0}, {20, 1000}, {40, 2000}, {1, 50}};
  for (const auto& c : moves) {
    EXPECT_EQ(device::msFromBackMoveUnits(c.units), c.ms);
    EXPECT_EQ(device::backMoveUnitsFromMs(c.ms), c.units);
  }
  // Likewise 1049 ms is 20.98 units and yields 20.
  EXPECT_EQ(device::backMoveUnitsFromMs(1049), 20);
}

}  // namespace
