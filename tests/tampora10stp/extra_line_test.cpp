// Tampora10stp against a stepper-drive controller that sends one answer line twice (the copy just
// after the next request went out) or one broken in two by a carriage return, at each point of
// the polls' cycle and at a dialog's own requests: every setting dialog of the printer and options
// pages, and the stepper settings behind the controller page's service prompt, opened and
// accepted there, sends the person's choice and, beside it, only what the controller holds; or
// nothing, and says so (the service prompt, as for a silent controller, silently).
#include <gmock/gmock.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "dialogs/form_enable_ausgang_einstellungen.h"
#include "dialogs/form_festo.h"
#include "dialogs/form_oled.h"
#include "dialogs/form_schrittgroesse.h"
#include "dialogs/form_shift.h"
#include "dialogs/form_signalleuchte_einstellungen.h"
#include "dialogs/form_start.h"
#include "dialogs/form_stepper.h"
#include "dialogs/form_tdsp.h"
#include "dialogs/form_unterdrueckung.h"
#include "dialogs/form_unterdrueckung_shift.h"
#include "dialog_settings.h"
#include "polled_window.h"
#include "settings/configuration.h"
#include "support/child_process.h"
#include "support/pty_pair.h"

namespace {

using namespace std::chrono_literals;
using devsim::AnswerFault;
using tampora10stp::TForm_Main;

constexpr const char* kServiceCode = "t5";

// One setting dialog: its launcher, the person's choice in it (then OK), and what that choice
// makes of the controller's settings.
struct DialogCase {
  const char* name;
  void (TForm_Main::*open)(ui::Component*);
  std::function<void()> choose;
  std::function<void(devsim::StepperState&)> chosen;
  // The service prompt asks for its code first, and ends silently where it cannot read.
  bool prompted = false;
};

void PrintTo(const DialogCase& d, std::ostream* out) { *out << d.name; }

const DialogCase kDialogs[] = {
    {"StartMode", &TForm_Main::SpeedButton_StartClick,
     [] {
       dialogs::FormStart->SpeedButton_Negativ.click();
       dialogs::FormStart->SpeedButton_OK.click();
     },
     [](devsim::StepperState& s) { s.startEdge = 0; }},
    {"StartShift", &TForm_Main::SpeedButton_ShiftClick,
     [] {
       dialogs::FormShift->SpeedButton_SignalverschiebungUP.click();
       dialogs::FormShift->SpeedButton_OK.click();
     },
     [](devsim::StepperState& s) { ++s.startShift; }},
    {"Suppression", &TForm_Main::SpeedButton_UnterdrueckungClick,
     [] {
       dialogs::FormUnterdrueckung->SpeedButton_Off.click();
       dialogs::FormUnterdrueckung->SpeedButton_OK.click();
     },
     [](devsim::StepperState& s) { s.suppressionMode = 0; }},
    {"SuppressionShift", &TForm_Main::SpeedButton_UnterdrueckungShiftClick,
     [] {
       dialogs::FormUnterdrueckungShift->SpeedButton_Off.click();
       dialogs::FormUnterdrueckungShift->SpeedButton_OK.click();
     },
     [](devsim::StepperState& s) { s.suppressionShift = 0; }},
    {"CounterIncrement", &TForm_Main::SpeedButton_ZaehlerStepClick,
     [] {
       dialogs::FormSchrittgroesse->SpeedButton_SchrittgroesseUP.click();
       dialogs::FormSchrittgroesse->SpeedButton_OK.click();
     },
     [](devsim::StepperState& s) { ++s.counterIncrement; }},
    {"Stamping", &TForm_Main::SpeedButton_StempelungClick,
     [] {
       dialogs::FormFESTO->SpeedButton_PauseUP.click();
       dialogs::FormFESTO->SpeedButton_OK.click();
     },
     [](devsim::StepperState& s) { ++s.pause; }},
    {"SignalLight", &TForm_Main::SpeedButton_SignalleuchteEinstellungenClick,
     [] {
       dialogs::FormSignalleuchteEinstellungen->SpeedButton_GeraetBereitRot.click();
       dialogs::FormSignalleuchteEinstellungen->SpeedButton_OK.click();
     },
     [](devsim::StepperState& s) {
       s.signalRed |= 0x08;
       s.signalGreen &= ~0x08;
     }},
    {"StopOutput", &TForm_Main::SpeedButton_EnableAusgangEinstellungenClick,
     [] {
       dialogs::FormEnableAusgangEinstellungen->SpeedButton_GeraetEinschaltenEin.click();
       dialogs::FormEnableAusgangEinstellungen->SpeedButton_OK.click();
     },
     [](devsim::StepperState& s) { s.enableOutput |= 0x01; }},
    {"Display", &TForm_Main::SpeedButton_OLEDClick,
     [] {
       dialogs::FormOLED->SpeedButton_TrennzeichenUP.click();
       dialogs::FormOLED->SpeedButton_OK.click();
     },
     [](devsim::StepperState& s) { s.display[1] = 2; }},
    {"Wifi", &TForm_Main::SpeedButton_NetzwerkWiFiClick,
     [] {
       dialogs::FormTDSP->Edit_Key0.setText("chosen");
       dialogs::FormTDSP->SpeedButton_OK.click();
     },
     [](devsim::StepperState& s) {
       s.wifiKey = "chosen";
       s.wifiSaved = true;
       s.wifiName = s.wifiSsid;
     }},
    // A change that needs no restart: everything else goes back as read.
    {"StepperSettings", &TForm_Main::Panel_InBusySyncDblClick,
     [] {
       dialogs::FormStepper->UpDownStromDown.setPosition(40);
       dialogs::FormStepper->SpeedButton_OK.click();
     },
     [](devsim::StepperState& s) { s.currents[2] = 40; }, true},
};

// One tick of a poll: the printer page's (J), the controller page's (D) or the options page's (O).
struct Tick {
  char poll;
  long step;
};
// A cycle of the three polls as they take turns on the line (all three run on every page).
const Tick kCycle[] = {{'J', 0}, {'O', 0}, {'D', 2}, {'J', 1}, {'O', 1}, {'D', 3}, {'J', 2}, {'O', 2}, {'D', 2},
                       {'J', 3}, {'O', 3}, {'D', 3}, {'J', 4}, {'D', 0}, {'J', 5}, {'D', 1}, {'J', 6}};
constexpr std::size_t kCycleLength = std::size(kCycle);
// After a whole cycle, the dialog's own requests: its read and the name that proves it, twice (two
// reads that agree), the name of the presence check on OK, its setting; the WiFi dialog's first
// six are its network name's queries.
constexpr std::size_t kDialogRequests = 6;
constexpr std::size_t kPoints = kCycleLength + kDialogRequests;

std::string pointName(std::size_t point) {
  if (point >= kCycleLength) return "the dialog's request " + std::to_string(point - kCycleLength + 1);
  return std::string(1, kCycle[point].poll) + std::to_string(kCycle[point].step);
}

class ExtraLine : public PolledWindow, public testing::WithParamInterface<DialogCase> {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PolledWindow::SetUp());
    main().language = 1;
    stepper_->setWifiAnswerDelay(0ms);
  }
  testsupport::ScopedEnv code_{settings::settingVariable(settings::Setting::ServiceCode), kServiceCode};
  void tick(const Tick& t) {
    tickAt(t.poll == 'J' ? main().Timer_Jorvex : t.poll == 'D' ? main().Timer_Ducta : main().Timer_Optionen, t.step);
  }
  // The polls run up to the point, the fault strikes the answer to the first request made there,
  // `later` more ticks run, and the dialog opens and is accepted with the person's choice.
  void openAt(std::optional<AnswerFault> fault, std::size_t point, std::size_t later) {
    stepper_->setState(controllerState());
    // Whatever the last case left on the line is settled first, and the polls have read every
    // value as the controller holds it.
    ASSERT_TRUE(testsupport::waitUntil(
        [] { return device::stepper::devConfirmInStep() == device::kResultOk; }, 30s));
    for (const Tick& t : kCycle) tick(t);
    for (std::size_t i = 0; i < std::min(point, kCycleLength); ++i) tick(kCycle[i]);
    const std::size_t struck = point < kCycleLength ? 1 : point - kCycleLength + 1;
    if (fault) stepper_->spoilAnswer(stepper_->requestCount() + struck, *fault);
    for (std::size_t i = point; i < kCycleLength && i <= point + later; ++i) tick(kCycle[i]);
    ASSERT_FALSE(searching());
    interaction_->clear();
    if (GetParam().prompted) interaction_->queueInput(kServiceCode);
    answer(GetParam().choose);
    (main().*GetParam().open)(nullptr);
    ui::Application::instance().setModalHook(nullptr);
  }
  // The controller holds the person's choice and its own values beside it, or what it held when
  // nothing went out; then a box told the person.
  void expectOnlyTheChoiceOrNothing(bool mustSend) {
    const devsim::StepperState before = controllerState();
    devsim::StepperState chosen = before;
    GetParam().chosen(chosen);
    const std::string now = settingsOf(state());
    if (mustSend) {
      EXPECT_EQ(now, settingsOf(chosen));
      EXPECT_TRUE(boxes().empty());
      EXPECT_TRUE(interaction_->callsOf(Kind::InputQuery).size() == (GetParam().prompted ? 1u : 0u));
      return;
    }
    EXPECT_THAT(now, testing::AnyOf(settingsOf(chosen), settingsOf(before)));
    if (now == settingsOf(before) && !GetParam().prompted) {
      EXPECT_FALSE(boxes().empty()) << "nothing went out, and nobody was told";
    }
  }
};

TEST_P(ExtraLine, TheDialogSendsOnlyTheChoiceAndTheControllersValues) {
  // On a sound line the choice goes out with the controller's values.
  ASSERT_NO_FATAL_FAILURE(openAt(std::nullopt, 0, 0));
  expectOnlyTheChoiceOrNothing(true);
  for (AnswerFault fault : {AnswerFault::Repeat, AnswerFault::Split}) {
    for (std::size_t point = 0; point < kPoints; ++point) {
      // The dialog opens right after the struck answer, or after one more tick took the line.
      for (std::size_t later : {0u, 1u}) {
        if (later > 0 && point + later >= kCycleLength) continue;
        SCOPED_TRACE(std::string(fault == AnswerFault::Repeat ? "repeated" : "split") + " answer at " +
                     pointName(point) + (later ? ", the dialog one tick later" : ""));
        ASSERT_NO_FATAL_FAILURE(openAt(fault, point, later));
        expectOnlyTheChoiceOrNothing(false);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Dialogs, ExtraLine, testing::ValuesIn(kDialogs),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
