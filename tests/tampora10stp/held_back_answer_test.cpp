// Tampora10stp against a stepper-drive controller that holds one answer back for up to 1.4 s, the
// answers after it queued behind it: the controller answers, so it is never searched for, and
// the pages go on showing its values.
#include <chrono>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "polled_window.h"
#include "support/panel_watch.h"

namespace {

using namespace std::chrono_literals;
namespace command = devsim::stepper_command;

struct HeldBack {
  uint8_t command;
  std::chrono::milliseconds late;
  // The page shown while it happens: 0 printer, 1 controller, 2 options.
  int page;
};

void PrintTo(const HeldBack& h, std::ostream* out) {
  *out << "answer to " << std::hex << unsigned{h.command} << std::dec << " " << h.late.count() << " ms late on page "
       << h.page;
}

std::string caseName(const HeldBack& h) {
  static const char* const kPages[] = {"Printer", "Controller", "Options"};
  char name[64];
  std::snprintf(name, sizeof name, "Command%02X%lldmsOn%sPage", unsigned{h.command},
                static_cast<long long>(h.late.count()), kPages[h.page]);
  return name;
}

class HeldBackAnswer : public ReadyController, public testing::WithParamInterface<HeldBack> {
 protected:
  ui::SpeedButton& pageButton(int page) {
    ui::SpeedButton* const buttons[] = {&main().SpeedButton_Drucker, &main().SpeedButton_Steuerung,
                                        &main().SpeedButton_Optionen};
    return *buttons[page];
  }
  // Serves the polls until the condition holds, noting whether a search started meanwhile.
  bool serveWatching(const std::function<bool()>& condition) {
    return serveUntil(
        [&] {
          searched_ = searched_ || searching();
          return condition();
        },
        120s);
  }
  bool searched_ = false;
};

TEST_P(HeldBackAnswer, TheControllerIsNeverSearchedFor) {
  const HeldBack held = GetParam();
  pageButton(held.page).click();
  const auto shown = [&] {
    return main().Panel_MaschineStatus.caption() == "Bereit..." &&
           (held.page != 1 || main().Panel_Device.caption() == " Ducta10stp");
  };
  ASSERT_TRUE(serveWatching(shown));
  stepper_->setLateAnswerDelay(held.late);
  for (int round = 0; round < 3; ++round) {
    stepper_->spoilNextAnswerTo(held.command, devsim::AnswerFault::Late);
    // The name and the version are read on the page's first turn.
    pageButton(held.page).click();
    ASSERT_TRUE(serveWatching([&] { return stepper_->answerFaultsPending() == 0; }));
    const std::size_t after = stepper_->requestCount() + 40;
    ASSERT_TRUE(serveWatching([&] { return stepper_->requestCount() >= after && shown(); }));
  }
  EXPECT_FALSE(searched_) << "the device search was started";
  EXPECT_EQ(main().Panel_MaschineStatus.caption(), "Bereit...");
}

INSTANTIATE_TEST_SUITE_P(
    Controller, HeldBackAnswer,
    testing::Values(HeldBack{command::kStatus, 500ms, 0}, HeldBack{command::kStatus, 1400ms, 0},
                    HeldBack{command::kStatus, 900ms, 2}, HeldBack{command::kInputsOutputs, 1400ms, 1},
                    HeldBack{command::kName, 1400ms, 1}),
    [](const auto& info) { return caseName(info.param); });

}  // namespace
