#pragma once
// The program's windows, created in a start folder of their own below a fresh parent folder,
// with a scripted interaction that records every box, beep and opened document.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/form_main.h"
#include "app/program.h"
#include "support/child_process.h"
#include "ui/application.h"

namespace dialogstest {

namespace fs = std::filesystem;
using Kind = ui::ScriptedInteraction::Kind;

class Windows : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(parent_.path() + "Tampora10");
    previous_folder_ = fs::current_path();
    fs::current_path(parent_.path() + "Tampora10");
    auto scripted = std::make_unique<ui::ScriptedInteraction>();
    interaction_ = scripted.get();
    ui::Application::instance().setInteraction(std::move(scripted));
    app::createWindows(ui::Application::instance());
  }

  void TearDown() override {
    ui::Application::instance().setModalHook(nullptr);
    platform::namedMutexClose(app::Form_Main->instanceMutex);
    ui::Application::instance().destroyForms();
    ui::Application::instance().setInteraction(std::make_unique<ui::ScriptedInteraction>());
    fs::current_path(previous_folder_);
  }

  // Shows a window modally and lets the script act on it once it is up.
  static int showWith(ui::Form& window, const std::function<void()>& act) {
    ui::Application::instance().setModalHook([act](ui::Form&) { act(); });
    return window.showModal();
  }

  // Handles events until the condition holds or the limit passes.
  static bool waitUntil(const std::function<bool()>& condition,
                        std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      ui::Application::instance().processMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  std::vector<unsigned> beeps() const {
    std::vector<unsigned> kinds;
    for (const auto& call : interaction_->callsOf(Kind::Beep)) kinds.push_back(call.flags);
    return kinds;
  }

  testsupport::TempFolder parent_;
  fs::path previous_folder_;
  ui::ScriptedInteraction* interaction_ = nullptr;
};

}  // namespace dialogstest
