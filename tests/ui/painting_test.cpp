// A window shown for a progress text or for its picture is laid out and painted before the
// caller goes on with its work, which keeps the message loop from turning.

#include <QEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTimer>
#include <QWindow>
#include <string>
#include <vector>

#include "ui/components.h"
#include "ui/edits.h"
#include "ui/form.h"
#include "ui/printer.h"
#include "ui_test.h"

namespace {

// Counts the paints that reach a widget.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// A status window: a coloured panel with a text.
class StatusForm : public ui::Form {
 public:
  StatusForm() {
    setBounds(100, 100, 400, 120);
    panel.setAlign(ui::Align::Client);
    panel.setColor(ui::clYellow);
  }
  ui::Panel panel{this};
};

using UiPainting = uitest::UiTest;

TEST_F(UiPainting, AWindowShownAndRepaintedIsOnTheScreenBeforeTheCallerWorksOn) {
  StatusForm f;
  PaintCounter counter(f.panel.widget());
  f.panel.setCaption("In progress... 0 %");
  f.show();
  f.repaint();
  // No turn of the message loop here: the caller keeps the GUI thread busy.
  EXPECT_TRUE(f.widget()->windowHandle() && f.widget()->windowHandle()->isExposed());
  EXPECT_GT(counter.paints, 0);
  const int before = counter.paints;
  f.panel.setCaption("In progress... 50 %");
  f.repaint();
  EXPECT_GT(counter.paints, before);
}

// Each repaint of the progress window paints and returns: what waits for the message loop
// (timers, calls from threads) still waits afterwards.
void expectRepaintsTurnNoMessageLoop(StatusForm& f) {
  for (int percent : {0, 50, 100}) {
    SCOPED_TRACE(percent);
    bool timerRan = false;
    QTimer::singleShot(0, f.widget(), [&] { timerRan = true; });
    f.panel.setCaption("In progress... " + std::to_string(percent) + " %");
    f.panel.repaint();
    f.repaint();
    EXPECT_FALSE(timerRan) << "the repaint turned the message loop";
    EXPECT_TRUE(uitest::waitUntil([&] { return timerRan; }));
  }
}

// The progress window of a printout stays minimised with the main window: each repaint paints
// and returns, and what waits for the message loop (timers, calls from threads) still waits.
TEST_F(UiPainting, AMinimisedWindowsRepaintTurnsNoMessageLoop) {
  StatusForm f;
  f.widget()->setWindowState(Qt::WindowMinimized);
  f.show();
  ASSERT_TRUE(f.widget()->isMinimized());
  expectRepaintsTurnNoMessageLoop(f);
}

// The progress window, exposed once, is then covered or on another desktop: still shown and not
// minimised, but not exposed. Its show has been waited for; each repaint paints and returns, as
// for a minimised window.
TEST_F(UiPainting, AWindowExposedOnceAndNowHiddenByTheWindowSystemIsNotWaitedForAgain) {
  StatusForm f;
  f.show();
  f.repaint();
  ASSERT_TRUE(f.widget()->windowHandle() && f.widget()->windowHandle()->isExposed());
  // The window system no longer shows it; for the program it stays shown.
  f.widget()->setAttribute(Qt::WA_DontShowOnScreen, true);
  ASSERT_TRUE(uitest::waitUntil([&] { return !f.widget()->windowHandle()->isExposed(); }));
  ASSERT_TRUE(f.visible() && f.widget()->isVisible());
  ASSERT_FALSE(f.widget()->isMinimized());
  expectRepaintsTurnNoMessageLoop(f);
}

// A text window as the information windows are: a memo for reading (on a disabled panel) that
// gets its lines when it is made and again on every show.
class TextForm : public ui::Form {
 public:
  TextForm() {
    setAutoSize(true);
    main.setBounds(0, 0, 440, 400);
    main.setEnabled(false);
    memo.setAlign(ui::Align::Client);
    memo.setBorder(false);
    memo.setReadOnly(true);
    memo.setFont({"Courier New", 10, ui::clBlack, 0});
    bottom.setBounds(0, 400, 440, 65);
    fill();
    onShow = [this](ui::Component*) { fill(); };
  }
  void fill() {
    memo.clear();
    for (int i = 0; i < 21; ++i) memo.addLine("Telefon:  +41 52 320 40 0" + std::to_string(i % 10));
  }
  ui::Panel main{this};
  ui::Memo memo{&main};
  ui::Panel bottom{this};
};

TEST_F(UiPainting, AWindowShownForItsPictureIsPicturedLaidOut) {
  TextForm f;
  auto* edit = static_cast<QPlainTextEdit*>(f.memo.widget());
  f.show();
  const ui::Picture picture = ui::formImage(f);
  // The lines fit the memo: a picture taken before the memo laid itself out shows
  // scroll bars.
  EXPECT_FALSE(edit->verticalScrollBar()->isVisible());
  EXPECT_FALSE(edit->horizontalScrollBar()->isVisible());
  EXPECT_EQ(picture.width(), 440);
  EXPECT_EQ(picture.height(), 465);
}

}  // namespace
