#pragma once
// The installer windows among the program's windows, in a start folder of its own below a fresh
// parent folder (so the HEX folder is fresh too), with a scripted interaction that also notes
// how the installer window looked when a box came up; the AVR installer against a simulated AVR
// controller on a line.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "device/comport.h"
#include "device/device_info.h"
#include "device/frame.h"
#include "device/stepper_records.h"
#include "devsim/avr_controller.h"
#include "devsim/simulator.h"
#include "firmware/form_dedezivo_divido10.h"
#include "firmware/form_firmware_loader_avr.h"
#include "firmware/form_zip_unzip.h"
#include "patient_loader.h"
#include "settings/configuration.h"
#include "shell/program_window.h"
#include "support/child_process.h"
#include "support/instance_lock.h"
#include "support/program_port.h"
#include "tampora10/form_main.h"
#include "tampora10/program.h"
#include "ui/application.h"
#include "zip_fixture.h"

namespace installertest {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using firmware::AvrVariant;
using ziptest::Bytes;

// A message box as the person saw it, with the window behind it.
struct Box {
  std::string text;
  std::string caption;
  unsigned flags = 0;
  std::string status;
  int progress = 0;
  bool progressFull = false;
  ui::TColor memoColour = 0;
  bool okEnabled = false;
  bool checkEnabled = false;
  bool cancelEnabled = false;
};

class SnoopingInteraction : public ui::ScriptedInteraction {
 public:
  int messageBox(const std::string& text, const std::string& caption, unsigned flags) override {
    if (throwAtNextBox) {
      throwAtNextBox = false;
      throw std::runtime_error("the box could not be shown");
    }
    if (!watched) return ScriptedInteraction::messageBox(text, caption, flags);
    const auto& w = *watched;
    boxes.push_back({text, caption, flags, w.Label_Status.caption(), w.ProgressBar_Status.position(),
                     w.ProgressBar_Status.filledWidth() > 0 &&
                         w.ProgressBar_Status.filledWidth() == w.ProgressBar_Status.width() - 2,
                     w.Memo_Info.color(), w.SpeedButton_OK.enabled(), check && check->enabled(),
                     w.SpeedButton_Abbrechen.enabled()});
    return ScriptedInteraction::messageBox(text, caption, flags);
  }
  // The installer window whose look is noted, and its check button if it has one.
  const firmware::InstallerWindow* watched = nullptr;
  const ui::SpeedButton* check = nullptr;
  std::vector<Box> boxes;
  bool throwAtNextBox = false;
};

inline constexpr unsigned kWarningBox = 0x1034;
inline constexpr unsigned kInfoBox = 0x1040;
inline constexpr unsigned kErrorBox = 0x1010;

inline devsim::AvrControllerConfig controllerNamed(const std::string& name, uint8_t capabilities) {
  devsim::AvrControllerConfig config;
  config.application.name = name;
  config.application.capabilities = capabilities;
  config.bootLoaderStart = 50ms;
  config.applicationStart = 300ms;
  return config;
}
inline devsim::AvrControllerConfig csController() { return controllerNamed("Ducta10cs V5.03", 0xCD); }

// The program's windows in their folders (Tampora10's unless a fixture creates another
// program's); the archive password of these tests is their own.
class ProgramWindows : public testing::Test {
 protected:
  virtual void createProgramWindows() { tampora10::createWindows(ui::Application::instance()); }

  void SetUp() override {
    // The archives of these tests are made with a password of their own.
    setenv(settings::settingVariable(settings::Setting::ArchivePassword), "test-archives", 1);
    fs::create_directories(parent_.path() + "Tampora10");
    previous_folder_ = fs::current_path();
    fs::current_path(parent_.path() + "Tampora10");
    auto snooping = std::make_unique<SnoopingInteraction>();
    interaction_ = snooping.get();
    ui::Application::instance().setInteraction(std::move(snooping));
    createProgramWindows();
    ASSERT_NE(firmware::Form_FirmwareLoaderAVR, nullptr);
    ASSERT_NE(firmware::Form_ZipUnzip, nullptr);
    ASSERT_NE(shell::programWindow(), nullptr);
    shell::programWindow()->language = 1;
  }

  void TearDown() override {
    device::comPortClose(device::comPortHandle);
    device::limitedMode = true;
    device::DeviceInfo = {};
    device::stepper::StepperInfo = {};
    ui::Application::instance().setModalHook(nullptr);
    if (shell::programWindow()) testsupport::releaseInstanceLock(*shell::programWindow());
    ui::Application::instance().destroyForms();
    // Nothing in this program may ever wait for a person.
    ui::Application::instance().setInteraction(std::make_unique<ui::ScriptedInteraction>());
    fs::current_path(previous_folder_);
    unsetenv(settings::settingVariable(settings::Setting::ArchivePassword));
  }

  struct Showing {
    int result = 0;
    bool leftOpen = false;  // the script ended with the window still open
  };
  // Shows the window modally and lets the script act on it once it is up. A window the script
  // leaves open is closed by its cancel button (or, were that locked, by force, so that a
  // failing test cannot hang).
  Showing showOn(firmware::InstallerWindow& window, const std::function<void()>& act) {
    Showing showing;
    ui::Application::instance().setModalHook([&](ui::Form&) {
      act();
      if (window.modalResult() != ui::mrNone) return;
      showing.leftOpen = true;
      if (window.SpeedButton_Abbrechen.enabled())
        window.SpeedButton_Abbrechen.click();
      else
        window.setModalResult(ui::mrAbort);
    });
    showing.result = window.showModal();
    return showing;
  }

  std::vector<Box>& boxes() { return interaction_->boxes; }
  std::vector<std::string> boxTexts() const {
    std::vector<std::string> texts;
    for (const Box& box : interaction_->boxes) texts.push_back(box.text);
    return texts;
  }

  testsupport::TempFolder parent_;
  fs::path previous_folder_;
  SnoopingInteraction* interaction_ = nullptr;
  devsim::Simulator sim_;
};

// The AVR installer against a simulated AVR controller.
class InstallerWindow : public ProgramWindows {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ProgramWindows::SetUp());
    interaction_->watched = firmware::Form_FirmwareLoaderAVR;
    interaction_->check = &firmware::Form_FirmwareLoaderAVR->SpeedButton_Check;
    // The installer waits 5 s for the new firmware; the simulated one is up sooner.
    window().procedures.timing.firmwareStart = 400;
  }

  static firmware::TForm_FirmwareLoaderAVR& window() { return *firmware::Form_FirmwareLoaderAVR; }

  // The controller on the line, known to the program as the last poll left it.
  void plug(const devsim::AvrControllerConfig& config) {
    avr_ = std::make_shared<devsim::AvrController>(firmware::test::patient(config));
    connect();
  }
  // Off and on again: the same controller with the flash it had, in its application.
  void powerCycle(const devsim::AvrControllerConfig& config) {
    const Bytes flash = avr_->bootLoader().flash();
    avr_ = std::make_shared<devsim::AvrController>(firmware::test::patient(config));
    avr_->bootLoader().setFlash(flash);
    connect();
  }
  void connect() {
    device::comPortClose(device::comPortHandle);
    sim_.attach(avr_);
    if (!sim_.plugged()) sim_.start();
    ASSERT_NO_FATAL_FAILURE(testsupport::openProgramPort(sim_.path()));
    ASSERT_NO_FATAL_FAILURE(testsupport::pollController());
    avr_->application().clearRequests();
    sim_.clearReceived();
  }

  std::string hexPath(AvrVariant variant) const { return tampora10::Form_Main->folderHex + firmware::avrArchiveName(variant); }
  void makeArchive(AvrVariant variant, const Bytes& content, const std::string& entry = {},
                   const std::string& password = {}) {
    ziptest::make7zArchive(hexPath(variant),
                           entry.empty() ? firmware::TForm_ZipUnzip::entryNameFor(hexPath(variant)) : entry, content,
                           password.empty() ? settings::setting(settings::Setting::ArchivePassword) : password,
                           ziptest::Method::Deflate);
  }

  Bytes flash() const { return avr_->bootLoader().flash(); }
  std::size_t bootLoaderRequests(uint8_t command) const {
    const Bytes requests = avr_->bootLoader().requests();
    return static_cast<std::size_t>(std::count(requests.begin(), requests.end(), command));
  }

  Showing show(const std::function<void()>& act) { return showOn(window(), act); }

  // After every end of a procedure: ready again, everything the controller allows unlocked.
  void expectUnlocked(bool csController) const {
    EXPECT_EQ(window().Label_Status.caption(), "Ready for installation...");
    EXPECT_EQ(window().ProgressBar_Status.position(), 0);
    EXPECT_TRUE(window().SpeedButton_OK.enabled());
    EXPECT_TRUE(window().SpeedButton_Abbrechen.enabled());
    EXPECT_TRUE(window().BottomPanel.enabled());
    EXPECT_EQ(window().SpeedButton_Check.enabled(), csController);
    EXPECT_EQ(window().Memo_Info.color(), ui::clWhite);
  }

  std::shared_ptr<devsim::AvrController> avr_;
};

}  // namespace installertest
