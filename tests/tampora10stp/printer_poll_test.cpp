// The printer-page poll's status read against the simulated stepper-drive controller: the
// machine-state text, the device panels, and the failures in a row that start the search.
#include <chrono>
#include <string>

#include "device/line_discipline.h"
#include "device/stepper_commands.h"
#include "device/text_line.h"
#include "dialogs/form_zaehler.h"
#include "dialogs/form_zaehler_user.h"
#include "polled_window.h"

namespace {

using device::stepper::StepperInfo;

class PrinterPoll : public PolledWindow {
 protected:
  void tick() { main().Timer_JorvexTimer(nullptr); }
  void closePort() {
    device::comPortClose(device::comPortHandle);
    device::comPortHandle = platform::kInvalidSerialHandle;
  }
  // A ready controller, its state read and shown (in German).
  void showReadyState() {
    main().language = 0;
    change([](devsim::StepperState& s) { s.machineState = 0x70; });
    ASSERT_TRUE(testsupport::waitUntil(
        [&] {
          tick();
          return main().Panel_MaschineStatus.caption() == "Bereit...";
        },
        std::chrono::seconds(30)));
  }
  // The controller turns not ready and holds its next status answer back that long; the status
  // is read until the state shows, or a search starts.
  void readLateStatusAnswer(std::chrono::milliseconds late) {
    change([](devsim::StepperState& s) { s.machineState = 0x30; });
    stepper_->setLateAnswerDelay(late);
    stepper_->spoilNextAnswerTo(devsim::stepper_command::kStatus, devsim::AnswerFault::Late);
    ASSERT_TRUE(testsupport::waitUntil(
        [&] {
          main().Timer_Jorvex.setTag(0);
          tick();
          return main().Panel_MaschineStatus.caption() == "Nicht bereit..." || searching();
        },
        std::chrono::seconds(30)));
  }
  void expectSearchStarted() {
    EXPECT_TRUE(searching());
    EXPECT_EQ(search::FormServiceComPort->Timer_DruckerSuchen.interval(), 100u);
    // The pages are re-armed: every panel unread, its button off.
    EXPECT_EQ(main().Panel_Start.color(), ui::clYellow);
    EXPECT_FALSE(main().SpeedButton_Start.enabled());
    EXPECT_TRUE(main().Timer_Jorvex.enabled());
    // While the search runs a tick leaves the port alone.
    const size_t before = stepper_->requestCount();
    tick();
    EXPECT_EQ(stepper_->requestCount(), before);
    search::FormServiceComPort->Timer_DruckerSuchen.setEnabled(false);
  }
};

TEST_F(PrinterPoll, StatusReadShowsTheStateAndTheDevicePanels) {
  struct Case {
    uint8_t state;
    const char* german;
    const char* english;
  };
  const Case cases[] = {
      {0x10, "Startvorgang...", "Startup..."},
      {0x30, "Nicht bereit...", "Not ready..."},
      {0x60, "Warten auf Druckstart-Ende...", "Waits for print start finishing..."},
      {0x90, "Stempelbewegung...", "Stamping..."},
      {0x00, "Unbekannter Zustand...", "Unknown state..."},
  };
  for (const Case& c : cases) {
    devsim::StepperState state;
    state.machineState = c.state;
    stepper_->setState(state);
    for (uint8_t language : {0, 1}) {
      main().language = language;
      main().Timer_Jorvex.setTag(0);
      tick();
      EXPECT_EQ(main().Panel_MaschineStatus.caption(), language ? c.english : c.german);
      EXPECT_EQ(main().Timer_Jorvex.tag(), 1);
    }
  }
  EXPECT_EQ(main().Panel_GeraetTyp.caption(), " Karvo 1");
  EXPECT_EQ(main().Panel_GeraetTyp.color(), ui::clSilver);
  EXPECT_EQ(main().Panel_Band.caption(), " -");
  EXPECT_EQ(main().Panel_Band.color(), ui::clSilver);
  // No fault is asked outside the error state.
  for (const auto& request : stepper_->requests())
    EXPECT_NE(request.command, devsim::stepper_command::kFault);
}

TEST_F(PrinterPoll, ErrorStateReadsTheFaultAndShowsIt) {
  devsim::StepperState state;
  state.machineState = 0xF0;
  state.faultGroup = 40;
  state.faultNumber = 3;
  state.driverFault = 0x2000;
  stepper_->setState(state);
  main().language = 0;
  tick();
  EXPECT_EQ(main().Panel_MaschineStatus.caption(), "Fehler 43 (Stempelbewegung - Unterspannung - 2000)");
  EXPECT_EQ(StepperInfo.driverFault, 0x2000);

  // Every status read in the error state reads the fault again.
  state.faultNumber = 7;
  stepper_->setState(state);
  main().language = 1;
  main().Timer_Jorvex.setTag(0);
  tick();
  EXPECT_EQ(main().Panel_MaschineStatus.caption(), "Error 47 (Stamping - Driver FW - 2000)");
}

TEST_F(PrinterPoll, MachineStateTextsOfTheErrorState) {
  struct Case {
    uint8_t group, number;
    uint16_t driver;
    uint8_t language;
    const char* text;
  };
  const Case cases[] = {
      {40, 3, 0x0000, 1, "Error 43 (Stamping - Over Current - 0000)"},
      {40, 3, 0x2000, 1, "Error 43 (Stamping - Under Voltage - 2000)"},
      {40, 3, 0x2A00, 1, "Error 43 (Stamping - Over Temperature - 2A00)"},
      {40, 3, 0x2280, 1, "Error 43 (Stamping - Cmd Error - 2280)"},
      {40, 3, 0x2200, 1, "Error 43 (Stamping - Driver HW - 2200)"},
      {10, 3, 0x1F00, 1, "Error 13 (Startup - Over Current - 1F00)"},
      {10, 3, 0x1F00, 0, "Fehler 13 (Startvorgang - Überstrom - 1F00)"},
      {20, 4, 0x00AB, 0, "Fehler 24 (Setup - Keine Begrenzung - 00AB)"},
      {30, 5, 0xFFFF, 1, "Error 35 (Ready - No encoder/motor - FFFF)"},
      {30, 6, 0x0001, 0, "Fehler 36 (Bereit - Hub zu klein - 0001)"},
      {50, 2, 0x1234, 0, "Fehler 52 (FW)"},
      {60, 1, 0x1234, 1, "Error 61 ()"},
      {0, 0, 0, 1, "Error 00 ()"},
      {200, 100, 0x2200, 0, "Fehler 300 ()"},
  };
  StepperInfo.machineState = 0xF0;
  for (const Case& c : cases) {
    StepperInfo.faultGroup = c.group;
    StepperInfo.faultNumber = c.number;
    StepperInfo.driverFault = c.driver;
    main().language = c.language;
    EXPECT_EQ(main().machineStateText(), c.text);
  }
}

// Without a port the status reads fail at once: the sixth in a row starts the search.
TEST_F(PrinterPoll, SixFailedStatusReadsInARowWithoutAPortStartTheSearch) {
  useComPorts("");
  closePort();
  main().Panel_Start.setColor(ui::clSkyBlue);
  main().SpeedButton_Start.setEnabled(true);
  for (int failure = 1; failure <= 5; ++failure) {
    tick();
    EXPECT_EQ(main().statusFailures, failure);
    EXPECT_EQ(main().Timer_Jorvex.tag(), 0);
  }
  EXPECT_FALSE(searching());
  tick();
  expectSearchStarted();
}

// A controller that answers every request, but each after its request stopped waiting: it is never
// silent, yet nothing it holds is read any more. Once it has answered nothing in its time for that
// long, the search starts, and until then the page keeps the last state read.
TEST_F(PrinterPoll, AControllerThatAnswersEveryRequestLateIsSearchedFor) {
  useComPorts("");
  ASSERT_NO_FATAL_FAILURE(showReadyState());
  change([](devsim::StepperState& s) { s.machineState = 0x30; });
  sim_.setFirstByteDelay(std::chrono::milliseconds(500));
  const std::size_t lateFrom = stepper_->requestCount();
  // Far more requests than go out before the lateness counts.
  const std::size_t enough = lateFrom + 60;
  ASSERT_TRUE(testsupport::waitUntil(
      [&] {
        tick();
        EXPECT_NE(main().Panel_MaschineStatus.caption(), "Nicht bereit...");
        return searching() || stepper_->requestCount() >= enough;
      },
      std::chrono::seconds(120)));
  EXPECT_LT(stepper_->requestCount(), enough) << "no search after " << enough - lateFrom << " late answers";
  EXPECT_FALSE(device::controllerGone(device::comPortHandle)) << "the controller fell silent";
  expectSearchStarted();
}

// Another device talks on the line for a moment, the controller still there: the status reads
// meanwhile cannot go out, and a read that sent nothing says nothing of the controller. Once the
// line is quiet the controller's state is read again, and it was never searched for.
TEST_F(PrinterPoll, StatusReadsThatCouldNotGoOutCountForNothing) {
  useComPorts("");
  ASSERT_NO_FATAL_FAILURE(showReadyState());
  bool searched = false;
  const auto tickWatching = [&] {
    tick();
    searched = searched || searching();
  };
  change([](devsim::StepperState& s) { s.machineState = 0x30; });
  sim_.babble("Peer 1.0 ready\r\n", std::chrono::milliseconds(20));
  // Busy longer than an answer takes, each read fails at once, unsent: well over six of them.
  const uint32_t answerSpan = device::answerSpanMs(device::kLineAnswerMax + 1, 103);
  int unsent = 0;
  ASSERT_TRUE(testsupport::waitUntil(
      [&] {
        const bool busy = device::busyLongerThan(device::comPortHandle, answerSpan);
        const uint64_t sent = device::requestsSent(device::comPortHandle);
        tickWatching();
        if (busy && device::requestsSent(device::comPortHandle) == sent) ++unsent;
        return unsent >= 12 || searched;
      },
      std::chrono::seconds(30)));
  sim_.babble("", {});
  ASSERT_TRUE(testsupport::waitUntil(
      [&] {
        tickWatching();
        return main().Panel_MaschineStatus.caption() == "Nicht bereit..." || searched;
      },
      std::chrono::seconds(30)));
  EXPECT_FALSE(searched) << "the device search was started";
  EXPECT_EQ(main().statusFailures, 0);
}

// A status answer that comes late, within the time an owed answer is waited for, settles the line
// when it comes, with the answers queued behind it: the next status read goes out then, with no
// proof of the line beyond those made while it was owed.
TEST_F(PrinterPoll, ALateAnswerSettlesTheLineWhenItComes) {
  useComPorts("");
  main().language = 0;
  for (const auto late : {std::chrono::milliseconds(600), std::chrono::milliseconds(1000),
                          std::chrono::milliseconds(1400)}) {
    SCOPED_TRACE(std::to_string(late.count()) + " ms late");
    change([](devsim::StepperState& s) { s.machineState = 0x70; });
    ASSERT_TRUE(testsupport::waitUntil(
        [&] {
          main().Timer_Jorvex.setTag(0);
          tick();
          return main().Panel_MaschineStatus.caption() == "Bereit..." &&
                 device::lineInStep(device::comPortHandle);
        },
        std::chrono::seconds(30)));
    stepper_->clearRequests();
    ASSERT_NO_FATAL_FAILURE(readLateStatusAnswer(late));
    EXPECT_FALSE(searching());
    EXPECT_LE(requestsOf(devsim::stepper_command::kName).size(), 1u);
    EXPECT_LE(requestsOf(devsim::stepper_command::kFirmwareVersion).size(), 1u);
  }
}

// A silent controller is searched for once no answer came for the time an answer is waited for,
// however few status reads that took; not before, and not only once it would count as a
// controller that answers late (counted in requests, which time-outs pace).
TEST_F(PrinterPoll, ASilentControllerIsSearchedForOnceNoAnswerCameForAnAnswersTime) {
  useComPorts("");
  const std::size_t requestsBefore = stepper_->requestCount();
  stepper_->setSilent(true);
  main().Panel_Start.setColor(ui::clSkyBlue);
  main().SpeedButton_Start.setEnabled(true);
  using Clock = std::chrono::steady_clock;
  const Clock::time_point firstRead = Clock::now();
  ASSERT_TRUE(testsupport::waitUntil(
      [&] {
        tick();
        if (!searching())
          return false;
        EXPECT_GE(Clock::now() - firstRead, std::chrono::milliseconds(device::kAnswerLostMs));
        return true;
      },
      std::chrono::seconds(60)));
  EXPECT_LE(stepper_->requestCount() - requestsBefore, 8u);
  expectSearchStarted();
}

// An answer between the failures starts the silence again: the controller is there. Rounds of a
// few failed requests each, far longer than an answer's time all together, start no search.
TEST_F(PrinterPoll, AnAnswerBetweenFailuresStartsTheSilenceAgain) {
  useComPorts("");
  ASSERT_NO_FATAL_FAILURE(showReadyState());
  using Clock = std::chrono::steady_clock;
  Clock::duration silent{};
  for (int round = 0; round < 12 && silent <= 2 * std::chrono::milliseconds(device::kAnswerLostMs); ++round) {
    stepper_->setSilent(true);
    const Clock::time_point silentFrom = Clock::now();
    const std::size_t unanswered = stepper_->requestCount() + 3;
    ASSERT_TRUE(testsupport::waitUntil(
        [&] {
          tick();
          return stepper_->requestCount() >= unanswered || searching();
        },
        std::chrono::seconds(30)));
    silent += Clock::now() - silentFrom;
    stepper_->setSilent(false);
    ASSERT_TRUE(testsupport::waitUntil(
        [&] {
          main().Timer_Jorvex.setTag(0);
          tick();
          return device::lineInStep(device::comPortHandle) || searching();
        },
        std::chrono::seconds(30)));
    ASSERT_FALSE(searching()) << "searched in round " << round;
  }
  EXPECT_GT(silent, 2 * std::chrono::milliseconds(device::kAnswerLostMs));
}

// Nobody asked the controller for longer than it takes a controller answering only late to count
// (a dialog was open, say): a late answer right after that is one late answer, and no search.
TEST_F(PrinterPoll, ALateAnswerAfterALongPauseStartsNoSearch) {
  useComPorts("");
  ASSERT_NO_FATAL_FAILURE(showReadyState());
  using Clock = std::chrono::steady_clock;
  const Clock::time_point pausedFrom = Clock::now();
  ASSERT_TRUE(testsupport::waitUntil(
      [&] { return Clock::now() - pausedFrom > std::chrono::milliseconds(device::kOnlyLateMs + 500); },
      std::chrono::seconds(60)));
  ASSERT_NO_FATAL_FAILURE(readLateStatusAnswer(std::chrono::milliseconds(1000)));
  EXPECT_FALSE(searching());
}

TEST_F(PrinterPoll, SevenStepsFillThePageAndTheCounterDialogs) {
  change([](devsim::StepperState& s) {
    s.totalCounter = 1234;
    s.userBase = 1000;
    // Reset on 11 March 2025 at 09:07:05.
    s.resetStamp = {25 << 8 | 3, 11 << 8 | 9, 7 << 8 | 5};
    s.startShift = 40;
  });
  main().language = 1;
  const long expected_next[] = {1, 2, 3, 4, 5, 6, 0};
  for (long next : expected_next) {
    tick();
    EXPECT_EQ(main().Timer_Jorvex.tag(), next);
  }
  struct Shown {
    ui::Panel& panel;
    ui::SpeedButton& button;
    const char* caption;
  };
  const Shown shown[] = {
      {main().Panel_Stempelung, main().SpeedButton_Stempelung, " 45 mm + 16 ms"},
      {main().Panel_Start, main().SpeedButton_Start, " Positive edge"},
      {main().Panel_Shift, main().SpeedButton_Shift, " 40 ms"},
      {main().Panel_Unterdrueckung, main().SpeedButton_Unterdrueckung, " Off"},
      {main().Panel_ZaehlerStep, main().SpeedButton_ZaehlerStep, " 1"},
      {main().Panel_Zaehler, main().SpeedButton_Zaehler, " 1234"},
      {main().Panel_ZaehlerUser, main().SpeedButton_ZaehlerUser, " 234"},
  };
  for (const Shown& s : shown) {
    EXPECT_EQ(s.panel.caption(), s.caption);
    EXPECT_EQ(s.panel.color(), ui::clSkyBlue) << s.caption;
    EXPECT_TRUE(s.button.enabled()) << s.caption;
  }
  // Without suppression its shift does not apply.
  EXPECT_EQ(main().Panel_UnterdrueckungShift.caption(), " -");
  EXPECT_EQ(main().Panel_UnterdrueckungShift.color(), ui::clSilver);
  EXPECT_FALSE(main().SpeedButton_UnterdrueckungShift.enabled());
  EXPECT_EQ(main().Panel_ZaehlerStart.caption(), "Started 11.03.2025 - 09:07:05");
  EXPECT_EQ(StepperInfo.deviceId, "1903-0B09-0705");
  EXPECT_EQ(dialogs::FormZaehler->Edit_Stand.text(), " 1234");
  EXPECT_EQ(dialogs::FormZaehlerUser->Edit_Stand.text(), " 234");

  main().language = 0;
  tickAt(main().Timer_Jorvex, 2);
  EXPECT_EQ(main().Panel_Start.caption(), " Positive Flanke");
  tickAt(main().Timer_Jorvex, 6);
  EXPECT_EQ(main().Panel_ZaehlerStart.caption(), "Start 11.03.2025 - 09:07:05");
}

TEST_F(PrinterPoll, StampingAndSuppressionTexts) {
  struct Case {
    uint8_t pause, mode, shiftFlag, edge, language;
    const char* stamping;
    const char* suppression;
    const char* suppressionShift;
    ui::TColor shiftColour;
    const char* start;
  };
  const Case cases[] = {
      {0, 1, 1, 0, 1, " 45 mm", " Low level", " 40 ms", ui::clSkyBlue, " Negative edge"},
      {20, 2, 0, 1, 1, " 45 mm + 20 ms", " High level", " Off", ui::clSkyBlue, " Positive edge"},
      // An edge neither negative nor positive, or a mode beyond high, is no answer of its read.
      {20, 2, 0, 2, 0, " 45 mm + 20 ms", " High Pegel", " Aus", ui::clSkyBlue, " -"},
      {1, 1, 1, 1, 0, " 45 mm + 1 ms", " Low Pegel", " 40 ms", ui::clSkyBlue, " Positive Flanke"},
      {0, 7, 1, 0, 0, " 45 mm", " -", " -", ui::clSkyBlue, " Negative Flanke"},
      {0, 0, 1, 0, 1, " 45 mm", " Off", " -", ui::clSilver, " Negative edge"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.suppression);
    change([&](devsim::StepperState& s) {
      s.pause = c.pause;
      s.suppressionMode = c.mode;
      s.suppressionShift = c.shiftFlag;
      s.startEdge = c.edge;
      s.startShift = 40;
    });
    main().language = c.language;
    // An answer out of range leaves the line busy (its own may still be coming): each tick waits
    // until it is quiet.
    for (long step = 1; step <= 4; ++step) {
      ASSERT_TRUE(device::waitLineQuiet(device::comPortHandle, 5000));
      tickAt(main().Timer_Jorvex, step);
    }
    EXPECT_EQ(main().Panel_Stempelung.caption(), c.stamping);
    EXPECT_EQ(main().Panel_Start.caption(), c.start);
    EXPECT_EQ(main().Panel_Unterdrueckung.caption(), c.suppression);
    EXPECT_EQ(main().Panel_UnterdrueckungShift.caption(), c.suppressionShift);
    EXPECT_EQ(main().Panel_UnterdrueckungShift.color(), c.shiftColour);
    EXPECT_EQ(main().SpeedButton_UnterdrueckungShift.enabled(), c.suppressionShift != std::string(" -"));
  }
}

TEST_F(PrinterPoll, FailedReadsShowADashAndLockTheirButtons) {
  // A first pass fills everything, so that the failures have something to undo.
  for (int i = 0; i < 7; ++i) tick();
  ASSERT_TRUE(main().SpeedButton_Zaehler.enabled());
  // Each read fails at once (a silent controller's reads would wait for their owed answers).
  closePort();
  for (long step = 1; step <= 6; ++step) {
    tickAt(main().Timer_Jorvex, step);
    // Every settings step goes on whatever its result; the counters go back to the status.
    EXPECT_EQ(main().Timer_Jorvex.tag(), step == 6 ? 0 : step + 1);
  }
  for (ui::Panel* panel : {&main().Panel_Stempelung, &main().Panel_Start, &main().Panel_Shift,
                           &main().Panel_Unterdrueckung, &main().Panel_UnterdrueckungShift,
                           &main().Panel_ZaehlerStep, &main().Panel_Zaehler, &main().Panel_ZaehlerUser}) {
    EXPECT_EQ(panel->caption(), " -");
    EXPECT_EQ(panel->color(), ui::clSkyBlue);
  }
  for (ui::SpeedButton* button : {&main().SpeedButton_Stempelung, &main().SpeedButton_Start, &main().SpeedButton_Shift,
                                  &main().SpeedButton_Unterdrueckung, &main().SpeedButton_UnterdrueckungShift,
                                  &main().SpeedButton_ZaehlerStep, &main().SpeedButton_Zaehler,
                                  &main().SpeedButton_ZaehlerUser})
    EXPECT_FALSE(button->enabled());
  EXPECT_EQ(main().Panel_ZaehlerStart.caption(), "");
  EXPECT_EQ(StepperInfo.deviceId, "0000-0000-0000");
  // The dialogs keep the counts last read.
  EXPECT_EQ(dialogs::FormZaehler->Edit_Stand.text(), " 0");
  // Failures of the settings steps never count towards the search.
  EXPECT_EQ(main().statusFailures, 0);
}

TEST_F(PrinterPoll, AFailedCounterReadMarksBothCountsFailed) {
  // A failure mark never stands on the colour of a value not yet read (after a page change, as here).
  main().setTimer(nullptr);
  stopPolls();
  ASSERT_EQ(main().Panel_ZaehlerUser.color(), ui::clYellow);
  stepper_->setSilent(true);
  tickAt(main().Timer_Jorvex, 6);
  EXPECT_EQ(main().Panel_Zaehler.caption(), " -");
  EXPECT_EQ(main().Panel_Zaehler.color(), ui::clSkyBlue);
  EXPECT_EQ(main().Panel_ZaehlerUser.caption(), " -");
  EXPECT_EQ(main().Panel_ZaehlerUser.color(), ui::clSkyBlue);
  EXPECT_FALSE(main().SpeedButton_ZaehlerUser.enabled());
  EXPECT_EQ(main().Timer_Jorvex.tag(), 0);
}

}  // namespace
