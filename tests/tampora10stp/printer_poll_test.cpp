// The printer-page poll's status read against the simulated stepper-drive controller: the
// machine-state text, the device panels, and the failures in a row that start the search.
#include <initializer_list>
#include <memory>

#include "device/stepper_commands.h"
#include "devsim/simulator.h"
#include "devsim/stepper_controller.h"
#include "search/form_service_com_port.h"
#include "support/program_port.h"
#include "windows_fixture.h"

namespace {

using device::stepper::StepperInfo;

// The main window shown with its polls stopped, so that the test runs the steps itself, and
// the port open on the simulated controller as the device search leaves it.
class PrinterPoll : public StepperWindows {
 protected:
  void SetUp() override {
    StepperWindows::SetUp();
    main().show();
    stopPolls();
    sim_.attach(stepper_);
    ASSERT_NO_FATAL_FAILURE(testsupport::openProgramPort(sim_.start()));
  }
  void stopPolls() {
    for (ui::Timer* timer : {&main().Timer_Jorvex, &main().Timer_Ducta, &main().Timer_Optionen})
      timer->setEnabled(false);
  }
  bool searching() const { return search::FormServiceComPort->Timer_DruckerSuchen.enabled(); }
  void tick() { main().Timer_JorvexTimer(nullptr); }

  std::shared_ptr<devsim::StepperController> stepper_ = std::make_shared<devsim::StepperController>();
  devsim::Simulator sim_;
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

TEST_F(PrinterPoll, SixFailedStatusReadsInARowStartTheSearch) {
  useComPorts("");
  stepper_->setSilent(true);
  main().Panel_Start.setColor(ui::clSkyBlue);
  main().SpeedButton_Start.setEnabled(true);
  for (int failure = 1; failure <= 5; ++failure) {
    tick();
    EXPECT_EQ(main().statusFailures, failure);
    EXPECT_EQ(main().Timer_Jorvex.tag(), 0);
  }
  EXPECT_FALSE(searching());
  tick();
  EXPECT_TRUE(searching());
  EXPECT_EQ(search::FormServiceComPort->Timer_DruckerSuchen.interval(), 100u);
  EXPECT_EQ(main().statusFailures, 0);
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

TEST_F(PrinterPoll, ASuccessBetweenFailuresStartsTheCountAgain) {
  for (int round = 0; round < 2; ++round) {
    stepper_->setSilent(true);
    for (int failure = 0; failure < 5; ++failure) tick();
    EXPECT_EQ(main().statusFailures, 5);
    stepper_->setSilent(false);
    tick();
    EXPECT_EQ(main().statusFailures, 0);
    main().Timer_Jorvex.setTag(0);
  }
  EXPECT_FALSE(searching());
}

TEST_F(PrinterPoll, ShownTimersPollTheStatusOnTheirOwn) {
  stepper_->clearRequests();
  main().SpeedButton_Drucker.click();
  ASSERT_TRUE(serveUntil([&] { return main().Panel_MaschineStatus.caption() == "Nicht bereit..."; }));
  // The status is read again and again while the page stays.
  ASSERT_TRUE(serveUntil([&] { return stepper_->requestCount() >= 4; }));
  for (const auto& request : stepper_->requests()) EXPECT_EQ(request.command, devsim::stepper_command::kStatus);
  stopPolls();
}

}  // namespace
