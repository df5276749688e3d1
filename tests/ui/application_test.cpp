// The application object: creating and destroying the program's windows, the active window,
// calls onto the GUI thread, and every handler's exception shown through the interaction object.

#include <QApplication>
#include <QTabBar>
#include <QTest>
#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "ui/components.h"
#include "ui/form.h"
#include "ui_test.h"

namespace {

using Kind = ui::ScriptedInteraction::Kind;

// Windows that note their construction and destruction.
std::vector<std::string> events;

// The form types are declared ahead of their global pointers so each constructor can compare its
// pointer with this; a true comparison shows that createForm stored the new object's address
// before the constructor body ran.
struct FirstForm;
struct SecondForm;
struct FailingForm;
FirstForm* firstForm = nullptr;
SecondForm* secondForm = nullptr;
FailingForm* failingForm = nullptr;

// Records its construction and destruction in events, so the test can check both the order of
// creation and the reverse order in which destroyForms tears the forms down.
struct FirstForm : ui::Form {
  FirstForm() {
    namedBeforeConstruction = firstForm == this;
    events.push_back("create first");
  }
  ~FirstForm() override { events.push_back("destroy first"); }
  bool namedBeforeConstruction = false;
};

struct SecondForm : ui::Form {
  SecondForm() {
    namedBeforeConstruction = secondForm == this;
    events.push_back("create second");
  }
  ~SecondForm() override { events.push_back("destroy second"); }
  bool namedBeforeConstruction = false;
};

// Logs whether its pointer was already set and then throws, so a test sees both that createForm
// names the form first and that it leaves the pointer null after the failure.
struct FailingForm : ui::Form {
  FailingForm() {
    events.push_back(failingForm == this ? "failing named" : "failing unnamed");
    throw std::runtime_error("no window today");
  }
};

// The event log and the form pointers are globals shared by every test here, so each test starts
// with them cleared.
class UiApplication : public uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    events.clear();
    firstForm = nullptr;
    secondForm = nullptr;
    failingForm = nullptr;
  }
};

// Expected trace: create first, create second, then the failing form is named and throws;
// destroyForms then destroys second before first, the reverse of creation, and clears the main
// form.
TEST_F(UiApplication, CreateFormNamesTheWindowDuringConstructionAndTheFirstIsTheMainWindow) {
  auto& app = uitest::app();
  ASSERT_EQ(app.mainForm(), nullptr);
  app.createForm(firstForm);
  app.createForm(secondForm);
  ASSERT_NE(firstForm, nullptr);
  EXPECT_TRUE(firstForm->namedBeforeConstruction);
  EXPECT_TRUE(secondForm->namedBeforeConstruction);
  EXPECT_EQ(app.mainForm(), firstForm);

  // A throwing constructor must reach the caller, reset failingForm to null and leave the main
  // form as it was.
  EXPECT_THROW(app.createForm(failingForm), std::runtime_error);
  EXPECT_EQ(failingForm, nullptr);
  EXPECT_EQ(app.mainForm(), firstForm);

  app.destroyForms();
  EXPECT_EQ(app.mainForm(), nullptr);
  EXPECT_EQ(events, (std::vector<std::string>{"create first", "create second", "failing named", "destroy second",
                                              "destroy first"}));
  // The next window created is the main window again.
  app.createForm(secondForm);
  EXPECT_EQ(app.mainForm(), secondForm);
}

// A failed first creation must not take the main-form place, so the next successful form still
// becomes the main window.
TEST_F(UiApplication, AFailedFirstWindowLeavesNoMainWindow) {
  EXPECT_THROW(uitest::app().createForm(failingForm), std::runtime_error);
  EXPECT_EQ(uitest::app().mainForm(), nullptr);
  uitest::app().createForm(firstForm);
  EXPECT_EQ(uitest::app().mainForm(), firstForm);
}

// The active form is the last one shown; hiding it falls back to the one shown before, and
// activating a window through the window system also moves it.
TEST_F(UiApplication, TheActiveFormFollowsShowingHidingAndThePersonsChoice) {
  ui::Form a, b;
  a.show();
  EXPECT_EQ(uitest::app().activeForm(), &a);
  b.show();
  EXPECT_EQ(uitest::app().activeForm(), &b);
  b.hide();
  EXPECT_EQ(uitest::app().activeForm(), &a);

  // The person brings the other window to the front.
  b.show();
  // Activation goes through the window system and arrives later, so the test waits for it instead
  // of checking at once.
  ASSERT_TRUE(uitest::waitUntil([&] { return QApplication::activeWindow() == b.widget(); }));
  a.widget()->activateWindow();
  ASSERT_TRUE(uitest::waitUntil([&] { return QApplication::activeWindow() == a.widget(); }));
  EXPECT_EQ(uitest::app().activeForm(), &a);
}

// Only the program's own show() and hide() may run onShow and onHide; a minimise and restore done
// by the window system must leave them silent.
TEST_F(UiApplication, MinimisingAndRestoringAWindowIsNoHideOrShowOfItsForm) {
  ui::Form form;
  std::vector<std::string> seen;
  form.onShow = [&](ui::Component*) { seen.push_back("show"); };
  form.onHide = [&](ui::Component*) { seen.push_back("hide"); };
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.widget()));
  EXPECT_EQ(seen, (std::vector<std::string>{"show"}));

  // The person minimises the window and restores it from the task bar.
  form.widget()->showMinimized();
  ASSERT_TRUE(uitest::waitUntil([&] { return form.widget()->isMinimized(); }));
  form.widget()->showNormal();
  ASSERT_TRUE(uitest::waitUntil([&] { return !form.widget()->isMinimized() && form.widget()->isVisible(); }));
  // Lets any events still pending from the restore arrive before seen is checked.
  QApplication::processEvents();
  EXPECT_TRUE(form.visible());
  EXPECT_EQ(seen, (std::vector<std::string>{"show"}));

  // The program's own hide and show still are.
  form.hide();
  form.show();
  EXPECT_EQ(seen, (std::vector<std::string>{"show", "hide", "show"}));
}

// When passing goes out of scope, the application must drop it from its list of shown forms, or
// activeForm would point at a destroyed object.
TEST_F(UiApplication, ADestroyedWindowIsForgotten) {
  ui::Form kept;
  kept.show();
  {
    ui::Form passing;
    passing.show();
    EXPECT_EQ(uitest::app().activeForm(), &passing);
  }
  EXPECT_NE(uitest::app().activeForm(), nullptr);
  EXPECT_EQ(uitest::app().activeForm(), &kept);
  // Hiding the remaining window must not look at the destroyed one.
  kept.hide();
  EXPECT_EQ(uitest::app().activeForm(), nullptr);
}

// The worker blocks in runOnGuiThread until this thread, the GUI thread, runs the call. Waiting on
// done before join lets that call be served; a plain join first would leave it unserved. Called
// from the GUI thread itself, the function runs directly, so direct is already true on return.
TEST_F(UiApplication, RunOnGuiThreadRunsThereAndWaits) {
  std::atomic<bool> ranOnGui{false}, done{false};
  std::thread worker([&] {
    uitest::app().runOnGuiThread([&] { ranOnGui = uitest::app().onGuiThread(); });
    done = true;
  });
  EXPECT_TRUE(uitest::waitUntil([&] { return done.load(); }));
  worker.join();
  EXPECT_TRUE(ranOnGui);

  bool direct = false;
  uitest::app().runOnGuiThread([&] { direct = true; });
  EXPECT_TRUE(direct);
}

// An exception thrown on the GUI thread is carried back to the worker with its message, and on the
// GUI thread it simply propagates.
TEST_F(UiApplication, RunOnGuiThreadHandsAnExceptionBackToTheCaller) {
  std::atomic<bool> done{false};
  std::string caught;
  std::thread worker([&] {
    try {
      uitest::app().runOnGuiThread([] { throw std::runtime_error("from the GUI thread"); });
    } catch (const std::exception& e) {
      caught = e.what();
    }
    done = true;
  });
  EXPECT_TRUE(uitest::waitUntil([&] { return done.load(); }));
  worker.join();
  EXPECT_EQ(caught, "from the GUI thread");
  EXPECT_THROW(uitest::app().runOnGuiThread([] { throw std::runtime_error("here"); }), std::runtime_error);
}

// Every kind of handler, made to throw and then triggered the way the person or the system would.
class Handlers : public ui::Form {
 public:
  // Each control gets its own area inside the 400x300 form, so a click at a control's centre lands
  // on that control alone.
  Handlers() {
    setBounds(0, 0, 400, 300);
    panel.setBounds(0, 0, 100, 40);
    button.setBounds(0, 50, 60, 30);
    label.setBounds(0, 90, 60, 20);
    // Turns off auto-size so the label keeps the 60x20 area set above as its click target.
    label.setAutoSize(false);
    pages.setBounds(100, 0, 300, 300);
    first.setCaption("first");
    second.setCaption("second");
  }
  ui::Panel panel{this};
  ui::SpeedButton button{this};
  ui::Label label{this};
  ui::PageControl pages{this};
  ui::TabSheet first{&pages}, second{&pages};
};

// The one handler every case installs; its message is the text the box must show.
void fail(ui::Component*) { throw std::runtime_error("handler failed"); }

// One case: arm installs fail on one handler, and trigger provokes that handler the way a person
// or the system would.
struct HandlerCase {
  const char* name;
  void (*arm)(Handlers&);
  void (*trigger)(Handlers&);
};

const HandlerCase kHandlerCases[] = {
    {"panel click", [](Handlers& h) { h.panel.onClick = fail; },
     [](Handlers& h) { QTest::mouseClick(h.panel.widget(), Qt::LeftButton); }},
    {"panel mouse down", [](Handlers& h) { h.panel.onMouseDown = fail; },
     [](Handlers& h) { QTest::mousePress(h.panel.widget(), Qt::LeftButton); }},
    {"panel mouse up", [](Handlers& h) { h.panel.onMouseUp = fail; },
     [](Handlers& h) { QTest::mouseClick(h.panel.widget(), Qt::LeftButton); }},
    {"label click", [](Handlers& h) { h.label.onClick = fail; },
     [](Handlers& h) { QTest::mouseClick(h.label.widget(), Qt::LeftButton); }},
    {"speed button click", [](Handlers& h) { h.button.onClick = fail; },
     [](Handlers& h) { QTest::mouseClick(h.button.widget(), Qt::LeftButton); }},
    {"speed button mouse down", [](Handlers& h) { h.button.onMouseDown = fail; },
     [](Handlers& h) { QTest::mouseClick(h.button.widget(), Qt::LeftButton); }},
    {"speed button mouse up", [](Handlers& h) { h.button.onMouseUp = fail; },
     [](Handlers& h) { QTest::mouseClick(h.button.widget(), Qt::LeftButton); }},
    {"click() from code", [](Handlers& h) { h.panel.onClick = fail; }, [](Handlers& h) { h.panel.click(); }},
    {"page change", [](Handlers& h) { h.pages.onChange = fail; },
     [](Handlers& h) {
       // The page control's tab bar is found among its child widgets, and a click on the centre of
       // tab 1 switches from the first sheet to the second, which runs onChange.
       auto* tabs = h.pages.widget()->findChild<QTabBar*>();
       QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
     }},
    {"form show", [](Handlers& h) { h.onShow = fail; },
     [](Handlers& h) {
       // h is already shown, so it is hidden first to make the following show real.
       h.hide();
       h.show();
     }},
    {"form hide", [](Handlers& h) { h.onHide = fail; }, [](Handlers& h) { h.hide(); }},
    {"form activate", [](Handlers& h) { h.onActivate = fail; },
     [](Handlers& h) {
       // Another form takes the focus first, so the reactivation of h is a genuine activation that
       // runs onActivate.
       ui::Form other;
       other.show();
       ASSERT_TRUE(uitest::waitUntil([&] { return QApplication::activeWindow() == other.widget(); }));
       h.widget()->activateWindow();
       ASSERT_TRUE(uitest::waitUntil([&] { return QApplication::activeWindow() == h.widget(); }));
     }},
    {"form close", [](Handlers& h) { h.onClose = [](ui::Component* s, ui::CloseAction&) { fail(s); }; },
     [](Handlers& h) { h.widget()->close(); }},
};

// Each case builds a fresh form and a cleared script. The exception must not escape the trigger,
// and exactly one error box must appear with the handler's text and the program title.
TEST_F(UiApplication, AnExceptionFromAnyHandlerIsShownWithTheTitleAndTheProgramGoesOn) {
  for (const HandlerCase& c : kHandlerCases) {
    SCOPED_TRACE(c.name);
    script().clear();
    Handlers h;
    h.show();
    ASSERT_TRUE(uitest::waitUntil([&] { return QApplication::activeWindow() == h.widget(); }));
    c.arm(h);
    EXPECT_NO_THROW(c.trigger(h));
    auto boxes = script().callsOf(Kind::MessageBox);
    EXPECT_EQ(boxes.size(), 1u);
    // Skips the field checks when no box or several boxes appeared, so boxes[0] is never read from
    // an empty list.
    if (boxes.size() != 1) continue;
    EXPECT_EQ(boxes[0].text, "handler failed");
    EXPECT_EQ(boxes[0].caption, uitest::kTitle);
    EXPECT_EQ(boxes[0].flags, ui::MB_OK | ui::MB_ICONERROR);
  }
}

// A throwing onTimer shows a box for each tick, and the timer keeps running: the second box,
// reading tick 2, proves the timer fired again after the first exception.
TEST_F(UiApplication, AnExceptionFromATimerIsShownAndTheTimerGoesOn) {
  ui::Timer timer;
  timer.setInterval(5);
  int ticks = 0;
  timer.onTimer = [&](ui::Component*) {
    ++ticks;
    throw std::logic_error("tick " + std::to_string(ticks));
  };
  ASSERT_TRUE(uitest::waitUntil([&] { return ticks >= 2; }));
  // The timer is stopped before the boxes are read, so no further tick can add one while they are
  // checked.
  timer.setEnabled(false);
  auto boxes = script().callsOf(Kind::MessageBox);
  ASSERT_GE(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "tick 1");
  EXPECT_EQ(boxes[1].text, "tick 2");
  EXPECT_EQ(boxes[1].caption, uitest::kTitle);
  EXPECT_EQ(boxes[1].flags, 0x10u);
}

}  // namespace
