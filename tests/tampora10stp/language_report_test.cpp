// Tampora10stp's language switch over every fixed text of its main window, and its report with
// the optional display, signal-light and stop-output pages, printed to PDF and read back with
// poppler.
#include <initializer_list>
#include <vector>

#include "dialogs/form_enable_ausgang_einstellungen.h"
#include "dialogs/form_info.h"
#include "dialogs/form_oled.h"
#include "dialogs/form_service_sprache.h"
#include "dialogs/form_signalleuchte_einstellungen.h"
#include "printing/pdf_reader.h"
#include "ui/printer.h"
#include "windows_fixture.h"

namespace {

using tampora10stp::TForm_Main;

// Each entry reaches its control through a plain function of the window, keeps the member's name
// for failure messages, and holds the caption expected in German and in English; several entries
// have the same text in both, so for them the test checks that the switch leaves that text as it
// is.
struct FixedText {
  ui::Control& (*control)(TForm_Main&);
  const char* name;
  const char* german;
  const char* english;
};

// The lambda captures nothing, so it converts to the function pointer in FixedText; #member turns
// the member name into the entry's name string.
#define TEXT(member, german, english) \
  { [](TForm_Main& window) -> ui::Control& { return window.member; }, #member, german, english }
// expectLanguage walks every entry, so a fixed text of the main window that the switch should
// recaption belongs here.
const FixedText kFixedTexts[] = {
    TEXT(SpeedButton_Drucker, "Printer", "Printer"),
    TEXT(GroupBox_GeraetTyp, "Gerät", "Device"),
    TEXT(Label_GeraetTyp, "Typ:", "Type:"),
    TEXT(Label_Stempelung, "Stempelung:", "Stamping:"),
    TEXT(Label_Band, "Band:", "Belt:"),
    TEXT(GroupBox_Start, "Start", "Start"),
    TEXT(Label_Start, "Modus:", "Mode:"),
    TEXT(Label_Shift, "Verschieben:", "Shift:"),
    TEXT(Label_Unterdrueckung, "Unterdrückung:", "Suppression:"),
    TEXT(Label_UnterdrueckungShift, "Verschieben:", "Shift:"),
    TEXT(GroupBox_Zaehler, "Druckzähler", "Print Counter"),
    TEXT(Label_ZaehlerStep, "Inkrement:", "Increment:"),
    TEXT(Label_ZaehlerStand, "Total:", "Total:"),
    TEXT(Label_ZaehlerUser, "Benutzer:", "User:"),
    TEXT(SpeedButton_Steuerung, "Steuerung", "Controller"),
    TEXT(GroupBox_Steuerung, "Device", "Device"),
    TEXT(Label_Device, "Typ:", "Type:"),
    TEXT(Label_Firmware, "Firmware:", "Firmware:"),
    TEXT(GroupBox_Eingaenge, "Eingänge/Ausgänge", "Inputs/Outputs"),
    TEXT(Label_InEncoder, "Encoder (A, B)", "Encoder (A, B)"),
    TEXT(Label_InUnterdrueckung, "Unterdrückung", "Suppression"),
    TEXT(Label_InStart, "Start", "Start"),
    TEXT(Label_OutEnable, "Stopp", "Stop"),
    TEXT(Label_MmiButton, "Taste", "Button"),
    TEXT(Label_OutSignal, "Signal (R, G)", "Signal (R, G)"),
    TEXT(SpeedButton_Optionen, "Optionen", "Options"),
    TEXT(GroupBox_OLED, "Display", "Display"),
    TEXT(Label_OLED, "Einstellungen:", "Settings:"),
    TEXT(GroupBox_Signalleuchte, "Signal", "Signal"),
    TEXT(Label_SignalleuchteEinstellungen, "Einstellungen:", "Settings:"),
    TEXT(GroupBox_EnableAusgang, "Stopp Ausgang", "Stop Output"),
    TEXT(Label_EnableAusgangEinstellungen, "Einstellungen:", "Settings:"),
    TEXT(GroupBox_Netzwerk, "Netzwerk", "Network"),
    TEXT(Label_NetzwerkWiFi, "WiFi:", "WiFi:"),
    TEXT(SpeedButton_PC, "PC", "PC"),
    TEXT(GroupBox_Version, "Tampora10", "Tampora10"),
    TEXT(Label_Version, "Version:", "Version:"),
    TEXT(Label_Sprache, "Sprache:", "Language:"),
    TEXT(Panel_Sprache, " Deutsch", " English"),
    TEXT(Label_Kommunikation, "Kommunikation:", "Communication:"),
    TEXT(GroupBox_Hilfe, "Hilfe", "Help"),
    TEXT(SpeedButton_Shortcuts, "Tastenkürzel", "Shortcuts"),
    TEXT(SpeedButton_Benutzerhandbuch, "Benutzerhandbuch", "User Guide"),
    TEXT(SpeedButton_TeamViewer, "TeamViewer", "TeamViewer"),
    TEXT(SpeedButton_Email, "E-Mail", "E-mail"),
    TEXT(SpeedButton_Update, "Update", "Update"),
    TEXT(SpeedButton_TreiberUSB, "USB Treiber", "USB Driver"),
};
#undef TEXT

// Main-window tests for the language switch and the report, with a scratch folder that receives
// the printed PDF files.
class LanguageAndReport : public StepperWindows {
 protected:
  // Clears the PDF target and any modal hook a test left behind before the base fixture tears the
  // windows down.
  void TearDown() override {
    ui::printer().setPdfFile("");
    ui::Application::instance().setModalHook(nullptr);
    StepperWindows::TearDown();
  }

  // German true compares each caption with the German text, false with the English; a mismatch
  // names the member.
  void expectLanguage(bool german) {
    for (const FixedText& text : kFixedTexts)
      EXPECT_EQ(text.control(main()).caption(), german ? text.german : text.english) << text.name;
  }

  // Jobs go to <scratch>/out-<n>.pdf from here on, as TAMPORA_PRINT_FILE has them.
  void usePdf(int dpi) {
    // firstJob_ is the number the next job will take. With 3 jobs already begun, firstJob_ is 4,
    // jobsSince() stays 0 until the next job, and job(1) names out-4.pdf.
    ui::printer().setPdfFile(scratch_.path() + "out.pdf", dpi);
    firstJob_ = ui::printer().jobsBegun() + 1;
  }
  std::string job(int n) const { return scratch_.path() + "out-" + std::to_string(firstJob_ + n - 1) + ".pdf"; }
  int jobsSince() const { return ui::printer().jobsBegun() - firstJob_ + 1; }
  // The enabled state of these three buttons is what decides which optional windows the report
  // takes, as the report test below checks.
  void enableOptional(bool display, bool signal, bool stop) {
    main().SpeedButton_OLED.setEnabled(display);
    main().SpeedButton_SignalleuchteEinstellungen.setEnabled(signal);
    main().SpeedButton_EnableAusgangEinstellungen.setEnabled(stop);
  }

  testsupport::TempFolder scratch_;
  int firstJob_ = 1;
};

// Sets a value panel to a German word first, so the check can show that the switch does not touch
// value panels.
TEST_F(LanguageAndReport, SetLanguageRecaptionsEveryFixedTextBothWays) {
  // What the language switch never touches: the fixed names, the caption, the value panels.
  main().Panel_Start.setCaption(" Steigend");
  // Controls whose captions must stay the same in both languages: fixed names, the window caption
  // and a value panel.
  const std::pair<const ui::Control*, std::string> untouched[] = {
      {&main().Label_Display, "Display"},
      {&main().Label_ESP, "Touch Display"},
      {&main(), "Tampora10 - Veltrax AG"},
      {&main().Panel_Start, " Steigend"},
  };
  // Going 1, 0, 1 checks the switch to German and back to English, not just one direction.
  for (uint8_t language : {1, 0, 1}) {
    SCOPED_TRACE(int(language));
    main().language = language;
    main().setLanguage(nullptr);
    expectLanguage(language == 0);
    for (const auto& [control, caption] : untouched) EXPECT_EQ(control->caption(), caption);
  }
  // Any value but 0 is English.
  main().language = 0;
  main().setLanguage(nullptr);
  // The language is put to German first, so that 7 must actively switch the texts to English
  // rather than leave them as they were.
  main().language = 7;
  main().setLanguage(nullptr);
  expectLanguage(false);
}

TEST_F(LanguageAndReport, TheLanguageWindowSwitchesAtOnceAndStoresTheChoice) {
  const std::string settingsFile = main().folderConfig + "Tampora10.ini";
  for (bool english : {true, false}) {
    SCOPED_TRACE(english ? "to English" : "to German");
    // The hook acts only on the language window; any other modal form that opens is passed through
    // untouched.
    ui::Application::instance().setModalHook([&](ui::Form& shown) {
      auto& dialog = *dialogs::FormServiceSprache;
      if (&shown != &dialog) return;
      if (english)
        dialog.SpeedButton_EnglishClick(nullptr);
      else
        dialog.SpeedButton_DeutschClick(nullptr);
      dialog.SpeedButton_OKClick(nullptr);
    });
    main().SpeedButton_Sprache.click();
    expectLanguage(!english);
    EXPECT_EQ(main().language, english ? 1 : 0);
    const std::string stored = testsupport::readFile(settingsFile);
    // The stored settings file is four bytes long, and its first byte holds the language: 0
    // German, 1 English.
    ASSERT_EQ(stored.size(), 4u);
    EXPECT_EQ(stored[0], english ? 1 : 0);
  }
}

// Each case lists the windows the report pictures, in order: three main-window pages, the enabled
// optional windows, the PC page, then the info window.
TEST_F(LanguageAndReport, TheReportTakesTheOptionalWindowsWhoseButtonsAreEnabled) {
  struct Case {
    bool display, signal, stop;
    std::vector<ui::Form*> windows;
  };
  ui::Form* const m = &main();
  const Case cases[] = {
      {false, false, false, {m, m, m, m, dialogs::Form_Info}},
      {false, true, true,
       {m, m, m, dialogs::FormSignalleuchteEinstellungen, dialogs::FormEnableAusgangEinstellungen, m,
        dialogs::Form_Info}},
      {true, true, true,
       {m, m, m, dialogs::FormOLED, dialogs::FormSignalleuchteEinstellungen, dialogs::FormEnableAusgangEinstellungen,
        m, dialogs::Form_Info}},
      {true, false, false, {m, m, m, dialogs::FormOLED, m, dialogs::Form_Info}},
  };
  main().show();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.display) + std::to_string(c.signal) + std::to_string(c.stop));
    enableOptional(c.display, c.signal, c.stop);
    const std::vector<printing::ReportPage> pages = main().reportPages();
    std::vector<ui::Form*> windows;
    for (const printing::ReportPage& page : pages) windows.push_back(page.window);
    EXPECT_EQ(windows, c.windows);
    // The main window's pages are printer, controller, options and (after the optional ones) PC.
    std::vector<int> shown;
    for (const printing::ReportPage& page : pages)
      if (page.window == m) {
        // prepare brings the main window to its page, so the active index after each call shows
        // which page that report page pictures; the expected order is 0, 1, 2, 3.
        page.prepare();
        shown.push_back(main().PageControl_Main.activePageIndex());
      }
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3}));
  }
}

TEST_F(LanguageAndReport, CtrlQPrintsTheVariantsReportToPdf) {
  main().show();
  usePdf(100);
  struct Case {
    bool display, signal, stop;
    int pages;
  };
  // Display locked with the other two enabled: 7; nothing answering: 5; all three: 8.
  for (const Case c : {Case{false, true, true, 7}, Case{false, false, false, 5}, Case{true, true, true, 8}}) {
    SCOPED_TRACE(c.pages);
    // Counts the jobs so far, so the check below can prove that Ctrl+Q began exactly one job.
    const int before = jobsSince();
    // The options page (index 2) is shown before printing, so the check after the job proves that
    // the report returns to it.
    main().SpeedButton_OptionenClick(nullptr);
    enableOptional(c.display, c.signal, c.stop);
    main().dispatchKeyDown('Q', ui::ssCtrl);
    ASSERT_EQ(jobsSince(), before + 1);
    // job(jobsSince()) names the newest job, the PDF this Ctrl+Q wrote.
    const printtest::PdfInfo info = printtest::pdfInfo(job(jobsSince()));
    EXPECT_EQ(info.pages, c.pages);
    EXPECT_EQ(info.title, "Tampora10_Printer");
    // Back on the page shown before.
    EXPECT_EQ(main().PageControl_Main.activePageIndex(), 2);
  }

  // The display window's page (the fourth of the last report) pictures the variant's dialog:
  // its value panels are navy.
  const printtest::Raster page = printtest::renderPage(job(jobsSince()), 4, 50, scratch_.path());
  ASSERT_GT(page.width, 0);
  int navy = 0;
  // Counts pixels that page.near reports as close to navy within a tolerance of 30; on the
  // eight-page report the fourth page is the display window's picture.
  for (int y = 0; y < page.height; ++y)
    for (int x = 0; x < page.width; ++x) navy += page.near(x, y, 0x000080, 30);
  // More than 50 such pixels are taken as proof that the navy value panels were drawn.
  EXPECT_GT(navy, 50);
}

}  // namespace
