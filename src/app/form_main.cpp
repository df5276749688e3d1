#include "app/form_main.h"

#include "app/program_settings.h"
#include "app/utility.h"
#include "dialogs/form_service_kommunikation.h"
#include "dialogs/form_service_sprache.h"
#include "platform/format.h"
#include "platform/process.h"
#include "ui/application.h"

namespace app {

TForm_Main* Form_Main = nullptr;

namespace {

constexpr const char* kNotNtFamilyText =
    "Microsoft Windows 95/98/Me wird nicht unterstützt...     \n\nMicrosoft Windows 95/98/Me not supported...     \n\n";
constexpr const char* kAlreadyRunningText =
    "Das Programm 'Tampora10' wird bereits ausgeführt...     \n\nThe 'Tampora10' program is already running...     \n\n";
constexpr unsigned kErrorBox = ui::MB_SYSTEMMODAL | ui::MB_ICONERROR;

constexpr int kPageCount = 4;

void refuseStart(const char* text) {
  ui::Application::instance().messageBox(text, kProgramTitle, kErrorBox);
  platform::exitProcess(-1);
}

}  // namespace

TForm_Main::TForm_Main() {
  layout();
  setAutoSize(true);
  setKeyPreview(true);
  onShow = [this](ui::Component* sender) { FormShow(sender); };
  onKeyDown = [this](ui::Component* sender, uint16_t& key, ui::ShiftState shift) { FormKeyDown(sender, key, shift); };
  onClose = [this](ui::Component* sender, ui::CloseAction& action) { FormClose(sender, action); };
  runStartupChecks();
  platform::setNumberFormat({'.', '\''});
  createDataFolders();
}

TForm_Main::~TForm_Main() = default;

void TForm_Main::layout() {
  setCaption(kProgramTitle);
  setPosition(ui::Position::ScreenCenter);
  setBorderStyle(ui::BorderStyle::Single);
  setClientSize(900, 600);

  // 900 x 600 in all: the page buttons above, the state column and the pages below them.
  Panel_Links.setAlign(ui::Align::Left);
  Panel_Links.setBounds(0, 48, 200, 552);
  Panel_Links.setBevelOuter(ui::Bevel::None);
  Panel_MaschineStatus.setAlign(ui::Align::Top);
  Panel_MaschineStatus.setHeight(90);
  Panel_MaschineStatus.setColor(ui::clSilver);
  Panel_MaschineStatus.setFont({"DejaVu Sans", 10, ui::clBlack, ui::fsBold});
  Panel_MaschineStatus.setCaption("");
  Panel_XCOM.setAlign(ui::Align::Bottom);
  Panel_XCOM.setHeight(24);
  Panel_XCOM.setColor(ui::clRed);
  Panel_XCOM.setEnabled(false);

  Panel_Top.setAlign(ui::Align::Top);
  Panel_Top.setBounds(0, 0, 900, 48);
  Panel_Top.setBevelOuter(ui::Bevel::None);
  struct PageButton {
    ui::Panel& panel;
    ui::SpeedButton& button;
    const char* caption;
    void (TForm_Main::*handler)(ui::Component*);
  };
  const PageButton page_buttons[kPageCount] = {
      {Panel_Drucker, SpeedButton_Drucker, "Printer", &TForm_Main::SpeedButton_DruckerClick},
      {Panel_Steuerung, SpeedButton_Steuerung, "Steuerung", &TForm_Main::SpeedButton_SteuerungClick},
      {Panel_Optionen, SpeedButton_Optionen, "Optionen", &TForm_Main::SpeedButton_OptionenClick},
      {Panel_PC, SpeedButton_PC, "PC", &TForm_Main::SpeedButton_PCClick},
  };
  for (int i = 0; i < kPageCount; ++i) {
    const PageButton& page = page_buttons[i];
    page.panel.setBounds(i * 90, 0, 90, 48);
    page.panel.setColor(ui::clSilver);
    page.panel.setBevelOuter(ui::Bevel::None);
    page.button.setAlign(ui::Align::Client);
    page.button.setFlat(true);
    page.button.setFontSize(10);
    page.button.setCaption(page.caption);
    page.button.onClick = [this, handler = page.handler](ui::Component* sender) { (this->*handler)(sender); };
  }

  PageControl_Main.setAlign(ui::Align::Client);
  PageControl_Main.setBounds(200, 48, 700, 552);
  TabSheet_Jorvex.setCaption("Drucker");
  TabSheet_Ducta.setCaption("Steuerung");
  TabSheet_Optionen.setCaption("Optionen");
  TabSheet_PC.setCaption("PC");
  // The page buttons above choose the page; the tabs stay hidden.
  for (ui::TabSheet* page : PageControl_Main.pages()) page->setTabVisible(false);
  PageControl_Main.setActivePage(&TabSheet_Ducta);

  Panel_Version.setBounds(16, 16, 300, 32);
  Panel_Version.setColor(ui::clSkyBlue);
  Panel_Version.setAlignment(ui::TextAlign::Left);
  Panel_Version.setCaption(std::string(" ") + kProgramVersion);
  Panel_Kommunikation.setBounds(16, 64, 300, 32);
  Panel_Kommunikation.setColor(ui::clSkyBlue);
  Panel_Kommunikation.setAlignment(ui::TextAlign::Left);
  Panel_Kommunikation.setCaption(" RS232 + USB");
}

void TForm_Main::runStartupChecks() {
  // The maker's folder on the system drive is kept out of sight where the platform can.
  platform::setHiddenAttribute(platform::systemDrive() + "Veltrax AG");

  platform::OsVersion os = platform::osVersion();
  if (os.queried && !os.ntFamily) refuseStart(kNotNtFamilyText);

  bool already_running = false;
  instanceMutex = platform::namedMutexCreate(kInstanceMutexName, already_running);
  if (already_running) refuseStart(kAlreadyRunningText);
}

void TForm_Main::createDataFolders() {
  folderProgram = platform::currentDirectory();
  std::string* const folders[] = {&folderConfig, &folderDriver, &folderTeamViewer, &folderTmp,
                                  &folderHelp,   &folderHex,    &folderUpdate,     &folderBrowser};
  const char* const names[] = {"CONFIG", "DRIVER", "TEAMVIEWER", "TMP", "HELP", "HEX", "UPDATE", "BROWSER"};
  for (std::string* folder : folders) *folder = folderProgram;

  platform::setCurrentDirectory("..");
  const std::string parent = platform::currentDirectory();
  for (size_t i = 0; i < std::size(names); ++i) {
    const std::string path = parent + names[i];
    if (platform::forceDirectories(path) && platform::setCurrentDirectory(path))
      *folders[i] = platform::currentDirectory();
    platform::setCurrentDirectory(parent);
  }
  platform::setCurrentDirectory(folderProgram);
}

std::string TForm_Main::textByLanguage(const std::string& german, const std::string& english) const {
  // Always the main window's language, whichever window asks.
  return Form_Main && Form_Main->language == 0 ? german : english;
}

void TForm_Main::FormShow(ui::Component*) {
  SpeedButton_DruckerClick(this);
  loadSettings();
}

void TForm_Main::loadSettings() {
  ProgramSettings settings;
  if (!readProgramSettings(folderConfig + kSettingsFileName, settings)) return;

  language = settings.language;
  auto* sprache = dialogs::FormServiceSprache;
  if (language == 0)
    sprache->SpeedButton_DeutschClick(this);
  else
    sprache->SpeedButton_EnglishClick(this);
  setLanguage(this);

  auto* kommunikation = dialogs::FormServiceKommunikation;
  kommunikation->searchRS232USB = settings.searchRS232USB;
  kommunikation->searchBluetooth = settings.searchBluetooth;
  kommunikation->searchLANWLAN = settings.searchLANWLAN;
  kommunikation->showKommunikation();
}

void TForm_Main::saveSettings() {
  ProgramSettings settings;
  settings.language = dialogs::FormServiceSprache->Panel_Deutsch.color() == ui::clSkyBlue ? 0 : 1;
  language = settings.language;
  auto* kommunikation = dialogs::FormServiceKommunikation;
  settings.searchRS232USB = kommunikation->searchRS232USB;
  settings.searchBluetooth = kommunikation->searchBluetooth;
  settings.searchLANWLAN = kommunikation->searchLANWLAN;
  writeProgramSettings(folderConfig + kSettingsFileName, settings);
}

void TForm_Main::setLanguage(ui::Component*) {
  const bool german = language == 0;
  SpeedButton_Drucker.setCaption("Printer");
  SpeedButton_Steuerung.setCaption(german ? "Steuerung" : "Controller");
  SpeedButton_Optionen.setCaption(german ? "Optionen" : "Options");
  SpeedButton_PC.setCaption("PC");
}

void TForm_Main::FormKeyDown(ui::Component*, uint16_t& key, ui::ShiftState shift) {
  // Ctrl+P and Ctrl+Q come with printing.
  if (key == ui::VK_F1 && shift == ui::ssNone) SpeedButton_BenutzerhandbuchClick(this);
}

void TForm_Main::SpeedButton_BenutzerhandbuchClick(ui::Component*) {
  try {
    const std::string german = folderHelp + "Benutzerhandbuch Tampora10.pdf";
    const std::string english = folderHelp + "User Guide Tampora10.pdf";
    const std::string& wanted = language == 0 ? german : english;
    const std::string& other = language == 0 ? english : german;
    auto& interaction = ui::Application::instance().interaction();
    if (platform::fileExists(wanted))
      interaction.openDocument(wanted);
    else if (platform::fileExists(other))
      interaction.openDocument(other);
    else
      msgNoUserGuide();
  } catch (...) {
    msgNoUserGuide();
  }
}

void TForm_Main::FormClose(ui::Component*, ui::CloseAction&) {
  hide();
  platform::namedMutexClose(instanceMutex);
}

void TForm_Main::selectPage(int page) {
  ui::Panel* const panels[kPageCount] = {&Panel_Drucker, &Panel_Steuerung, &Panel_Optionen, &Panel_PC};
  ui::SpeedButton* const buttons[kPageCount] = {&SpeedButton_Drucker, &SpeedButton_Steuerung, &SpeedButton_Optionen,
                                                &SpeedButton_PC};
  for (int i = 0; i < kPageCount; ++i) {
    panels[i]->setColor(ui::clSilver);
    buttons[i]->setFont({buttons[i]->font().name, buttons[i]->font().size, ui::clBlack, 0});
  }
  panels[page]->setColor(ui::clNavy);
  buttons[page]->setFont({buttons[page]->font().name, buttons[page]->font().size, ui::clWhite, ui::fsBold});
  PageControl_Main.setActivePageIndex(page);
}

void TForm_Main::SpeedButton_DruckerClick(ui::Component*) { selectPage(0); }
void TForm_Main::SpeedButton_SteuerungClick(ui::Component*) { selectPage(1); }
void TForm_Main::SpeedButton_OptionenClick(ui::Component*) { selectPage(2); }
void TForm_Main::SpeedButton_PCClick(ui::Component*) { selectPage(3); }

}  // namespace app
