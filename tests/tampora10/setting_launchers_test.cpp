// Settings changed through their dialogs, end to end against a simulated controller.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <thread>

#include "device/comport.h"
#include "device/device_info.h"
#include "device/frame.h"
#include "platform/process.h"
#include "devsim/simulator.h"
#include "dialogs/form_schrittgroesse.h"
#include "dialogs/form_shift.h"
#include "dialogs/form_start.h"
#include "dialogs/form_unterdrueckung.h"
#include "dialogs/form_unterdrueckung_shift.h"
#include "dialogs/form_zaehler.h"
#include "dialogs/form_zaehler_user.h"
#include "settings/configuration.h"
#include "support/program_port.h"
#include "support/termination_signals.h"
#include "support/window_system_close.h"
#include "windows_fixture.h"

namespace {

using tampora10::Form_Main;
using Kind = ui::ScriptedInteraction::Kind;
using namespace std::chrono_literals;

class Launchers : public MainWindow {
 protected:
  void SetUp() override {
    MainWindow::SetUp();
    devsim::ControllerConfig config;
    config.name = "Ducta10 Stempel";
    sim_.controller().setConfig(config);
    ASSERT_NO_FATAL_FAILURE(testsupport::openProgramPort(sim_.start()));
    device::limitedMode = false;
    ASSERT_TRUE(testsupport::succeedsWithin([] { return device::devGetStatus(1, 16); }));
  }
  // The next modal dialog is answered by these steps.
  void answer(std::function<void()> steps) {
    ui::Application::instance().setModalHook([steps](ui::Form&) { steps(); });
  }
  std::vector<ui::ScriptedInteraction::Call> boxes() const { return interaction_->callsOf(Kind::MessageBox); }
  devsim::ControllerState state() const { return sim_.controller().state(); }

  devsim::Simulator sim_;
};

TEST_F(Launchers, StartShiftArrivesInTheController) {
  Form_Main->SettingCache.startShift = 40;
  answer([] {
    auto& dialog = *dialogs::FormShift;
    EXPECT_EQ(dialog.Panel_Signalverschiebung.tag(), 40);
    dialog.SpeedButton_SignalverschiebungUP.click();
    dialog.SpeedButton_SignalverschiebungUP.click();
    dialog.SpeedButton_OK.click();
  });
  Form_Main->SpeedButton_ShiftClick(nullptr);
  EXPECT_EQ(state().startShift, 42);
  EXPECT_TRUE(boxes().empty());
}

TEST_F(Launchers, ChoicesArriveInTheController) {
  Form_Main->SettingCache.startEdge = 0;
  answer([] {
    EXPECT_EQ(dialogs::FormStart->Panel_Negativ.color(), ui::clSkyBlue);
    dialogs::FormStart->SpeedButton_Positiv.click();
    dialogs::FormStart->SpeedButton_OK.click();
  });
  Form_Main->SpeedButton_StartClick(nullptr);
  EXPECT_EQ(sim_.controller().readMemory(devsim::address::kStartEdge, 1), std::vector<uint8_t>{1});

  // Suppression keeps its shift flag, the shift dialog keeps the mode.
  Form_Main->SettingCache.suppressionMode = 0;
  Form_Main->SettingCache.suppressionShift = 1;
  answer([] {
    dialogs::FormUnterdrueckung->SpeedButton_Positiv.click();
    dialogs::FormUnterdrueckung->SpeedButton_OK.click();
  });
  Form_Main->SpeedButton_UnterdrueckungClick(nullptr);
  EXPECT_EQ(state().suppressionMode, 2);
  EXPECT_EQ(state().suppressionShift, 1);

  Form_Main->SettingCache.suppressionMode = 2;
  answer([] {
    EXPECT_EQ(dialogs::FormUnterdrueckungShift->Panel_On.color(), ui::clSkyBlue);
    dialogs::FormUnterdrueckungShift->SpeedButton_Off.click();
    dialogs::FormUnterdrueckungShift->SpeedButton_OK.click();
  });
  Form_Main->SpeedButton_UnterdrueckungShiftClick(nullptr);
  EXPECT_EQ(state().suppressionMode, 2);
  EXPECT_EQ(state().suppressionShift, 0);

  Form_Main->SettingCache.counterIncrement = 3;
  answer([] {
    dialogs::FormSchrittgroesse->SpeedButton_SchrittgroesseUP.click();
    dialogs::FormSchrittgroesse->SpeedButton_OK.click();
  });
  Form_Main->SpeedButton_ZaehlerStepClick(nullptr);
  EXPECT_EQ(sim_.controller().readMemory(devsim::address::kCounterIncrement, 1), std::vector<uint8_t>{4});
  EXPECT_TRUE(boxes().empty());
}

TEST_F(Launchers, ACancelledDialogSendsNothing) {
  const struct {
    const char* way;
    std::function<void()> cancel;
  } ways[] = {
      {"Esc", [] { dialogs::FormShift->dispatchKeyDown(ui::VK_ESCAPE, ui::ssNone); }},
      // A window manager that draws a close box on every window, or Alt+F4.
      {"window system's close", [] { ASSERT_TRUE(testsupport::windowSystemCloses(*dialogs::FormShift)); }},
  };
  for (const auto& w : ways) {
    SCOPED_TRACE(w.way);
    sim_.controller().clearRequests();
    int result = ui::mrNone;
    answer([&] {
      dialogs::FormShift->SpeedButton_SignalverschiebungUP.click();
      w.cancel();
      result = dialogs::FormShift->modalResult();
      // Ended by hand where the cancel did not end it, so that the test goes on.
      if (result == ui::mrNone) dialogs::FormShift->SpeedButton_Abbrechen.click();
    });
    Form_Main->SpeedButton_ShiftClick(nullptr);
    EXPECT_EQ(result, ui::mrAbort);
    EXPECT_EQ(sim_.controller().requestCount(), 0u);
    EXPECT_TRUE(boxes().empty());
  }
}

TEST_F(Launchers, AFailedTransferIsReportedUnderTheSettingsTitle) {
  Form_Main->language = 1;
  // The name still answers, but the controller stays busy through the memory write's wait.
  sim_.controller().setBusyAnswers(60);
  answer([] { dialogs::FormStart->SpeedButton_OK.click(); });
  Form_Main->SpeedButton_StartClick(nullptr);
  auto shown = boxes();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].caption, "Start - Mode");
  EXPECT_EQ(shown[0].text, "Configuration has not been transferred.");
  EXPECT_EQ(shown[0].flags, 0x1010u);
}

TEST_F(Launchers, PresenceCheckNamesWhatItFound) {
  Form_Main->language = 1;
  devsim::ControllerConfig config = sim_.controller().config();
  config.name = "Ducta10x Sonder";
  sim_.controller().setConfig(config);
  sim_.controller().clearRequests();
  answer([] { dialogs::FormStart->SpeedButton_OK.click(); });
  Form_Main->SpeedButton_StartClick(nullptr);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].text, "No 'Ducta', 'Ducta10', 'Ducta10c' or 'Ducta10cx' detecded.");
  EXPECT_EQ(boxes()[0].caption, "Tampora10 - Veltrax AG");
  // One name read, nothing sent.
  EXPECT_EQ(sim_.controller().requests(), std::vector<uint8_t>{2});

  interaction_->clear();
  sim_.controller().setSilent(true);
  auto started = std::chrono::steady_clock::now();
  answer([] { dialogs::FormStart->SpeedButton_OK.click(); });
  Form_Main->SpeedButton_StartClick(nullptr);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].text, "Printer not found.");
  // Ten reads, each followed by a pause of 100 ms.
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(1000));
}

// A log-out while the presence check reads the name of a controller that fell silent: the check
// gives up at once, nothing is sent and nobody is told.
TEST_F(Launchers, ATerminationSignalEndsThePresenceCheckWithoutABox) {
  testsupport::HearingTerminationSignals hearing;
  sim_.controller().setSilent(true);
  sim_.controller().clearRequests();
  std::thread logOut([&] {
    testsupport::waitUntil([&] { return sim_.controller().requestCount() >= 1; }, 30s);
    kill(getpid(), SIGTERM);
  });
  answer([] { dialogs::FormStart->SpeedButton_OK.click(); });
  Form_Main->SpeedButton_StartClick(nullptr);
  logOut.join();
  EXPECT_TRUE(boxes().empty()) << boxes()[0].text;
  const std::vector<uint8_t> requests = sim_.controller().requests();
  EXPECT_LT(requests.size(), 10u) << "the check read on";
  EXPECT_EQ(std::count(requests.begin(), requests.end(), 2), static_cast<long>(requests.size())) << "something was sent";
  EXPECT_TRUE(ui::Application::instance().ending());
  EXPECT_TRUE(testsupport::waitUntil(
      [] {
        ui::Application::instance().processMessages();
        return ui::Application::instance().terminated();
      },
      30s));
}

// A presence check that starts while an end is pending (the signal came as OK was pressed):
// it fails at once, tells nobody and sends nothing, not even the name request.
TEST_F(Launchers, APresenceCheckWhileAnEndIsPendingSendsNothing) {
  testsupport::HearingTerminationSignals hearing;
  sim_.controller().clearRequests();
  const std::size_t received = sim_.receivedCount();
  kill(getpid(), SIGTERM);
  EXPECT_EQ(Form_Main->checkController(), 0);
  EXPECT_TRUE(boxes().empty()) << boxes()[0].text;
  // Whatever went out reaches the controller at once.
  EXPECT_FALSE(testsupport::waitUntil([&] { return sim_.receivedCount() > received; }, 500ms))
      << "sent after the signal";
  EXPECT_TRUE(sim_.controller().requests().empty());
  EXPECT_TRUE(testsupport::waitUntil(
      [] {
        ui::Application::instance().processMessages();
        return ui::Application::instance().terminated();
      },
      30s));
}

// The pauses between the presence check's name reads make no wait while an end is pending. The
// end is pending here for the line and the pauses alone, not yet heard by the program, so that
// the check makes all its reads (each fails at once, nothing goes out) and a pause after each.
TEST_F(Launchers, ThePresenceChecksPausesMakeNoWaitWhileAnEndIsPending) {
  ASSERT_GE(platform::terminationSignalDescriptor(), 0);
  sim_.controller().clearRequests();
  const std::size_t received = sim_.receivedCount();
  raise(SIGTERM);
  const auto started = std::chrono::steady_clock::now();
  const int found = Form_Main->checkController();
  const auto took = std::chrono::steady_clock::now() - started;
  platform::drainTerminationSignals();
  platform::clearPendingTermination();
  platform::restoreTerminationSignals();
  EXPECT_EQ(found, 0);
  // Ten pauses of 100 ms.
  EXPECT_LT(took, 1s) << "the pauses waited";
  EXPECT_EQ(sim_.receivedCount(), received) << "sent while the end was pending";
}

// The tests' own counter-reset password, given through the setting.
constexpr const char* kResetPassword = "2468-1357";

TEST_F(Launchers, TotalCounterResetNeedsThePassword) {
  devsim::ControllerState counters;
  counters.totalCounter = 5000;
  sim_.controller().setState(counters);
  setenv(settings::settingVariable(settings::Setting::CounterResetPassword), kResetPassword, 1);
  for (const char* wrong : {"", "2468-1356", "2468-13570", "2468-135"}) {
    interaction_->clear();
    sim_.controller().clearRequests();
    answer([wrong] {
      dialogs::FormZaehler->Edit_Passwort.setText(wrong);
      dialogs::FormZaehler->SpeedButton_OK.click();
    });
    Form_Main->SpeedButton_ZaehlerClick(nullptr);
    ASSERT_EQ(boxes().size(), 1u) << wrong;
    EXPECT_EQ(boxes()[0].text, "Passwort nicht gültig für Reset.");
    EXPECT_EQ(boxes()[0].caption, "Druckzähler - Total");
    // The presence check was the only traffic.
    EXPECT_EQ(sim_.controller().requests(), std::vector<uint8_t>{2}) << wrong;
    EXPECT_EQ(state().totalCounter, 5000u);
  }

  interaction_->clear();
  answer([] {
    dialogs::FormZaehler->Edit_Passwort.setText(kResetPassword);
    dialogs::FormZaehler->SpeedButton_OK.click();
  });
  Form_Main->SpeedButton_ZaehlerClick(nullptr);
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(state().totalCounter, 0u);
  // The reset date is the PC's.
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  auto date = sim_.controller().readMemory(devsim::address::kCounterResetDate, 3);
  EXPECT_EQ(date[0], local.tm_year + 1900 - 2000);
  EXPECT_EQ(date[1], local.tm_mon + 1);
}

// A log-out as the total counter's reset reaches the controller, before its answer: the reset is
// completed with the date of its moment before the program ends, nobody is told anything and
// nothing follows the date.
TEST_F(Launchers, ATerminationSignalAsTheCounterResetGoesOutWaitsForItsDate) {
  namespace command = devsim::command;
  testsupport::HearingTerminationSignals hearing;
  devsim::ControllerState counters;
  counters.totalCounter = 5000;
  sim_.controller().setState(counters);
  setenv(settings::settingVariable(settings::Setting::CounterResetPassword), kResetPassword, 1);
  sim_.controller().clearRequests();
  // Looked at by the controller as each request arrives; it answers them all.
  sim_.controller().setSilentFrom([](const devsim::Frame& request) {
    if (request.command == command::kResetCounter) raise(SIGTERM);
    return false;
  });
  const std::time_t before = std::time(nullptr);
  answer([] {
    dialogs::FormZaehler->Edit_Passwort.setText(kResetPassword);
    dialogs::FormZaehler->SpeedButton_OK.click();
  });
  Form_Main->SpeedButton_ZaehlerClick(nullptr);
  const std::time_t after = std::time(nullptr);
  EXPECT_TRUE(ui::Application::instance().ending());
  EXPECT_TRUE(boxes().empty()) << boxes()[0].text;
  EXPECT_EQ(state().totalCounter, 0u);
  // The date of the reset's moment, and nothing after it but the status reads before it.
  const std::vector<uint8_t> date = sim_.controller().readMemory(devsim::address::kCounterResetDate, 6);
  std::tm stamped{};
  stamped.tm_year = date[0] + 100;
  stamped.tm_mon = date[1] - 1;
  stamped.tm_mday = date[2];
  stamped.tm_hour = date[3];
  stamped.tm_min = date[4];
  stamped.tm_sec = date[5];
  stamped.tm_isdst = -1;
  const std::time_t moment = std::mktime(&stamped);
  EXPECT_GE(moment, before);
  EXPECT_LE(moment, after);
  std::vector<uint8_t> requests = sim_.controller().requests();
  const auto reset = std::find(requests.begin(), requests.end(), command::kResetCounter);
  ASSERT_NE(reset, requests.end());
  requests.erase(requests.begin(), reset + 1);
  ASSERT_FALSE(requests.empty()) << "no date after the reset";
  EXPECT_EQ(requests.back(), command::kWriteMemory);
  EXPECT_EQ(std::count(requests.begin(), requests.end(), command::kStatus), static_cast<long>(requests.size() - 1));
  EXPECT_TRUE(testsupport::waitUntil(
      [] {
        ui::Application::instance().processMessages();
        return ui::Application::instance().terminated();
      },
      30s));
}

TEST_F(Launchers, CounterPasswordIsASetting) {
  // Read at each check: a password that was right a moment ago is not once the setting changed.
  setenv(settings::settingVariable(settings::Setting::CounterResetPassword), "0000", 1);
  answer([] {
    dialogs::FormZaehler->Edit_Passwort.setText(kResetPassword);
    dialogs::FormZaehler->SpeedButton_OK.click();
  });
  Form_Main->SpeedButton_ZaehlerClick(nullptr);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].text, "Passwort nicht gültig für Reset.");
}

TEST_F(Launchers, UserCounterResetStartsAfresh) {
  devsim::ControllerState counters;
  counters.totalCounter = 700;
  counters.userBase = 100;
  sim_.controller().setState(counters);
  answer([] { dialogs::FormZaehlerUser->SpeedButton_OK.click(); });
  Form_Main->SpeedButton_ZaehlerUserClick(nullptr);
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(state().userBase, 700u);
}

}  // namespace
