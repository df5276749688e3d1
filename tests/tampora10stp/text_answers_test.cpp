// Tampora10stp's text answers (the name, the firmware version, the WiFi network) have no check
// of their own: one that comes broken apart by a carriage return inside, or behind a line of
// something else, is never shown; the poll reads it again and shows the controller's own.
// And a controller that trickles its answers and repeats a line now and then gets no proof of
// the line while an answer is still coming.
#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "device/comport.h"
#include "device/line_discipline.h"
#include "polled_window.h"
#include "support/child_process.h"

namespace {

using namespace std::chrono_literals;
namespace command = devsim::stepper_command;

struct BrokenText {
  const char* what;
  uint8_t command;
  devsim::AnswerFault fault;
  int page;  // 1 controller, 2 options
  std::string own;
};

void PrintTo(const BrokenText& c, std::ostream* out) { *out << c.what; }

class TextAnswers : public PolledWindow, public testing::WithParamInterface<BrokenText> {
 protected:
  ui::Panel& panelOf(uint8_t command) {
    if (command == command::kName) return main().Panel_Device;
    if (command == command::kFirmwareVersion) return main().Panel_Firmware;
    return main().Panel_NetzwerkWiFi;
  }
};

TEST_P(TextAnswers, ABrokenTextIsNeverShownAndItsOwnIsReadAgain) {
  const BrokenText c = GetParam();
  main().language = 0;
  ui::SpeedButton* const pages[] = {&main().SpeedButton_Drucker, &main().SpeedButton_Steuerung,
                                    &main().SpeedButton_Optionen};
  ui::Panel& panel = panelOf(c.command);
  const std::set<std::string> allowed = {" ?", " -", c.own};
  // The module answers at once, so that the first answer fetched from it carries the network.
  stepper_->setWifiAnswerDelay(0ms);
  for (int round = 0; round < 2; ++round) {
    stepper_->spoilNextAnswerTo(c.command, c.fault);
    // A page shown again reads its texts at once.
    pages[c.page]->click();
    ASSERT_TRUE(serveUntil(
        [&] {
          EXPECT_TRUE(allowed.count(panel.caption())) << c.what << " shown as \"" << panel.caption() << "\"";
          return stepper_->answerFaultsPending() == 0 && panel.caption() == c.own;
        },
        60s));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Line, TextAnswers,
    testing::Values(BrokenText{"Name", command::kName, devsim::AnswerFault::Split, 1, " Ducta10stp"},
                    BrokenText{"Firmware", command::kFirmwareVersion, devsim::AnswerFault::Split, 1, " 1.00"},
                    BrokenText{"WifiNetwork", command::kWifiReceive, devsim::AnswerFault::Split, 2, " Workshop"}),
    [](const auto& info) { return std::string(info.param.what); });

// Noise may turn one character of a text into another ("Ductad0stp", "PecrNet") and leave the line
// in step: a text changes on its panel only when two reads agree, so a flipped one never shows, and
// reading it costs one more read per cycle of the text, and one more again after a flip, no more.
struct FlippedText {
  const char* what;
  uint8_t command;  // the request whose answer carries the text
  uint8_t counted;  // the request sent once for each read of the text
  bool options;     // on the options page, else on the controller page
  std::string own;
};

void PrintTo(const FlippedText& t, std::ostream* out) { *out << t.what; }

class FlippedTexts : public PolledWindow, public testing::WithParamInterface<FlippedText> {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PolledWindow::SetUp());
    // The module answers at once; its network's name has characters that noise may change.
    stepper_->setWifiAnswerDelay(0ms);
    change([](devsim::StepperState& s) { s.wifiName = "PeerNet"; });
  }
  ui::Timer& timer() { return GetParam().options ? main().Timer_Optionen : main().Timer_Ducta; }
  ui::Panel& panel() {
    if (GetParam().options) return main().Panel_NetzwerkWiFi;
    return GetParam().command == command::kName ? main().Panel_Device : main().Panel_Firmware;
  }
  // One cycle of the page's texts, as the 15 s trigger starts it, tick by tick: from the poll's
  // first text step until it has gone past its texts (to the position step of the controller poll,
  // to the signal light after the display that follows the WiFi network). After each tick, `look`.
  // Counts the reads of the text made by ticks that found the line in step: those send no proof
  // (the name request's bytes) in front of their request.
  bool textCycle(const std::function<void()>& look) {
    const long first = GetParam().options ? 3 : 0;
    const long past = GetParam().options ? 1 : 3;
    timer().setTag(first);
    return testsupport::waitUntil(
        [&] {
          const bool inStep = device::lineInStep(device::comPortHandle);
          const std::size_t before = requestsOf(GetParam().counted).size();
          timer().onTimer(nullptr);
          if (inStep) readsInStep_ += requestsOf(GetParam().counted).size() - before;
          look();
          return timer().tag() == past;
        },
        30s);
  }
  std::size_t readsInStep_ = 0;
};

TEST_P(FlippedTexts, OnlyATextTwoReadsAgreeOnIsShown) {
  const FlippedText t = GetParam();
  constexpr int kCycles = 40;
  stepper_->setFlippedDigits(10, {t.command});
  stepper_->clearRequests();
  // Once shown, the text stays until a read fails (" -"): reads that disagree leave it.
  bool seen = false;
  std::set<std::string> wrong;
  int shown = 0;
  for (int cycle = 0; cycle < kCycles; ++cycle) {
    ASSERT_TRUE(textCycle([&] {
      const std::string caption = panel().caption();
      seen = seen || caption == t.own;
      if (caption != t.own && caption != " -" && (seen || caption != " ?")) wrong.insert(caption);
    })) << "cycle " << cycle;
    if (panel().caption() == t.own) ++shown;
  }
  EXPECT_THAT(wrong, testing::IsEmpty()) << "shown though no two reads agreed";
  EXPECT_GT(stepper_->digitsFlipped(), 0u);
  EXPECT_GT(shown, kCycles / 2);
  EXPECT_GT(readsInStep_, 0u);
  EXPECT_LE(readsInStep_, 2 * kCycles + stepper_->digitsFlipped());
}

INSTANTIATE_TEST_SUITE_P(
    Line, FlippedTexts,
    testing::Values(FlippedText{"Name", command::kName, command::kName, false, " Ducta10stp"},
                    FlippedText{"Firmware", command::kFirmwareVersion, command::kFirmwareVersion, false, " 1.00"},
                    FlippedText{"WifiNetwork", command::kWifiReceive, command::kWifiSend, true, " PeerNet"}),
    [](const auto& info) { return std::string(info.param.what); });

// What the poll ticks that find the line out of step send into an answer still coming: their
// proofs. A tick on a line in step sends its request at once, and one right after a repeated line,
// taken for its answer, cannot know that its own is still to come; the name request is the same
// bytes as the proof.
std::shared_ptr<const std::string> watchTicksOutOfStep(tampora10stp::TForm_Main& window, const devsim::Simulator& line) {
  auto sent = std::make_shared<std::string>();
  for (ui::Timer* timer : {&window.Timer_Jorvex, &window.Timer_Ducta, &window.Timer_Optionen}) {
    timer->onTimer = [tick = timer->onTimer, &line, sent](ui::Component* sender) {
      const bool inStep = device::lineInStep(device::comPortHandle);
      const std::size_t before = line.receivedMidAnswer();
      tick(sender);
      if (inStep) return;
      const std::vector<uint8_t> mid = line.receivedMidAnswerBytes();
      sent->append(mid.begin() + static_cast<std::ptrdiff_t>(std::min(before, mid.size())), mid.end());
    };
  }
  return sent;
}

// A byte every 8 ms, and every third answer line repeated before the next one: a line found out of
// step is busy until quiet, like any other, so no proof of the line goes into an answer still
// coming.
TEST_F(PolledWindow, NoProofGoesIntoAnAnswerStillComingOnARepeatingTricklingLine) {
  sim_.setAnswerByteGap(8ms);
  const std::shared_ptr<const std::string> sentOutOfStep = watchTicksOutOfStep(main(), sim_);
  const std::size_t first = stepper_->requestCount();
  sim_.clearReceived();
  ui::SpeedButton* const pages[] = {&main().SpeedButton_Drucker, &main().SpeedButton_Steuerung,
                                    &main().SpeedButton_Optionen};
  std::size_t visits = 0;
  main().SpeedButton_Steuerung.click();
  std::size_t nextRepeat = first + 3;
  ASSERT_TRUE(serveUntil(
      [&] {
        if (stepper_->requestCount() >= nextRepeat) {
          stepper_->spoilAnswer(stepper_->requestCount() + 1, devsim::AnswerFault::Repeat);
          nextRepeat = stepper_->requestCount() + 3;
          if (nextRepeat % 30 < 3) pages[visits++ % 3]->click();
        }
        return stepper_->requestCount() >= first + 150;
      },
      180s));
  EXPECT_THAT(*sentOutOfStep, testing::Not(testing::HasSubstr(std::string(device::kStepRequest))))
      << "a proof went into an answer still coming";
}

}  // namespace
