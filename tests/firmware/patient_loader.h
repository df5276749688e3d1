#pragma once
// A simulated AVR controller whose boot loader waits for its programmer however slowly the test
// machine runs, and stays when a test silences it: its idle exit is off.

#include <chrono>

#include "devsim/avr_controller.h"

namespace firmware::test {

inline devsim::AvrControllerConfig patient(devsim::AvrControllerConfig config) {
  config.bootLoaderIdleExit = std::chrono::milliseconds::zero();
  return config;
}

}  // namespace firmware::test
