/*
 * Checks the tick timer: expiredAt fires once the ticks since start reach the period and restarts
 * the period from the tick of that call; elapsed time is counted modulo 2^32, and the forms
 * without a tick argument read the platform tick count.
 */
#include "device/trigger.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/system.h"

namespace {

TEST(Trigger, FiresOncePerPeriodFromTheCallThatFired) {
  device::Trigger trigger;
  trigger.start = 1000;
  EXPECT_FALSE(trigger.expiredAt(500, 1000));
  EXPECT_FALSE(trigger.expiredAt(500, 1499));
  EXPECT_TRUE(trigger.expiredAt(500, 1520));
  EXPECT_EQ(trigger.start, 1520u);
  EXPECT_FALSE(trigger.expiredAt(500, 1521));
  EXPECT_TRUE(trigger.expiredAt(500, 2020));
}

TEST(Trigger, MeasuresAcrossTheWrapOfTheTickCount) {
  device::Trigger trigger;
  trigger.start = 0xFFFFFFFFu - 255;
  // Start is 2^32 - 256, so 256 - start wraps round to 256 + 256 = 512.
  EXPECT_EQ(trigger.elapsedAt(256), 512u);
  EXPECT_EQ(trigger.now, 256u);
}

TEST(Trigger, RunsOnTheSystemTickCount) {
  device::Trigger trigger;
  EXPECT_FALSE(trigger.expired(60'000));
  const uint32_t start = trigger.start;
  while (platform::tickCount() - start < 20) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_GE(trigger.elapsed(), 20u);
  EXPECT_TRUE(trigger.expired(20));
  EXPECT_FALSE(trigger.expired(60'000));
}

}  // namespace
