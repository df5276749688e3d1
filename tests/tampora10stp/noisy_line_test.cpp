// Tampora10stp against a stepper-drive controller on a noisy line, which breaks or loses an
// answer now and then: that costs the exchange and the values it would have shown, never a
// device search while the controller answers, and every value shown is the controller's own or
// the page's no-value mark.
#include <algorithm>
#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "polled_window.h"
#include "support/panel_watch.h"

namespace {

using namespace std::chrono_literals;
namespace command = devsim::stepper_command;

// The device search's first request, a frame of the other controllers' protocol.
const std::vector<uint8_t> kFramedNameProbe{0x02, 0xD1, 0x02, 0x00, 0x5A, 0xF8, 0x03};

class NoisyLine : public ReadyController {
 protected:
  void presetMore() override {
    change([](devsim::StepperState& s) { s.totalCounter = 74565; });
  }

  // The value panels of the three pages, each with what the controller holds.
  testsupport::PanelWatch watchPanels() {
    return testsupport::PanelWatch(
        {
            {"machine state", main().Panel_MaschineStatus, "Bereit..."},
            {"stamping", main().Panel_Stempelung, " 45 mm + 16 ms"},
            {"start edge", main().Panel_Start, " Positive Flanke"},
            {"start shift", main().Panel_Shift, " 37 ms"},
            {"suppression", main().Panel_Unterdrueckung, " Aus"},
            {"increment", main().Panel_ZaehlerStep, " 1"},
            {"total counter", main().Panel_Zaehler, " 74565"},
            {"controller", main().Panel_Device, " Ducta10stp"},
            {"firmware", main().Panel_Firmware, " 1.00"},
            {"supply voltage", main().Panel_InPower, " 24.0 V"},
            {"display", main().Panel_OLED, " Kontrast 51 %   Tausendertrennzeichen '"},
            {"signal light", main().Panel_SignalleuchteEinstellungen, " Standard"},
            {"stop output", main().Panel_EnableAusgangEinstellungen, " Standard"},
            {"WiFi network", main().Panel_NetzwerkWiFi, " Workshop"},
        },
        // Before the first status read; a supply voltage not read yet.
        {main().Panel_MaschineStatus.caption(), " ? V"});
  }

  // Notes whether the device search was started (six failed status reads in a row start it), as
  // often as the test looks.
  void lookForSearch() { searched_ = searched_ || searching(); }
  // No search was started, and none of its probes reached the line.
  void expectNoSearch() {
    EXPECT_FALSE(searched_) << "the device search was started";
    const std::vector<uint8_t> sent = sim_.receivedBytes();
    ASSERT_EQ(sent.size(), sim_.receivedCount()) << "the line kept all that was sent";
    const auto probe = std::search(sent.begin(), sent.end(), kFramedNameProbe.begin(), kFramedNameProbe.end());
    EXPECT_TRUE(probe == sent.end()) << "a framed probe went out at byte " << (probe - sent.begin());
  }

  bool searched_ = false;
};

struct Noise {
  unsigned droppedLineEndsPercent;
};

void PrintTo(const Noise& n, std::ostream* out) { *out << n.droppedLineEndsPercent << " % of line ends dropped"; }

class LineEndsDropped : public NoisyLine, public testing::WithParamInterface<Noise> {};

// About a minute of the polls, while a person goes from page to page.
TEST_P(LineEndsDropped, NoSearchAndOnlyTheControllersValues) {
  testsupport::PanelWatch watch = watchPanels();
  stepper_->setDroppedLineEnds(GetParam().droppedLineEndsPercent);
  const std::size_t enough = stepper_->requestCount() + 1300;
  EXPECT_TRUE(visitPagesUntil(
      25, [] {},
      [&] {
        watch.look();
        lookForSearch();
        return stepper_->requestCount() >= enough && watch.everyOneShownItsOwn();
      },
      300s));
  watch.look();
  watch.expectOnlyOwnValues();
  EXPECT_GT(stepper_->lineEndsDropped(), 0u);
  expectNoSearch();
}

INSTANTIATE_TEST_SUITE_P(Relay, LineEndsDropped, testing::Values(Noise{5}, Noise{10}), [](const auto& info) {
  return std::to_string(info.param.droppedLineEndsPercent) + "Percent";
});

// The controller page polls the name; the one answer to it is lost on the line. The polls go on
// with the next exchanges: no search, the status panel keeps showing what the controller says.
TEST_F(NoisyLine, ALostNameAnswerWhileThePagePollsCostsOnlyThatExchange) {
  main().SpeedButton_Steuerung.click();
  ASSERT_TRUE(serveUntil(
      [&] {
        lookForSearch();
        return main().Panel_Device.caption() == " Ducta10stp" && main().Panel_MaschineStatus.caption() == "Bereit...";
      },
      60s));
  stepper_->spoilNextAnswerTo(command::kName, devsim::AnswerFault::Lost);
  // The page shown again: its poll starts over with the name.
  main().SpeedButton_Steuerung.click();
  ASSERT_TRUE(serveUntil(
      [&] {
        lookForSearch();
        return stepper_->answerFaultsPending() == 0;
      },
      60s));
  change([](devsim::StepperState& s) { s.machineState = 0x80; });
  const std::size_t statusReads = requestsOf(command::kStatus).size();
  EXPECT_TRUE(serveUntil(
      [&] {
        lookForSearch();
        return requestsOf(command::kStatus).size() >= statusReads + 3 &&
               main().Panel_MaschineStatus.caption() == "Aktiv..." && main().Panel_Firmware.caption() == " 1.00";
      },
      60s));
  expectNoSearch();
}

// Tick by tick: the name answer is lost, and the very next tick of any poll reads its value.
TEST_F(NoisyLine, TheTickAfterALostNameAnswerReadsItsValue) {
  change([](devsim::StepperState& s) { s.machineState = 0x80; });
  struct NextTick {
    const char* what;
    ui::Timer& timer;
    long step;
    const ui::Panel& panel;
    std::string shows;
    // A text is read again at the tick after its read, once the line is found still in step, and
    // shows at the tick after that, the two reads agreeing.
    bool text;
  };
  const NextTick ticks[] = {
      {"the status", main().Timer_Jorvex, 0, main().Panel_MaschineStatus, "Aktiv...", false},
      {"the firmware version", main().Timer_Ducta, 1, main().Panel_Firmware, " 1.00", true},
      {"the name", main().Timer_Ducta, 0, main().Panel_Device, " Ducta10stp", true},
      {"the display", main().Timer_Optionen, 0, main().Panel_OLED, " Kontrast 51 %   Tausendertrennzeichen '", false},
  };
  for (const NextTick& next : ticks) {
    SCOPED_TRACE(next.what);
    stepper_->spoilNextAnswerTo(command::kName, devsim::AnswerFault::Lost);
    tickAt(main().Timer_Ducta, 0);
    ASSERT_EQ(stepper_->answerFaultsPending(), 0u);
    EXPECT_EQ(main().Panel_Device.caption(), " -");
    tickAt(next.timer, next.step);
    if (next.text) {
      next.timer.onTimer(nullptr);
      next.timer.onTimer(nullptr);
    }
    EXPECT_EQ(next.panel.caption(), next.shows);
    EXPECT_EQ(main().statusFailures, 0);
    // The name shown, the controller poll goes on to the version: it reads that to its end, up to
    // the position step, before the next case sends the poll back to the name.
    for (int tick = 0; tick < 4 && main().Timer_Ducta.tag() != 3; ++tick) main().Timer_Ducta.onTimer(nullptr);
  }
}

}  // namespace
