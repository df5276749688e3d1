// Modal shows end by a modal result or by closing; the same window can be shown again.
// The message loop of the application ends when the main window closes.

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "ui/components.h"
#include "ui/form.h"
#include "ui_test.h"

namespace {

// OK ends a modal show with mrOk. Every close request is counted, and one can be refused through
// the close action.
class Dialog : public ui::Form {
 public:
  Dialog() {
    setBounds(0, 0, 200, 100);
    ok.setBounds(10, 10, 60, 30);
    ok.setCaption("OK");
    // Setting a modal result is enough to end a waiting showModal; the dialog does not close
    // itself.
    ok.onClick = [this](ui::Component*) { setModalResult(ui::mrOk); };
    onClose = [this](ui::Component*, ui::CloseAction& action) {
      ++closeRequests;
      if (refuseClose) action = ui::CloseAction::None;
    };
  }
  ui::SpeedButton ok{this};
  int closeRequests = 0;
  bool refuseClose = false;
};

using UiModal = uitest::UiTest;

// The other window checks that input is really blocked. The loop covers a dialog that is already
// shown when showModal starts.
TEST_F(UiModal, ClickingAButtonInTheModalHookGivesItsResult) {
  ui::Form other;
  other.show();
  for (bool shownBefore : {false, true}) {
    SCOPED_TRACE(shownBefore ? "window shown before" : "window hidden before");
    Dialog dialog;
    if (shownBefore) dialog.show();
    bool shownModally = false;
    // The hook runs inside showModal once the dialog is up, and stands in for the person who would
    // click.
    uitest::app().setModalHook([&](ui::Form& form) {
      // Modal for real: the other windows take no input meanwhile.
      shownModally = &form == &dialog && dialog.visible() && dialog.widget()->isVisible() && dialog.isModal() &&
                     QApplication::activeModalWidget() == dialog.widget();
      QTest::mouseClick(dialog.ok.widget(), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.showModal(), ui::mrOk);
    EXPECT_TRUE(shownModally);
    EXPECT_FALSE(dialog.visible());
    EXPECT_FALSE(dialog.widget()->isVisible());
    EXPECT_FALSE(dialog.isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  }
}

// One dialog serves every ending, which shows that no state from one show blocks the next. Ending
// by result or hide gives the result set or mrCancel without a close request.
TEST_F(UiModal, OneWindowShownModallyAgainAndAgainEndsEachWay) {
  struct Ending {
    const char* name;
    std::function<void(Dialog&)> act;
    int result;
  };
  const Ending endings[] = {
      {"button click", [](Dialog& d) { QTest::mouseClick(d.ok.widget(), Qt::LeftButton); }, ui::mrOk},
      {"close()", [](Dialog& d) { d.close(); }, ui::mrCancel},
      {"window's close box", [](Dialog& d) { d.widget()->close(); }, ui::mrCancel},
      {"result set directly", [](Dialog& d) { d.setModalResult(ui::mrAbort); }, ui::mrAbort},
      {"hidden", [](Dialog& d) { d.hide(); }, ui::mrCancel},
      {"button click again", [](Dialog& d) { QTest::mouseClick(d.ok.widget(), Qt::LeftButton); }, ui::mrOk},
  };
  Dialog dialog;
  for (const Ending& ending : endings) {
    SCOPED_TRACE(ending.name);
    int hookRuns = 0;
    uitest::app().setModalHook([&](ui::Form&) {
      ++hookRuns;
      ending.act(dialog);
    });
    EXPECT_EQ(dialog.showModal(), ending.result);
    EXPECT_EQ(hookRuns, 1);
    EXPECT_FALSE(dialog.visible());
  }
  // Only close() and the window's close box reach onClose; clicks, a direct result and hide do
  // not.
  EXPECT_EQ(dialog.closeRequests, 2);
}

// The hook only starts the timer. showModal must keep handling events until the timer sets mrYes
// some 10 ms later.
TEST_F(UiModal, AResultSetByALaterHandlerEndsTheWaitingShow) {
  Dialog dialog;
  ui::Timer later;
  later.setEnabled(false);
  later.setInterval(10);
  later.onTimer = [&](ui::Component*) {
    // The timer is disabled first, so the result is set only once.
    later.setEnabled(false);
    dialog.setModalResult(ui::mrYes);
  };
  uitest::app().setModalHook([&](ui::Form&) { later.setEnabled(true); });
  EXPECT_EQ(dialog.showModal(), ui::mrYes);
}

// Both the program's close and the window's close box are refused. The show keeps going until the
// timer, which first checks that the dialog is still visible, clicks OK.
TEST_F(UiModal, ARefusedCloseKeepsTheModalShowGoing) {
  Dialog dialog;
  dialog.refuseClose = true;
  ui::Timer later;
  later.setEnabled(false);
  later.setInterval(10);
  later.onTimer = [&](ui::Component*) {
    later.setEnabled(false);
    EXPECT_TRUE(dialog.visible());
    QTest::mouseClick(dialog.ok.widget(), Qt::LeftButton);
  };
  uitest::app().setModalHook([&](ui::Form&) {
    dialog.close();
    dialog.widget()->close();
    later.setEnabled(true);
  });
  EXPECT_EQ(dialog.showModal(), ui::mrOk);
  EXPECT_EQ(dialog.closeRequests, 2);
}

// The first show uses up the hook. The second show has none, so only the timer can end it.
TEST_F(UiModal, TheHookRunsForTheNextModalShowOnly) {
  Dialog dialog;
  int hookRuns = 0;
  uitest::app().setModalHook([&](ui::Form& form) {
    ++hookRuns;
    form.close();
  });
  EXPECT_EQ(dialog.showModal(), ui::mrCancel);
  dialog.show();  // a plain show is no modal show
  dialog.hide();
  ui::Timer ender;
  ender.setInterval(10);
  ender.onTimer = [&](ui::Component*) {
    // The result is set only while the dialog is shown modally, so ticks outside a modal show
    // change nothing.
    if (dialog.isModal()) dialog.setModalResult(ui::mrNo);
  };
  EXPECT_EQ(dialog.showModal(), ui::mrNo);
  EXPECT_EQ(hookRuns, 1);
}

// The message loop ends the program's life, so each of these runs in a process of its own.
struct MainWindow : ui::Form {
  // Counts close requests, so the checks can tell a loop ended by closing the window from one
  // ended by terminate.
  MainWindow() { onClose = [this](ui::Component*, ui::CloseAction&) { ++closeRequests; }; }
  int closeRequests = 0;
};

// Runs the message loop with the given action started from a timer; exits 0 when check holds.
[[noreturn]] void runLoopAndExit(const std::function<void(MainWindow&)>& act, const std::function<bool(MainWindow&)>& check) {
  ui::Application& app = uitest::app();
  MainWindow* main = nullptr;
  app.createForm(main);
  ui::Timer starter;
  starter.setInterval(10);
  starter.onTimer = [&](ui::Component*) {
    starter.setEnabled(false);
    act(*main);
  };
  ui::Timer limit;  // a loop that never ends fails instead of hanging
  limit.setInterval(10000);
  limit.onTimer = [](ui::Component*) { std::_Exit(3); };
  int code = app.run();
  bool ok = code == 0 && check(*main);
  std::fflush(nullptr);
  std::_Exit(ok ? 0 : 1);
}

TEST(UiRunLoopDeathTest, ClosingTheMainWindowEndsTheLoop) {
  EXPECT_EXIT(runLoopAndExit([](MainWindow& m) { m.widget()->close(); },
                             [](MainWindow& m) { return m.closeRequests == 1 && !m.visible(); }),
              ::testing::ExitedWithCode(0), "");
}

TEST(UiRunLoopDeathTest, TerminateEndsTheLoop) {
  EXPECT_EXIT(runLoopAndExit([](MainWindow&) { uitest::app().terminate(); },
                             [](MainWindow& m) { return m.closeRequests == 0 && uitest::app().terminated(); }),
              ::testing::ExitedWithCode(0), "");
}

// The hook closes the main window while the dialog is modal. showModal must then return mrCancel,
// or the process exits with 4, and the loop must end after it.
TEST(UiRunLoopDeathTest, ClosingTheMainWindowEndsAModalShowAndTheLoop) {
  EXPECT_EXIT(runLoopAndExit(
                  [](MainWindow& m) {
                    Dialog dialog;
                    uitest::app().setModalHook([&](ui::Form&) { m.close(); });
                    if (dialog.showModal() != ui::mrCancel) std::_Exit(4);
                  },
                  [](MainWindow& m) { return m.closeRequests == 1; }),
              ::testing::ExitedWithCode(0), "");
}

}  // namespace
