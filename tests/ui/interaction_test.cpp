// The interaction objects: the scripted one answers in turn across threads; the real one asks
// with a Qt message box on the GUI thread, whichever thread asks.

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ui/components.h"
#include "ui_test.h"

namespace {

using Kind = ui::ScriptedInteraction::Kind;
using UiInteraction = uitest::UiTest;

// Queued answers are used first, in the order they were queued. After that each box gets the first
// button of its set: IDOK for MB_OK and MB_OKCANCEL, IDYES for MB_YESNO.
TEST_F(UiInteraction, ScriptedInteractionAnswersInTurnThenByDefault) {
  auto& app = uitest::app();
  script().queueAnswer(ui::IDNO);
  script().queueAnswer(ui::IDCANCEL);
  EXPECT_EQ(app.messageBox("first", "A", ui::MB_YESNO), ui::IDNO);
  EXPECT_EQ(app.messageBox("second", "B", ui::MB_OKCANCEL), ui::IDCANCEL);
  EXPECT_EQ(app.messageBox("third", "C", ui::MB_OK), ui::IDOK);
  EXPECT_EQ(app.messageBox("fourth", "D", ui::MB_YESNO | ui::MB_ICONQUESTION), ui::IDYES);
  EXPECT_EQ(app.messageBox("fifth", "E", ui::MB_OKCANCEL | ui::MB_ICONWARNING), ui::IDOK);
  auto calls = script().calls();
  // Every call is recorded, both those answered from the queue and those answered by default.
  ASSERT_EQ(calls.size(), 5u);
  EXPECT_EQ(calls[3].text, "fourth");
  EXPECT_EQ(calls[3].caption, "D");
  EXPECT_EQ(calls[3].flags, ui::MB_YESNO | ui::MB_ICONQUESTION);

  std::string value = "unchanged";
  script().queueInput("typed");
  // A queued input marked false answers as cancelled and leaves the value alone.
  script().queueInput("ignored", false);
  EXPECT_TRUE(script().inputQuery("Q", "prompt", value));
  EXPECT_EQ(value, "typed");
  EXPECT_FALSE(script().inputQuery("Q", "prompt", value));
  // With no input queued the query counts as cancelled, so value still holds "typed".
  EXPECT_FALSE(script().inputQuery("Q", "prompt", value));  // nothing queued: cancelled
  EXPECT_EQ(value, "typed");
}

TEST_F(UiInteraction, ScriptedInteractionHandsEachAnswerToOneCallerAcrossThreads) {
  constexpr int kThreads = 8, kEach = 50;
  // 400 distinct answers, 1000 to 1399, one for each call the threads will make.
  for (int i = 0; i < kThreads * kEach; ++i) script().queueAnswer(1000 + i);
  std::vector<std::vector<int>> answers(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) answers[t].push_back(uitest::app().messageBox("q", "t", ui::MB_YESNO));
    });
  for (auto& thread : threads) thread.join();
  std::set<int> distinct;
  for (const auto& list : answers) distinct.insert(list.begin(), list.end());
  // 400 distinct values across 400 calls means no queued answer was handed out twice.
  EXPECT_EQ(distinct.size(), static_cast<size_t>(kThreads * kEach));
  EXPECT_EQ(*distinct.begin(), 1000);
  EXPECT_EQ(script().calls().size(), static_cast<size_t>(kThreads * kEach));
  // The queue is empty now, so the next yes/no box gets its default IDYES.
  EXPECT_EQ(uitest::app().messageBox("q", "t", ui::MB_YESNO), ui::IDYES);
}

// One box to show: the flags passed in, the button the person presses, the buttons and icon the
// box must show, and the answer expected back.
struct BoxCase {
  const char* name;
  unsigned flags;
  QMessageBox::StandardButton press;
  QMessageBox::StandardButtons buttons;
  QMessageBox::Icon icon;
  int answer;
};

const BoxCase kBoxCases[] = {
    {"yes/no question, no", ui::MB_YESNO | ui::MB_ICONQUESTION, QMessageBox::No, QMessageBox::Yes | QMessageBox::No,
     QMessageBox::Question, ui::IDNO},
    {"yes/no question, yes", ui::MB_YESNO | ui::MB_ICONQUESTION, QMessageBox::Yes,
     QMessageBox::Yes | QMessageBox::No, QMessageBox::Question, ui::IDYES},
    {"ok/cancel warning, cancel", ui::MB_OKCANCEL | ui::MB_ICONWARNING, QMessageBox::Cancel,
     QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Warning, ui::IDCANCEL},
    {"error, ok", ui::MB_OK | ui::MB_ICONERROR | ui::MB_SYSTEMMODAL, QMessageBox::Ok, QMessageBox::Ok,
     QMessageBox::Critical, ui::IDOK},
    {"information, ok", ui::MB_ICONINFORMATION, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Information, ui::IDOK},
};

TEST_F(UiInteraction, TheDesktopMessageBoxAsksOnTheGuiThreadWhicheverThreadAsks) {
  ui::DesktopInteraction desktop;
  // Each case runs twice: asked on the GUI thread and asked from a worker thread.
  for (bool fromWorker : {false, true}) {
    for (const BoxCase& c : kBoxCases) {
      SCOPED_TRACE(std::string(c.name) + (fromWorker ? " from a worker thread" : " on the GUI thread"));
      // The person: answers the box once it shows, noting what it showed.
      bool shown = false, onGui = false;
      std::string title, text;
      QMessageBox::StandardButtons buttons;
      QMessageBox::Icon icon = QMessageBox::NoIcon;
      ui::Timer person;
      person.setInterval(5);
      // The timer runs on the GUI thread every 5 ms. It answers the first message box it finds and
      // records what that box showed; shown keeps it from pressing twice.
      person.onTimer = [&](ui::Component*) {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || shown) return;
        shown = true;
        onGui = uitest::app().onGuiThread();
        title = box->windowTitle().toStdString();
        text = box->text().toStdString();
        buttons = box->standardButtons();
        icon = box->icon();
        box->button(c.press)->click();
      };
      // Written by the worker and read on the GUI thread, hence atomic; -1 stands for no answer
      // yet.
      std::atomic<int> answer{-1};
      if (fromWorker) {
        std::thread worker([&] { answer = desktop.messageBox("Really?", "Caption", c.flags); });
        // The GUI thread must go on handling events here, so the box can show and the timer can
        // press its button while the worker waits.
        EXPECT_TRUE(uitest::waitUntil([&] { return answer != -1; }));
        worker.join();
      } else {
        // On the GUI thread the call blocks in the box's own loop, and the timer fires inside that
        // loop.
        answer = desktop.messageBox("Really?", "Caption", c.flags);
      }
      EXPECT_EQ(answer, c.answer);
      // onGui proves the box was shown on the GUI thread, even when a worker thread asked.
      EXPECT_TRUE(shown && onGui);
      EXPECT_EQ(title, "Caption");
      EXPECT_EQ(text, "Really?");
      EXPECT_EQ(buttons, c.buttons);
      EXPECT_EQ(icon, c.icon);
    }
  }
}

}  // namespace
