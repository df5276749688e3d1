#pragma once
// The program's windows, created in a start folder of their own below a fresh parent folder,
// with a scripted interaction that records every box.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <memory>
#include <string>

#include "device/comport.h"
#include "device/device_info.h"
#include "device/frame.h"
#include "settings/configuration.h"
#include "support/child_process.h"
#include "support/instance_lock.h"
#include "support/offline.h"
#include "tampora10/form_main.h"
#include "tampora10/program.h"
#include "ui/application.h"

namespace {

namespace fs = std::filesystem;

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

class MainWindow : public testing::Test {
 protected:
  void SetUp() override { startIn("Tampora10"); }

  void startIn(const std::string& start_folder) {
    fs::create_directories(parent_.path() + start_folder);
    previous_folder_ = fs::current_path();
    fs::current_path(parent_.path() + start_folder);
    auto scripted = std::make_unique<ui::ScriptedInteraction>();
    interaction_ = scripted.get();
    ui::Application::instance().setInteraction(std::move(scripted));
    tampora10::createWindows(ui::Application::instance());
    started_ = true;
  }

  void TearDown() override {
    if (started_) {
      // A search still under way may hand over while the windows go: it must find no stale lock.
      if (!closed_) testsupport::releaseInstanceLock(*tampora10::Form_Main);
      // The search must be idle before the windows go; the holder window ends its thread.
      ui::Application::instance().destroyForms();
      ui::Application::instance().setInteraction(std::make_unique<ui::ScriptedInteraction>());
      fs::current_path(previous_folder_);
      started_ = false;
    }
    // The device link and the settings as the program starts with them.
    device::comPortClose(device::comPortHandle);
    device::limitedMode = true;
    device::DeviceInfo = {};
    for (const char* variable : {"TAMPORA_COM_PORTS", settings::settingVariable(settings::Setting::CounterResetPassword)})
      unsetenv(variable);
    testsupport::stayOffline();
  }

  std::string folder(const char* name) const { return fs::canonical(parent_.path()).string() + "/" + name + "/"; }
  void writeSettings(const std::string& bytes) { testsupport::writeFile(folder("CONFIG") + "Tampora10.ini", bytes); }

  testsupport::TempFolder parent_;
  fs::path previous_folder_;
  ui::ScriptedInteraction* interaction_ = nullptr;
  bool started_ = false;
  bool closed_ = false;  // the window's close released the lock itself
};

}  // namespace
