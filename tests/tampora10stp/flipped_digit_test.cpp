// Tampora10stp against a stepper-drive controller on a line whose noise turns one hex digit of an
// answer into another ("1f4" comes as "1fe"), which no check of the line can see: every setting
// dialog, and the stepper settings behind the service prompt, opened again and again and accepted
// unchanged, writes only what the controller holds, or nothing (then the box says so, or the
// service prompt ends silently).
#include <ostream>
#include <string>

#include "dialog_settings.h"
#include "polled_window.h"
#include "settings/configuration.h"
#include "support/child_process.h"
#include "support/pty_pair.h"

namespace {

using namespace std::chrono_literals;
using tampora10stp::TForm_Main;
namespace command = devsim::stepper_command;

// The controller's values, as a module that, saved and restarted, stays as it is.
devsim::StepperState heldState() {
  devsim::StepperState s = controllerState();
  s.wifiSaved = true;
  return s;
}

constexpr const char* kServiceCode = "t5";

struct Dialog {
  const char* name;
  void (TForm_Main::*open)(ui::Component*);
  bool prompted = false;  // the service prompt, which asks for its code first
};

void PrintTo(const Dialog& d, std::ostream* out) { *out << d.name; }

const Dialog kDialogs[] = {
    {"StartMode", &TForm_Main::SpeedButton_StartClick},
    {"StartShift", &TForm_Main::SpeedButton_ShiftClick},
    {"Suppression", &TForm_Main::SpeedButton_UnterdrueckungClick},
    {"SuppressionShift", &TForm_Main::SpeedButton_UnterdrueckungShiftClick},
    {"CounterIncrement", &TForm_Main::SpeedButton_ZaehlerStepClick},
    {"Stamping", &TForm_Main::SpeedButton_StempelungClick},
    {"SignalLight", &TForm_Main::SpeedButton_SignalleuchteEinstellungenClick},
    {"StopOutput", &TForm_Main::SpeedButton_EnableAusgangEinstellungenClick},
    {"Display", &TForm_Main::SpeedButton_OLEDClick},
    {"Wifi", &TForm_Main::SpeedButton_NetzwerkWiFiClick},
    {"StepperSettings", &TForm_Main::Panel_InBusySyncDblClick, true},
};

// The answers the dialogs open on; the name, which proves the line, comes whole.
const std::vector<uint8_t> kReadCommands{command::kDisplay,      command::kStart,        command::kSuppression,
                                         command::kSignalLight,  command::kEnableOutput, command::kCounterIncrement,
                                         command::kDrive,        command::kSpeeds,       command::kAccelerations,
                                         command::kCurrents,     command::kWifiReceive};
constexpr unsigned kFlippedPercent = 30;
constexpr int kOpenings = 16;

class FlippedDigit : public PolledWindow, public testing::WithParamInterface<Dialog> {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PolledWindow::SetUp());
    main().language = 1;
    stepper_->setWifiAnswerDelay(0ms);
    stepper_->setState(heldState());
  }
  testsupport::ScopedEnv code_{settings::settingVariable(settings::Setting::ServiceCode), kServiceCode};
};

TEST_P(FlippedDigit, AnUnchangedDialogWritesOnlyTheControllersValues) {
  const std::string held = settingsOf(heldState());
  stepper_->setFlippedDigits(kFlippedPercent, kReadCommands);
  int accepted = 0;
  for (int opening = 0; opening < kOpenings; ++opening) {
    SCOPED_TRACE("opening " + std::to_string(opening + 1));
    // Whatever the last opening left on the line is settled first.
    ASSERT_TRUE(testsupport::waitUntil(
        [] { return device::stepper::devConfirmInStep() == device::kResultOk; }, 30s));
    interaction_->clear();
    if (GetParam().prompted) interaction_->queueInput(kServiceCode);
    bool shown = false;
    ui::Application::instance().setModalHook([&](ui::Form& dialog) {
      shown = true;
      dialog.dispatchKeyDown(ui::VK_RETURN, ui::ssNone);
    });
    (main().*GetParam().open)(nullptr);
    ui::Application::instance().setModalHook(nullptr);
    ASSERT_EQ(settingsOf(state()), held) << (shown ? "the dialog accepted unchanged wrote this"
                                                   : "nothing was accepted, and this was written");
    if (shown) {
      ++accepted;
      // The set's own answer may come flipped too: then the program cannot tell what was taken.
      for (const auto& box : boxes()) EXPECT_EQ(box.text, "Configuration has not been transferred.");
    } else if (!GetParam().prompted) {
      ASSERT_EQ(boxes().size(), 1u) << "no dialog, and nobody was told";
      EXPECT_EQ(boxes()[0].text, "Configuration could not be read.");
    }
  }
  EXPECT_GT(stepper_->digitsFlipped(), 0u);
  // Noise costs an opening now and then, not every one.
  EXPECT_GT(accepted, 0);
}

INSTANTIATE_TEST_SUITE_P(Dialogs, FlippedDigit, testing::ValuesIn(kDialogs),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
