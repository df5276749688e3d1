/*
 * The main window's frame and its PC page. The constructor lays out the frame and PC page, refuses
 * a second instance (or an unsupported system) and resolves the data folders. Selecting a page
 * goes through selectPage, and setTimer re-arms the three poll timers with intervals chosen by the
 * page in view. pollGateOpen tells a poll whether it may use the port now. Settings are read on
 * first show and written after the language or communication dialog closes with OK. Closing offers
 * a ready update, ends the worker threads, releases the instance lock and only then may start the
 * installer.
 */
#include "mainwindow/main_window.h"

#include <initializer_list>
#include <iterator>
#include <stdexcept>

#include "dialogs/form_info.h"
#include "dialogs/form_message.h"
#include "dialogs/form_schnellhilfe.h"
#include "dialogs/form_service_kommunikation.h"
#include "dialogs/form_service_sprache.h"
#include "dialogs/form_tools.h"
#include "mainwindow/page_layout.h"
#include "platform/format.h"
#include "platform/process.h"
#include "printing/printing.h"
#include "search/form_service_com_port.h"
#include "settings/program_settings.h"
#include "shell/utility.h"
#include "ui/application.h"
#include "update/form_update.h"

namespace mainwindow {
namespace {

constexpr const char* kNotNtFamilyText =
    "Microsoft Windows 95/98/Me wird nicht unterstützt...     \n\nMicrosoft Windows 95/98/Me not supported...     \n\n";
// Shown by refuseStart when namedMutexCreate reports that the lock already exists.
constexpr const char* kAlreadyRunningText =
    "Das Programm 'Tampora10' wird bereits ausgeführt...     \n\nThe 'Tampora10' program is already running...     \n\n";
constexpr unsigned kErrorBox = ui::MB_SYSTEMMODAL | ui::MB_ICONERROR;
constexpr const char* kServiceMail = "mailto:service@veltrax.ch;support@veltrax.ch";
constexpr unsigned kAskUsbDriverBox = ui::MB_SYSTEMMODAL | ui::MB_ICONWARNING | ui::MB_OKCANCEL;

constexpr int kPrinterPage = 0;
constexpr int kControllerPage = 1;
constexpr int kOptionsPage = 2;
constexpr int kPcPage = 3;

// Timer intervals for the three polls, in the order printer, controller, options.
struct PollIntervals {
  unsigned printer, controller, options;
};

// The page in view is polled fast, the other two slowly in the background.
PollIntervals intervalsFor(int page) {
  // The PC page and any other index fall to the default, which polls all three slowly: 200, 500,
  // 500.
  switch (page) {
    case kPrinterPage: return {100, 500, 500};
    case kControllerPage: return {200, 10, 500};
    case kOptionsPage: return {200, 500, 100};
    default: return {200, 500, 500};
  }
}

// Shows the box modally. After it is closed, exitProcess(-1) is called, so no window state is set
// up after a refused start.
void refuseStart(const char* text) {
  ui::Application::instance().messageBox(text, kProgramTitle, kErrorBox);
  platform::exitProcess(-1);
}

ui::Interaction& interaction() { return ui::Application::instance().interaction(); }

// Outside programs are started as the shell would: from the system drive, without parameters.
void startOutsideProgram(const std::string& file) {
  interaction().startProgram(file, "", platform::systemDriveWorkingFolder());
}

}  // namespace

// The window is registered with shell first, so the shell helpers can reach it during the rest of
// construction. The start checks run before the folders are resolved.
MainWindow::MainWindow() {
  shell::setProgramWindow(this);
  layoutFrame();
  layoutPcPage();
  setAutoSize(true);
  setKeyPreview(true);
  onShow = [this](ui::Component* sender) { FormShow(sender); };
  onKeyDown = [this](ui::Component* sender, uint16_t& key, ui::ShiftState shift) { FormKeyDown(sender, key, shift); };
  onClose = [this](ui::Component* sender, ui::CloseAction& action) { FormClose(sender, action); };
  // A page the person chooses on the page control itself, and entering it, re-arm the polls too.
  PageControl_Main.onChange = [this](ui::Component* sender) { setTimer(sender); };
  PageControl_Main.onEnter = [this](ui::Component* sender) { setTimer(sender); };
  // The polls stay off until the window is first shown.
  for (ui::Timer* timer : {&Timer_Jorvex, &Timer_Ducta, &Timer_Optionen}) timer->setEnabled(false);
  runStartupChecks();
  // Decimal separator '.', thousands separator apostrophe.
  platform::setNumberFormat({'.', '\''});
  createDataFolders();
}

MainWindow::~MainWindow() {
  // The registration is cleared only if it still names this window, so a window registered later
  // is not unset.
  if (shell::programWindow() == this) shell::setProgramWindow(nullptr);
}

void MainWindow::runStartupChecks() {
  // The maker's folder on the system drive is kept out of sight where the platform can.
  platform::setHiddenAttribute(platform::systemDrive() + "Veltrax AG");

  platform::OsVersion os = platform::osVersion();
  // The start is refused only when the version query succeeded and reports a system outside the NT
  // family. A failed query lets the program start.
  if (os.queried && !os.ntFamily) refuseStart(kNotNtFamilyText);

  bool already_running = false;
  // The handle stays in instanceMutex until FormClose closes it. Its being non-null marks this run
  // as the lock holder.
  instanceMutex = platform::namedMutexCreate(kInstanceMutexName, already_running);
  if (already_running) refuseStart(kAlreadyRunningText);
}

void MainWindow::createDataFolders() {
  // Every folder first gets the program folder as its fallback. Only a folder that could be
  // created and then entered is replaced by the path the platform reports for it.
  folderProgram = platform::currentDirectory();
  std::string* const folders[] = {&folderConfig, &folderDriver, &folderTeamViewer, &folderTmp,
                                  &folderHelp,   &folderHex,    &folderUpdate,     &folderBrowser};
  // These names must stay in the same order and number as folders, since the loop indexes both
  // with the same i.
  const char* const names[] = {"CONFIG", "DRIVER", "TEAMVIEWER", "TMP", "HELP", "HEX", "UPDATE", "BROWSER"};
  for (std::string* folder : folders) *folder = folderProgram;

  // The data folders are siblings of the program folder: each path is the parent directory's text
  // followed by the name.
  platform::setCurrentDirectory("..");
  const std::string parent = platform::currentDirectory();
  for (size_t i = 0; i < std::size(names); ++i) {
    const std::string path = parent + names[i];
    if (platform::forceDirectories(path) && platform::setCurrentDirectory(path))
      *folders[i] = platform::currentDirectory();
    // Going back to the parent each time keeps one failed entry from shifting where the next one
    // is looked for.
    platform::setCurrentDirectory(parent);
  }
  // Relative paths resolve from the program folder again after this.
  platform::setCurrentDirectory(folderProgram);
}

void MainWindow::layoutFrame() {
  setCaption(kProgramTitle);
  setPosition(ui::Position::ScreenCenter);
  setBorderStyle(ui::BorderStyle::Single);
  setBorderIcons(ui::biSystemMenu | ui::biMinimize);
  setClientSize(kLeftWidth + kPageWidth, kTopHeight + kPageHeight);

  // The page buttons on top, the state column and the pages below them.
  Panel_Top.setAlign(ui::Align::Top);
  Panel_Top.setBounds(0, 0, kLeftWidth + kPageWidth, kTopHeight);
  Panel_Top.setBevelOuter(ui::Bevel::None);
  Panel_Links.setAlign(ui::Align::Left);
  Panel_Links.setBounds(0, kTopHeight, kLeftWidth, kPageHeight);
  Panel_Links.setBevelOuter(ui::Bevel::None);
  Panel_MaschineStatus.setAlign(ui::Align::Top);
  Panel_MaschineStatus.setHeight(90);
  Panel_MaschineStatus.setColor(ui::clSilver);
  Panel_MaschineStatus.setFont({ui::kDefaultFontName, 10, ui::clBlack, ui::fsBold});
  // The longer state texts (the firmware loader's, the errors) take two or three lines.
  Panel_MaschineStatus.setWordWrap(true);
  Panel_MaschineStatus.setCaption("");
  Panel_XCOM.setAlign(ui::Align::Bottom);
  Panel_XCOM.setHeight(24);
  Panel_XCOM.setColor(ui::clRed);
  Panel_XCOM.setEnabled(false);

  struct PageButton {
    ui::Panel& panel;
    ui::SpeedButton& button;
    const char* caption;
    void (MainWindow::*handler)(ui::Component*);
  };
  const PageButton page_buttons[] = {
      {Panel_Drucker, SpeedButton_Drucker, "Printer", &MainWindow::SpeedButton_DruckerClick},
      {Panel_Steuerung, SpeedButton_Steuerung, "Steuerung", &MainWindow::SpeedButton_SteuerungClick},
      {Panel_Optionen, SpeedButton_Optionen, "Optionen", &MainWindow::SpeedButton_OptionenClick},
      {Panel_PC, SpeedButton_PC, "PC", &MainWindow::SpeedButton_PCClick},
  };
  // The buttons sit side by side, kPageButtonWidth apart, in page-index order 0..3. This is the
  // same order selectPage and pageButtonCaption use.
  int left = 0;
  for (const PageButton& page : page_buttons) {
    page.panel.setBounds(left, 0, kPageButtonWidth, kTopHeight);
    page.panel.setColor(ui::clSilver);
    page.panel.setBevelOuter(ui::Bevel::None);
    page.button.setAlign(ui::Align::Client);
    page.button.setFlat(true);
    page.button.setFontSize(10);
    page.button.setCaption(page.caption);
    // The member pointer is captured by value, so each button calls its own handler on this
    // window.
    page.button.onClick = [this, handler = page.handler](ui::Component* sender) { (this->*handler)(sender); };
    left += kPageButtonWidth;
  }

  PageControl_Main.setAlign(ui::Align::Client);
  PageControl_Main.setBounds(kLeftWidth, kTopHeight, kPageWidth, kPageHeight);
  TabSheet_Jorvex.setCaption("Drucker");
  TabSheet_Ducta.setCaption("Steuerung");
  TabSheet_Optionen.setCaption("Optionen");
  TabSheet_PC.setCaption("PC");
  // The page buttons above choose the page; the tabs stay hidden.
  for (ui::TabSheet* page : PageControl_Main.pages()) page->setTabVisible(false);
  // FormShow switches to the printer page right after the first show.
  PageControl_Main.setActivePage(&TabSheet_Ducta);
}

void MainWindow::layoutPcPage() {
  placeGroup(GroupBox_Version, kGroupGap, 3);
  placeRow(Label_Version, Panel_Version, &SpeedButton_Version, 0);
  placeRow(Label_Sprache, Panel_Sprache, &SpeedButton_Sprache, 1);
  placeRow(Label_Kommunikation, Panel_Kommunikation, &SpeedButton_Kommunikation, 2);
  for (ui::Panel* panel : {&Panel_Version, &Panel_Sprache, &Panel_Kommunikation}) panel->setColor(ui::clSkyBlue);
  Panel_Version.setCaption(std::string(" ") + kProgramVersion);
  Panel_Sprache.setCaption(" Deutsch");
  Panel_Kommunikation.setCaption(" RS232 + USB");
  placeGroup(GroupBox_Hilfe, kGroupGap + groupHeight(3) + kGroupGap, 3);
  struct ServiceButton {
    ui::Panel& panel;
    ui::SpeedButton& button;
    void (MainWindow::*handler)(ui::Component*);
  };
  const ServiceButton services[] = {
      {Panel_Shortcuts, SpeedButton_Shortcuts, &MainWindow::SpeedButton_ShortcutsClick},
      {Panel_Benutzerhandbuch, SpeedButton_Benutzerhandbuch, &MainWindow::SpeedButton_BenutzerhandbuchClick},
      {Panel_TeamViewer, SpeedButton_TeamViewer, &MainWindow::SpeedButton_TeamViewerClick},
      {Panel_Email, SpeedButton_Email, &MainWindow::SpeedButton_EmailClick},
      {Panel_Update, SpeedButton_Update, &MainWindow::SpeedButton_UpdateClick},
      {Panel_Tools, SpeedButton_Tools, &MainWindow::SpeedButton_ToolsClick},
      {Panel_TreiberUSB, SpeedButton_TreiberUSB, &MainWindow::SpeedButton_TreiberUSBClick},
  };
  int service = 0;
  for (const ServiceButton& entry : services) {
    // Three buttons to a row, 216 apart. The fifth entry (service 4) lands in column 1, row 1: x =
    // 16 + 216 = 232, y = kRowTop + kRowPitch.
    entry.panel.setBounds(16 + (service % 3) * 216, kRowTop + (service / 3) * kRowPitch, 200, kRowPanelHeight);
    entry.panel.setColor(ui::clSkyBlue);
    entry.panel.setBevelOuter(ui::Bevel::None);
    entry.button.setAlign(ui::Align::Client);
    entry.button.setFlat(true);
    entry.button.setFont(kValueFont);
    if (entry.handler)
      entry.button.onClick = [this, handler = entry.handler](ui::Component* sender) { (this->*handler)(sender); };
    ++service;
  }
  SpeedButton_Tools.setCaption("Tools");
  SpeedButton_Version.onClick = [this](ui::Component* sender) { SpeedButton_VersionClick(sender); };
  // Ready only when an update lies ready.
  SpeedButton_Update.setEnabled(false);
  SpeedButton_Sprache.onClick = [this](ui::Component* sender) { SpeedButton_SpracheClick(sender); };
  SpeedButton_Kommunikation.onClick = [this](ui::Component* sender) { SpeedButton_KommunikationClick(sender); };
  SpeedButton_Version.setEnabled(true);
  SpeedButton_Sprache.setEnabled(true);
  SpeedButton_Kommunikation.setEnabled(true);
}

void MainWindow::setLanguage(ui::Component*) { captionFrame(); }

void MainWindow::captionFrame() {
  struct Caption {
    ui::Control& control;
    const char* german;
    const char* english;
  };
  const Caption captions[] = {
      {SpeedButton_Drucker, "Printer", "Printer"},
      {SpeedButton_Steuerung, "Steuerung", "Controller"},
      {SpeedButton_Optionen, "Optionen", "Options"},
      {SpeedButton_PC, "PC", "PC"},
      {GroupBox_Version, "Tampora10", "Tampora10"},
      {Label_Version, "Version:", "Version:"},
      {Label_Sprache, "Sprache:", "Language:"},
      {Panel_Sprache, " Deutsch", " English"},
      {Label_Kommunikation, "Kommunikation:", "Communication:"},
      {GroupBox_Hilfe, "Hilfe", "Help"},
      {SpeedButton_Shortcuts, "Tastenkürzel", "Shortcuts"},
      {SpeedButton_Benutzerhandbuch, "Benutzerhandbuch", "User Guide"},
      {SpeedButton_TeamViewer, "TeamViewer", "TeamViewer"},
      {SpeedButton_Email, "E-Mail", "E-mail"},
      {SpeedButton_Update, "Update", "Update"},
      {SpeedButton_TreiberUSB, "USB Treiber", "USB Driver"},
  };
  // A language of 0 means German; every other value gives the English captions.
  const bool german = language == 0;
  for (const Caption& caption : captions) caption.control.setCaption(german ? caption.german : caption.english);
}

void MainWindow::FormShow(ui::Component*) {
  // Passing this as the sender makes the printer page's click call setTimer, which enables the
  // polls for the first time.
  SpeedButton_DruckerClick(this);
  loadSettings();
}

void MainWindow::loadSettings() {
  settings::ProgramSettings stored;
  if (!settings::readProgramSettings(folderConfig + settings::kSettingsFileName, stored)) {
    // Without a file the program stays German; the language window must say so too, or the
    // next save (after new link kinds, say) would store English.
    dialogs::FormServiceSprache->SpeedButton_DeutschClick(this);
    return;
  }

  // The language window is set to match the stored value before the captions are redrawn, so a
  // later save stores the same choice.
  language = stored.language;
  auto* sprache = dialogs::FormServiceSprache;
  if (language == 0)
    sprache->SpeedButton_DeutschClick(this);
  else
    sprache->SpeedButton_EnglishClick(this);
  setLanguage(this);

  auto* kommunikation = dialogs::FormServiceKommunikation;
  // The three search choices are copied as stored, then the dialog redraws its summary of them.
  kommunikation->searchRS232USB = stored.searchRS232USB;
  kommunikation->searchBluetooth = stored.searchBluetooth;
  kommunikation->searchLANWLAN = stored.searchLANWLAN;
  kommunikation->showKommunikation();
}

void MainWindow::saveSettings() {
  settings::ProgramSettings stored;
  // The stored language comes from the language window's current choice, not from language.
  stored.language = static_cast<uint8_t>(dialogs::FormServiceSprache->choice());
  auto* kommunikation = dialogs::FormServiceKommunikation;
  stored.searchRS232USB = kommunikation->searchRS232USB;
  stored.searchBluetooth = kommunikation->searchBluetooth;
  stored.searchLANWLAN = kommunikation->searchLANWLAN;
  // The language changes only with a file that holds it.
  if (settings::writeProgramSettings(folderConfig + settings::kSettingsFileName, stored)) language = stored.language;
}

void MainWindow::FormKeyDown(ui::Component*, uint16_t& key, ui::ShiftState shift) {
  // The shift state is compared for equality, so Ctrl+Shift+P, for example, does nothing. F1 works
  // only without modifiers.
  if (key == 'P' && shift == ui::ssCtrl)
    printScreen(*this);
  else if (key == 'Q' && shift == ui::ssCtrl)
    printReport();
  else if (key == ui::VK_F1 && shift == ui::ssNone)
    SpeedButton_BenutzerhandbuchClick(this);
}

bool MainWindow::deviceSearchRunning() const {
  // Before the search window exists, the search counts as not running.
  return search::FormServiceComPort && search::FormServiceComPort->Timer_DruckerSuchen.enabled();
}

void MainWindow::printScreen(ui::Form& window) { printing::printScreen(window, *this); }

void MainWindow::printReport() { printing::printReport(*this); }

std::string MainWindow::pageButtonCaption(int page) const {
  const ui::SpeedButton* const buttons[] = {&SpeedButton_Drucker, &SpeedButton_Steuerung, &SpeedButton_Optionen,
                                            &SpeedButton_PC};
  // An index outside 0..3 gives "?".
  return page >= kPrinterPage && page <= kPcPage ? buttons[page]->caption() : "?";
}

void MainWindow::restorePage(int page) {
  switch (page) {
    // A null sender changes the page without re-arming the polls, since the click handlers call
    // setTimer only with a sender.
    case kControllerPage: SpeedButton_SteuerungClick(nullptr); break;
    case kOptionsPage: SpeedButton_OptionenClick(nullptr); break;
    case kPcPage: SpeedButton_PCClick(nullptr); break;
    default: SpeedButton_DruckerClick(nullptr); break;
  }
  repaint();
}

std::vector<printing::ReportPage> MainWindow::reportPagesWith(std::initializer_list<OptionalReportPage> optional) {
  // Order of the pages: printer, controller, options, then each optional window whose button is
  // enabled (in list order), then the PC page and the info window.
  std::vector<printing::ReportPage> pages{framePage(kPrinterPage), framePage(kControllerPage), framePage(kOptionsPage)};
  for (const OptionalReportPage& page : optional)
    if (page.button.enabled()) pages.push_back({page.window, {}});
  pages.push_back(framePage(kPcPage));
  pages.push_back({dialogs::Form_Info, {}});
  return pages;
}

printing::ReportPage MainWindow::framePage(int page) {
  // The callback captures this, so a ReportPage must not be used after the window is gone. It
  // selects the page without re-arming the polls.
  return {this, [this, page] {
            switch (page) {
              case kControllerPage: SpeedButton_SteuerungClick(nullptr); break;
              case kOptionsPage: SpeedButton_OptionenClick(nullptr); break;
              case kPcPage: SpeedButton_PCClick(nullptr); break;
              default: SpeedButton_DruckerClick(nullptr); break;
            }
            repaint();
          }};
}

void MainWindow::FormClose(ui::Component*, ui::CloseAction&) {
  // After a hand-over to the other program (no lock) no update is offered or started.
  update::TForm_Update* updater = update::Form_Update;
  // An update is offered only while this run holds the lock, an update is ready and it is not yet
  // confirmed.
  if (instanceMutex && updater && updater->updateReady == 1 && updater->updateConfirmed == 0)
    updater->confirmUpdate();
  hide();
  // This is read before namedMutexClose, because instanceMutex is cleared right after.
  const bool heldTheLock = instanceMutex != nullptr;
  // The worker threads end (transfers aborted, the port closed) before the lock goes, so that a
  // new start finds the port free. After a hand-over the lock is gone already and the search
  // thread, which closes this window, ends with the windows.
  if (heldTheLock) ui::Application::instance().endFormsWork();
  platform::namedMutexClose(instanceMutex);
  instanceMutex = nullptr;
  // The installer starts only after the workers have ended and the lock is released, and only for
  // a run that held the lock.
  if (heldTheLock && updater && updater->updateConfirmed == 1) updater->runInstaller();
}

void MainWindow::SpeedButton_BenutzerhandbuchClick(ui::Component*) {
  try {
    // The guide in the current language is tried first, then the other language's. If neither
    // exists, or anything throws, the no-guide message is shown.
    const std::string german = folderHelp + "Benutzerhandbuch Tampora10.pdf";
    const std::string english = folderHelp + "User Guide Tampora10.pdf";
    const std::string& wanted = language == 0 ? german : english;
    const std::string& other = language == 0 ? english : german;
    if (platform::fileExists(wanted))
      interaction().openDocument(wanted);
    else if (platform::fileExists(other))
      interaction().openDocument(other);
    else
      shell::msgNoUserGuide();
  } catch (...) {
    shell::msgNoUserGuide();
  }
}

void MainWindow::SpeedButton_SpracheClick(ui::Component*) {
  auto& dialog = *dialogs::FormServiceSprache;
  // The dialog is preset to the current language. Cancel leaves the settings and captions
  // unchanged.
  if (language != 0)
    dialog.SpeedButton_EnglishClick(this);
  else
    dialog.SpeedButton_DeutschClick(this);
  if (dialog.showModal() != ui::mrOk) return;
  saveSettings();
  setLanguage(this);
}

void MainWindow::SpeedButton_KommunikationClick(ui::Component*) {
  auto& dialog = *dialogs::FormServiceKommunikation;
  if (dialog.showModal() != ui::mrOk) return;
  saveSettings();
  dialog.showKommunikation();
  // The status reads fail from now on, and the search that follows walks the new kinds.
  search::FormServiceComPort->closePort();
}

void MainWindow::SpeedButton_ShortcutsClick(ui::Component*) { dialogs::FormSchnellhilfe->showModal(); }

void MainWindow::SpeedButton_VersionClick(ui::Component*) {
  SpeedButton_Version.repaint();
  if (dialogs::Form_Info) dialogs::Form_Info->showModal();
}

void MainWindow::SpeedButton_ToolsClick(ui::Component*) {
  SpeedButton_Tools.repaint();
  if (dialogs::FormTools) dialogs::FormTools->showModal();
}

void MainWindow::SpeedButton_TeamViewerClick(ui::Component*) {
  // A result of 0 shows the no-internet message and starts nothing.
  if (shell::internetCheck() == 0) {
    shell::msgNoInternet();
    return;
  }
  try {
    const std::string program = folderTeamViewer + "TeamViewerQS" + platform::executableSuffix();
    // The support program is looked for only in the resolved support folder. If it is missing, the
    // message is shown and nothing is started.
    if (!platform::fileExists(program)) return shell::msgNoTeamViewer();
    startOutsideProgram(program);
  } catch (...) {
    shell::msgNoTeamViewer();
  }
}

void MainWindow::SpeedButton_EmailClick(ui::Component*) {
  try {
    interaction().openDocument(kServiceMail);
  } catch (...) {
    ui::Application::instance().beep(ui::BEEP_ERROR);
  }
}

void MainWindow::SpeedButton_UpdateClick(ui::Component*) {
  try {
    update::TForm_Update* updater = update::Form_Update;
    // A missing update window ends in the same beep as any other failure.
    if (!updater) throw std::logic_error("no update window");
    // Confirmation is asked only once. Only a confirmed update (1) closes the window, and
    // FormClose then runs the installer.
    if (updater->updateConfirmed == 0) updater->confirmUpdate();
    // The close hands over to the installer.
    if (updater->updateConfirmed == 1) close();
  } catch (...) {
    ui::Application::instance().beep(ui::BEEP_ERROR);
  }
}

void MainWindow::SpeedButton_TreiberUSBClick(ui::Component*) {
  try {
    const std::string installer = folderDriver + "CDM212364_Setup" + platform::executableSuffix();
    if (!platform::fileExists(installer)) return shell::msgNoUsbDriver();
    const int answer = ui::Application::instance().messageBox(
        textByLanguage("Bitte das USB Kabel am PC und am Drucker ausziehen.\n\n",
                       "Please unplug the USB cable from the PC and the Printer.\n\n"),
        textByLanguage("USB Treiber installieren", "Install USB Driver"), kAskUsbDriverBox);
    // Only OK starts the driver installer; Cancel or closing the box does nothing.
    if (answer == ui::IDOK) startOutsideProgram(installer);
  } catch (...) {
    shell::msgNoUsbDriver();
  }
}

void MainWindow::selectPage(int page) {
  ui::Panel* const panels[] = {&Panel_Drucker, &Panel_Steuerung, &Panel_Optionen, &Panel_PC};
  ui::SpeedButton* const buttons[] = {&SpeedButton_Drucker, &SpeedButton_Steuerung, &SpeedButton_Optionen,
                                      &SpeedButton_PC};
  // Every page is first reset to silver with regular black text, then the chosen one is marked
  // navy with bold white. The page must lie in 0..3, matching the four entries of each array.
  for (int i = 0; i <= kPcPage; ++i) {
    panels[i]->setColor(ui::clSilver);
    buttons[i]->setFont({buttons[i]->font().name, buttons[i]->font().size, ui::clBlack, 0});
  }
  panels[page]->setColor(ui::clNavy);
  buttons[page]->setFont({buttons[page]->font().name, buttons[page]->font().size, ui::clWhite, ui::fsBold});
  PageControl_Main.setActivePageIndex(page);
}

void MainWindow::SpeedButton_DruckerClick(ui::Component* sender) {
  selectPage(kPrinterPage);
  // Without a sender (restorePage, report pages) only the page changes, and the polls keep their
  // intervals.
  if (sender) setTimer(sender);
}

void MainWindow::SpeedButton_SteuerungClick(ui::Component* sender) {
  selectPage(kControllerPage);
  if (sender) setTimer(sender);
}

void MainWindow::SpeedButton_OptionenClick(ui::Component* sender) {
  selectPage(kOptionsPage);
  if (sender) setTimer(sender);
}

void MainWindow::SpeedButton_PCClick(ui::Component* sender) {
  selectPage(kPcPage);
  if (sender) setTimer(sender);
}

void MainWindow::setTimer(ui::Component*) {
  // The intervals follow the page now active. Switching to the options page, for example, gives
  // 200, 500, 100.
  const PollIntervals intervals = intervalsFor(PageControl_Main.activePageIndex());
  Timer_Jorvex.setInterval(intervals.printer);
  Timer_Ducta.setInterval(intervals.controller);
  Timer_Optionen.setInterval(intervals.options);
  // The tags are cleared before the timers are enabled, so no timer starts again with an old tag.
  for (ui::Timer* timer : {&Timer_Jorvex, &Timer_Ducta, &Timer_Optionen}) timer->setTag(0);
  for (ui::Timer* timer : {&Timer_Jorvex, &Timer_Ducta, &Timer_Optionen}) timer->setEnabled(true);
  // The value panels are reset on every re-arm, so a page shows freshly polled values rather than
  // ones left from before.
  resetValuePanels();
  Panel_Version.setCaption(std::string(" ") + kProgramVersion);
}

bool MainWindow::pollGateOpen() const {
  // While the search runs the port belongs to its thread.
  if (deviceSearchRunning()) return false;
  // A dialog or any other window of the program in front stops the polls.
  if (ui::Application::instance().activeForm() != this) return false;
  // So does a box, the input query or the print dialog, which are no windows of the program.
  if (ui::Application::instance().boxOpen()) return false;
  // The status window (printing's progress among others) holds the polls too.
  if (dialogs::FormMessage && dialogs::FormMessage->visible()) return false;
  return true;
}

}  // namespace mainwindow
