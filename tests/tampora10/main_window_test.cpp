/*
 * Tests the main window of a program that the fixture starts in a temporary folder. They cover the
 * data folders beside the start folder, the number format, and the four-byte settings file that
 * show reads and saveSettings writes. In that file, byte 0 is the language, byte 1 RS232+USB, byte
 * 2 Bluetooth and byte 3 LAN/WLAN, as the load and save cases trace. The tests also cover the page
 * buttons, the re-arming of the three polls when the page control is chosen or entered, and the
 * release of the instance lock on close. Form_Main and the two service dialogs are shared
 * singletons that each test reads and changes directly.
 */
#include "tampora10/form_main.h"

#include <QTabBar>
#include <QWidget>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>

#include "dialogs/form_service_kommunikation.h"
#include "dialogs/form_service_sprache.h"
#include "dialogs/form_shift.h"
#include "platform/format.h"
#include "settings/program_settings.h"
#include "support/child_process.h"
#include "tampora10/program.h"
#include "ui/application.h"
#include "windows_fixture.h"

namespace {

using tampora10::Form_Main;
using dialogs::FormServiceKommunikation;
using dialogs::FormServiceSprache;
namespace fs = std::filesystem;

TEST_F(MainWindow, DataFoldersLieBesideTheStartFolder) {
  // canonical resolves links in the temporary path so that it can match folderProgram, which ends
  // in a slash.
  const std::string start = fs::canonical(parent_.path() + "Tampora10").string() + "/";
  EXPECT_EQ(Form_Main->folderProgram, start);
  EXPECT_EQ(Form_Main->folderConfig, folder("CONFIG"));
  EXPECT_EQ(Form_Main->folderDriver, folder("DRIVER"));
  EXPECT_EQ(Form_Main->folderTeamViewer, folder("TEAMVIEWER"));
  EXPECT_EQ(Form_Main->folderHelp, folder("HELP"));
  EXPECT_EQ(Form_Main->folderTmp, folder("TMP"));
  EXPECT_EQ(Form_Main->folderHex, folder("HEX"));
  EXPECT_EQ(Form_Main->folderUpdate, folder("UPDATE"));
  EXPECT_EQ(Form_Main->folderBrowser, folder("BROWSER"));
  for (const char* name : {"CONFIG", "DRIVER", "TEAMVIEWER", "HELP", "TMP", "HEX", "UPDATE", "BROWSER"})
    EXPECT_TRUE(fs::is_directory(folder(name))) << name;
  // The working folder is the start folder again.
  EXPECT_EQ(fs::current_path().string() + "/", start);
  // Start-up alone must record no message box, program start or other scripted interaction.
  EXPECT_TRUE(interaction_->calls().empty());
}

TEST_F(MainWindow, NumberFormatUsesPointAndApostrophe) {
  EXPECT_EQ(platform::numberFormat().decimalSeparator, '.');
  EXPECT_EQ(platform::numberFormat().thousandSeparator, '\'');
  // The apostrophe is placed every three digits from the right: 1234567 becomes 1'234'567.
  EXPECT_EQ(platform::formatThousands(1234567), "1'234'567");
  EXPECT_EQ(platform::formatFixed(12.5, 2), "12.50");
}

TEST_F(MainWindow, FirstShowSelectsThePrinterPageAndKeepsDefaultsWithoutSettingsFile) {
  // Before the first show the page control stands on index 1; show moves it to the printer page 0.
  EXPECT_EQ(Form_Main->PageControl_Main.activePageIndex(), 1);
  Form_Main->show();
  EXPECT_EQ(Form_Main->PageControl_Main.activePageIndex(), 0);
  EXPECT_EQ(Form_Main->Panel_Drucker.color(), ui::clNavy);
  EXPECT_EQ(Form_Main->SpeedButton_Drucker.font().color, ui::clWhite);
  EXPECT_EQ(Form_Main->Panel_Steuerung.color(), ui::clSilver);
  EXPECT_EQ(Form_Main->language, 0);
  EXPECT_EQ(FormServiceKommunikation->searchRS232USB, 1);
  EXPECT_EQ(FormServiceKommunikation->searchBluetooth, 0);
  // Without a settings file the language window follows the German start, so that saving the
  // link kinds later does not store another language.
  EXPECT_EQ(FormServiceSprache->Panel_Deutsch.color(), ui::clSkyBlue);
  FormServiceKommunikation->searchBluetooth = 1;
  Form_Main->saveSettings();
  EXPECT_EQ(Form_Main->language, 0);
}

// One settings-file case: the raw bytes written before show, and the language, link kinds and two
// captions that show must derive from them.
struct LoadCase {
  const char* name;
  std::string bytes;
  uint8_t language;
  uint8_t rs232usb, bluetooth, network;
  // Lists the wanted link kinds after a space; the " " of the no-kind case shows an empty list
  // still keeps that space.
  const char* linkPanel;
  // Expected caption of SpeedButton_Steuerung, which follows the language: "Steuerung" for 0,
  // "Controller" otherwise.
  const char* printerButton;
};

TEST_F(MainWindow, ShowAppliesTheSettingsFile) {
  const LoadCase cases[] = {
      {"empty file", std::string(), 1, 1, 0, 0, " RS232 + USB", "Controller"},
      {"German, Bluetooth only", std::string("\x00\x00\x01\x00", 4), 0, 0, 1, 0, " Bluetooth", "Steuerung"},
      {"both kinds", std::string("\x01\x01\x01\x01", 4), 1, 1, 1, 1, " RS232 + USB, Bluetooth", "Controller"},
      {"no kind", std::string("\x00\x00\x00\x00", 4), 0, 0, 0, 0, " ", "Steuerung"},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.name);
    writeSettings(c.bytes);
    // Hiding first makes each show apply the file just written.
    Form_Main->hide();
    Form_Main->show();
    EXPECT_EQ(Form_Main->language, c.language);
    EXPECT_EQ(FormServiceKommunikation->searchRS232USB, c.rs232usb);
    EXPECT_EQ(FormServiceKommunikation->searchBluetooth, c.bluetooth);
    EXPECT_EQ(FormServiceKommunikation->searchLANWLAN, c.network);
    EXPECT_EQ(Form_Main->Panel_Kommunikation.caption(), c.linkPanel);
    EXPECT_EQ(Form_Main->SpeedButton_Steuerung.caption(), c.printerButton);
    // Only German (language 0) highlights the German panel sky blue.
    EXPECT_EQ(FormServiceSprache->Panel_Deutsch.color(), c.language == 0 ? ui::clSkyBlue : ui::clSilver);
  }
}

TEST_F(MainWindow, SaveWritesTheDialogsChoices) {
  FormServiceSprache->SpeedButton_DeutschClick(nullptr);
  FormServiceKommunikation->searchRS232USB = 0;
  FormServiceKommunikation->searchBluetooth = 1;
  // saveSettings takes the language chosen in the language window and stores the dialog's link
  // kinds: 0,0,1,0.
  Form_Main->saveSettings();
  EXPECT_EQ(Form_Main->language, 0);
  EXPECT_EQ(testsupport::readFile(folder("CONFIG") + "Tampora10.ini"), std::string("\x00\x00\x01\x00", 4));

  FormServiceSprache->SpeedButton_EnglishClick(nullptr);
  // Only byte 0 changes, to 1, once English is chosen.
  Form_Main->saveSettings();
  EXPECT_EQ(Form_Main->language, 1);
  EXPECT_EQ(testsupport::readFile(folder("CONFIG") + "Tampora10.ini"), std::string("\x01\x00\x01\x00", 4));
}

TEST_F(MainWindow, RestoringFromMinimisedKeepsThePageAndTheSettings) {
  writeSettings(std::string("\x00\x01\x00\x00", 4));
  Form_Main->show();
  Form_Main->SpeedButton_PC.click();
  ASSERT_EQ(Form_Main->PageControl_Main.activePageIndex(), 3);
  ASSERT_EQ(Form_Main->language, 0);
  // A settings file that changed meanwhile is not read again either.
  writeSettings(std::string("\x01\x01\x00\x00", 4));

  Form_Main->widget()->showMinimized();
  // Minimising and restoring go through the window system, so each state is waited for before
  // going on.
  ASSERT_TRUE(serveUntil([&] { return Form_Main->widget()->isMinimized(); }));
  Form_Main->widget()->showNormal();
  ASSERT_TRUE(serveUntil([&] { return !Form_Main->widget()->isMinimized(); }));
  ui::Application::instance().processMessages();
  EXPECT_EQ(Form_Main->PageControl_Main.activePageIndex(), 3);
  EXPECT_EQ(Form_Main->Panel_PC.color(), ui::clNavy);
  EXPECT_EQ(Form_Main->language, 0);
}

TEST_F(MainWindow, SettingsThatCannotBeWrittenKeepTheLanguage) {
  writeSettings(std::string("\x00\x01\x00\x00", 4));
  Form_Main->show();
  ASSERT_EQ(Form_Main->language, 0);
  // A folder in the file's place: nothing can be written there.
  const std::string file = folder("CONFIG") + "Tampora10.ini";
  fs::remove(file);
  fs::create_directory(file);
  FormServiceSprache->SpeedButton_EnglishClick(nullptr);
  // The write fails on the folder, and the language stays 0 although English was chosen; it is
  // taken over only with a successful write.
  Form_Main->saveSettings();
  EXPECT_EQ(Form_Main->language, 0);
  EXPECT_TRUE(fs::is_directory(file));
}

TEST_F(MainWindow, TextByLanguageFollowsTheMainWindow) {
  Form_Main->language = 0;
  EXPECT_EQ(Form_Main->textByLanguage("Drucker", "Printer"), "Drucker");
  Form_Main->language = 1;
  EXPECT_EQ(Form_Main->textByLanguage("Drucker", "Printer"), "Printer");
  // Every value other than 0, such as 7, gives the English text.
  Form_Main->language = 7;
  EXPECT_EQ(Form_Main->textByLanguage("Drucker", "Printer"), "Printer");
}

TEST_F(MainWindow, PageButtonsSelectTheirPage) {
  Form_Main->show();
  ui::SpeedButton* buttons[] = {&Form_Main->SpeedButton_Drucker, &Form_Main->SpeedButton_Steuerung,
                                &Form_Main->SpeedButton_Optionen, &Form_Main->SpeedButton_PC};
  ui::Panel* panels[] = {&Form_Main->Panel_Drucker, &Form_Main->Panel_Steuerung, &Form_Main->Panel_Optionen,
                         &Form_Main->Panel_PC};
  // Walking from page 3 down to 0 makes each click leave a different page than the one it selects.
  for (int page = 3; page >= 0; --page) {
    buttons[page]->click();
    EXPECT_EQ(Form_Main->PageControl_Main.activePageIndex(), page);
    for (int other = 0; other < 4; ++other) {
      EXPECT_EQ(panels[other]->color(), other == page ? ui::clNavy : ui::clSilver);
      // Only the chosen page's button is bold; all the others have no font style.
      EXPECT_EQ(buttons[other]->font().style, other == page ? unsigned(ui::fsBold) : 0u);
    }
  }
}

// The polls as the page control leaves them: whether they run, their intervals and steps, and
// a value panel of the printer page.
struct PollsState {
  // True only while all three timers run.
  bool running;
  unsigned printer, controller, options;
  // Sum of the three timer tags: 9 while held by holdPolls, 0 once the polls are re-armed.
  long steps;
  std::string startPanel;
  // The defaulted == lets EXPECT_EQ compare whole states, and << prints them when a check fails.
  bool operator==(const PollsState&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const PollsState& s) {
    return out << (s.running ? "running" : "stopped") << " at " << s.printer << "/" << s.controller << "/" << s.options
               << " ms, steps " << s.steps << ", start panel \"" << s.startPanel << "\"";
  }
};

PollsState pollsState() {
  const auto& m = *Form_Main;
  // Timer_Jorvex, Timer_Ducta and Timer_Optionen are the printer, controller and options polls in
  // that order.
  return {m.Timer_Jorvex.enabled() && m.Timer_Ducta.enabled() && m.Timer_Optionen.enabled(),
          m.Timer_Jorvex.interval(), m.Timer_Ducta.interval(), m.Timer_Optionen.interval(),
          m.Timer_Jorvex.tag() + m.Timer_Ducta.tag() + m.Timer_Optionen.tag(), m.Panel_Start.caption()};
}

// Stops the polls in the middle of their cycles, with a value shown, so that a re-arm shows.
void holdPolls() {
  for (ui::Timer* timer : {&Form_Main->Timer_Jorvex, &Form_Main->Timer_Ducta, &Form_Main->Timer_Optionen}) {
    timer->setEnabled(false);
    // Tag 3 on each timer makes the step sum 9, so a restart to step 0 shows up as a sum of 0.
    timer->setTag(3);
  }
  Form_Main->Panel_Start.setCaption(" Positive edge");
}

TEST_F(MainWindow, ChoosingOrEnteringThePageControlReArmsThePolls) {
  Form_Main->show();
  auto& pages = Form_Main->PageControl_Main;
  // The intervals as show leaves them: 100/500/500 ms. A re-arm from the page control sets
  // 200/500/100.
  const PollsState held{false, 100, 500, 500, 9, " Positive edge"};
  holdPolls();
  ASSERT_EQ(pollsState(), held);

  // A page chosen on the page control's own tabs (hidden in the window, shown here).
  for (ui::TabSheet* page : pages.pages()) page->setTabVisible(true);
  // The tab bar is Qt's own child of the page control widget; emitting its click signal stands for
  // a click on a tab.
  auto* tabs = pages.widget()->findChild<QTabBar*>();
  ASSERT_NE(tabs, nullptr);
  // Clicking tab 2 selects the options page, restarts all polls at step 0 and resets the start
  // panel to " ?".
  emit tabs->tabBarClicked(2);
  ASSERT_EQ(pages.activePageIndex(), 2);
  EXPECT_EQ(pollsState(), (PollsState{true, 200, 500, 100, 0, " ?"}));
  for (ui::TabSheet* page : pages.pages()) page->setTabVisible(false);

  // The focus moving onto the page control from elsewhere in the window.
  holdPolls();
  // The focus is first moved elsewhere so that the next move onto the page control counts as
  // entering it.
  Form_Main->Panel_Links.setFocus();
  ASSERT_TRUE(serveUntil([] { return Form_Main->Panel_Links.focused(); }));
  // Leaving the page control re-arms nothing; the intervals stay as the earlier re-arm set them.
  ASSERT_EQ(pollsState(), (PollsState{false, 200, 500, 100, 9, " Positive edge"}));
  pages.setFocus();
  ASSERT_TRUE(serveUntil([&] { return pages.focused(); }));
  EXPECT_EQ(pollsState(), (PollsState{true, 200, 500, 100, 0, " ?"}));

  // Moves inside the page control, and the focus coming back after a dialog, are no entry.
  holdPolls();
  Form_Main->TabSheet_Optionen.setFocus();
  ASSERT_TRUE(serveUntil([] { return Form_Main->TabSheet_Optionen.focused(); }));
  // The hook clicks Abbrechen so that showModal returns without a person acting.
  ui::Application::instance().setModalHook([](ui::Form&) { dialogs::FormShift->SpeedButton_Abbrechen.click(); });
  dialogs::FormShift->showModal();
  ui::Application::instance().setModalHook(nullptr);
  // The focus coming back to the options sheet after the dialog must not count as entering the
  // page control.
  ASSERT_TRUE(serveUntil([] { return Form_Main->TabSheet_Optionen.focused(); }));
  EXPECT_EQ(pollsState(), (PollsState{false, 200, 500, 100, 9, " Positive edge"}));
}

TEST_F(MainWindow, CloseReleasesTheInstanceLock) {
  Form_Main->show();
  Form_Main->close();
  closed_ = true;
  EXPECT_FALSE(Form_Main->visible());
  // Closing the main window also ends the application.
  EXPECT_TRUE(ui::Application::instance().terminated());
  bool taken = false;
  // taken stays false when no one holds the named lock any more, so the closed window has freed
  // it.
  platform::NamedMutexHandle again = platform::namedMutexCreate(shell::kInstanceMutexName, taken);
  EXPECT_FALSE(taken);
  platform::namedMutexClose(again);
}

class MainWindowWithoutConfigFolder : public MainWindow {
 protected:
  void SetUp() override {
    // A file where the CONFIG folder belongs: that folder cannot be created.
    testsupport::writeFile(parent_.path() + "CONFIG", "not a folder");
    startIn("Tampora10");
  }
};

TEST_F(MainWindowWithoutConfigFolder, FolderThatCannotBeCreatedFallsBackToTheStartFolder) {
  // Only the folder that fails falls back to the start folder; HEX and the others are still
  // created beside it.
  EXPECT_EQ(Form_Main->folderConfig, Form_Main->folderProgram);
  EXPECT_EQ(Form_Main->folderHex, folder("HEX"));
  // A one-byte file with byte 0 set to 0 is read from the start folder and gives German.
  testsupport::writeFile(Form_Main->folderProgram + "Tampora10.ini", std::string(1, '\0'));
  Form_Main->show();
  EXPECT_EQ(Form_Main->language, 0);
}

}  // namespace
