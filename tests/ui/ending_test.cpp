// Ending the program from any state, as a termination signal (a log-out, a shutdown) does: the
// boxes that wait for a person close unanswered, the modal windows leave their loops, and
// nobody is asked any more (boxes, the input query).
#include <QApplication>
#include <QMessageBox>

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

}  // namespace
