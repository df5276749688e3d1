// Tampora10stp's polls against a stepper-drive controller whose answers start late and trickle,
// so that the longer ones outlast their deadline: a value shown is the controller's own answer to
// its own request, or a failed read, never the tail of another answer.
#include <chrono>

#include "polled_window.h"
#include "support/panel_watch.h"
#include "support/trickling_answers.h"

namespace {

using namespace std::chrono_literals;

class SlowLine : public ReadyController {
 protected:
  void presetMore() override {
    change([](devsim::StepperState& s) {
      s.totalCounter = 123456;
      s.userBase = 23456;
      s.resetStamp = {0x1903, 0x0B09, 0x0705};
    });
  }
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ReadyController::SetUp());
    // 90 ms before the first byte, then one every 12 ms (4800 baud's pace and more).
    sim_.setFirstByteDelay(90ms);
    sim_.setAnswerByteGap(12ms);
    sim_.clearReceived();
  }
};

TEST_F(SlowLine, EveryValueShownComesFromItsOwnRequest) {
  testsupport::PanelWatch watch(
      {
          {"machine state", main().Panel_MaschineStatus, "Bereit..."},
          {"stamping", main().Panel_Stempelung, " 45 mm + 16 ms"},
          {"start edge", main().Panel_Start, " Positive Flanke"},
          {"start shift", main().Panel_Shift, " 37 ms"},
          {"suppression", main().Panel_Unterdrueckung, " Aus"},
          {"increment", main().Panel_ZaehlerStep, " 1"},
          // The counters' answer is too long to arrive within its deadline at this pace.
          {"total", main().Panel_Zaehler, " 123456", false},
          {"user", main().Panel_ZaehlerUser, " 100000", false},
          {"controller", main().Panel_Device, " Ducta10stp"},
          {"firmware", main().Panel_Firmware, " 1.00"},
      },
      // A loaded machine may fail six status reads in a row; the search then takes over a while.
      {main().Panel_MaschineStatus.caption(), "Gerät suchen", "Gerät suchen.", "Gerät suchen..", "Gerät suchen..."});
  // A person goes from page to page; all three polls run on each, and every visit reads the
  // controller's name again.
  EXPECT_TRUE(visitPagesUntil(
      20, [] {},
      [&] {
        watch.look();
        return watch.everyOneShownItsOwn() && stepper_->requestCount() >= 100;
      },
      120s));
  // The port is the window's again once a search that started has found the controller.
  ASSERT_TRUE(serveUntil([&] { return !searching(); }, 60s));
  stopPolls();
  // The counters' answer is broken off at its deadline, and the name is read at once after it.
  tickAt(main().Timer_Jorvex, 6);
  tickAt(main().Timer_Ducta, 0);
  watch.look();
  watch.expectOnlyOwnValues();
  // Only bytes into an answer going out at its pace: an answer the busy simulator starts late may
  // rightly find a request already on its way.
  EXPECT_EQ(sim_.receivedMidAnswer(), 0u) << "a request went into an answer still coming";

  // The diagnostic box is titled with the last controller name read.
  interaction_->clear();
  main().Image_Ducta10stp.click();
  const auto shown = boxes();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].caption, "Ducta10stp");
  EXPECT_EQ(sim_.receivedMidAnswer(), 0u) << "the diagnostic box talked over the controller";
}

// The controllers whose answers trickle, behind the pages: the polls of each page, the name read
// of each visit, and the search that failed status reads start.
class TricklingPages : public PolledWindow, public testing::WithParamInterface<testsupport::TricklingAnswers> {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PolledWindow::SetUp());
    presetReadyController();
    // Counters long enough that their answer outlasts its deadline when it starts late.
    change([](devsim::StepperState& s) {
      s.totalCounter = 123456;
      s.userBase = 23456;
    });
    ASSERT_NO_FATAL_FAILURE(openAsComPort(3));
    // The controller keeps its own name: on the pages the counters' answer is the long one.
    testsupport::paceAnswers(sim_, GetParam());
    sim_.clearReceived();
  }
};

TEST_P(TricklingPages, NoRequestGoesIntoAnAnswerStillComing) {
  const std::size_t enough = stepper_->requestCount() + 12;
  // Before each visit, the step whose answer outlasts its deadline (the counters) and another one
  // at once after it, as two timers due together run them.
  const auto countersThenName = [this] {
    tickAt(main().Timer_Jorvex, 6);
    tickAt(main().Timer_Ducta, 0);
  };
  // Until the counters were asked a few times; or, where no answer comes whole, the status reads
  // failed and the search took over.
  EXPECT_TRUE(visitPagesUntil(
      20, countersThenName,
      [&] {
        return stepper_->requestCount() >= enough &&
               (requestsOf(devsim::stepper_command::kCounters).size() >= 3 || searching());
      },
      180s));
  stopPolls();
  EXPECT_EQ(sim_.receivedMidAnswer(), 0u) << "a request went into an answer still coming";
}

INSTANTIATE_TEST_SUITE_P(Controllers, TricklingPages, testing::ValuesIn(testsupport::kTricklingAnswers),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
