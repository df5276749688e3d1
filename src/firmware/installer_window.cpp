/*
 * Builds and runs the window shared by both firmware installers. layoutInstaller places the upper
 * part and the bottom buttons at fixed pixel positions. The InstallerView methods send a
 * procedure's status, progress and boxes to the window's label, bar and message boxes. runLocked
 * brackets a procedure: it locks the buttons and tints the notes, runs the procedure, then
 * restores everything however the procedure ended. The busy_ flag that runLocked sets is what the
 * close handler reads to refuse closing. The free functions look up the archive window and the
 * main window each time they are called, not when the installer is created.
 */
#include "firmware/installer_window.h"

#include "firmware/form_zip_unzip.h"
#include "shell/program_window.h"
#include "ui/application.h"

namespace firmware {
namespace {

using dialogs::Text;

// The look both installers share.
constexpr ui::TColor kFaceColour = 0xF0F0F0;
// The one font given to every version button, bottom button, bottom panel and upper control.
const ui::Font kFont{"Verdana", 8, ui::clBlack, 0};
constexpr int kMargin = 8;
// The width of the upper and bottom parts; the notes and the progress bar span it less both
// margins, 400 - 2 * 8 = 384 pixels.
constexpr int kWidth = 400;
// The size of each version panel; with the lefts below, panels 90 wide at 8 and 106 leave an 8
// pixel gap.
constexpr int kVersionWidth = 90;
constexpr int kVersionHeight = 48;
// The lefts of the version panels in each program's windows.
constexpr std::array<int, 4> kTampora10VersionLefts = {8, 106, 204, 302};
// The other program's four lefts, with wider and uneven gaps; layoutInstaller picks a row by the
// window's variant.
constexpr std::array<int, 4> kTampora10stpVersionLefts = {8, 108, 209, 309};
// The height of the release notes, the tallest part of the upper panel, so it sets most of the
// window's height.
constexpr int kMemoHeight = 300;
constexpr int kProgressHeight = 17;
constexpr int kLabelHeight = 16;
constexpr int kButtonWidth = 88;
constexpr int kButtonHeight = 48;
constexpr int kButtonTop = 9;

// The warning before an installation, line by line; an empty pair is an empty line.
const Text kWarning[] = {
    {"Die Installation von Firmware darf nur von Veltrax AG ausgebildeten Fachpersonen durchgeführt werden.",
     "The installation of firmware may only be performed by professionals trained by Veltrax AG."},
    {"", ""},
    {"Durch die Installation von Firmware besteht die Gefahr, dass die Steuerung zerstört wird und ersetzt werden "
     "muss.",
     "By installing the firmware there is a risk that the controller gets destroyed and must be replaced."},
    {"", ""},
    {"", ""},
    {"W I C H T I G", "I M P O R T A N T"},
    {"", ""},
    {"- Gerät NICHT AUSSCHALTEN wenn die Installation aktiv ist.", "- Do NOT TURN OFF the device during installation."},
    {"", ""},
    {"- Installation NICHT UNTERBRECHEN.", "- Do NOT INTERRUPT installation."},
    {"", ""},
    {"- Nur starten wenn eine Steuerung als ERSATZ vorhanden ist.",
     "- Only start if a REPLACEMENT for the controller is available."},
    {"", ""},
    {"- Die Installation kann mehrere Minuten dauern.", "- The installation may take several minutes."},
    {"", ""},
    {"", ""},
    {"Wollen Sie die Installation starten?", "Do you want to start the installation?"},
    {"", ""},
};

}  // namespace

// The lambda does its lookups on each call, so an archive window created after the installer is
// still found.
InstallerProcedure::ImageSource programImageSource() {
  return [](const std::string& archivePath, uint8_t* buffer, int32_t count) {
    // Without an archive window, no image is read and kExtractOpenFailed is returned.
    if (!Form_ZipUnzip) return kExtractOpenFailed;
    // Without a main window the temporary folder passed on is an empty string.
    const std::string tmp = shell::programWindow() ? shell::programWindow()->folderTmp : std::string();
    return archiveWindowImageSource(*Form_ZipUnzip, tmp)(archivePath, buffer, count);
  };
}

// An empty string when no main window exists.
std::string hexFolder() { return shell::programWindow() ? shell::programWindow()->folderHex : std::string(); }

// index selects the column of each feature's `in` flags and must be 0 to 3; features keep the
// table's order.
void appendFeatures(std::vector<std::string>& lines, std::span<const ReleaseFeature> table, int index) {
  for (const ReleaseFeature& feature : table)
    if (feature.in[static_cast<std::size_t>(index)]) lines.push_back(feature.text.pick());
}

void appendSignature(std::vector<std::string>& lines, const char* date) {
  lines.emplace_back("Veltrax AG");
  lines.emplace_back(date);
}

InstallerWindow::InstallerWindow(dialogs::Variant variant) : DialogFrame(variant) {
  // Every key goes through the filter in FormKeyDown before the frame's own handling.
  onKeyDown = [this](ui::Component* sender, uint16_t& key, ui::ShiftState shift) { FormKeyDown(sender, key, shift); };
  // No border icons; this keeps a window manager's close away while a procedure runs.
  onClose = [this](ui::Component*, ui::CloseAction& action) {
    // busy_ is true only inside runLocked, so closing is refused only while a procedure and its
    // unlock run.
    if (busy_) action = ui::CloseAction::None;
  };
}

// top accumulates the vertical positions: 8, then 24 for the version panels, 80 for the
// information label, 96 for the notes, 404 for the status label, 420 for the bar, and 445 as the
// panel's height.
void InstallerWindow::layoutInstaller(const std::array<Version, 4>& versions, int okLeft, int cancelLeft, Text ok) {
  bilingualCaption(*this, {"Device - Firmware Installer", "Device - Firmware Installer"});
  placeMiddle(Panel_Mitte, kWidth, 0);
  int top = kMargin;
  Label_Typ.setLeft(kMargin);
  Label_Typ.setTop(top);
  bilingualCaption(Label_Typ, {"Firmware Auswahl:", "Firmware selection:"});
  top += kLabelHeight;
  const std::array<int, 4>& lefts =
      variant() == dialogs::Variant::Tampora10stp ? kTampora10stpVersionLefts : kTampora10VersionLefts;
  // Each panel is placed and painted as not chosen, and its button is remembered so that runLocked
  // can lock and repaint it.
  for (std::size_t i = 0; i < versions.size(); ++i) {
    const Version& version = versions[i];
    placeButtonPanel(version.panel, version.button, lefts[i], top, kVersionWidth, kVersionHeight);
    version.button.setCaption(version.caption);
    version.button.setFont(kFont);
    dialogs::paint(version.panel, scheme().notChosen);
    versionButtons_[i] = &version.button;
  }
  top += kVersionHeight + kMargin;
  Label_Information.setLeft(kMargin);
  Label_Information.setTop(top);
  bilingualCaption(Label_Information,
                   {"Informationen über die ausgewählte Firmware:", "Information about the selected firmware:"});
  top += kLabelHeight;
  Memo_Info.setBounds(kMargin, top, kWidth - 2 * kMargin, kMemoHeight);
  Memo_Info.setReadOnly(true);
  // The notes are for reading only: no tab stop, no menu.
  Memo_Info.setTabStop(false);
  Memo_Info.setContextMenu(false);
  Memo_Info.setColor(ui::clWhite);
  top += kMemoHeight + kMargin;
  Label_Status.setLeft(kMargin);
  Label_Status.setTop(top);
  // The status starts with the same ready text that end() writes back after every procedure.
  bilingualCaption(Label_Status, {texts::kReady.german, texts::kReady.english});
  top += kLabelHeight;
  ProgressBar_Status.setBounds(kMargin, top, kWidth - 2 * kMargin, kProgressHeight);
  top += kProgressHeight + kMargin;
  Panel_Mitte.setHeight(top);
  for (ui::Control* control :
       std::initializer_list<ui::Control*>{&Label_Typ, &Label_Information, &Memo_Info, &Label_Status})
    control->setFont(kFont);

  placeBottom(kWidth, okLeft, cancelLeft, ok);

  Timer_ToDo.setEnabled(false);
  Timer_ToDo.setInterval(500);
}

// A further bottom button gets the same top, size, face colour and font as the others.
void InstallerWindow::placeBottomButton(ui::Panel& panel, ui::SpeedButton& button, int left, Text text) {
  placeButtonPanel(panel, button, left, kButtonTop, kButtonWidth, kButtonHeight);
  panel.setColor(kFaceColour);
  panel.setFont(kFont);
  button.setFont(kFont);
  bilingualCaption(button, text);
}

void InstallerWindow::FormKeyDown(ui::Component* sender, uint16_t& key, ui::ShiftState shift) {
  // A key whose button is disabled is dropped here and never reaches the frame.
  if (shift == ui::ssNone && key == ui::VK_RETURN && !SpeedButton_OK.enabled()) return;
  if (shift == ui::ssNone && key == ui::VK_ESCAPE && !SpeedButton_Abbrechen.enabled()) return;
  DialogFrame::FormKeyDown(sender, key, shift);
}

bool InstallerWindow::warningBox(std::span<const Text> lines) const {
  std::string text;
  // Every line, an empty pair too, adds a line feed, so each empty pair in kWarning becomes a
  // blank line.
  for (const Text& line : lines) text += line.pick() + "\n";
  // Only Yes returns true; No or a closed box counts as a refusal.
  return ui::Application::instance().messageBox(text, caption(),
                                                ui::MB_SYSTEMMODAL | ui::MB_ICONWARNING | ui::MB_YESNO) == ui::IDYES;
}

bool InstallerWindow::warningBox(std::initializer_list<Text> lines) const {
  // Lets a brace list of lines use the span overload.
  return warningBox(std::span<const Text>(lines.begin(), lines.size()));
}

bool InstallerWindow::confirmInstall() { return warningBox(kWarning); }

// The order matters: lock, process messages, run, unlock, process messages, and only then clear
// busy_.
void InstallerWindow::runLocked(std::initializer_list<ui::SpeedButton*> buttons, const std::function<int()>& procedure) {
  // busy_ is set before any messages are processed, so a close request that arrives during the
  // first message processing is already refused.
  busy_ = true;
  for (ui::SpeedButton* button : buttons) {
    button->setEnabled(false);
    button->repaint();
  }
  BottomPanel.setEnabled(false);
  for (ui::SpeedButton* button : versionButtons_) button->setEnabled(false);
  Memo_Info.setColor(ui::clYellow);
  // Lets the disabled buttons and the yellow notes paint before the procedure takes the thread.
  ui::Application::instance().processMessages();

  int result = 0;
  // Any exception lands here, ProgramEnding included. result then stays 0, so the window is not
  // closed with mrAbort.
  try {
    result = procedure();
  } catch (...) {
    // Dropped without a message; the window is unlocked as after any other end.
  }

  // enableVersions decides which version buttons come back; all four are repainted either way.
  enableVersions();
  for (ui::SpeedButton* button : versionButtons_) button->repaint();
  Memo_Info.setColor(ui::clWhite);
  Memo_Info.repaint();
  BottomPanel.setEnabled(true);
  for (ui::SpeedButton* button : buttons) {
    // enabledAfter is true by default, so each locked button comes back unless a window overrides
    // it.
    button->setEnabled(enabledAfter(*button));
    button->repaint();
  }
  // busy_ is cleared only after these messages, so a close that arrives while the window unlocks
  // is still refused.
  ui::Application::instance().processMessages();
  busy_ = false;
  // Only a result of 1, which end(1) returns after a completed or unneeded installation, can close
  // the window.
  if (result == 1 && closesAfterComplete()) setModalResult(ui::mrAbort);
}

// The window as the procedures see it

std::string InstallerWindow::textByLanguage(const std::string& german, const std::string& english) const {
  return language() == 0 ? german : english;
}

uint8_t InstallerWindow::language() const { return shell::programLanguage(); }

void InstallerWindow::setStatus(const std::string& text) { Label_Status.setCaption(text); }
void InstallerWindow::setProgressMax(int maximum) { ProgressBar_Status.setMax(maximum); }
void InstallerWindow::setProgress(int position) { ProgressBar_Status.setPosition(position); }
int InstallerWindow::progress() const { return ProgressBar_Status.position(); }
// Every procedure step that keeps the window alive passes through here, so the end of the program
// stops the procedure at its next such step.
void InstallerWindow::processMessages() {
  ui::Application& application = ui::Application::instance();
  application.processMessages();
  // A log-out or shutdown ends the program: a controller that stays busy is no reason to stay.
  if (application.terminated() || application.ending()) throw ProgramEnding();
}

void InstallerWindow::infoBox(const std::string& text) {
  ui::Application::instance().messageBox(text, caption(), ui::MB_SYSTEMMODAL | ui::MB_ICONINFORMATION);
}

void InstallerWindow::errorBox(const std::string& text) {
  ui::Application::instance().messageBox(text, caption(), ui::MB_SYSTEMMODAL | ui::MB_ICONERROR);
}

}  // namespace firmware
