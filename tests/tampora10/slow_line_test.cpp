// Tampora10's polls against a belt controller whose answers start late and trickle, so that its
// long firmware-version answer always outlasts the deadline: the next request waits until the
// tail has passed, and every value shown is the controller's own answer to its own request.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <string>

#include "devsim/belt_controller.h"
#include "poll_fixture.h"
#include "support/panel_watch.h"

namespace {

using tampora10::Form_Main;

class SlowLine : public PollOnLine {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PollOnLine::SetUp());
    Form_Main->language = 0;
    devsim::ControllerConfig config = newer(0x0D);
    config.firmwareVersion = std::string(120, 'V');
    config.machineState = 0x60;
    devsim::ControllerState state;
    state.startShift = 37;
    state.totalCounter = 123456;
    state.userBase = 23456;
    configure(config, state);
    setMemory(devsim::address::kDeviceType, {2});
    setMemory(devsim::address::kStartEdge, {1});
    setMemory(devsim::address::kCounterIncrement, {3});
    // 40 ms before the first byte, then one every 3 ms: the short answers fit their deadline,
    // the firmware version's never does.
    sim_.setFirstByteDelay(40ms);
    sim_.setAnswerByteGap(3ms);
    sim_.clearReceived();
    // Where a search that six failed status reads start finds the controller again.
    setenv("TAMPORA_COM_PORTS", ("3=" + sim_.path() + ":VCP").c_str(), 1);
  }
};

TEST_F(SlowLine, EveryValueShownComesFromItsOwnRequest) {
  testsupport::PanelWatch watch(
      {
          {"machine state", Form_Main->Panel_MaschineStatus, "Bereit..."},
          {"device type", Form_Main->Panel_GeraetTyp, " Karvo 2"},
          {"start edge", Form_Main->Panel_Start, " Positive Flanke"},
          {"start shift", Form_Main->Panel_Shift, " 37 ms"},
          {"increment", Form_Main->Panel_ZaehlerStep, " 3"},
          {"total", Form_Main->Panel_Zaehler, " 123456"},
          {"user", Form_Main->Panel_ZaehlerUser, " 100000"},
          {"controller", Form_Main->Panel_Device, " Ducta10 V1.00"},
      },
      // A loaded machine may fail six status reads in a row; the search then takes over a while.
      {Form_Main->Panel_MaschineStatus.caption(), "Gerät suchen", "Gerät suchen.", "Gerät suchen..", "Gerät suchen..."});
  // A person goes from page to page; all three polls run on each, and every visit asks for the
  // controller's name and firmware version again.
  ui::SpeedButton* const pages[] = {&Form_Main->SpeedButton_Drucker, &Form_Main->SpeedButton_Steuerung,
                                    &Form_Main->SpeedButton_Optionen};
  std::size_t visits = 0;
  std::size_t nextVisitAt = 0;
  EXPECT_TRUE(serveUntil(
      [&] {
        watch.look();
        if (sim_.controller().requestCount() >= nextVisitAt) {
          pages[visits++ % 3]->click();
          nextVisitAt = sim_.controller().requestCount() + 20;
        }
        return watch.everyOneShownItsOwn() && sim_.controller().requestCount() >= 100;
      },
      120s));
  for (ui::Timer* timer : {&Form_Main->Timer_Jorvex, &Form_Main->Timer_Ducta, &Form_Main->Timer_Optionen})
    timer->setEnabled(false);
  watch.expectOnlyOwnValues();
  EXPECT_EQ(sim_.receivedWhileSending(), 0u) << "a request went out while the controller was still sending";
}

}  // namespace
