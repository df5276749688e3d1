// Tampora10stp against a stepper-drive controller whose answers come later than any request
// waits for them, from the start or from the middle of a session: every value shown is the
// controller's own or the page's no-value mark, a dialog opens only on the controller's own name
// and presets what the controller holds, and OK sends nothing else.
#include <chrono>
#include <ostream>
#include <vector>

#include "dialogs/form_festo.h"
#include "dialogs/form_unterdrueckung.h"
#include "polled_window.h"
#include "support/panel_watch.h"

namespace {

using namespace std::chrono_literals;
namespace command = devsim::stepper_command;

struct Lateness {
  std::chrono::milliseconds late;
  // On time first, until every value showed, then late.
  bool turnsLate;
};

void PrintTo(const Lateness& l, std::ostream* out) {
  *out << l.late.count() << " ms late" << (l.turnsLate ? " during the session" : "");
}

class LateController : public ReadyController, public testing::WithParamInterface<Lateness> {
 protected:
  // The polls run, a person goes from page to page and opens the drive and suppression dialogs
  // now and then, pressing OK where one opens; until the controller has had `requests` more.
  void usePages(testsupport::PanelWatch& watch, std::size_t requests, const std::function<bool()>& until) {
    const std::size_t enough = stepper_->requestCount() + requests;
    EXPECT_TRUE(visitPagesUntil(
        8, [this] { openDialogs(); },
        [&] {
          watch.look();
          return stepper_->requestCount() >= enough && until();
        },
        180s));
  }
  void openDialogs() {
    main().SpeedButton_Drucker.click();
    answer([this] {
      drivePresets_.push_back({dialogs::FormFESTO->stroke(), dialogs::FormFESTO->stampingPause()});
      dialogs::FormFESTO->SpeedButton_OK.click();
    });
    main().SpeedButton_Stempelung.click();
    answer([this] {
      suppressionPresets_.push_back(dialogs::FormUnterdrueckung->mode());
      dialogs::FormUnterdrueckung->SpeedButton_OK.click();
    });
    main().SpeedButton_Unterdrueckung.click();
    ui::Application::instance().setModalHook(nullptr);
  }
  // What the dialogs showed and sent is what the controller holds.
  void expectDialogsKeptTheControllersValues() {
    for (const auto& [stroke, pause] : drivePresets_) {
      EXPECT_EQ(stroke, 45);
      EXPECT_EQ(pause, 16);
    }
    for (int mode : suppressionPresets_) EXPECT_EQ(mode, 0);
    for (const devsim::LineRequest& set : requestsOf(command::kDrive)) {
      if (!set.arguments.empty()) {
        EXPECT_EQ(set.arguments, (std::vector<uint32_t>{120, 16}));
      }
    }
    for (const devsim::LineRequest& set : requestsOf(command::kSuppression)) {
      if (!set.arguments.empty()) {
        EXPECT_EQ(set.arguments, (std::vector<uint32_t>{0, 0}));
      }
    }
    const devsim::StepperState s = state();
    EXPECT_EQ(s.stroke, 120);
    EXPECT_EQ(s.pause, 16);
    EXPECT_EQ(s.suppressionMode, 0);
    EXPECT_EQ(s.suppressionShift, 0);
  }

  std::vector<std::pair<int, int>> drivePresets_;
  std::vector<int> suppressionPresets_;
};

TEST_P(LateController, EveryValueAndPresetIsTheControllersOrNone) {
  const Lateness lateness = GetParam();
  // On time, every panel shows its value; late, none can.
  const bool showAll = lateness.turnsLate;
  testsupport::PanelWatch watch(
      {
          {"machine state", main().Panel_MaschineStatus, "Bereit...", showAll},
          {"stamping", main().Panel_Stempelung, " 45 mm + 16 ms", showAll},
          {"start edge", main().Panel_Start, " Positive Flanke", showAll},
          {"start shift", main().Panel_Shift, " 37 ms", showAll},
          {"suppression", main().Panel_Unterdrueckung, " Aus", showAll},
          {"increment", main().Panel_ZaehlerStep, " 1", showAll},
          {"controller", main().Panel_Device, " Ducta10stp", showAll},
          {"firmware", main().Panel_Firmware, " 1.00", showAll},
      },
      // Six failed status reads start the search.
      {main().Panel_MaschineStatus.caption(), "Gerät suchen", "Gerät suchen.", "Gerät suchen..", "Gerät suchen...",
       ""});
  if (lateness.turnsLate) {
    usePages(watch, 30, [&] { return watch.everyOneShownItsOwn(); });
    ASSERT_TRUE(watch.everyOneShownItsOwn());
  }
  sim_.setFirstByteDelay(lateness.late);
  usePages(watch, 40, [] { return true; });
  watch.look();
  watch.expectOnlyOwnValues();
  expectDialogsKeptTheControllersValues();
}

INSTANTIATE_TEST_SUITE_P(Answers, LateController,
                         testing::Values(Lateness{350ms, false}, Lateness{450ms, false}, Lateness{500ms, false},
                                         Lateness{800ms, false}, Lateness{350ms, true}, Lateness{450ms, true},
                                         Lateness{800ms, true}),
                         [](const auto& info) {
                           return std::to_string(info.param.late.count()) + "ms" +
                                  (info.param.turnsLate ? "DuringTheSession" : "FromTheStart");
                         });

}  // namespace
