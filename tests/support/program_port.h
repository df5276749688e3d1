#pragma once
// The program's serial port opened on a line, as the device search leaves it: open, set up at
// 19200 baud. Call it with ASSERT_NO_FATAL_FAILURE so that a failure ends the test.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "device/comport.h"
#include "device/device_info.h"
#include "device/frame.h"
#include "device/result.h"
#include "device/stepper_commands.h"
#include "devsim/simulator.h"
#include "devsim/stepper_controller.h"
#include "support/child_process.h"

namespace testsupport {

inline void openProgramPort(const std::string& path) {
  device::comPortClose(device::comPortHandle);
  device::comPortHandle = platform::serialOpen(path);
  ASSERT_NE(device::comPortHandle, platform::kInvalidSerialHandle) << path;
  ASSERT_EQ(device::comPortSetup(device::comPortHandle, 19200), 0);
}

// Tries an exchange until it succeeds, within a generous limit: on a busy machine the first
// answer of a freshly started simulator may come after the program's time-out. The answer to a
// try that timed out may still be on its way after the success: the line is left only once it
// has been quiet for a good while, and what came is dropped.
template <typename Exchange>
bool succeedsWithin(Exchange exchange, std::chrono::milliseconds limit = std::chrono::seconds(30)) {
  bool failedOnce = false;
  const bool succeeded = waitUntil(
      [&] {
        if (exchange() == device::kResultOk) return true;
        failedOnce = true;
        return false;
      },
      limit);
  if (succeeded && failedOnce) {
    uint8_t late = 0;
    while (device::comReadByte(device::comPortHandle, late, 1000) == 1) {
    }
  }
  return succeeded;
}

// The line answers before the test's own exchanges count; what that took is forgotten. For a
// freshly started simulated line on the open port: its status request tried until it succeeds,
// then what the controller and the line recorded is cleared. The first form asks the line's
// belt controller, the second the stepper-drive controller attached to it. Call them with
// ASSERT_NO_FATAL_FAILURE.
template <typename Exchange, typename Forget>
void awaitFirstAnswer(devsim::Simulator& line, Exchange exchange, Forget forget) {
  ASSERT_TRUE(succeedsWithin(exchange)) << "the line never answered";
  forget();
  line.clearReceived();
}
inline void awaitFirstAnswer(devsim::Simulator& line) {
  awaitFirstAnswer(line, [] { return device::devGetStatus(1, 16); }, [&] { line.controller().clearRequests(); });
}
inline void awaitFirstAnswer(devsim::Simulator& line, devsim::StepperController& stepper) {
  awaitFirstAnswer(line, [] { return device::stepper::devGetStatus(); }, [&] { stepper.clearRequests(); });
}

// The controller on the open port known to the program as the last poll left it: its status and
// its name read. Call it with ASSERT_NO_FATAL_FAILURE.
inline void pollController() {
  device::limitedMode = true;
  device::DeviceInfo = {};
  ASSERT_TRUE(succeedsWithin([] { return device::devGetStatus(1, 16); })) << "no status answer";
  std::string name;
  ASSERT_TRUE(succeedsWithin([&] { return device::devGetName(1, 16, name); })) << "no name answer";
}

}  // namespace testsupport
