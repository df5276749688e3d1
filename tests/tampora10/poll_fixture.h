#pragma once
// The main window shown with its polls stopped, so that a test runs their steps itself, and the
// port open on a simulated controller as the device search leaves it.

#include <gtest/gtest.h>

#include <chrono>
#include <initializer_list>
#include <thread>
#include <utility>
#include <vector>

#include "device/comport.h"
#include "device/device_info.h"
#include "device/frame.h"
#include "devsim/simulator.h"
#include "support/program_port.h"
#include "windows_fixture.h"

namespace {

using namespace std::chrono_literals;

// Where a control's top-left corner lies in the picture of its window.
inline std::pair<int, int> placeInWindow(const ui::Control& control) {
  int x = 0, y = 0;
  for (const ui::Control* part = &control; part && part != part->form(); part = part->parent()) {
    x += part->left();
    y += part->top();
  }
  return {x, y};
}

// The main window shown, its polls stopped so that the test runs their steps itself, and
// the port open on a simulated controller as the device search leaves it.
class PollOnLine : public MainWindow {
 protected:
  void SetUp() override {
    MainWindow::SetUp();
    tampora10::Form_Main->show();
    for (ui::Timer* timer : {&tampora10::Form_Main->Timer_Jorvex, &tampora10::Form_Main->Timer_Ducta, &tampora10::Form_Main->Timer_Optionen})
      timer->setEnabled(false);
    ASSERT_NO_FATAL_FAILURE(testsupport::openProgramPort(sim_.start()));
    ASSERT_NO_FATAL_FAILURE(testsupport::awaitFirstAnswer(sim_));
    device::DeviceInfo = {};
    device::limitedMode = false;
  }
  void configure(const devsim::ControllerConfig& config, const devsim::ControllerState& state = {}) {
    sim_.controller().setConfig(config);
    sim_.controller().setState(state);
  }
  void setMemory(uint16_t address, std::initializer_list<uint8_t> bytes) {
    std::vector<uint8_t> data(bytes);
    sim_.controller().writeMemory(address, data);
  }
  // One whole printer-page cycle from the status read to the counters.
  void runCycle() {
    tampora10::Form_Main->Timer_Jorvex.setTag(0);
    for (int step = 0; step <= 8; ++step) tampora10::Form_Main->Timer_JorvexTimer(nullptr);
  }

  static devsim::ControllerConfig newer(uint8_t capabilities) {
    devsim::ControllerConfig config;
    config.protocolLevel = 4;
    config.capabilities = capabilities;
    return config;
  }

  devsim::Simulator sim_;
};

}  // namespace
