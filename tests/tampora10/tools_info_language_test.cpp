// The tools and info windows of the PC page and the language switch of the main window.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <regex>
#include <string>
#include <vector>

#include "device/comport.h"
#include "device/device_info.h"
#include "dialogs/form_info.h"
#include "dialogs/form_tools.h"
#include "platform/net.h"
#include "search/form_service_com_port.h"
#include "settings/configuration.h"
#include "ui/application.h"
#include "ui/interaction.h"
#include "windows_fixture.h"

namespace {

using tampora10::Form_Main;
using Kind = ui::ScriptedInteraction::Kind;

// Main-window fixture for the PC page's windows; its TearDown undoes the two globals these tests
// change, so that a following test neither meets a leftover modal hook nor a port in use.
class PcWindows : public MainWindow {
 protected:
  void TearDown() override {
    // A hook left by a test would otherwise answer every modal window of the next one.
    ui::Application::instance().setModalHook(nullptr);
    // The tests below set the port in use to 4 and 7; -1 takes that back before the base fixture
    // tears down.
    device::comPortNumber = -1;
    MainWindow::TearDown();
  }
  // Shows a window modally and acts on it once it is up.
  static void showWith(ui::Form& window, const std::function<void()>& act) {
    // The hook is set before showModal, because showModal only returns once the window has closed,
    // so act must end the window itself (the callers press Esc).
    ui::Application::instance().setModalHook([act](ui::Form&) { act(); });
    window.showModal();
    // Cleared at once so that a later modal window is not answered by the same act.
    ui::Application::instance().setModalHook(nullptr);
  }
};

// Builds one expected listing line, e.g. line(4, "(USB)") gives "- COM4   ", the device name of
// port 4, two spaces and "(USB)"; the kind label is the one expected for the type given in
// TAMPORA_COM_PORTS.
std::string line(uint32_t n, const char* kind) {
  return "- COM" + std::to_string(n) + "   " + device::comPortDeviceName(n) + "  " + kind;
}

TEST_F(PcWindows, ToolsListsEveryPortAndThePortInUse) {
  // One port of each type, and the expected list pairs them as Serial→(RS232), VCP→(USB),
  // Modem→(?), BthModem→(Bluetooth); 256 checks a number of three digits.
  setenv("TAMPORA_COM_PORTS", "1=/dev/null:Serial;4=/dev/null:VCP;12=/dev/null:Modem;256=/dev/null:BthModem", 1);
  // Port 4 is listed, so it appears once under each heading.
  device::comPortNumber = 4;
  const std::string ports =
      line(1, "(RS232)") + "\n" + line(4, "(USB)") + "\n" + line(12, "(?)") + "\n" + line(256, "(Bluetooth)") + "\n\n";
  // Each section ends with an empty line; the language is still German here, so the headings are
  // German.
  EXPECT_EQ(dialogs::TFormTools::connectionList(),
            "Alle Anschlüsse:\n" + ports + "Verwendeter Anschluss:\n" + line(4, "(USB)") + "\n\n");

  // While the search runs the port in use is the search's business.
  search::FormServiceComPort->Timer_DruckerSuchen.setEnabled(true);
  // Switched to English in the same step, so this expectation checks both the English headings and
  // the "-" of a running search at once.
  Form_Main->language = 1;
  EXPECT_EQ(dialogs::TFormTools::connectionList(), "All connections:\n" + ports + "Used connection:\n-\n\n");
  search::FormServiceComPort->Timer_DruckerSuchen.setEnabled(false);

  // A port number that is not listed is not in use.
  device::comPortNumber = 7;
  // 7 is not among 1, 4, 12 and 256, so the port in use shows as "-" although a number is set.
  EXPECT_EQ(dialogs::TFormTools::connectionList(), "All connections:\n" + ports + "Used connection:\n-\n\n");

  // An empty variable lists no port at all: both sections hold only "-".
  setenv("TAMPORA_COM_PORTS", "", 1);
  EXPECT_EQ(dialogs::TFormTools::connectionList(), "All connections:\n-\n\nUsed connection:\n-\n\n");
}

TEST_F(PcWindows, ToolsButtonShowsTheListInABoxAndCloses) {
  setenv("TAMPORA_COM_PORTS", "3=/dev/null:Serial", 1);
  // Starts true so that the check after the click fails if the hook never saw the tools window.
  bool shown_while_boxed = true;
  ui::Application::instance().setModalHook([&](ui::Form& shown) {
    // Other modal windows pass untouched.
    if (&shown != dialogs::FormTools) return;
    EXPECT_EQ(dialogs::FormTools->caption(), "Tools");
    EXPECT_EQ(dialogs::FormTools->SpeedButton_PrintScreenAll.caption(), "Rapport");
    EXPECT_EQ(dialogs::FormTools->SpeedButton_KommunikationDeviceListe.caption(), "Kommunikation");
    EXPECT_EQ(dialogs::FormTools->SpeedButton_Abbrechen.caption(), "Abbrechen");
    dialogs::FormTools->SpeedButton_KommunikationDeviceListe.click();
    // Read right after the click: the communication button has closed the tools window by the time
    // its box is done.
    shown_while_boxed = dialogs::FormTools->visible();
  });
  Form_Main->SpeedButton_Tools.click();
  EXPECT_FALSE(shown_while_boxed);
  EXPECT_FALSE(dialogs::FormTools->visible());
  const auto boxes = interaction_->callsOf(Kind::MessageBox);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Tampora10 - Veltrax AG");
  EXPECT_EQ(boxes[0].flags, 0x1040u);
  // The box holds the same text that connectionList builds, here for the single port 3 and no port
  // in use.
  EXPECT_EQ(boxes[0].text, "Alle Anschlüsse:\n" + line(3, "(RS232)") + "\n\nVerwendeter Anschluss:\n-\n\n");

  Form_Main->language = 1;
  showWith(*dialogs::FormTools, [] {
    EXPECT_EQ(dialogs::FormTools->SpeedButton_PrintScreenAll.caption(), "Report");
    EXPECT_EQ(dialogs::FormTools->SpeedButton_KommunikationDeviceListe.caption(), "Communication");
    EXPECT_EQ(dialogs::FormTools->SpeedButton_Abbrechen.caption(), "Cancel");
    // Enter does nothing; Esc closes.
    dialogs::FormTools->dispatchKeyDown(ui::VK_RETURN, ui::ssNone);
    EXPECT_TRUE(dialogs::FormTools->visible());
    dialogs::FormTools->dispatchKeyDown(ui::VK_ESCAPE, ui::ssNone);
  });
  EXPECT_FALSE(dialogs::FormTools->visible());
}

TEST_F(PcWindows, InfoShowsVersionIdentifierAndContactsInTheLanguage) {
  struct LanguageCase {
    uint8_t language;
    std::vector<std::string> buttons;
    const char *phone, *mail;
  };
  // One case per language: the four button captions and the prefixes of the phone and mail lines,
  // padded to the same width as "Fax:      " and "Internet: ".
  for (const LanguageCase& c : {LanguageCase{0, {"E-Mail", "Internet", "Shop", "Abbrechen"}, "Telefon:  ", "E-Mail:   "},
                                LanguageCase{1, {"E-mail", "Internet", "Shop", "Cancel"}, "Phone:    ", "E-mail:   "}}) {
    Form_Main->language = c.language;
    showWith(*dialogs::Form_Info, [&] {
      auto& info = *dialogs::Form_Info;
      const auto& lines = info.Memo.lines();
      ASSERT_EQ(lines.size(), 21u);
      EXPECT_EQ(lines[0], "Version: Tampora10 V08.00");
      EXPECT_EQ(lines[1], "Release: 11.03.2025 @ 18:00");
      EXPECT_TRUE(std::regex_match(lines[2], std::regex("ID:      [0-9A-F]{8}"))) << lines[2];
      EXPECT_EQ(lines[3], "");
      EXPECT_EQ(lines[12], "");
      for (int block : {4, 13}) {
        // rfind(prefix, 0) is 0 only when the line starts with the prefix; lines block+4 to
        // block+7 are phone, fax, mail and internet in that order.
        EXPECT_EQ(lines[block + 4].rfind(c.phone, 0), 0u) << lines[block + 4];
        EXPECT_EQ(lines[block + 5].rfind("Fax:      ", 0), 0u);
        EXPECT_EQ(lines[block + 6].rfind(c.mail, 0), 0u);
        EXPECT_EQ(lines[block + 7].rfind("Internet: ", 0), 0u);
      }
      const std::vector<std::string> captions{info.SpeedButtonEmail.caption(), info.SpeedButtonInternet.caption(),
                                              info.SpeedButtonShop.caption(), info.SpeedButtonAbbrechen.caption()};
      EXPECT_EQ(captions, c.buttons);
      // The shop button stays disabled in both languages.
      EXPECT_FALSE(info.SpeedButtonShop.enabled());
      info.dispatchKeyDown(ui::VK_RETURN, ui::ssNone);
      EXPECT_TRUE(info.visible());
      info.dispatchKeyDown(ui::VK_ESCAPE, ui::ssNone);
    });
    EXPECT_FALSE(dialogs::Form_Info->visible());
  }
}

TEST_F(PcWindows, VersionPanelOpensInfoWhoseMailReachesBothContacts) {
  // Clicks the mail button only on the info window, then closes whatever was shown, so that no
  // modal window is left open and the click on the version panel returns.
  ui::Application::instance().setModalHook([](ui::Form& shown) {
    if (&shown == dialogs::Form_Info) dialogs::Form_Info->SpeedButtonEmail.click();
    shown.close();
  });
  Form_Main->SpeedButton_Version.click();
  const auto opened = interaction_->callsOf(Kind::OpenDocument);
  ASSERT_EQ(opened.size(), 1u);
  // One mail link naming two addresses split by ';', the pattern allowing no ';' or second '@'
  // within an address.
  EXPECT_TRUE(std::regex_match(opened[0].text, std::regex("mailto:[^;@]+@[^;]+;[^;@]+@[^;]+"))) << opened[0].text;
}

TEST_F(PcWindows, InfoInternetNeedsTheNetwork) {
  // A host of a single space for both settings; the box that follows is answered No by the queued
  // IDNO, and no page is opened.
  setenv(settings::settingVariable(settings::Setting::MakerWebHost), " ", 1);
  setenv(settings::settingVariable(settings::Setting::PublicWebHost), " ", 1);
  interaction_->queueAnswer(ui::IDNO);
  dialogs::Form_Info->SpeedButtonInternet.click();
  EXPECT_EQ(interaction_->callsOf(Kind::MessageBox).size(), 1u);
  EXPECT_TRUE(interaction_->callsOf(Kind::OpenDocument).empty());

  // The rest needs an ICMP echo; without one the test ends here as skipped rather than failed.
  if (!platform::IcmpEndpoint::open()) GTEST_SKIP() << "this system offers no ICMP echo to the process";
  // Loopback answers the echo, so each click then opens a page.
  setenv(settings::settingVariable(settings::Setting::MakerWebHost), "127.0.0.1", 1);
  interaction_->clear();
  for (uint8_t language : {0, 1}) {
    Form_Main->language = language;
    dialogs::Form_Info->SpeedButtonInternet.click();
  }
  const auto opened = interaction_->callsOf(Kind::OpenDocument);
  ASSERT_EQ(opened.size(), 2u);
  // One page per language, in the order of the clicks, and the two pages differ.
  EXPECT_EQ(opened[0].text, dialogs::TForm_Info::webPage(0));
  EXPECT_EQ(opened[1].text, dialogs::TForm_Info::webPage(1));
  EXPECT_NE(opened[0].text, opened[1].text);
}

// Every fixed text of the main window, German then English, before any controller was read.
struct Caption {
  ui::Control* control;
  const char *german, *english;
};

// Built from the given window so that the pointers refer to that window's own controls.
std::vector<Caption> fixedTexts(tampora10::TForm_Main& m) {
  return {
      {&m.SpeedButton_Drucker, "Printer", "Printer"}, {&m.GroupBox_GeraetTyp, "Gerät", "Device"},
      {&m.Label_GeraetTyp, "Typ:", "Type:"}, {&m.Label_Band, "Band:", "Belt:"}, {&m.GroupBox_Start, "Start", "Start"},
      {&m.Label_Start, "Modus:", "Mode:"}, {&m.Label_Shift, "Verschieben:", "Shift:"},
      {&m.Label_Unterdrueckung, "Unterdrückung:", "Suppression:"},
      {&m.Label_UnterdrueckungShift, "Verschieben:", "Shift:"}, {&m.GroupBox_Zaehler, "Druckzähler", "Print Counter"},
      {&m.Label_ZaehlerStep, "Inkrement:", "Increment:"}, {&m.Label_ZaehlerStand, "Total:", "Total:"},
      {&m.Label_ZaehlerUser, "Benutzer:", "User:"},
      {&m.SpeedButton_Steuerung, "Steuerung", "Controller"}, {&m.GroupBox_Steuerung, "Device", "Device"},
      {&m.Label_Device, "Typ:", "Type:"}, {&m.Label_Firmware, "Firmware:", "Firmware:"},
      {&m.GroupBox_Eingaenge, "Eingänge/Ausgänge", "Inputs/Outputs"}, {&m.Label_X0, "Start", "Start"},
      {&m.Label_X1, "Index", "Index"}, {&m.Label_X2, "Abdeckung", "Cover"}, {&m.Label_X3, "Verschluss", "Lid"},
      {&m.Label_X4, "LED <-", "LED <-"}, {&m.Label_X5, "", ""}, {&m.Label_X6, "", ""}, {&m.Label_X7, "", ""},
      {&m.Label_X8, "Taste", "Button"}, {&m.Label_X9, "-> Display", "-> Display"},
      {&m.Label_X10, "Drehschalter", "Rotary Switch"}, {&m.Label_X11, "Unterdrückung", "Suppression"},
      {&m.Panel_OLED, " Display", " Display"}, {&m.Panel_FESTO, " Antrieb", " Drive"},
      {&m.SpeedButton_Optionen, "Optionen", "Options"},
      {&m.GroupBox_Rodscan, "Stempelstangen Leser", "Stamping Bar Reader"}, {&m.Label_Rodscan, "Typ:", "Type:"},
      {&m.GroupBox_Display, "Display", "Display"}, {&m.Label_DisplaySprache, "Sprache:", "Language:"},
      {&m.GroupBox_Signalleuchte, "Signal", "Signal"},
      {&m.Label_SignalleuchteEinstellungen, "Einstellungen:", "Settings:"},
      {&m.Label_OfflineEinstellung, "Offline Alarm:", "Offline Alarm:"},
      {&m.GroupBox_EnableAusgang, "Stopp Ausgang", "Stop Output"},
      {&m.Label_EnableAusgangEinstellungen, "Einstellungen:", "Settings:"},
      {&m.SpeedButton_PC, "PC", "PC"}, {&m.GroupBox_Version, "Tampora10", "Tampora10"},
      {&m.Label_Version, "Version:", "Version:"}, {&m.Label_Sprache, "Sprache:", "Language:"},
      {&m.Panel_Sprache, " Deutsch", " English"}, {&m.Label_Kommunikation, "Kommunikation:", "Communication:"},
      {&m.GroupBox_Hilfe, "Hilfe", "Help"}, {&m.SpeedButton_Shortcuts, "Tastenkürzel", "Shortcuts"},
      {&m.SpeedButton_Benutzerhandbuch, "Benutzerhandbuch", "User Guide"},
      {&m.SpeedButton_TeamViewer, "TeamViewer", "TeamViewer"}, {&m.SpeedButton_Email, "E-Mail", "E-mail"},
      {&m.SpeedButton_Update, "Update", "Update"}, {&m.SpeedButton_TreiberUSB, "USB Treiber", "USB Driver"},
      {&m.SpeedButton_Tools, "Tools", "Tools"},
  };
}

TEST_F(PcWindows, SetLanguageRecaptionsEveryFixedTextBothWays) {
  auto& m = *Form_Main;
  // Texts written by the polls are set before the loop to prove that setLanguage leaves them
  // alone.
  m.Panel_MaschineStatus.setCaption("Bereit");
  m.Panel_Band.setCaption(" 70 %");
  // Language 2 is checked against English: the expectation below takes any nonzero language as
  // English. Going back to 0 twice checks that German returns after each.
  for (uint8_t language : {1, 0, 2, 0}) {
    m.language = language;
    m.setLanguage(&m);
    for (const Caption& c : fixedTexts(m))
      EXPECT_EQ(c.control->caption(), language ? c.english : c.german) << c.control->name() << " " << int{language};
    // What the polls write and the window caption stay as they are.
    EXPECT_EQ(m.caption(), "Tampora10 - Veltrax AG");
    EXPECT_EQ(m.Panel_MaschineStatus.caption(), "Bereit");
    EXPECT_EQ(m.Panel_Band.caption(), " 70 %");
  }
}

// The platform's boxes, input query and print dialog have buttons of their own: they follow
// the program's language as it is when they open.
TEST_F(PcWindows, BoxButtonsSpeakTheProgramsLanguage) {
  auto& application = ui::Application::instance();
  const std::vector<std::string> german{"OK", "Abbrechen", "Ja", "Nein", "Drucken"};
  const std::vector<std::string> english{"OK", "Cancel", "Yes", "No", "Print"};
  for (uint8_t language : {0, 1, 0}) {
    Form_Main->language = language;
    // Read anew for each language, since the texts follow the language at the moment they are
    // asked for.
    const ui::BoxTexts texts = application.boxTexts();
    const std::vector<std::string> captions{texts.ok, texts.cancel, texts.yes, texts.no, texts.print};
    EXPECT_EQ(captions, language == 0 ? german : english) << int{language};
  }
}

TEST_F(PcWindows, SetLanguageFollowsTheControllersCapabilities) {
  auto& m = *Form_Main;
  // With these capabilities several input labels change meaning; X3 becomes empty and X5 to X7
  // gain texts of their own.
  device::DeviceInfo.capabilities = device::kCapDrive | device::kCapStopInput | device::kCapNewerFamily | device::kCapReader;
  m.language = 1;
  m.setLanguage(&m);
  EXPECT_EQ(m.Label_X1.caption(), "Index IN");
  EXPECT_EQ(m.Label_X2.caption(), "Index OUT");
  EXPECT_EQ(m.Label_X3.caption(), "");
  EXPECT_EQ(m.Label_X5.caption(), "Stop <-");
  EXPECT_EQ(m.Label_X6.caption(), "Hot Start");
  EXPECT_EQ(m.Label_X7.caption(), "Dry Start");
  EXPECT_EQ(m.Label_X9.caption(), "Rodscan10");
  // Switching back to German translates the capability labels too, e.g. "Stop <-" becomes "Stopp
  // <-".
  m.language = 0;
  m.setLanguage(&m);
  EXPECT_EQ(m.Label_X5.caption(), "Stopp <-");
}

}  // namespace
