// Every window of the program as the window manager meets it: dialogs of the main window, and a
// window without close box that a window manager closes anyway gets what Esc does there.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/window_walk.h"
#include "windows_fixture.h"

namespace {

// A suite of its own: the fixture class is this file's.
class StepperWindowSystem : public StepperWindows {
 protected:
  void SetUp() override {
    StepperWindows::SetUp();
    main().show();
  }
};

TEST_F(StepperWindowSystem, EveryWindowWithoutCloseBoxTakesTheWindowSystemsCloseAsEsc) {
  const testsupport::WindowWalk walk = testsupport::walkWindowSystemCloses(main());
  EXPECT_THAT(walk.left, testing::IsSupersetOf({"dialogs::TFormSchnellhilfe", "dialogs::TForm_Info",
                                                "dialogs::TFormMessage", "dialogs::TFormStepper"}));
  EXPECT_TRUE(walk.faults.empty()) << testsupport::listed(walk.faults);
}

TEST_F(StepperWindowSystem, EveryWindowButTheMainWindowIsADialogOfIt) {
  const testsupport::WindowWalk walk = testsupport::walkDialogs(main());
  EXPECT_THAT(walk.walked, testing::IsSupersetOf({"dialogs::TFormSchnellhilfe", "dialogs::TFormMessage",
                                                  "dialogs::TFormStepper", "firmware::TForm_FirmwareLoaderAVR"}));
  EXPECT_TRUE(walk.faults.empty()) << testsupport::listed(walk.faults);
}

}  // namespace
