#pragma once
// The program's serial port opened on a line, as the device search leaves it: open, set up at
// 19200 baud. Call it with ASSERT_NO_FATAL_FAILURE so that a failure ends the test.

#include <gtest/gtest.h>

#include <string>

#include "device/comport.h"

namespace testsupport {

inline void openProgramPort(const std::string& path) {
  device::comPortClose(device::comPortHandle);
  device::comPortHandle = platform::serialOpen(path);
  ASSERT_NE(device::comPortHandle, platform::kInvalidSerialHandle) << path;
  ASSERT_EQ(device::comPortSetup(device::comPortHandle, 19200), 0);
}

}  // namespace testsupport
