// Every window of the program as the window manager meets it: dialogs of the main window, and a
// window without close box that a window manager closes anyway gets what Esc does there.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/window_walk.h"
#include "windows_fixture.h"

namespace {

// A suite of its own: the fixture class is this file's.
class WindowSystem : public MainWindow {
 protected:
  void SetUp() override {
    MainWindow::SetUp();
    tampora10::Form_Main->show();
  }
};

TEST_F(WindowSystem, EveryWindowWithoutCloseBoxTakesTheWindowSystemsCloseAsEsc) {
  const testsupport::WindowWalk walk = testsupport::walkWindowSystemCloses(*tampora10::Form_Main);
  EXPECT_THAT(walk.left, testing::IsSupersetOf({"dialogs::TFormSchnellhilfe", "dialogs::TForm_Info",
                                                "dialogs::TFormMessage", "dialogs::TFormStart"}));
  EXPECT_TRUE(walk.faults.empty()) << testsupport::listed(walk.faults);
}

TEST_F(WindowSystem, EveryWindowButTheMainWindowIsADialogOfIt) {
  const testsupport::WindowWalk walk = testsupport::walkDialogs(*tampora10::Form_Main);
  EXPECT_THAT(walk.walked, testing::IsSupersetOf({"dialogs::TFormSchnellhilfe", "dialogs::TFormMessage",
                                                  "dialogs::TFormTools", "firmware::TForm_FirmwareLoaderAVR"}));
  EXPECT_TRUE(walk.faults.empty()) << testsupport::listed(walk.faults);
}

}  // namespace
