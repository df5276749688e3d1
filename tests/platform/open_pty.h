/*
 * A Google Test fixture for the platform serial layer. SetUp opens the pair's slave path as a port
 * and reads its current line settings, changes only the rate and writes them back. TearDown closes
 * the handle only if the open succeeded. Tests play the peer through pty_.
 */
#pragma once
// A port open on a pseudo-terminal at 19200 baud; the test plays the other end.

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/serial.h"
#include "support/pty_pair.h"

namespace platformtest {

class OpenPty : public ::testing::Test {
 protected:
  void SetUp() override {
    handle_ = platform::serialOpen(pty_.slavePath());
    ASSERT_NE(handle_, platform::kInvalidSerialHandle);
    platform::LineSettings settings;
    ASSERT_TRUE(platform::serialGetLineSettings(handle_, settings));
    settings.baudRate = 19200;
    ASSERT_TRUE(platform::serialSetLineSettings(handle_, settings));
  }
  void TearDown() override {
    if (handle_ != platform::kInvalidSerialHandle) platform::serialClose(handle_);
  }
  // Fills a default-constructed SerialTimeouts rather than the handle's current one, so the write
  // time-outs are reset to those defaults on every call, not kept.
  void setTimeouts(uint32_t interval, uint32_t multiplier, uint32_t constant) {
    platform::SerialTimeouts t;
    t.readIntervalMs = interval;
    t.readTotalMultiplierMs = multiplier;
    t.readTotalConstantMs = constant;
    ASSERT_TRUE(platform::serialSetTimeouts(handle_, t));
  }
  testsupport::PtyPair pty_;
  platform::SerialHandle handle_ = platform::kInvalidSerialHandle;
};

}  // namespace platformtest
