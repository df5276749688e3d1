#pragma once
// Tampora10stp's windows, created in a start folder of their own below a fresh parent folder,
// with a scripted interaction that records every box and program start.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "device/comport.h"
#include "device/stepper_records.h"
#include "support/child_process.h"
#include "support/instance_lock.h"
#include "tampora10stp/form_main.h"
#include "tampora10stp/program.h"
#include "ui/application.h"

namespace {

namespace fs = std::filesystem;
using Kind = ui::ScriptedInteraction::Kind;

// Runs the GUI thread's events until the condition holds or the limit passes.
template <typename Condition>
bool serveUntil(Condition condition, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    ui::Application::instance().processMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

class StepperWindows : public testing::Test {
 protected:
  void SetUp() override {
    device::stepper::StepperInfo = {};
    device::stepper::DeviceSettings = {};
    device::stepper::ESP = {};
    fs::create_directories(parent_.path() + "Tampora10");
    previous_folder_ = fs::current_path();
    fs::current_path(parent_.path() + "Tampora10");
    auto scripted = std::make_unique<ui::ScriptedInteraction>();
    interaction_ = scripted.get();
    ui::Application::instance().setInteraction(std::move(scripted));
    tampora10stp::createWindows(ui::Application::instance());
    started_ = true;
  }

  void TearDown() override {
    if (started_) {
      // A search still under way may hand over while the windows go: it must find no stale lock.
      if (!closed_) testsupport::releaseInstanceLock(*tampora10stp::Form_Main);
      // The holder window ends the search thread before the windows go.
      ui::Application::instance().destroyForms();
      ui::Application::instance().setInteraction(std::make_unique<ui::ScriptedInteraction>());
      fs::current_path(previous_folder_);
      started_ = false;
    }
    device::comPortClose(device::comPortHandle);
    unsetenv("TAMPORA_COM_PORTS");
  }

  tampora10stp::TForm_Main& main() const { return *tampora10stp::Form_Main; }
  std::string folder(const char* name) const { return fs::canonical(parent_.path()).string() + "/" + name + "/"; }
  void useComPorts(const std::string& table) { setenv("TAMPORA_COM_PORTS", table.c_str(), 1); }

  testsupport::TempFolder parent_;
  fs::path previous_folder_;
  ui::ScriptedInteraction* interaction_ = nullptr;
  bool started_ = false;
  bool closed_ = false;  // the window's close released the lock itself
};

}  // namespace
