#include "firmware/form_firmware_loader_avr.h"

#include <vector>

#include "device/device_info.h"
#include "device/stepper_commands.h"
#include "dialogs/handler.h"
#include "firmware/form_zip_unzip.h"
#include "shell/program_window.h"
#include "ui/application.h"

namespace firmware {

TForm_FirmwareLoaderAVR* Form_FirmwareLoaderAVR = nullptr;

namespace {

using dialogs::Text;

constexpr int kSlots = 4;
// The variants of the four buttons, from the left, in each program's window.
constexpr AvrVariant kTampora10Variants[kSlots] = {AvrVariant::V0500, AvrVariant::V0500c, AvrVariant::V0503cs,
                                                   AvrVariant::V0500cx};
constexpr AvrVariant kStepperVariants[kSlots] = {AvrVariant::StpA, AvrVariant::StpB, AvrVariant::StpC,
                                                 AvrVariant::StpD};
int indexOf(AvrVariant variant) { return static_cast<int>(variant); }

// The look of the window.
constexpr ui::TColor kFaceColour = 0xF0F0F0;
const ui::Font kFont{"Verdana", 8, ui::clBlack, 0};
constexpr int kMargin = 8;
constexpr int kWidth = 400;
constexpr int kVariantWidth = 90;
constexpr int kVariantHeight = 48;
constexpr int kVariantPitch = 98;
constexpr int kStepperVariantLefts[kSlots] = {8, 108, 209, 309};
constexpr int kMemoHeight = 300;
constexpr int kProgressHeight = 17;
constexpr int kButtonWidth = 88;
constexpr int kButtonHeight = 48;
constexpr int kButtonTop = 9;
constexpr int kCheckLeft = 8;
constexpr int kOkLeft = 156;
constexpr int kCancelLeft = 304;
const char* const kVariantCaptions[] = {"V05.00", "V05.00c", "V05.03cs", "V05.00cx"};
// Only variant A of the stepper-drive controller is released so far.
const char* const kStepperVariantCaptions[] = {"V00.04", "-", "-", "-"};

// Release notes.
constexpr int kNotesLines = 21;
constexpr int kMakerLine = 20;  // the line of "Veltrax AG"

struct Notes {
  std::vector<Text> controller;
  std::vector<Text> deviceTypes;
  const char* date;
};

const Notes& notesOf(AvrVariant variant) {
  static const std::vector<Text> compactTypes = {{"Für den Gerätetyp 'Karvo 1'", "For device typ 'Karvo 1'"},
                                                 {"der Serie 'Korvid10 Compact'.", "series 'Korvid10 Compact'."}};
  static const Notes notes[] = {
      {{{"Für die Steuerungen 'Ducta10 PA'", "For controller 'Ducta10 PA'"}, {"und 'Ducta10'.", "and 'Ducta10'."}},
       {{"Für Gerätetypen 'Karvo 1', 'Karvo 2' und 'QLM'", "For device types 'Karvo 1', 'Karvo 2' and 'QLM'"},
        {"der Serie 'Tampora' und 'Tampora10'.", "series 'Tampora' and 'Tampora10."}},
       "08.06.2021 / 12:00"},
      {{{"Für die Steuerung 'Ducta10c'.", "For controller 'Ducta10c'."}}, compactTypes, "30.09.2021 / 15:00"},
      {{{"Für die Steuerung 'Ducta10cs'.", "For controller 'Ducta10cs'."}}, compactTypes, "20.06.2022 / 16:00"},
      {{{"Für die Steuerung 'Ducta10cx'.", "For controller 'Ducta10cx'."}},
       {{"Für Gerätetypen 'Karvo 1' und 'QLM'", "For device types 'Karvo 1' and 'QLM'"},
        {"der Serie 'Korvid10 Compact'.", "series 'Korvid10 Compact'."}},
       "30.09.2021 / 14:00"},
  };
  return notes[indexOf(variant)];
}

// The stepper-drive controller's notes: variant A's features, and for the others the first lines
// of A and a date still to come.
std::vector<Text> stepperNotes(AvrVariant variant) {
  std::vector<Text> lines = {{"Für die Steuerung 'Ducta10stp'.", "For controller 'Ducta10stp'."},
                             {"", ""},
                             {"Für den Gerätetyp 'Karvo 1'", "For device typ 'Karvo 1'"},
                             {"der Serie 'Korvid10 Compact'.", "series 'Korvid10 Compact'."},
                             {"", ""}};
  const char* date = "dd.mm.yyyy / hh:mm";
  if (variant == AvrVariant::StpA) {
    const Text features[] = {
        {"- Start Modus, einstellbar.", "- Start Mode, adjustable."},
        {"- Start Unterdrückung, einstellbar.", "- Start Suppression, adjustable."},
        {"- Zähler Total, einstellbar.", "- Counter Total, adjustable."},
        {"- Zähler Benutzer, mit Reset.", "- Counter User, with reset."},
        {"- Display (OLED), einstellbar.", "- Display (OLED), adjustable."},
        {"- Signal mit 2 Farben, einstellbar.", "- Signal with 2 colors, adjustable."},
        {"- Stopp Ausgang, einstellbar.", "- Stop Output, adjustable."},
        {"- Antrieb, einstellbar.", "- Drive, adjustable."},
    };
    lines.insert(lines.end(), std::begin(features), std::end(features));
    date = "11.03.2025 / 18:00";
  }
  lines.resize(19, {"", ""});
  lines.push_back({"Veltrax AG", "Veltrax AG"});
  lines.push_back({date, date});
  return lines;
}

struct Feature {
  Text text;
  bool in[4];  // V05.00, V05.00c, V05.03cs, V05.00cx
};

const Feature kFeatures[] = {
    {{"- Gerät Typ, einstellbar.", "- Device Type, adjustable."}, {true, true, false, true}},
    {{"- Band, einstellbar++.", "- Belt, adjustable++."}, {true, false, false, true}},
    {{"- Start Modus, einstellbar++.", "- Start Mode, adjustable++."}, {true, true, true, true}},
    {{"- Start Unterdrückung, einstellbar++.", "- Start Suppression, adjustable++."}, {true, false, false, true}},
    {{"- Zähler Total, einstellbar.", "- Counter Total, adjustable."}, {true, true, true, true}},
    {{"- Zähler Benutzer, mit Reset.", "- Counter User, with reset."}, {true, true, true, true}},
    {{"- Stempelstangen Leser, einstellbar.", "- Stamping Bar Reader, adjustable"}, {true, false, false, true}},
    {{"- Display mit 2 x 16 Zeichen, einstellbar.", "- Display with 2 x 16 characters, adjustable."},
     {true, false, false, true}},
    {{"- Signal mit 2 Farben, einstellbar.", "- Signal with 2 colors, adjustable."}, {true, false, false, true}},
    {{"- Signal Offline Alarm, einstellbar.", "- Signal Offline Alarm, adjustable."}, {true, false, false, true}},
    {{"- Stopp Ausgang, einstellbar.", "- Stop Output, adjustable."}, {true, false, false, true}},
    {{"- Display (OLED), einstellbar++.", "- Display (OLED), adjustable++."}, {false, false, true, false}},
    {{"- Antrieb, einstellbar++.", "- Drive, adjustable++."}, {false, false, true, false}},
    {{"- Spannungsüberwachung.", "- Voltage monitoring."}, {false, false, true, false}},
};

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

const Text kReady{"Bereit für die Installation...", "Ready for installation..."};

// The programs' image source, looked up when a procedure starts: the archive window is created
// after this one, and the TMP folder is the main window's.
AvrFirmwareProcedures::ImageSource programImageSource() {
  return [](const std::string& archivePath, uint8_t* buffer, int32_t count) {
    if (!Form_ZipUnzip) return kExtractOpenFailed;
    const std::string tmp = shell::programWindow() ? shell::programWindow()->folderTmp : std::string();
    return archiveWindowImageSource(*Form_ZipUnzip, tmp)(archivePath, buffer, count);
  };
}

bool compactController() { return device::isDucta10c() || device::isDucta10cx(); }

}  // namespace

TForm_FirmwareLoaderAVR::TForm_FirmwareLoaderAVR(dialogs::Variant variant)
    : DialogFrame(variant), procedures(*this, programImageSource()) {
  layout();
  dialogs::on(onShow, this, &TForm_FirmwareLoaderAVR::FormShow);
  onKeyDown = [this](ui::Component* sender, uint16_t& key, ui::ShiftState shift) { FormKeyDown(sender, key, shift); };
  // No border icons; this keeps a window manager's close away while a procedure runs.
  onClose = [this](ui::Component*, ui::CloseAction& action) {
    if (busy_) action = ui::CloseAction::None;
  };
  dialogs::on(SpeedButton_V0500.onClick, this, &TForm_FirmwareLoaderAVR::SpeedButton_V0500Click);
  dialogs::on(SpeedButton_V0500c.onClick, this, &TForm_FirmwareLoaderAVR::SpeedButton_V0500cClick);
  dialogs::on(SpeedButton_V0500cs.onClick, this, &TForm_FirmwareLoaderAVR::SpeedButton_V0500csClick);
  dialogs::on(SpeedButton_V0500cx.onClick, this, &TForm_FirmwareLoaderAVR::SpeedButton_V0500cxClick);
  dialogs::on(SpeedButton_Check.onClick, this, &TForm_FirmwareLoaderAVR::SpeedButton_CheckClick);
  SpeedButton_V0500Click(this);
}

void TForm_FirmwareLoaderAVR::layout() {
  bilingualCaption(*this, {"Device - Firmware Installer", "Device - Firmware Installer"});
  placeMiddle(Panel_Mitte, kWidth, 0);
  int top = kMargin;
  Label_Typ.setLeft(kMargin);
  Label_Typ.setTop(top);
  bilingualCaption(Label_Typ, {"Firmware Auswahl:", "Firmware selection:"});
  top += 16;
  for (int slot = 0; slot < kSlots; ++slot) {
    const AvrVariant variant = slotVariant(slot);
    ui::Panel& panel = panelOf(variant);
    const int left = forStepper() ? kStepperVariantLefts[slot] : kMargin + slot * kVariantPitch;
    placeButtonPanel(panel, buttonOf(variant), left, top, kVariantWidth, kVariantHeight);
    buttonOf(variant).setCaption(forStepper() ? kStepperVariantCaptions[slot] : kVariantCaptions[slot]);
    buttonOf(variant).setFont(kFont);
    dialogs::paint(panel, scheme().notChosen);
  }
  top += kVariantHeight + kMargin;
  Label_Information.setLeft(kMargin);
  Label_Information.setTop(top);
  bilingualCaption(Label_Information,
                   {"Informationen über die ausgewählte Firmware:", "Information about the selected firmware:"});
  top += 16;
  Memo_Info.setBounds(kMargin, top, kWidth - 2 * kMargin, kMemoHeight);
  Memo_Info.setReadOnly(true);
  Memo_Info.setTabStop(false);
  Memo_Info.setContextMenu(false);
  Memo_Info.setColor(ui::clWhite);
  top += kMemoHeight + kMargin;
  Label_Status.setLeft(kMargin);
  Label_Status.setTop(top);
  bilingualCaption(Label_Status, kReady);
  top += 16;
  ProgressBar_Status.setBounds(kMargin, top, kWidth - 2 * kMargin, kProgressHeight);
  top += kProgressHeight + kMargin;
  Panel_Mitte.setHeight(top);
  for (ui::Control* control : std::initializer_list<ui::Control*>{
           &Label_Typ, &Label_Information, &Memo_Info, &Label_Status, &Panel_Check, &SpeedButton_Check})
    control->setFont(kFont);

  placeBottom(kWidth, kOkLeft, kCancelLeft, {"Installieren", "Install"});
  placeButtonPanel(Panel_Check, SpeedButton_Check, kCheckLeft, kButtonTop, kButtonWidth, kButtonHeight);
  Panel_Check.setColor(kFaceColour);
  bilingualCaption(SpeedButton_Check, {"Prüfen", "Check"});

  Timer_ToDo.setEnabled(false);
  Timer_ToDo.setInterval(500);
}

// Showing

void TForm_FirmwareLoaderAVR::FormShow(ui::Component* sender) {
  DialogFrame::FormShow(sender);
  enableVariantsOfController();
  if (forStepper()) {
    select(AvrVariant::StpA);
    enableProceduresOfController();
    SpeedButton_Abbrechen.setEnabled(true);
    for (ui::SpeedButton* button : {&SpeedButton_OK, &SpeedButton_Check, &SpeedButton_Abbrechen}) button->repaint();
  } else if (compactController())
    select(chosen(Panel_V0500c) ? AvrVariant::V0500c : AvrVariant::V0500cx);
  else if (device::isDucta10cs())
    select(AvrVariant::V0503cs);
  else
    select(AvrVariant::V0500);
  ProgressBar_Status.setPosition(0);
}

void TForm_FirmwareLoaderAVR::enableVariantsOfController() {
  if (forStepper()) {
    // Only A is released; every stepper-drive controller takes it.
    for (int slot = 0; slot < kSlots; ++slot) buttonOf(slotVariant(slot)).setEnabled(slot == 0);
    return;
  }
  const bool compact = compactController();
  const bool cs = !compact && device::isDucta10cs();
  SpeedButton_V0500.setEnabled(!compact && !cs);
  SpeedButton_V0500c.setEnabled(compact);
  SpeedButton_V0500cs.setEnabled(cs);
  SpeedButton_V0500cx.setEnabled(compact);
}

void TForm_FirmwareLoaderAVR::enableProceduresOfController() {
  if (forStepper()) {
    const bool stepper = device::stepper::isDucta10stp();
    SpeedButton_OK.setEnabled(stepper);
    SpeedButton_Check.setEnabled(stepper);
    return;
  }
  SpeedButton_OK.setEnabled(true);
  SpeedButton_Check.setEnabled(device::isDucta10cs());
}

void TForm_FirmwareLoaderAVR::FormKeyDown(ui::Component* sender, uint16_t& key, ui::ShiftState shift) {
  if (shift == ui::ssNone && key == ui::VK_RETURN && !SpeedButton_OK.enabled()) return;
  if (shift == ui::ssNone && key == ui::VK_ESCAPE && !SpeedButton_Abbrechen.enabled()) return;
  DialogFrame::FormKeyDown(sender, key, shift);
}

// Variants

AvrVariant TForm_FirmwareLoaderAVR::slotVariant(int slot) const {
  return forStepper() ? kStepperVariants[slot] : kTampora10Variants[slot];
}

int TForm_FirmwareLoaderAVR::slotOf(AvrVariant variant) const {
  for (int slot = 0; slot < kSlots; ++slot)
    if (slotVariant(slot) == variant) return slot;
  return 0;  // a variant of the other program: the first button stands for it
}

ui::Panel& TForm_FirmwareLoaderAVR::panelOf(AvrVariant variant) {
  ui::Panel* panels[] = {&Panel_V0500, &Panel_V0500c, &Panel_V0500cs, &Panel_V0500cx};
  return *panels[slotOf(variant)];
}

ui::SpeedButton& TForm_FirmwareLoaderAVR::buttonOf(AvrVariant variant) {
  ui::SpeedButton* buttons[] = {&SpeedButton_V0500, &SpeedButton_V0500c, &SpeedButton_V0500cs, &SpeedButton_V0500cx};
  return *buttons[slotOf(variant)];
}

AvrVariant TForm_FirmwareLoaderAVR::selectedVariant() const {
  const ui::Panel* panels[] = {&Panel_V0500, &Panel_V0500c, &Panel_V0500cs, &Panel_V0500cx};
  for (int slot = 0; slot < kSlots; ++slot)
    if (chosen(*panels[slot])) return slotVariant(slot);
  return slotVariant(0);
}

void TForm_FirmwareLoaderAVR::select(AvrVariant variant) {
  choose(panelOf(variant), {&Panel_V0500, &Panel_V0500c, &Panel_V0500cs, &Panel_V0500cx});
  showReleaseNotes();
}

void TForm_FirmwareLoaderAVR::SpeedButton_V0500Click(ui::Component*) { select(slotVariant(0)); }
void TForm_FirmwareLoaderAVR::SpeedButton_V0500cClick(ui::Component*) { select(slotVariant(1)); }
void TForm_FirmwareLoaderAVR::SpeedButton_V0500csClick(ui::Component*) { select(slotVariant(2)); }
void TForm_FirmwareLoaderAVR::SpeedButton_V0500cxClick(ui::Component*) { select(slotVariant(3)); }

void TForm_FirmwareLoaderAVR::showReleaseNotes() {
  const AvrVariant variant = selectedVariant();
  if (isStepperVariant(variant)) {
    std::vector<std::string> lines;
    for (const Text& line : stepperNotes(variant)) lines.push_back(line.pick());
    Memo_Info.setLines(lines);
    return;
  }
  const Notes& notes = notesOf(variant);
  std::vector<std::string> lines;
  for (const Text& line : notes.controller) lines.push_back(line.pick());
  lines.emplace_back();
  for (const Text& line : notes.deviceTypes) lines.push_back(line.pick());
  lines.emplace_back();
  for (const Feature& feature : kFeatures)
    if (feature.in[indexOf(variant)]) lines.push_back(feature.text.pick());
  lines.resize(kMakerLine - 1);
  lines.emplace_back("Veltrax AG");
  lines.emplace_back(notes.date);
  static_assert(kMakerLine + 1 == kNotesLines);
  Memo_Info.setLines(lines);
}

// Procedures

void TForm_FirmwareLoaderAVR::runLocked(const std::function<int()>& procedure) {
  busy_ = true;
  for (ui::SpeedButton* button : {&SpeedButton_OK, &SpeedButton_Check, &SpeedButton_Abbrechen}) {
    button->setEnabled(false);
    button->repaint();
  }
  BottomPanel.setEnabled(false);
  for (int slot = 0; slot < kSlots; ++slot) buttonOf(slotVariant(slot)).setEnabled(false);
  Memo_Info.setColor(ui::clYellow);
  processMessages();

  int result = 0;
  try {
    result = procedure();
  } catch (...) {
    // Dropped without a message; the window is unlocked as after any other end.
  }

  enableVariantsOfController();
  for (int slot = 0; slot < kSlots; ++slot) buttonOf(slotVariant(slot)).repaint();
  BottomPanel.setEnabled(true);
  enableProceduresOfController();
  SpeedButton_Abbrechen.setEnabled(true);
  for (ui::SpeedButton* button : {&SpeedButton_OK, &SpeedButton_Check, &SpeedButton_Abbrechen}) button->repaint();
  Memo_Info.setColor(ui::clWhite);
  Memo_Info.repaint();
  processMessages();
  busy_ = false;
  // Tampora10stp's window stays open whatever the procedure returned.
  if (result == 1 && !forStepper()) setModalResult(ui::mrAbort);
}

void TForm_FirmwareLoaderAVR::SpeedButton_OKClick(ui::Component*) {
  runLocked([this] {
    const AvrVariant variant = selectedVariant();
    if (!confirmInstall()) return 0;
    const std::string hex = shell::programWindow() ? shell::programWindow()->folderHex : std::string();
    return installFirmware(hex + avrArchiveName(variant));
  });
}

void TForm_FirmwareLoaderAVR::SpeedButton_CheckClick(ui::Component*) {
  runLocked([this] {
    const AvrVariant variant = selectedVariant();
    if (!forStepper() && variant != AvrVariant::V0503cs) return 0;
    const std::string hex = shell::programWindow() ? shell::programWindow()->folderHex : std::string();
    return checkFirmware(hex + avrArchiveName(variant));
  });
}

int TForm_FirmwareLoaderAVR::installFirmware(const std::string& archivePath) {
  return procedures.installFirmware(archivePath, selectedVariant());
}

int TForm_FirmwareLoaderAVR::checkFirmware(const std::string& archivePath) {
  return procedures.checkFirmware(archivePath, selectedVariant());
}

bool TForm_FirmwareLoaderAVR::confirmInstall() {
  std::string text;
  for (const Text& line : kWarning) text += line.pick() + "\n";
  return ui::Application::instance().messageBox(text, caption(),
                                                ui::MB_SYSTEMMODAL | ui::MB_ICONWARNING | ui::MB_YESNO) == ui::IDYES;
}

// The window as the procedures see it

std::string TForm_FirmwareLoaderAVR::textByLanguage(const std::string& german, const std::string& english) const {
  return language() == 0 ? german : english;
}

uint8_t TForm_FirmwareLoaderAVR::language() const { return shell::programLanguage(); }

void TForm_FirmwareLoaderAVR::setStatus(const std::string& text) { Label_Status.setCaption(text); }
void TForm_FirmwareLoaderAVR::setProgressMax(int maximum) { ProgressBar_Status.setMax(maximum); }
void TForm_FirmwareLoaderAVR::setProgress(int position) { ProgressBar_Status.setPosition(position); }
int TForm_FirmwareLoaderAVR::progress() const { return ProgressBar_Status.position(); }
void TForm_FirmwareLoaderAVR::processMessages() { ui::Application::instance().processMessages(); }

void TForm_FirmwareLoaderAVR::infoBox(const std::string& text) {
  ui::Application::instance().messageBox(text, caption(), ui::MB_SYSTEMMODAL | ui::MB_ICONINFORMATION);
}

void TForm_FirmwareLoaderAVR::errorBox(const std::string& text) {
  ui::Application::instance().messageBox(text, caption(), ui::MB_SYSTEMMODAL | ui::MB_ICONERROR);
}

}  // namespace firmware
