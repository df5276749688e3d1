// Ending the program from any state, as a termination signal (a log-out, a shutdown) does: the
// boxes that wait for a person close unanswered, the modal windows leave their loops, and
// nobody is asked any more (boxes, the input query).
#include <signal.h>

#include <QApplication>
#include <QMessageBox>

#include "support/termination_signals.h"

#include "ui/components.h"
#include "ui/form.h"
#include "ui_test.h"

namespace {

using uitest::app;

class UiEnding : public uitest::UiTest {};

TEST_F(UiEnding, OpenBoxesCloseAsTheirEscapeAndLaterOnesAnswerAtOnce) {
  struct Case {
    unsigned flags;
    int answer;
  };
  const Case cases[] = {{ui::MB_YESNO | ui::MB_ICONQUESTION, ui::IDNO},
                        {ui::MB_OKCANCEL | ui::MB_ICONWARNING, ui::IDCANCEL},
                        {ui::MB_OK | ui::MB_ICONINFORMATION, ui::IDOK}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    app().setInteraction(app().desktopInteraction());
    ui::Timer logOut;
    logOut.setInterval(5);
    bool ended = false;
    logOut.onTimer = [&](ui::Component*) {
      if (ended || !qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) return;
      ended = true;
      app().endProgram();
    };
    logOut.setEnabled(true);
    EXPECT_EQ(app().messageBox("Wirklich?", "Titel", c.flags), c.answer);
    logOut.setEnabled(false);
    EXPECT_TRUE(ended);
    EXPECT_TRUE(app().ending());
    EXPECT_TRUE(app().terminated());
    // Asked after the end began: answered at once, shown to nobody.
    EXPECT_EQ(app().messageBox("Noch einmal?", "Titel", c.flags), c.answer);
    std::string value = "unverändert";
    EXPECT_FALSE(app().inputQuery("Titel", "Code:", value));
    EXPECT_EQ(value, "unverändert");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    app().destroyForms();
    EXPECT_FALSE(app().ending());
  }
}

TEST_F(UiEnding, AModalWindowLeavesItsLoopAndTheMainWindowCloses) {
  ui::Form* main = nullptr;
  ui::Form* dialog = nullptr;
  app().createForm(main);
  app().createForm(dialog);
  bool mainClosed = false;
  main->onClose = [&](ui::Component*, ui::CloseAction&) { mainClosed = true; };
  main->show();
  app().setModalHook([](ui::Form&) { app().endProgram(); });
  EXPECT_EQ(dialog->showModal(), ui::mrCancel);
  EXPECT_TRUE(mainClosed);
  EXPECT_FALSE(main->visible());
  EXPECT_TRUE(app().terminated());
}

// A termination signal to the process, as a log-out sends it; the handler has run on return.
void logOut() { raise(SIGTERM); }

// Each signal is heard: after the program was ended and started over (tests, a program that
// ends more than once in one process), and with the listener armed anew.
TEST_F(UiEnding, EveryTerminationSignalEndsTheProgramAlsoAfterItStartedOver) {
  testsupport::HearingTerminationSignals hearing;
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE(round);
    if (round == 3) app().hearTerminationSignals();  // heard twice: still one listener
    ui::Form* main = nullptr;
    app().createForm(main);
    main->show();
    logOut();
    // Far more than it takes; a signal not heard leaves the program running for good.
    EXPECT_TRUE(uitest::waitUntil([] { return app().terminated(); }, 30000));
    EXPECT_FALSE(main->visible());
    app().destroyForms();
    EXPECT_FALSE(app().ending()) << "the end is over once the windows are gone";
  }
}

// Between the signal and its listener (a GUI thread busy in a handler) the end is already
// under way: nobody is asked any more.
TEST_F(UiEnding, APendingSignalAnswersBoxesBeforeTheListenerRan) {
  testsupport::HearingTerminationSignals hearing;
  ui::Form* main = nullptr;
  app().createForm(main);
  main->show();
  logOut();
  EXPECT_TRUE(app().ending());
  EXPECT_FALSE(app().terminated()) << "no message has been processed yet";
  EXPECT_EQ(app().messageBox("Wirklich?", "Titel", ui::MB_YESNO | ui::MB_ICONQUESTION), ui::IDNO);
  EXPECT_TRUE(script().calls().empty()) << "a box was shown";
  app().processMessages();
  EXPECT_TRUE(uitest::waitUntil([] { return app().terminated(); }, 30000));
}

// A program that heard the signals gives them back: they end the process as before.
TEST_F(UiEnding, SignalsNoLongerHeardEndTheProcessAgain) {
  for (int number : {SIGTERM, SIGINT}) {
    struct sigaction before {};
    sigaction(number, nullptr, &before);
    ASSERT_EQ(before.sa_handler, SIG_DFL) << number;
    {
      testsupport::HearingTerminationSignals hearing;
      struct sigaction heard {};
      sigaction(number, nullptr, &heard);
      EXPECT_NE(heard.sa_handler, SIG_DFL) << number;
    }
    struct sigaction after {};
    sigaction(number, nullptr, &after);
    EXPECT_EQ(after.sa_handler, SIG_DFL) << number;
  }
}

}  // namespace
