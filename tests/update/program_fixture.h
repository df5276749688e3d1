/*
 * Stands in for the program's main window as the update code reaches it through
 * shell::programWindow(), and wraps it in a gtest fixture that builds a fresh environment for each
 * test. SetUp makes Start, UPDATE and BROWSER folders in a TempFolder, sets both FTP login
 * settings through environment variables, and hands the application a ScriptedInteraction whose
 * pointer the fixture keeps. It then creates the window and points its folders there. TearDown
 * destroys every form, replaces the interaction, unsets the variables and calls stayOffline.
 * serveUntil runs the GUI thread's events, so a test can wait on state that changes only while
 * those events run.
 */
#pragma once
// A stand-in for the program's main window as the update windows see it: the data folders and
// the update button. The UPDATE and BROWSER folders lie in a fresh folder; the FTP accounts and
// host come from the settings.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "settings/configuration.h"
#include "shell/program_window.h"
#include "support/child_process.h"
#include "support/offline.h"
#include "ui/application.h"
#include "ui/components.h"
#include "ui/form.h"

namespace testsupport {

class TestProgramWindow : public ui::Form, public shell::ProgramWindow {
 public:
  // Registering in the constructor makes this window the one shell::programWindow() returns for as
  // long as it lives.
  TestProgramWindow() { shell::setProgramWindow(this); }
  ~TestProgramWindow() override {
    // Clears the registration only while it still points here, so a window registered later is not
    // unset by this one's destruction.
    if (shell::programWindow() == this) shell::setProgramWindow(nullptr);
  }
  ui::Form& window() override { return *this; }
  void openUserGuide(ui::Component*) override {}
  ui::Panel& connectionPanel() override { return connection; }
  ui::Panel& machineStatePanel() override { return machineState; }
  ui::Panel& linkKindPanel() override { return linkKind; }
  ui::SpeedButton& updateButton() override { return update; }
  bool deviceSearchRunning() const override { return false; }
  void printScreen(ui::Form&) override {}
  void printReport() override {}

  // Every panel is a child of this form, and the update button sits on a panel of its own; tests
  // read the button's enabled state through program_->update.
  ui::Panel connection{this};
  ui::Panel machineState{this};
  ui::Panel linkKind{this};
  ui::Panel updatePanel{this};
  ui::SpeedButton update{&updatePanel};
};

// Runs the GUI thread's events until the condition holds or the limit passes.
template <typename Condition>
bool serveUntil(Condition condition, std::chrono::milliseconds limit = std::chrono::seconds(30)) {
  // The deadline is fixed once. The condition is checked before the deadline, so a condition that
  // already holds returns true even with a zero limit.
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    ui::Application::instance().processMessages();
    // Sleeps 2 ms between rounds, so the loop yields the CPU while it polls.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

inline constexpr const char* kUpdateAccount = "update-test@loopback.test";
inline constexpr const char* kBrowserAccount = "browser-test@loopback.test";

class ProgramFixture : public testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(folders_.path() + "Start");
    std::filesystem::create_directories(folders_.path() + "UPDATE");
    std::filesystem::create_directories(folders_.path() + "BROWSER");
    setenv(settings::settingVariable(settings::Setting::UpdateFtpUser), kUpdateAccount, 1);
    setenv(settings::settingVariable(settings::Setting::BrowserFtpUser), kBrowserAccount, 1);
    auto scripted = std::make_unique<ui::ScriptedInteraction>();
    // The raw pointer outlives the move. It stays usable only while the application keeps this
    // interaction; TearDown or a test that installs another one replaces it.
    interaction_ = scripted.get();
    ui::Application::instance().setInteraction(std::move(scripted));
    // createProgram runs last, so the window is built only after the settings and the interaction
    // are in place.
    createProgram();
  }

  void createProgram() {
    // createForm stores the new window in program_, and the lines below then set its folders. Each
    // folder ends in '/' because tests append file names directly.
    ui::Application::instance().createForm(program_);
    program_->folderProgram = folders_.path() + "Start/";
    program_->folderUpdate = folders_.path() + "UPDATE/";
    program_->folderBrowser = folders_.path() + "BROWSER/";
  }
  // Every window goes (their threads end first) and the program window comes again.
  void restartProgram() {
    // Forms are destroyed before the window is made again, so no update thread of the old window
    // still writes into the folders the new one gets.
    ui::Application::instance().destroyForms();
    createProgram();
  }

  void TearDown() override {
    ui::Application::instance().destroyForms();
    // A fresh ScriptedInteraction drops this test's recorded calls and queued answers, so none of
    // them reach the next test.
    ui::Application::instance().setInteraction(std::make_unique<ui::ScriptedInteraction>());
    unsetenv(settings::settingVariable(settings::Setting::UpdateFtpUser));
    unsetenv(settings::settingVariable(settings::Setting::BrowserFtpUser));
    stayOffline();
  }

  // Both accessors read the live window, so after a test points folderUpdate elsewhere,
  // updateFolder() returns that folder until restartProgram resets it.
  std::string updateFolder() const { return program_->folderUpdate; }
  std::string browserFolder() const { return program_->folderBrowser; }

  TempFolder folders_;
  TestProgramWindow* program_ = nullptr;
  ui::ScriptedInteraction* interaction_ = nullptr;
};

}  // namespace testsupport
