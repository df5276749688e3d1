/*
 * Builds and runs the main window. The constructor lays the window out, wires its handlers and
 * keeps the three polls off. It then runs start-up checks, which end the process on an unsupported
 * system or when another instance is running, and resolves the data folders. On first show the
 * printer page is selected, which re-arms the polls, and the settings file is loaded into the
 * language and communication windows. saveSettings reads those windows back. Closing hides the
 * window and releases the instance mutex.
 */
#include "app/form_main.h"

#include <initializer_list>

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

// Shows a system-modal error box and ends the process with -1, so the constructor goes no further.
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
  // The polls stay off until the window is first shown.
  for (ui::Timer* timer : {&Timer_Jorvex, &Timer_Ducta, &Timer_Optionen}) timer->setEnabled(false);
  Timer_Jorvex.onTimer = [this](ui::Component* sender) { Timer_JorvexTimer(sender); };
  Timer_Ducta.onTimer = [this](ui::Component* sender) { Timer_DuctaTimer(sender); };
  Timer_Optionen.onTimer = [this](ui::Component* sender) { Timer_OptionenTimer(sender); };
  runStartupChecks();
  platform::setNumberFormat({'.', '\''});
  createDataFolders();
  // The first board's picture lies on the group's face.
  Image_Ducta10.setTransparentColor(ui::clWhite);
}

TForm_Main::~TForm_Main() = default;

void TForm_Main::runStartupChecks() {
  // The maker's folder on the system drive is kept out of sight where the platform can.
  platform::setHiddenAttribute(platform::systemDrive() + "Veltrax AG");

  platform::OsVersion os = platform::osVersion();
  // The start is refused only when the version query succeeded, so a failed query lets it go on.
  if (os.queried && !os.ntFamily) refuseStart(kNotNtFamilyText);

  bool already_running = false;
  instanceMutex = platform::namedMutexCreate(kInstanceMutexName, already_running);
  // A second instance finds the named mutex already existing.
  if (already_running) refuseStart(kAlreadyRunningText);
}

void TForm_Main::createDataFolders() {
  folderProgram = platform::currentDirectory();
  std::string* const folders[] = {&folderConfig, &folderDriver, &folderTeamViewer, &folderTmp,
                                  &folderHelp,   &folderHex,    &folderUpdate,     &folderBrowser};
  const char* const names[] = {"CONFIG", "DRIVER", "TEAMVIEWER", "TMP", "HELP", "HEX", "UPDATE", "BROWSER"};
  // Each folder starts as the program folder, so a folder that cannot be created or entered falls
  // back to it.
  for (std::string* folder : folders) *folder = folderProgram;

  // The data folders are siblings of the program folder, for example CONFIG beside Tampora10 under
  // the same parent.
  platform::setCurrentDirectory("..");
  const std::string parent = platform::currentDirectory();
  for (size_t i = 0; i < std::size(names); ++i) {
    const std::string path = parent + names[i];
    // The path is re-read from the current directory after entering it, so it takes the same form
    // as folderProgram.
    if (platform::forceDirectories(path) && platform::setCurrentDirectory(path))
      *folders[i] = platform::currentDirectory();
    // Each round starts again from the parent.
    platform::setCurrentDirectory(parent);
  }
  // Leaves the working directory where it was on entry.
  platform::setCurrentDirectory(folderProgram);
}

std::string TForm_Main::textByLanguage(const std::string& german, const std::string& english) const {
  // Always the main window's language, whichever window asks.
  return Form_Main && Form_Main->language == 0 ? german : english;
}

void TForm_Main::FormShow(ui::Component*) {
  // Passing this as the sender also re-arms the polls, which stayed off since construction.
  SpeedButton_DruckerClick(this);
  loadSettings();
}

void TForm_Main::loadSettings() {
  ProgramSettings settings;
  if (!readProgramSettings(folderConfig + kSettingsFileName, settings)) {
    // Without a file the program stays German; the language window must say so too, or the
    // next save (after new link kinds, say) would store English.
    dialogs::FormServiceSprache->SpeedButton_DeutschClick(this);
    return;
  }

  language = settings.language;
  auto* sprache = dialogs::FormServiceSprache;
  // 0 selects German, and any other value selects English, matching textByLanguage.
  if (language == 0)
    sprache->SpeedButton_DeutschClick(this);
  else
    sprache->SpeedButton_EnglishClick(this);
  // Runs after language is assigned, so the captions follow the file.
  setLanguage(this);

  auto* kommunikation = dialogs::FormServiceKommunikation;
  kommunikation->searchRS232USB = settings.searchRS232USB;
  kommunikation->searchBluetooth = settings.searchBluetooth;
  kommunikation->searchLANWLAN = settings.searchLANWLAN;
  kommunikation->showKommunikation();
}

void TForm_Main::saveSettings() {
  ProgramSettings settings;
  // The stored language comes from the language window's highlight: a sky-blue German panel gives
  // 0, anything else gives 1.
  settings.language = dialogs::FormServiceSprache->Panel_Deutsch.color() == ui::clSkyBlue ? 0 : 1;
  language = settings.language;
  auto* kommunikation = dialogs::FormServiceKommunikation;
  settings.searchRS232USB = kommunikation->searchRS232USB;
  settings.searchBluetooth = kommunikation->searchBluetooth;
  settings.searchLANWLAN = kommunikation->searchLANWLAN;
  writeProgramSettings(folderConfig + kSettingsFileName, settings);
}

void TForm_Main::FormKeyDown(ui::Component*, uint16_t& key, ui::ShiftState shift) {
  // Ctrl+P and Ctrl+Q come with printing.
  if (key == ui::VK_F1 && shift == ui::ssNone) SpeedButton_BenutzerhandbuchClick(this);
}

void TForm_Main::SpeedButton_BenutzerhandbuchClick(ui::Component*) {
  try {
    const std::string german = folderHelp + "Benutzerhandbuch Tampora10.pdf";
    const std::string english = folderHelp + "User Guide Tampora10.pdf";
    // With language 1 and only the German guide present, the English check fails and the German
    // file opens.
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
    // Any failure while checking or opening gives the same message as a missing guide.
    msgNoUserGuide();
  }
}

void TForm_Main::FormClose(ui::Component*, ui::CloseAction&) {
  hide();
  // The mutex is released only on close, so a new instance can start once this window is closing.
  platform::namedMutexClose(instanceMutex);
}

}  // namespace app
