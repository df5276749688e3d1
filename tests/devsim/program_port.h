#pragma once
// The program's own port routines on a simulated line: the port the command functions use,
// opened by path or COM number and set up as the device search does.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "device/comport.h"
#include "device/device_info.h"
#include "device/frame.h"

namespace devsim_test {

// Waits for a condition that another thread makes true; false when the limit passes first.
inline bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

class ProgramPort {
 public:
  ProgramPort() = default;
  ~ProgramPort() { close(); }
  ProgramPort(const ProgramPort&) = delete;
  ProgramPort& operator=(const ProgramPort&) = delete;

  // True when the port is open and set up; the link is then out of limited mode.
  bool open(const std::string& path) { return setUp(platform::serialOpen(path)); }
  bool open(unsigned comNumber) { return setUp(device::comPortOpen(comNumber)); }
  void close() {
    device::comPortClose(device::comPortHandle);
    device::limitedMode = true;
    device::DeviceInfo = {};
  }

 private:
  bool setUp(platform::SerialHandle handle) {
    device::comPortHandle = handle;
    if (handle == platform::kInvalidSerialHandle || device::comPortSetup(handle, 19200) != 0) return false;
    device::limitedMode = false;
    device::DeviceInfo = {};
    return true;
  }
};

}  // namespace devsim_test
