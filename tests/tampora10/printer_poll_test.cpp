// The printer-page poll step by step against a simulated controller, and its watchdog.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>

#include "device/comport.h"
#include "device/device_info.h"
#include "device/frame.h"
#include "devsim/bench.h"
#include "devsim/simulator.h"
#include "dialogs/form_message.h"
#include "dialogs/form_service_sprache.h"
#include "poll_fixture.h"
#include "search/form_service_com_port.h"
#include "ui/caption_fit.h"
#include "ui/application.h"
#include "ui/printer.h"

namespace {

using PrinterPoll = PollOnLine;
using tampora10::Form_Main;
using device::DeviceInfo;
using devsim::ControllerConfig;

// Runs the printer-page poll of the main window step by step against a simulated controller. Each
// call to the timer handler performs the step named by the timer's tag, and tag 0 starts with the
// status read. Tests set the simulator's configuration, state and memory cells, run one whole
// cycle, then read panel captions, colours, button states and the cache the poll fills. Other
// tests cover how the tag wraps, the gate that keeps ticks off the line while a modal window, the
// status window or the search holds the port, the sixth failed status read that starts the device
// search, and a running program finding its controller again after the cable is pulled.
TEST_F(PrinterPoll, LevelZeroControllerShowsWhatItHasAndGreysTheRest) {
  ControllerConfig config = devsim::controllerOfLevel(0);
  devsim::ControllerState state;
  state.startShift = 120;
  configure(config, state);
  // A start-edge cell holding 1 is shown as a positive edge.
  setMemory(devsim::address::kStartEdge, {1});
  // Each language runs a whole cycle. The checks after the loop see the state left by the English
  // pass.
  for (uint8_t language : {0, 1}) {
    Form_Main->language = language;
    runCycle();
    EXPECT_EQ(Form_Main->Panel_MaschineStatus.caption(), language ? "Available..." : "Vorhanden...");
  }
  // Values a level-0 controller does not deliver show a dash on silver, and the type button is
  // disabled. The start and shift panels stay active.
  EXPECT_EQ(Form_Main->Panel_GeraetTyp.caption(), " -");
  EXPECT_EQ(Form_Main->Panel_GeraetTyp.color(), ui::clSilver);
  EXPECT_FALSE(Form_Main->SpeedButton_GeraetTyp.enabled());
  EXPECT_EQ(Form_Main->Panel_Band.caption(), " -");
  EXPECT_EQ(Form_Main->Panel_Band.color(), ui::clSilver);
  EXPECT_EQ(Form_Main->Panel_ZaehlerStep.caption(), " 1");
  EXPECT_EQ(Form_Main->Panel_ZaehlerStep.color(), ui::clSilver);
  EXPECT_EQ(Form_Main->Panel_Start.caption(), " Positive edge");
  EXPECT_TRUE(Form_Main->SpeedButton_Start.enabled());
  EXPECT_EQ(Form_Main->Panel_Shift.caption(), " 120 ms");
  EXPECT_EQ(Form_Main->Panel_Shift.color(), ui::clSkyBlue);
}

TEST_F(PrinterPoll, BeltPowerIsRoundedUpToFivePercent) {
  const struct {
    uint8_t power;
    const char* text;
  } cases[] = {{255, " Power 100 %"}, {128, " Power 50 %"}, {3, " Power 5 %"}, {1, " Power 0 %"}, {0, " Power 0 %"},
               {200, " Power 80 %"}};
  // Device type 1 and sleep 0 keep the belt caption to the power alone, with no sleep part.
  setMemory(devsim::address::kDeviceType, {1});
  setMemory(devsim::address::kSleepTime, {0});
  for (const auto& c : cases) {
    devsim::ControllerState state;
    state.belt = {c.power, 10, 4, 0};
    // Reconfigured for each case, so the belt power in the state is what the cycle reads.
    configure(newer(0x80), state);
    runCycle();
    EXPECT_EQ(Form_Main->Panel_Band.caption(), c.text) << int(c.power);
    EXPECT_TRUE(Form_Main->SpeedButton_Band.enabled());
  }
  // Older controllers run their belt at full power.
  configure(newer(0x0D));
  runCycle();
  EXPECT_EQ(Form_Main->Panel_Band.caption(), " Power 100 %");
}

TEST_F(PrinterPoll, SleepTimesInSecondsAndMinutes) {
  const struct {
    uint8_t sleep;
    const char* german;
    const char* english;
  } cases[] = {
      {0, " Power 100 %", " Power 100 %"},
      {3, " Power 100 % - Pause 30 Sekunden", " Power 100 % - Sleep 30 seconds"},
      {6, " Power 100 % - Pause 1 Minute", " Power 100 % - Sleep 1 minute"},
      {7, " Power 100 % - Pause 1 Minuten", " Power 100 % - Sleep 1 minutes"},
      {8, " Power 100 % - Pause 1 Minuten", " Power 100 % - Sleep 1 minutes"},
      {20, " Power 100 % - Pause 3 Minuten", " Power 100 % - Sleep 3 minutes"},
      {254, " Power 100 % - Pause 42 Minuten", " Power 100 % - Sleep 42 minutes"},
      // An erased cell reads as the controller's default of 30 seconds.
      {255, " Power 100 % - Pause 30 Sekunden", " Power 100 % - Sleep 30 seconds"},
  };
  // With capabilities 0x0D the belt runs at full power, so only the sleep part changes from case
  // to case.
  configure(newer(0x0D));
  setMemory(devsim::address::kDeviceType, {1});
  for (const auto& c : cases) {
    setMemory(devsim::address::kSleepTime, {c.sleep});
    for (uint8_t language : {0, 1}) {
      Form_Main->language = language;
      runCycle();
      EXPECT_EQ(Form_Main->Panel_Band.caption(), language ? c.english : c.german) << int(c.sleep);
    }
  }
}

TEST_F(PrinterPoll, DeviceTypesDecideTypeTextAndShift) {
  const struct {
    uint8_t type;
    const char* text;
    const char* shift;
    ui::TColor shiftColour;
  } cases[] = {{0, " Karvo 1", " 250 ms", ui::clSkyBlue},
               {255, " Karvo 1", " 250 ms", ui::clSkyBlue},
               {2, " Karvo 2", " 250 ms", ui::clSkyBlue},
               {1, " QLM", " -", ui::clSilver},
               {3, " ?", " -", ui::clSilver}};
  devsim::ControllerState state;
  state.startShift = 250;
  configure(newer(0x0D), state);
  for (const auto& c : cases) {
    setMemory(devsim::address::kDeviceType, {c.type});
    runCycle();
    EXPECT_EQ(Form_Main->Panel_GeraetTyp.caption(), c.text) << int(c.type);
    EXPECT_EQ(Form_Main->Panel_GeraetTyp.color(), ui::clSkyBlue);
    EXPECT_EQ(Form_Main->Panel_Shift.caption(), c.shift) << int(c.type);
    EXPECT_EQ(Form_Main->Panel_Shift.color(), c.shiftColour);
    EXPECT_EQ(Form_Main->SettingCache.deviceType, c.type);
  }
}

TEST_F(PrinterPoll, SuppressionModesAndTheirShift) {
  const struct {
    uint8_t type, mode, follows;
    const char* modeText;
    const char* shiftText;
    ui::TColor shiftColour;
  } cases[] = {
      {0, 1, 1, " Low level", " 80 ms", ui::clSkyBlue},
      {0, 2, 0, " High level", " Off", ui::clSkyBlue},
      {0, 5, 1, " Off", " 80 ms", ui::clSkyBlue},  // an unknown mode is off, yet not 0
      {0, 0, 1, " Off", " -", ui::clSilver},
      {1, 1, 1, " Low level", " -", ui::clSilver},
  };
  // For the shift panel, mode 0 or a type-1 device gives a dash on silver. Otherwise a follows
  // flag of 0 shows Off, and 1 shows the 80 ms start shift.
  for (const auto& c : cases) {
    devsim::ControllerState state;
    state.startShift = 80;
    state.suppressionMode = c.mode;
    state.suppressionShift = c.follows;
    // Capabilities 0x2D differ from 0x0D by the suppression input, whose absence the closing check
    // shows.
    configure(newer(0x2D), state);
    setMemory(devsim::address::kDeviceType, {c.type});
    Form_Main->language = 1;
    runCycle();
    EXPECT_EQ(Form_Main->Panel_Unterdrueckung.caption(), c.modeText);
    EXPECT_EQ(Form_Main->Panel_UnterdrueckungShift.caption(), c.shiftText) << int(c.mode);
    EXPECT_EQ(Form_Main->Panel_UnterdrueckungShift.color(), c.shiftColour) << int(c.mode);
  }
  // Without the suppression input both panels are greyed and nothing is asked.
  configure(newer(0x0D));
  runCycle();
  EXPECT_EQ(Form_Main->Panel_Unterdrueckung.color(), ui::clSilver);
  EXPECT_EQ(Form_Main->Panel_UnterdrueckungShift.color(), ui::clSilver);
}

TEST_F(PrinterPoll, CountersWithTheirResetDateAndIdentifier) {
  const struct {
    std::array<uint8_t, 6> date;
    const char* start;
    const char* id;
  } cases[] = {{{9, 12, 31, 23, 59, 58}, "Started 31.12.2009 - 23:59:58", "090C-1F17-3B3A"},
               {{0, 1, 1, 0, 0, 0}, "Started 01.01.2000 - 00:00:00", "0001-0100-0000"},
               {{25, 3, 5, 14, 7, 9}, "Started 05.03.2025 - 14:07:09", "1903-050E-0709"}};
  Form_Main->language = 1;
  for (const auto& c : cases) {
    devsim::ControllerState state;
    state.totalCounter = 1500;
    state.userBase = 1200;
    configure(newer(0x0D), state);
    sim_.controller().writeMemory(devsim::address::kCounterResetDate, std::vector<uint8_t>(c.date.begin(), c.date.end()));
    runCycle();
    EXPECT_EQ(Form_Main->Panel_Zaehler.caption(), " 1500");
    // The user count is the total minus the base: 1500 - 1200 = 300.
    EXPECT_EQ(Form_Main->Panel_ZaehlerUser.caption(), " 300");
    EXPECT_EQ(Form_Main->Panel_ZaehlerUser.color(), ui::clSkyBlue);
    EXPECT_TRUE(Form_Main->SpeedButton_ZaehlerUser.enabled());
    EXPECT_EQ(Form_Main->Panel_ZaehlerStart.caption(), c.start);
    EXPECT_EQ(Form_Main->deviceId, c.id);
    // The counter step, the last one, wraps the tag back to 0 for the next cycle.
    EXPECT_EQ(Form_Main->Timer_Jorvex.tag(), 0);
  }
}

TEST_F(PrinterPoll, OlderLevelGreysTheUserCounterButStillComputesIt) {
  devsim::ControllerState state;
  state.totalCounter = 10;
  state.userBase = 25;  // a base above the total gives a negative user count
  // Level 3 still delivers both counters, but the user count is greyed and its button disabled.
  // The total's button stays enabled.
  configure(devsim::controllerOfLevel(3), state);
  runCycle();
  EXPECT_EQ(Form_Main->Panel_ZaehlerUser.caption(), " -15");
  EXPECT_EQ(Form_Main->Panel_ZaehlerUser.color(), ui::clSilver);
  EXPECT_FALSE(Form_Main->SpeedButton_ZaehlerUser.enabled());
  EXPECT_TRUE(Form_Main->SpeedButton_Zaehler.enabled());
}

TEST_F(PrinterPoll, FailedCounterReadClearsTheIdentifier) {
  configure(newer(0x0D));
  Form_Main->Timer_Jorvex.setTag(0);
  // Eight calls run tags 0 to 7. The controller then falls silent, so the ninth call, the counter
  // step, fails its read.
  for (int step = 0; step < 8; ++step) Form_Main->Timer_JorvexTimer(nullptr);
  sim_.controller().setSilent(true);
  Form_Main->Timer_JorvexTimer(nullptr);
  EXPECT_EQ(Form_Main->Panel_Zaehler.caption(), " -");
  EXPECT_EQ(Form_Main->Panel_Zaehler.color(), ui::clSkyBlue);
  EXPECT_EQ(Form_Main->Panel_ZaehlerStart.caption(), "");
  EXPECT_EQ(Form_Main->deviceId, "0000-0000-0000");
  EXPECT_FALSE(Form_Main->SpeedButton_Zaehler.enabled());
  // A failed counter step still wraps the tag to 0.
  EXPECT_EQ(Form_Main->Timer_Jorvex.tag(), 0);
  // The user count says so too. It keeps a colour that says something (not applicable), but a
  // failure mark never stands on the colour of a value not yet read (after a page change).
  EXPECT_EQ(Form_Main->Panel_ZaehlerUser.caption(), " -");
  EXPECT_FALSE(Form_Main->SpeedButton_ZaehlerUser.enabled());
  Form_Main->setTimer(nullptr);
  // Tag 8 runs the counter step alone, with the controller still silent.
  Form_Main->Timer_Jorvex.setTag(8);
  Form_Main->Timer_JorvexTimer(nullptr);
  EXPECT_EQ(Form_Main->Panel_Zaehler.color(), ui::clSkyBlue);
  EXPECT_EQ(Form_Main->Panel_ZaehlerUser.color(), ui::clSkyBlue);
  // A silver set before the failing step is expected to survive it.
  Form_Main->Panel_ZaehlerUser.setColor(ui::clSilver);
  Form_Main->Timer_Jorvex.setTag(8);
  Form_Main->Timer_JorvexTimer(nullptr);
  EXPECT_EQ(Form_Main->Panel_ZaehlerUser.color(), ui::clSilver);
}

TEST_F(PrinterPoll, StampingBarReaderGivesIncrementAndMachineState) {
  ControllerConfig config = newer(0x0F);
  // An increment of 0xFF reads as no stamping bar in both the step panel and the machine status.
  // With increment 3, the same state 0x20 reads Open.
  config.barIncrement = 0xFF;
  config.machineState = 0x20;
  configure(config);
  Form_Main->language = 1;
  runCycle();
  EXPECT_EQ(Form_Main->Panel_ZaehlerStep.caption(), " No stamping bar");
  EXPECT_TRUE(Form_Main->SpeedButton_ZaehlerStep.enabled());
  EXPECT_EQ(Form_Main->Panel_MaschineStatus.caption(), "No stamping bar...");
  config.barIncrement = 3;
  configure(config);
  runCycle();
  EXPECT_EQ(Form_Main->Panel_ZaehlerStep.caption(), " 3");
  EXPECT_EQ(Form_Main->Panel_MaschineStatus.caption(), "Open...");
}

TEST_F(PrinterPoll, MachineStateTexts) {
  const struct {
    uint8_t state;
    const char* german;
    const char* english;
  } cases[] = {{0x60, "Bereit...", "Ready..."},
               {0x01, "DedezivoDivido10: Überprüfen..", "DedezivoDivido10: Verifying..."},
               {0xF7, "Fehler 05: Stromschwankungen.", "Error 05: Power fluctuations."},
               {0x00, "Unbekannter Zustand...", "Unknown state..."},
               {0x99, "Unbekannter Zustand...", "Unknown state..."}};
  for (const auto& c : cases) {
    ControllerConfig config = newer(0x0D);
    config.machineState = c.state;
    configure(config);
    for (uint8_t language : {0, 1}) {
      Form_Main->language = language;
      // One tick from tag 0 is enough, because the status read fills the machine status. Both 0x00
      // and the unlisted 0x99 fall back to the unknown text.
      Form_Main->Timer_Jorvex.setTag(0);
      Form_Main->Timer_JorvexTimer(nullptr);
      EXPECT_EQ(Form_Main->Panel_MaschineStatus.caption(), language ? c.english : c.german);
    }
    EXPECT_EQ(Form_Main->Panel_MaschineStatus.color(), ui::clSilver);
  }
}

TEST_F(PrinterPoll, LongStateTextsShowWholeOnMoreLines) {
  const struct {
    uint8_t state;
    int lines;
  } cases[] = {{0x60, 1}, {0x01, 1}, {0xF2, 2}};
  Form_Main->language = 1;
  const ui::Panel& panel = Form_Main->Panel_MaschineStatus;
  for (const auto& c : cases) {
    ControllerConfig config = newer(0x0D);
    config.machineState = c.state;
    configure(config);
    Form_Main->Timer_Jorvex.setTag(0);
    Form_Main->Timer_JorvexTimer(nullptr);
    SCOPED_TRACE(panel.caption());
    const ui::Picture window = ui::formImage(*Form_Main);
    const auto [left, top] = placeInWindow(panel);
    // A pixel counts as ink when each of its three colour channels is below 0x80, so anti-aliased
    // grey edges above that level are ignored.
    const auto ink = [&](int x, int y) { return (window.pixel(left + x, top + y) & 0x808080) == 0; };
    // Nothing of the text runs past the room the panel gives it ...
    EXPECT_TRUE(ui::captionFit(panel).fits());
    // The columns one pixel inside each side edge, skipping two rows at top and bottom, must hold
    // no ink, or else the text ran into the border.
    for (int y = 2; y < panel.height() - 2; ++y)
      for (int x : {1, panel.width() - 2})
        ASSERT_FALSE(ink(x, y)) << "text cut at x " << x << ", y " << y;
    // ... because it goes on over as many lines as it needs: bands of rows with text in them.
    int lines = 0;
    // A line is counted where a row with ink follows a row without, so each band of inked rows
    // counts once. State 0xF2 is expected to need two lines.
    bool inLine = false;
    for (int y = 2; y < panel.height() - 2; ++y) {
      bool any = false;
      // The scan keeps five pixels off each side and stops at the first ink pixel.
      for (int x = 5; x < panel.width() - 5 && !any; ++x) any = ink(x, y);
      if (any && !inLine) ++lines;
      inLine = any;
    }
    EXPECT_EQ(lines, c.lines);
  }
}

TEST_F(PrinterPoll, ATagBeyondTheLastStepRestartsWithoutTraffic) {
  configure(newer(0x0D));
  sim_.controller().clearRequests();
  // Tag 9 lies past the last step, 8. The tick only resets the tag and sends nothing, as the
  // request log cleared above confirms.
  Form_Main->Timer_Jorvex.setTag(9);
  Form_Main->Timer_JorvexTimer(nullptr);
  EXPECT_EQ(Form_Main->Timer_Jorvex.tag(), 0);
  // The next tick's status request is the first thing on the line.
  Form_Main->Timer_JorvexTimer(nullptr);
  ASSERT_TRUE(sim_.controller().waitForRequests(1, 5s));
  // Exactly one request, of value 1, is on the line after both ticks.
  EXPECT_EQ(sim_.controller().requests(), std::vector<uint8_t>{1});
}

TEST_F(PrinterPoll, GateKeepsThePollOffTheLineWhileADialogIsInFront) {
  configure(newer(0x0D));
  sim_.controller().clearRequests();
  ui::Application::instance().setModalHook([&](ui::Form& dialog) {
    // Both ticks run inside the hook while the language dialog is modal, and neither may advance
    // the tag.
    Form_Main->Timer_JorvexTimer(nullptr);
    Form_Main->Timer_JorvexTimer(nullptr);
    dialog.setModalResult(ui::mrAbort);
  });
  dialogs::FormServiceSprache->showModal();
  EXPECT_EQ(Form_Main->Timer_Jorvex.tag(), 0);
  // With the dialog gone the poll goes on where it stopped.
  ASSERT_TRUE(serveUntil([] { return ui::Application::instance().activeForm() == Form_Main; }));
  Form_Main->Timer_JorvexTimer(nullptr);
  EXPECT_EQ(Form_Main->Timer_Jorvex.tag(), 1);
  EXPECT_EQ(sim_.controller().requests(), std::vector<uint8_t>{1});
}

TEST_F(PrinterPoll, GateKeepsThePollOffTheLineWhileTheStatusWindowShows) {
  configure(newer(0x0D));
  sim_.controller().clearRequests();
  dialogs::FormMessage->showStatus("Drucken", "Bitte warten...", false, ui::clSkyBlue);
  // The status window shows without taking the main window's place as the active one.
  Form_Main->activate();
  // Even with the main window made active, the visible status window keeps the gate shut.
  Form_Main->Timer_JorvexTimer(nullptr);
  EXPECT_EQ(Form_Main->Timer_Jorvex.tag(), 0);
  dialogs::FormMessage->hide();
  Form_Main->activate();
  Form_Main->Timer_JorvexTimer(nullptr);
  EXPECT_EQ(Form_Main->Timer_Jorvex.tag(), 1);
  EXPECT_EQ(sim_.controller().requests(), std::vector<uint8_t>{1});
}

// A box, the input query and the print dialog are no windows of the program, but they are
// modal: the ticks that fall due while one is open send nothing.
TEST_F(PrinterPoll, GateKeepsThePollOffTheLineWhileABoxTheInputQueryOrThePrintDialogIsOpen) {
  configure(newer(0x0D));
  Form_Main->show();
  Form_Main->activate();
  struct Ask {
    const char* name;
    std::function<void()> open;
  };
  ui::Printer printer;
  printer.setPdfFile(testing::TempDir() + "gate.pdf");
  std::string text;
  auto& application = ui::Application::instance();
  const Ask asks[] = {
      {"message box", [&] { application.messageBox("Das Gerät wird neu gestartet.", "Tampora10", 0x1040); }},
      {"input query", [&] { application.inputQuery("Tampora10", "CMD", text); }},
      {"print dialog", [&] { application.printDialog(printer); }},
  };
  for (const Ask& ask : asks) {
    SCOPED_TRACE(ask.name);
    sim_.controller().clearRequests();
    // Each window starts from tag 0 with an empty request log.
    Form_Main->Timer_Jorvex.setTag(0);
    int ticks = 0;
    interaction_->setWhileOpen([&](const ui::ScriptedInteraction::Call&) {
      // The callback runs while each window is open. The tick counter proves it really ran all
      // three ticks before the window closed.
      for (; ticks < 3; ++ticks) Form_Main->Timer_JorvexTimer(nullptr);
    });
    ask.open();
    interaction_->setWhileOpen(nullptr);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(Form_Main->Timer_Jorvex.tag(), 0);
    EXPECT_TRUE(sim_.controller().requests().empty());
    // Answered, the poll goes on where it stopped.
    Form_Main->Timer_JorvexTimer(nullptr);
    EXPECT_EQ(Form_Main->Timer_Jorvex.tag(), 1);
    EXPECT_EQ(sim_.controller().requests(), std::vector<uint8_t>{1});
  }
}

TEST_F(PrinterPoll, SixFailedStatusReadsStartTheSearch) {
  configure(newer(0x0D));
  runCycle();
  ASSERT_EQ(Form_Main->Panel_GeraetTyp.color(), ui::clSkyBlue);
  sim_.controller().setSilent(true);
  // A caption set by hand shows that the sixth failure leaves the machine status text as it is.
  Form_Main->Panel_MaschineStatus.setCaption("Bereit...");
  auto& search = search::FormServiceComPort->Timer_DruckerSuchen;
  // With the controller silent, each status read fails. Failures one to five only count up, keep
  // the tag at 0 and leave the page unchanged.
  for (int failure = 1; failure <= 5; ++failure) {
    Form_Main->Timer_JorvexTimer(nullptr);
    EXPECT_EQ(Form_Main->statusFailures, failure);
    EXPECT_EQ(Form_Main->Timer_Jorvex.tag(), 0);
    EXPECT_FALSE(search.enabled());
    EXPECT_EQ(Form_Main->Panel_GeraetTyp.color(), ui::clSkyBlue) << "nothing changes before the sixth";
  }
  // The sixth failure resets the count and starts the search timer with interval 100. It marks the
  // type unknown on yellow, yet keeps the poll timer enabled.
  Form_Main->Timer_JorvexTimer(nullptr);
  EXPECT_EQ(Form_Main->statusFailures, 0);
  EXPECT_TRUE(search.enabled());
  EXPECT_EQ(search.interval(), 100u);
  EXPECT_EQ(Form_Main->Panel_GeraetTyp.caption(), " ?");
  EXPECT_EQ(Form_Main->Panel_GeraetTyp.color(), ui::clYellow);
  EXPECT_EQ(Form_Main->Panel_MaschineStatus.caption(), "Bereit...");
  EXPECT_TRUE(Form_Main->Timer_Jorvex.enabled());
  // The search now owns the port: the gate keeps every tick off it.
  EXPECT_FALSE(Form_Main->pollGateOpen());
  // Stopped by hand so the search does not run on into later tests.
  search.setEnabled(false);
}

// The program as it runs: its timers, the search thread and a cable that is pulled and plugged
// in again.
using RunningProgram = MainWindow;

TEST_F(RunningProgram, FindsTheControllerFillsThePageAndFindsItAgainAfterThePulledCable) {
  devsim::Bench bench;
  ControllerConfig config;
  config.name = "Ducta10cx Band";
  config.capabilities = 0xCD;
  config.machineState = 0x60;
  // Port 2 is a serial port whose controller never answers, and port 5 a virtual COM port with the
  // configured controller. The search must pass over the first and settle on port 5.
  bench.addPort(2, devsim::PortKind::Serial, devsim::ControllerConfig{}).controller().setSilent(true);
  devsim::Simulator& controller = bench.addPort(5, devsim::PortKind::Vcp, config);
  // This variable hands the search the bench's port list.
  setenv("TAMPORA_COM_PORTS", bench.comPorts().c_str(), 1);
  controller.controller().writeMemory(devsim::address::kDeviceType, std::vector<uint8_t>{2});
  Form_Main->language = 1;
  Form_Main->show();

  // The closed port fails six status reads, the search finds the controller, the page fills.
  ASSERT_TRUE(serveUntil([] { return Form_Main->Panel_XCOM.color() == ui::clGreen; }));
  ASSERT_TRUE(serveUntil([] { return Form_Main->Panel_Zaehler.color() == ui::clSkyBlue; }));
  EXPECT_EQ(device::comPortNumber, 5);
  EXPECT_EQ(Form_Main->Panel_GeraetTyp.caption(), " Karvo 2");
  EXPECT_EQ(Form_Main->Panel_MaschineStatus.caption(), "Ready...");

  // Stopping the simulator acts as the pulled cable. The type falls back to unknown, the status
  // shows the search, and the port panel turns red.
  controller.stop();
  ASSERT_TRUE(serveUntil([] { return Form_Main->Panel_GeraetTyp.caption() == " ?"; }));
  ASSERT_TRUE(serveUntil([] { return Form_Main->Panel_MaschineStatus.caption().rfind("Searching device", 0) == 0; }));
  EXPECT_EQ(Form_Main->Panel_XCOM.color(), ui::clRed);

  // Started again, the controller is found on the same port 5 and the page fills once more.
  controller.start();
  ASSERT_TRUE(serveUntil([] { return Form_Main->Panel_XCOM.color() == ui::clGreen; }));
  ASSERT_TRUE(serveUntil([] { return Form_Main->Panel_GeraetTyp.caption() == " Karvo 2"; }));
  EXPECT_EQ(device::comPortNumber, 5);
}

}  // namespace
