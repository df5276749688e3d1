// When Tampora10stp takes its controller for one that does not answer, and searches for it: one
// rule on every page, whichever poll has the line. A controller that answers every request within
// the time an answer is waited for is never searched for, however its late answers fall; one
// whose every answer comes late, one that falls silent and a line where another device talks in
// its place are searched for. One table of cases, each run on each page, with what it must give.
#include <chrono>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "device/line_discipline.h"
#include "polled_window.h"

namespace {

using namespace std::chrono_literals;
namespace command = devsim::stepper_command;

enum class Case {
  LateOnce,
  TwoLateInARow,
  ThreeLateInARow,
  LateAtRandom,
  LateOnThePagesOwnRequests,
  AlwaysLate300ms,
  AlwaysLate1000ms,
  AlwaysLate1400ms,
  Silent,
  AnotherDeviceTalking,
};

struct Row {
  Case lateness;
  bool searched;  // what it must give
  const char* name;
};

constexpr Row kRows[] = {
    {Case::LateOnce, false, "LateOnce"},
    {Case::TwoLateInARow, false, "TwoLateInARow"},
    {Case::ThreeLateInARow, false, "ThreeLateInARow"},
    {Case::LateAtRandom, false, "TenPercentLateAtRandom"},
    {Case::LateOnThePagesOwnRequests, false, "ThreeOfThePagesOwnLateInARow"},
    {Case::AlwaysLate300ms, true, "AlwaysLate300ms"},
    {Case::AlwaysLate1000ms, true, "AlwaysLate1000ms"},
    {Case::AlwaysLate1400ms, true, "AlwaysLate1400ms"},
    {Case::Silent, true, "Silent"},
    {Case::AnotherDeviceTalking, true, "AnotherDeviceTalking"},
};

const char* const kPages[] = {"PrinterPage", "ControllerPage", "OptionsPage"};

struct Scene {
  Row row;
  int page;  // 0 printer, 1 controller, 2 options
};

void PrintTo(const Scene& s, std::ostream* out) { *out << s.row.name << " on the " << kPages[s.page]; }

// Held back as long as an answer may be and still count as come.
constexpr auto kLatest = 1400ms;

class NotAnswering : public ReadyController, public testing::WithParamInterface<Scene> {
 protected:
  ui::SpeedButton& pageButton() {
    ui::SpeedButton* const buttons[] = {&main().SpeedButton_Drucker, &main().SpeedButton_Steuerung,
                                        &main().SpeedButton_Optionen};
    return *buttons[GetParam().page];
  }
  // The request the page in view sends most.
  uint8_t pagesOwnCommand() const {
    const uint8_t commands[] = {command::kDrive, command::kInputsOutputs, command::kDisplay};
    return commands[GetParam().page];
  }
  bool pageShown() {
    const int page = GetParam().page;
    return main().Panel_MaschineStatus.caption() == "Bereit..." &&
           (page != 1 || main().Panel_InEncoderPosition.caption() == " 0 mm") &&
           (page != 2 || main().Panel_SignalleuchteEinstellungen.caption() == " Standard");
  }
  // Serves the polls until the condition holds; whether a search started meanwhile is noted, and
  // once every answer comes late, none may show as the page's value.
  bool serveWatching(const std::function<bool()>& condition, std::chrono::seconds limit = 120s) {
    return serveUntil(
        [&] {
          searched_ = searched_ || searching();
          if (onlyLate_) {
            EXPECT_NE(main().Panel_MaschineStatus.caption(), "Nicht bereit...") << "a late answer was shown";
          }
          return searched_ || condition();
        },
        limit);
  }
  // Every answer late from now on, and what they carry is never to be shown.
  void makeEveryAnswerLate(std::chrono::milliseconds late) {
    sim_.setFirstByteDelay(late);
    lateness_ = late;
    change([](devsim::StepperState& s) { s.machineState = 0x30; });
    onlyLate_ = true;
  }
  // The next `count` answers to the command are each held back for kLatest.
  void holdBack(uint8_t which, int count) {
    stepper_->setLateAnswerDelay(kLatest);
    for (int i = 0; i < count && !searched_; ++i) {
      stepper_->spoilNextAnswerTo(which, devsim::AnswerFault::Late);
      ASSERT_TRUE(serveWatching([&] { return stepper_->answerFaultsPending() == 0; }));
    }
  }
  // What the controller does from now on.
  void start(Case lateness) {
    switch (lateness) {
      case Case::LateOnce: return holdBack(command::kStatus, 1);
      case Case::TwoLateInARow: return holdBack(command::kStatus, 2);
      case Case::ThreeLateInARow: return holdBack(command::kStatus, 3);
      case Case::LateOnThePagesOwnRequests: return holdBack(pagesOwnCommand(), 3);
      case Case::LateAtRandom: {
        stepper_->setLateAnswers(10, 200ms, kLatest, 7);
        const std::size_t enough = stepper_->requestCount() + 150;
        ASSERT_TRUE(serveWatching([&] { return stepper_->requestCount() >= enough; }));
        stepper_->setLateAnswers(0, {}, {});
        return;
      }
      case Case::AlwaysLate300ms: return makeEveryAnswerLate(300ms);
      case Case::AlwaysLate1000ms: return makeEveryAnswerLate(1000ms);
      case Case::AlwaysLate1400ms: return makeEveryAnswerLate(kLatest);
      case Case::Silent: return stepper_->setSilent(true);
      case Case::AnotherDeviceTalking:
        sim_.attach(nullptr);
        return sim_.babble("Peer 1.0 ready\r\n", 50ms);
    }
  }
  // Late answers that came, the controller answers in time again: the page is shown.
  void expectAnsweredAgain() {
    const std::size_t after = stepper_->requestCount() + 40;
    EXPECT_TRUE(serveWatching([&] { return stepper_->requestCount() >= after && pageShown(); }));
    EXPECT_FALSE(searched_) << "the device search was started";
    EXPECT_TRUE(pageShown());
  }
  // The search started, and cleared the pages.
  void expectSearched() {
    ASSERT_TRUE(serveWatching([] { return false; }, 60s) || searched_) << "no search";
    EXPECT_EQ(main().Panel_Start.color(), ui::clYellow);
    EXPECT_EQ(main().Panel_Device.color(), ui::clYellow);
  }
  bool searched_ = false;
  bool onlyLate_ = false;
  std::chrono::milliseconds lateness_{};
};

TEST_P(NotAnswering, TheSearchStartsOnlyForAControllerThatDoesNotAnswerInTime) {
  const Scene scene = GetParam();
  pageButton().click();
  ASSERT_TRUE(serveWatching([&] { return pageShown(); }));
  ASSERT_FALSE(searched_);
  const std::size_t requestsBefore = stepper_->requestCount();
  const std::size_t babbledBefore = sim_.babbledLines();
  ASSERT_NO_FATAL_FAILURE(start(scene.row.lateness));
  if (!scene.row.searched) return expectAnsweredAgain();
  expectSearched();
  // How soon, counted in requests and the other device's lines, which a busy machine makes fewer,
  // not in time. A controller late by L ms gets a request and at most two proofs every L ms
  // until the lateness counts.
  const std::size_t requests = stepper_->requestCount() - requestsBefore;
  if (lateness_.count() > 0) {
    EXPECT_LE(requests, static_cast<std::size_t>(3 * device::kOnlyLateMs / lateness_.count() + 10))
        << "requests before the search";
  }
  // A line where nothing answers is searched for once no answer came for the time an answer is
  // waited for, long before a controller that answers late would be taken for one that answers
  // only late.
  if (scene.row.lateness == Case::Silent) {
    EXPECT_LE(requests, 8u) << "requests before the search";
  }
  if (scene.row.lateness == Case::AnotherDeviceTalking) {
    EXPECT_LE(sim_.babbledLines() - babbledBefore, 70u) << "the other device's lines before the search";
  }
}

std::vector<Scene> everyCaseOnEveryPage() {
  std::vector<Scene> scenes;
  for (const Row& row : kRows)
    for (int page = 0; page < 3; ++page) scenes.push_back({row, page});
  return scenes;
}

INSTANTIATE_TEST_SUITE_P(Line, NotAnswering, testing::ValuesIn(everyCaseOnEveryPage()), [](const auto& info) {
  return std::string(info.param.row.name) + "On" + kPages[info.param.page];
});

}  // namespace
