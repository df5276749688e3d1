// Tampora10stp's start-up and main window: its windows and folders, the settings file it shares
// with Tampora10, its pages and their reset on every page change.
#include <initializer_list>

#include "dialogs/form_enable_ausgang_einstellungen.h"
#include "dialogs/form_message.h"
#include "dialogs/form_schnellhilfe.h"
#include "dialogs/form_schrittgroesse.h"
#include "dialogs/form_service_kommunikation.h"
#include "dialogs/form_service_sprache.h"
#include "dialogs/form_shift.h"
#include "dialogs/form_signalleuchte_einstellungen.h"
#include "dialogs/form_start.h"
#include "dialogs/form_tdsp.h"
#include "dialogs/form_unterdrueckung.h"
#include "dialogs/form_unterdrueckung_shift.h"
#include "dialogs/form_zaehler.h"
#include "dialogs/form_zaehler_user.h"
#include "firmware/form_firmware_loader_avr.h"
#include "firmware/form_zip_unzip.h"
#include "mainwindow/page_layout.h"
#include "search/form_service_com_port.h"
#include "windows_fixture.h"

namespace {

using dialogs::FormServiceKommunikation;
using dialogs::FormServiceSprache;

using MainWindow = StepperWindows;

// Checks start-up: every global form pointer is set, the program window is the main form, every
// folder member equals its named folder and exists on disk, the instance mutex is held, no poll
// timer runs, and the caption is set.
TEST_F(MainWindow, StartCreatesEveryWindowTheFoldersAndTakesTheSharedLock) {
  // The forms have different types, so each is held as an untyped pointer to fit one array; only
  // whether it is non-null is checked.
  const void* windows[] = {tampora10stp::Form_Main,
                           dialogs::FormZaehlerUser,
                           dialogs::FormEnableAusgangEinstellungen,
                           search::FormServiceComPort,
                           dialogs::FormServiceKommunikation,
                           dialogs::FormShift,
                           firmware::Form_FirmwareLoaderAVR,
                           firmware::Form_ZipUnzip,
                           dialogs::FormMessage,
                           dialogs::FormSchnellhilfe,
                           dialogs::FormServiceSprache,
                           dialogs::FormSignalleuchteEinstellungen,
                           dialogs::FormTDSP,
                           dialogs::FormUnterdrueckungShift,
                           dialogs::FormSchrittgroesse,
                           dialogs::FormUnterdrueckung,
                           dialogs::FormZaehler,
                           dialogs::FormStart};
  for (const void* window : windows) EXPECT_NE(window, nullptr);
  EXPECT_EQ(shell::programWindow(), tampora10stp::Form_Main);

  // The program folder is the one folder("Tampora10") names; the subfolders below are matched
  // against folder(name) in the same way.
  EXPECT_EQ(main().folderProgram, folder("Tampora10"));
  // Each pair holds the address of a folder member and its name, so one loop checks both path and
  // existence, and the name is streamed on failure to tell which folder broke.
  const std::pair<const std::string*, const char*> folders[] = {
      {&main().folderConfig, "CONFIG"}, {&main().folderDriver, "DRIVER"}, {&main().folderTeamViewer, "TEAMVIEWER"},
      {&main().folderHelp, "HELP"},     {&main().folderTmp, "TMP"},       {&main().folderHex, "HEX"},
      {&main().folderUpdate, "UPDATE"}, {&main().folderBrowser, "BROWSER"}};
  for (const auto& [member, name] : folders) {
    EXPECT_EQ(*member, folder(name));
    EXPECT_TRUE(fs::is_directory(*member)) << name;
  }
  // The lock is Tampora10's too: neither program can start beside this one.
  bool taken = false;
  // A second create of the same name must come back with taken true, because start-up already
  // holds it. The handle is closed at once so that it does not outlive the test.
  auto second = platform::namedMutexCreate(shell::kInstanceMutexName, taken);
  EXPECT_TRUE(taken);
  platform::namedMutexClose(second);
  // Nothing is polled before the first show.
  for (const ui::Timer* timer : {&main().Timer_Jorvex, &main().Timer_Ducta, &main().Timer_Optionen})
    EXPECT_FALSE(timer->enabled());
  EXPECT_EQ(main().caption(), "Tampora10 - Veltrax AG");
}

// Each case writes a four-byte settings file, hides and shows the window so that it reads the file
// again, and checks what the file set. It then deletes the file and saves, so the rewritten bytes
// must match the written ones exactly.
TEST_F(MainWindow, ReadsTheSettingsFileOfTampora10AndWritesItBackTheSame) {
  struct Case {
    const char* name;
    std::string bytes;
    uint8_t language;
    const char* controllerButton;
    const char* networkGroup;
  };
  // Byte 0 comes back as language and byte 2 as searchBluetooth; the captions show 1 as English
  // and 0 as German. The other bytes are only checked to survive the round trip.
  const Case cases[] = {
      {"English, RS232 and USB", std::string("\x01\x01\x00\x00", 4), 1, "Controller", "Network"},
      {"German, Bluetooth only", std::string("\x00\x00\x01\x00", 4), 0, "Steuerung", "Netzwerk"},
      {"English, every kind", std::string("\x01\x01\x01\x01", 4), 1, "Controller", "Network"},
  };
  const std::string file = folder("CONFIG") + "Tampora10.ini";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::writeFile(file, c.bytes);
    // Hidden first so that the show that follows reads the file written just above.
    main().hide();
    main().show();
    EXPECT_EQ(main().language, c.language);
    EXPECT_EQ(main().SpeedButton_Steuerung.caption(), c.controllerButton);
    EXPECT_EQ(main().GroupBox_Netzwerk.caption(), c.networkGroup);
    EXPECT_EQ(FormServiceKommunikation->searchBluetooth, static_cast<uint8_t>(c.bytes[2]));
    // With the file gone, the comparison below sees only what saveSettings wrote, never a leftover
    // from the write above.
    fs::remove(file);
    main().saveSettings();
    EXPECT_EQ(testsupport::readFile(file), c.bytes);
  }
}

// saveSettings must store the language the last click chose, as byte 0 of a four-byte file,
// whatever colours the two panels are given after the click.
TEST_F(MainWindow, SavedLanguageIsTheChoiceWhateverColoursTheLanguageWindowShowsItIn) {
  const std::string file = folder("CONFIG") + "Tampora10.ini";
  struct Case {
    // A pointer to a member click handler, so one loop can press either button; it is called with
    // a null sender.
    void (dialogs::TFormServiceSprache::*choose)(ui::Component*);
    ui::TColor german, english;  // the panels' colours when the choice was made
    uint8_t byte;
  };
  const Case cases[] = {
      {&dialogs::TFormServiceSprache::SpeedButton_DeutschClick, ui::clSkyBlue, ui::clSilver, 0},
      {&dialogs::TFormServiceSprache::SpeedButton_EnglishClick, ui::clSilver, ui::clSkyBlue, 1},
      // This program's selection colours: the chosen one navy, the other sky blue.
      {&dialogs::TFormServiceSprache::SpeedButton_DeutschClick, ui::clNavy, ui::clSkyBlue, 0},
      {&dialogs::TFormServiceSprache::SpeedButton_EnglishClick, ui::clSkyBlue, ui::clNavy, 1},
  };
  for (const Case& c : cases) {
    (FormServiceSprache->*c.choose)(nullptr);
    // The colours are set after the click and override whatever it painted. A save that judged the
    // language by panel colour would fail at least one case: in the last two cases the chosen
    // panel is navy, not sky blue.
    FormServiceSprache->Panel_Deutsch.setColor(c.german);
    FormServiceSprache->Panel_English.setColor(c.english);
    main().saveSettings();
    EXPECT_EQ(main().language, c.byte);
    // ASSERT so that index 0 below is never read from a shorter file.
    ASSERT_EQ(testsupport::readFile(file).size(), 4u);
    EXPECT_EQ(testsupport::readFile(file)[0], static_cast<char>(c.byte));
  }
}

// Each of the four page buttons must reset every value panel to yellow with its no-value caption
// and disable the panel's button. It must also leave Device enabled, empty the counter-start
// caption without recolouring it, and enable all three timers at tag 0.
TEST_F(MainWindow, EveryPageChangeMarksEveryValuePanelUnreadAndDisablesItsButton) {
  auto& m = main();
  // The panel is held by reference; button is null where the panel has no button of its own.
  struct Value {
    ui::Panel& panel;
    const char* caption;
    ui::SpeedButton* button;
  };
  // Panels marked "kept" must keep their caption through a page change; only their colour has to
  // turn yellow.
  const Value values[] = {
      {m.Panel_GeraetTyp, " ?", nullptr},
      {m.Panel_Band, " ?", nullptr},
      {m.Panel_Stempelung, " ?", &m.SpeedButton_Stempelung},
      {m.Panel_Start, " ?", &m.SpeedButton_Start},
      {m.Panel_Shift, " ?", &m.SpeedButton_Shift},
      {m.Panel_Unterdrueckung, " ?", &m.SpeedButton_Unterdrueckung},
      {m.Panel_UnterdrueckungShift, " ?", &m.SpeedButton_UnterdrueckungShift},
      {m.Panel_ZaehlerStep, " ?", &m.SpeedButton_ZaehlerStep},
      {m.Panel_Zaehler, " ?", &m.SpeedButton_Zaehler},
      {m.Panel_ZaehlerUser, " ?", &m.SpeedButton_ZaehlerUser},
      {m.Panel_Device, " ?", nullptr},
      {m.Panel_Firmware, " ?", &m.SpeedButton_Firmware},
      {m.Panel_InEncoderA, "?", nullptr},
      {m.Panel_InEncoderB, "?", nullptr},
      {m.Panel_InUnterdrueckung, "?", nullptr},
      {m.Panel_InStart, "?", nullptr},
      {m.Panel_OutEnable, "?", nullptr},
      {m.Panel_MmiButton, "?", nullptr},
      {m.Panel_OutSignalR, "?", nullptr},
      {m.Panel_OutSignalG, "?", nullptr},
      {m.Panel_InBusySync, "kept", nullptr},
      {m.Panel_InFlag, "kept", nullptr},
      {m.Panel_HerzschlagLED, " ", nullptr},
      {m.Panel_InPower, " ? V", nullptr},
      {m.Panel_InEncoderPosition, " ? mm", nullptr},
      {m.Panel_OLED, " ?", &m.SpeedButton_OLED},
      {m.Panel_SignalleuchteEinstellungen, " ?", &m.SpeedButton_SignalleuchteEinstellungen},
      {m.Panel_EnableAusgangEinstellungen, " ?", &m.SpeedButton_EnableAusgangEinstellungen},
      {m.Panel_NetzwerkWiFi, " ?", &m.SpeedButton_NetzwerkWiFi},
  };
  // Indexed by page, so clicking pages[page] must make PageControl_Main show the page with that
  // same index, 0 to 3.
  ui::SpeedButton* const pages[] = {&m.SpeedButton_Drucker, &m.SpeedButton_Steuerung, &m.SpeedButton_Optionen,
                                    &m.SpeedButton_PC};
  for (int page = 0; page < 4; ++page) {
    SCOPED_TRACE(page);
    // As a poll would leave them.
    for (const Value& value : values) {
      value.panel.setColor(ui::clSkyBlue);
      // Every panel not marked "kept" gets " 12", so its reset shows as a change of caption.
      value.panel.setCaption(std::string(value.caption) == "kept" ? "kept" : " 12");
      if (value.button) value.button->setEnabled(true);
    }
    // Device is enabled before the click and must still be enabled after it.
    m.SpeedButton_Device.setEnabled(true);
    // The counter-start panel gets a caption and the button-face colour, so the checks can show
    // that the reset empties the caption but keeps the colour.
    m.Panel_ZaehlerStart.setCaption("Start 11.03.2025 - 09:07:05");
    m.Panel_ZaehlerStart.setColor(ui::clBtnFace);
    pages[page]->click();
    EXPECT_EQ(m.PageControl_Main.activePageIndex(), page);
    for (const Value& value : values) {
      EXPECT_EQ(value.panel.color(), ui::clYellow) << value.panel.caption();
      EXPECT_EQ(value.panel.caption(), value.caption);
      if (value.button) {
        EXPECT_FALSE(value.button->enabled()) << value.caption;
      }
    }
    EXPECT_TRUE(m.SpeedButton_Device.enabled());
    EXPECT_EQ(m.Panel_ZaehlerStart.caption(), "");
    EXPECT_EQ(m.Panel_ZaehlerStart.color(), ui::clBtnFace);
    // A timer's tag is the step its poll runs next, so enabled with tag 0 means each poll starts
    // over from its first step after every page change.
    for (const ui::Timer* timer : {&m.Timer_Jorvex, &m.Timer_Ducta, &m.Timer_Optionen}) {
      EXPECT_TRUE(timer->enabled());
      EXPECT_EQ(timer->tag(), 0);
    }
  }
  // Checked after all four page changes, so none of them may have reset the version caption.
  EXPECT_EQ(m.Panel_Version.caption(), " Tampora10 V08.00");
}

// Checks the start captions in German, the board picture's size, transparency, hint and cursor,
// and the lamp hints. It then checks where the state panels stand around the picture and that
// three group boxes end within kPageHeight.
TEST_F(MainWindow, PagesHoldTheirComponentsInTheirStartLook) {
  auto& m = main();
  EXPECT_EQ(m.GroupBox_Netzwerk.caption(), "Netzwerk");
  EXPECT_EQ(m.Label_NetzwerkWiFi.caption(), "WiFi:");
  EXPECT_EQ(m.Label_OLED.caption(), "Einstellungen:");
  EXPECT_EQ(m.GroupBox_Eingaenge.caption(), "Eingänge/Ausgänge");
  EXPECT_EQ(m.Label_ESP.caption(), "Touch Display");
  // The board picture, with white left out so that it lies on the group's face.
  const ui::Picture& board = m.Image_Ducta10stp.picture();
  // The checks below compare the picture's width and height with the image control's, so the
  // picture must be loaded and match the control's size exactly.
  ASSERT_FALSE(board.empty());
  EXPECT_EQ(board.width(), m.Image_Ducta10stp.width());
  EXPECT_EQ(board.height(), m.Image_Ducta10stp.height());
  EXPECT_TRUE(m.Image_Ducta10stp.transparent());
  EXPECT_EQ(m.Image_Ducta10stp.transparentColor(), ui::clWhite);
  EXPECT_EQ(m.Image_Ducta10stp.hint(), "Ducta10stp");
  EXPECT_EQ(m.Image_Ducta10stp.cursor(), ui::Cursor::Help);
  EXPECT_EQ(m.Panel_InBusySync.hint(), "Driver Busy");
  EXPECT_EQ(m.Panel_InFlag.hint(), "Driver Error");
  EXPECT_EQ(m.Panel_HerzschlagLED.hint(), "CPU Hartbeat");
  // The state panels stand beside the board, inputs left and outputs right, within the group.
  const auto& image = m.Image_Ducta10stp;
  // A panel's right edge is left + width and must not pass the image's left edge: a panel at left
  // 10 with width 60 ends at 70, so the image must start at 70 or further right.
  for (ui::Panel* input : {&m.Panel_InEncoderA, &m.Panel_InEncoderB, &m.Panel_InUnterdrueckung, &m.Panel_InStart,
                           &m.Panel_MmiButton, &m.Panel_InPower, &m.Panel_InEncoderPosition})
    EXPECT_LE(input->left() + input->width(), image.left());
  for (ui::Panel* output : {&m.Panel_OutEnable, &m.Panel_OutSignalR, &m.Panel_OutSignalG})
    EXPECT_GE(output->left(), image.left() + image.width());
  // The lamps lie on the board.
  for (ui::Panel* lamp : {&m.Panel_HerzschlagLED, &m.Panel_InBusySync, &m.Panel_InFlag}) {
    EXPECT_GE(lamp->left(), image.left());
    EXPECT_LE(lamp->top() + lamp->height(), image.top() + image.height());
  }
  // A group's bottom edge, top + height, must not pass kPageHeight, so each group stays within the
  // page.
  EXPECT_LE(m.GroupBox_Eingaenge.top() + m.GroupBox_Eingaenge.height(), mainwindow::kPageHeight);
  EXPECT_LE(m.GroupBox_Zaehler.top() + m.GroupBox_Zaehler.height(), mainwindow::kPageHeight);
  EXPECT_LE(m.GroupBox_Netzwerk.top() + m.GroupBox_Netzwerk.height(), mainwindow::kPageHeight);
}

}  // namespace
