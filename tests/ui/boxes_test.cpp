// Boxes, the input query and the print dialog as the person meets them: above the window that
// raised them, in the program's language, and holding what waits for them.

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/components.h"
#include "ui/form.h"
#include "ui/printer.h"
#include "ui_test.h"

namespace {

using UiBoxes = uitest::UiTest;

const ui::BoxTexts kGerman{"OK", "Abbrechen", "Ja", "Nein", "Drucken"};

// The captions of a dialog's push buttons, in the order Qt keeps them.
std::vector<std::string> buttonCaptions(QWidget* dialog) {
  std::vector<std::string> captions;
  for (QDialogButtonBox* box : dialog->findChildren<QDialogButtonBox*>())
    for (QAbstractButton* button : box->buttons()) captions.push_back(button->text().remove('&').toStdString());
  std::sort(captions.begin(), captions.end());
  return captions;
}

// What the person saw of the dialog that was open: the window it belonged to, whether it stays
// on top, its buttons. Closes it with its last button (the rejecting one for a query).
struct Seen {
  bool shown = false;
  QWidget* owner = nullptr;
  bool staysOnTop = false;
  std::vector<std::string> buttons;
};

// The person: waits for a modal dialog other than the program's windows, looks, answers.
class Person {
 public:
  explicit Person(std::function<void(QWidget*)> answer) : answer_(std::move(answer)) {
    timer_.setInterval(5);
    timer_.onTimer = [this](ui::Component*) {
      QWidget* dialog = QApplication::activeModalWidget();
      if (!dialog || seen.shown || !dialog->inherits("QDialog")) return;
      seen.shown = true;
      seen.owner = dialog->parentWidget();
      seen.staysOnTop = dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
      seen.buttons = buttonCaptions(dialog);
      answer_(dialog);
    };
  }
  Seen seen;

 private:
  ui::Timer timer_;
  std::function<void(QWidget*)> answer_;
};

class Window : public ui::Form {
 public:
  explicit Window(ui::FormStyle style) {
    setBounds(100, 100, 300, 200);
    setFormStyle(style);
  }
};

void reject(QWidget* dialog) { static_cast<QDialog*>(dialog)->reject(); }

// The real dialogs with German buttons, over a main window and a dialog that stays on top.
class UiDesktopBoxes : public UiBoxes {
 protected:
  void SetUp() override {
    UiBoxes::SetUp();
    auto& app = uitest::app();
    app.setInteraction(app.desktopInteraction());
    app.setBoxTexts([] { return kGerman; });
    app.createForm(main, ui::FormStyle::Normal);
    app.createForm(dialog, ui::FormStyle::StayOnTop);
    main->show();
  }
  void TearDown() override {
    uitest::app().setBoxTexts(nullptr);
    UiBoxes::TearDown();
  }
  Window* main = nullptr;
  Window* dialog = nullptr;
};

TEST_F(UiDesktopBoxes, ABoxBelongsToTheActiveWindowOpensAboveItAndSpeaksTheProgramsLanguage) {
  auto& app = uitest::app();
  struct Case {
    const char* name;
    Window* active;
    unsigned flags;
    bool staysOnTop;
    std::vector<std::string> buttons;
  };
  const Case cases[] = {
      // A window that stays on top takes its boxes along, whatever the box.
      {"question of a dialog that stays on top", dialog, ui::MB_YESNO | ui::MB_ICONWARNING, true, {"Ja", "Nein"}},
      // A system-modal box stays on top as the platform's does.
      {"system-modal error of the main window", main, ui::MB_OK | ui::MB_ICONERROR | ui::MB_SYSTEMMODAL, true, {"OK"}},
      {"warning of the main window", main, ui::MB_OKCANCEL | ui::MB_ICONWARNING, false, {"Abbrechen", "OK"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.active == dialog) dialog->show(); else dialog->hide();
    c.active->activate();
    ASSERT_EQ(app.boxOwner(), c.active);
    Person person([](QWidget* box) { static_cast<QMessageBox*>(box)->buttons().back()->click(); });
    app.messageBox("Firmware wirklich installieren?", "Firmware", c.flags);
    ASSERT_TRUE(person.seen.shown);
    EXPECT_EQ(person.seen.owner, c.active->widget());
    EXPECT_EQ(person.seen.staysOnTop, c.staysOnTop);
    EXPECT_EQ(person.seen.buttons, c.buttons);
  }
}

TEST_F(UiDesktopBoxes, TheInputQueryAndThePrintDialogBelongToTheActiveWindowAndSpeakItsLanguage) {
  auto& app = uitest::app();
  dialog->show();
  {
    Person person([](QWidget* query) {
      static_cast<QInputDialog*>(query)->setTextValue("typed");
      static_cast<QDialog*>(query)->accept();
    });
    std::string value;
    EXPECT_TRUE(app.inputQuery("Tampora10", "CMD", value));
    EXPECT_EQ(value, "typed");
    ASSERT_TRUE(person.seen.shown);
    EXPECT_EQ(person.seen.owner, dialog->widget());
    EXPECT_TRUE(person.seen.staysOnTop);
    EXPECT_EQ(person.seen.buttons, (std::vector<std::string>{"Abbrechen", "OK"}));
  }
  {
    Person person(reject);
    ui::Printer printer;  // the system's printer: the dialog asks
    EXPECT_FALSE(app.printDialog(printer));
    ASSERT_TRUE(person.seen.shown);
    EXPECT_EQ(person.seen.owner, dialog->widget());
    EXPECT_TRUE(person.seen.staysOnTop);
    for (const char* english : {"Print", "Cancel"})
      EXPECT_EQ(std::count(person.seen.buttons.begin(), person.seen.buttons.end(), english), 0) << english;
    EXPECT_EQ(std::count(person.seen.buttons.begin(), person.seen.buttons.end(), "Drucken"), 1);
  }
}

// The real interaction takes the window and the texts it is handed at each box, whatever the
// application's active window and language are.
TEST_F(UiDesktopBoxes, TheDesktopInteractionTakesTheOwnerAndTextsItIsHandedAtEachBox) {
  auto& app = uitest::app();
  dialog->show();
  main->activate();
  ASSERT_EQ(app.boxOwner(), main);
  ui::BoxSetting setting;
  auto interaction = std::make_unique<ui::DesktopInteraction>([&] { return setting; });
  ui::Interaction& desktop = *interaction;
  app.setInteraction(std::move(interaction));
  const struct {
    const char* name;
    Window* owner;
    ui::BoxTexts texts;
    std::vector<std::string> buttons;
  } cases[] = {
      {"a dialog that stays on top, English", dialog, {"OK", "Cancel", "Yes", "No", "Print"}, {"Cancel", "OK"}},
      {"no window, French", nullptr, {"D'accord", "Annuler", "Oui", "Non", "Imprimer"}, {"Annuler", "D'accord"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    setting = {c.owner, c.texts};
    Person person(reject);
    desktop.messageBox("Firmware wirklich installieren?", "Firmware", ui::MB_OKCANCEL | ui::MB_ICONWARNING);
    ASSERT_TRUE(person.seen.shown);
    EXPECT_EQ(person.seen.owner, c.owner ? c.owner->widget() : nullptr);
    EXPECT_EQ(person.seen.staysOnTop, c.owner == dialog);
    EXPECT_EQ(person.seen.buttons, c.buttons);
  }
}

TEST_F(UiBoxes, WithoutAShownWindowABoxHasNoOwner) {
  auto& app = uitest::app();
  Window* main = nullptr;
  app.createForm(main, ui::FormStyle::Normal);
  EXPECT_EQ(app.boxOwner(), nullptr);
  main->show();
  EXPECT_EQ(app.boxOwner(), main);
  main->hide();
  EXPECT_EQ(app.boxOwner(), nullptr);
}

// Whatever waits behind a box (a timer's tick of the program) sees it open, scripted or not.
TEST_F(UiBoxes, ABoxTheInputQueryAndThePrintDialogAreOpenUntilAnswered) {
  auto& app = uitest::app();
  std::vector<bool> openWhileAsked;
  script().setWhileOpen([&](const ui::ScriptedInteraction::Call&) { openWhileAsked.push_back(app.boxOpen()); });
  EXPECT_FALSE(app.boxOpen());
  app.messageBox("Das Gerät wird neu gestartet.", "Stepper", ui::MB_OK | ui::MB_ICONINFORMATION | ui::MB_SYSTEMMODAL);
  std::string value;
  app.inputQuery("Tampora10", "CMD", value);
  ui::Printer printer;
  printer.setPdfFile(testing::TempDir() + "boxes.pdf");
  app.printDialog(printer);
  EXPECT_EQ(openWhileAsked, (std::vector<bool>{true, true, true}));
  EXPECT_FALSE(app.boxOpen());
}

}  // namespace
