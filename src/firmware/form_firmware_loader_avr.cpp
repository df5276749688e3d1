/*
 * Builds a firmware installer window for one of two programs and hands its choices to the AVR
 * procedures. Each of the four button slots maps to a variant through slotVariant: Tampora10
 * variants, or the stepper-drive controller's variants A to D. The chosen panel colour is the only
 * record of the selection. select sets it, and selectedVariant reads it back for the release
 * notes, the install and the check. The constructor selects slot 0 before the window is shown, and
 * FormShow selects again for the controller the last poll found.
 */
#include "firmware/form_firmware_loader_avr.h"

#include <vector>

#include "device/device_info.h"
#include "device/stepper_commands.h"
#include "dialogs/handler.h"

namespace firmware {

// Starts null; nothing in this file assigns it.
TForm_FirmwareLoaderAVR* Form_FirmwareLoaderAVR = nullptr;

namespace {

using dialogs::Text;

// Size of every per-slot table below: the variant arrays, the captions, the panel and button
// lists, and the kFeatures flag rows.
constexpr int kSlots = 4;
// The variants of the four buttons, from the left, in each program's window.
constexpr AvrVariant kTampora10Variants[kSlots] = {AvrVariant::V0500, AvrVariant::V0500c, AvrVariant::V0503cs,
                                                   AvrVariant::V0500cx};
// Same slots as the Tampora10 variants; slotOf searches only the array of the window's own
// program.
constexpr AvrVariant kStepperVariants[kSlots] = {AvrVariant::StpA, AvrVariant::StpB, AvrVariant::StpC,
                                                 AvrVariant::StpD};
// Indexes notesOf's table and the kFeatures flag column. This relies on V0500, V0500c, V0503cs and
// V0500cx having the values 0 to 3 in that order, and stepper variants must never reach it.
int indexOf(AvrVariant variant) { return static_cast<int>(variant); }

// The look of the window: where the bottom buttons lie.
constexpr int kCheckLeft = 8;
// Left positions of the install and cancel buttons, handed to layoutInstaller.
constexpr int kOkLeft = 156;
constexpr int kCancelLeft = 304;
// Captions in slot order for Tampora10's window; layout picks the stepper set instead when
// forStepper() is true.
const char* const kVariantCaptions[] = {"V05.00", "V05.00c", "V05.03cs", "V05.00cx"};
// Only variant A of the stepper-drive controller is released so far.
const char* const kStepperVariantCaptions[] = {"V00.04", "-", "-", "-"};

// Release notes.
constexpr int kNotesLines = 21;
// Both notes builders resize to kMakerLine - 1 = 19 lines before the signature. Shorter notes are
// padded with empty lines and longer ones cut, so the signature always starts at the same line.
constexpr int kMakerLine = 20;  // the line of "Veltrax AG"

// One variant's release notes: the controller lines, the device-type lines and the date given to
// the signature.
struct Notes {
  std::vector<Text> controller;
  std::vector<Text> deviceTypes;
  const char* date;
};

// The table is built on the first call and kept. Its rows follow the enum order of the four
// Tampora10 variants, and the c and cs rows share compactTypes.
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
std::vector<std::string> stepperNotes(AvrVariant variant) {
  // Shared by all four stepper variants, blank separator lines included.
  const Text head[] = {{"Für die Steuerung 'Ducta10stp'.", "For controller 'Ducta10stp'."},
                       {"", ""},
                       {"Für den Gerätetyp 'Karvo 1'", "For device typ 'Karvo 1'"},
                       {"der Serie 'Korvid10 Compact'.", "series 'Korvid10 Compact'."},
                       {"", ""}};
  std::vector<std::string> lines;
  for (const Text& line : head) lines.push_back(line.pick());
  // Kept as the signature date for B to D; only A replaces it.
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
    for (const Text& line : features) lines.push_back(line.pick());
    date = "11.03.2025 / 18:00";
  }
  // With A: 5 head lines plus 8 features = 13, padded to 19. Without A: 5 padded to 19.
  lines.resize(kMakerLine - 1);
  appendSignature(lines, date);
  return lines;
}

// V05.00, V05.00c, V05.03cs, V05.00cx
const ReleaseFeature kFeatures[] = {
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

// A c or cx controller; enableVersions enables both the c and cx buttons for either.
bool compactController() { return device::isDucta10c() || device::isDucta10cx(); }

}  // namespace

TForm_FirmwareLoaderAVR::TForm_FirmwareLoaderAVR(dialogs::Variant variant)
    : InstallerWindow(variant), procedures(*this, programImageSource()) {
  layout();
  dialogs::on(onShow, this, &TForm_FirmwareLoaderAVR::FormShow);
  dialogs::on(SpeedButton_V0500.onClick, this, &TForm_FirmwareLoaderAVR::SpeedButton_V0500Click);
  dialogs::on(SpeedButton_V0500c.onClick, this, &TForm_FirmwareLoaderAVR::SpeedButton_V0500cClick);
  dialogs::on(SpeedButton_V0500cs.onClick, this, &TForm_FirmwareLoaderAVR::SpeedButton_V0500csClick);
  dialogs::on(SpeedButton_V0500cx.onClick, this, &TForm_FirmwareLoaderAVR::SpeedButton_V0500cxClick);
  dialogs::on(SpeedButton_Check.onClick, this, &TForm_FirmwareLoaderAVR::SpeedButton_CheckClick);
  SpeedButton_V0500Click(this);
}

void TForm_FirmwareLoaderAVR::layout() {
  // The same four panels and buttons serve both programs; only their captions differ.
  const char* const* captions = forStepper() ? kStepperVariantCaptions : kVariantCaptions;
  std::array<Version, 4> versions{Version{Panel_V0500, SpeedButton_V0500, captions[0]},
                                  Version{Panel_V0500c, SpeedButton_V0500c, captions[1]},
                                  Version{Panel_V0500cs, SpeedButton_V0500cs, captions[2]},
                                  Version{Panel_V0500cx, SpeedButton_V0500cx, captions[3]}};
  // Places the four version panels and the install and cancel buttons.
  layoutInstaller(versions, kOkLeft, kCancelLeft, {"Installieren", "Install"});
  placeBottomButton(Panel_Check, SpeedButton_Check, kCheckLeft, {"Prüfen", "Check"});
}

// Showing

void TForm_FirmwareLoaderAVR::FormShow(ui::Component* sender) {
  // The base handler runs first: it centres the window and re-captions it.
  DialogFrame::FormShow(sender);
  // The buttons are enabled before selecting, so the selection matches what the controller takes.
  enableVersions();
  // For a compact controller, V05.00c is kept if its panel is already chosen, otherwise V05.00cx
  // is selected. After the constructor's slot-0 selection, the first showing therefore picks cx.
  if (forStepper()) {
    select(AvrVariant::StpA);
    // Only the stepper window re-enables the bottom buttons here, by enabledAfter: cancel always,
    // install and check only for a Ducta10stp controller.
    for (ui::SpeedButton* button : {&SpeedButton_OK, &SpeedButton_Check, &SpeedButton_Abbrechen}) {
      button->setEnabled(enabledAfter(*button));
      button->repaint();
    }
  } else if (compactController())
    select(chosen(Panel_V0500c) ? AvrVariant::V0500c : AvrVariant::V0500cx);
  else if (device::isDucta10cs())
    select(AvrVariant::V0503cs);
  else
    select(AvrVariant::V0500);
  // Clears any progress left from an earlier procedure.
  ProgressBar_Status.setPosition(0);
}

void TForm_FirmwareLoaderAVR::enableVersions() {
  // Both programs end up with exactly one enabled group. The stepper window enables only slot 0.
  // Tampora10 enables c and cx for compact, cs for cs, and V05.00 otherwise.
  if (forStepper()) {
    // Only A is released; every stepper-drive controller takes it.
    for (int slot = 0; slot < kSlots; ++slot) buttonOf(slotVariant(slot)).setEnabled(slot == 0);
    return;
  }
  const bool compact = compactController();
  // Computed under !compact, so a controller reporting both compact and cs counts as compact.
  const bool cs = !compact && device::isDucta10cs();
  SpeedButton_V0500.setEnabled(!compact && !cs);
  SpeedButton_V0500c.setEnabled(compact);
  SpeedButton_V0500cs.setEnabled(cs);
  SpeedButton_V0500cx.setEnabled(compact);
}

// Variants

AvrVariant TForm_FirmwareLoaderAVR::slotVariant(int slot) const {
  // slot must be 0 to 3; it is not checked.
  return forStepper() ? kStepperVariants[slot] : kTampora10Variants[slot];
}

int TForm_FirmwareLoaderAVR::slotOf(AvrVariant variant) const {
  for (int slot = 0; slot < kSlots; ++slot)
    if (slotVariant(slot) == variant) return slot;
  return 0;  // a variant of the other program: the first button stands for it
}

ui::Panel& TForm_FirmwareLoaderAVR::panelOf(AvrVariant variant) {
  // Listed in slot order, so slotOf's result indexes it directly.
  ui::Panel* panels[] = {&Panel_V0500, &Panel_V0500c, &Panel_V0500cs, &Panel_V0500cx};
  return *panels[slotOf(variant)];
}

ui::SpeedButton& TForm_FirmwareLoaderAVR::buttonOf(AvrVariant variant) {
  ui::SpeedButton* buttons[] = {&SpeedButton_V0500, &SpeedButton_V0500c, &SpeedButton_V0500cs, &SpeedButton_V0500cx};
  return *buttons[slotOf(variant)];
}

AvrVariant TForm_FirmwareLoaderAVR::selectedVariant() const {
  const ui::Panel* panels[] = {&Panel_V0500, &Panel_V0500c, &Panel_V0500cs, &Panel_V0500cx};
  // With several panels chosen the leftmost wins; with none, slot 0's variant is returned.
  for (int slot = 0; slot < kSlots; ++slot)
    if (chosen(*panels[slot])) return slotVariant(slot);
  return slotVariant(0);
}

void TForm_FirmwareLoaderAVR::select(AvrVariant variant) {
  // Colours this panel as chosen among the four. The notes then read the selection back through
  // selectedVariant, so they always follow the panel colours.
  choose(panelOf(variant), {&Panel_V0500, &Panel_V0500c, &Panel_V0500cs, &Panel_V0500cx});
  showReleaseNotes();
}

// Handlers go by slot, so in the stepper window the same four select StpA to StpD.
void TForm_FirmwareLoaderAVR::SpeedButton_V0500Click(ui::Component*) { select(slotVariant(0)); }
void TForm_FirmwareLoaderAVR::SpeedButton_V0500cClick(ui::Component*) { select(slotVariant(1)); }
void TForm_FirmwareLoaderAVR::SpeedButton_V0500csClick(ui::Component*) { select(slotVariant(2)); }
void TForm_FirmwareLoaderAVR::SpeedButton_V0500cxClick(ui::Component*) { select(slotVariant(3)); }

void TForm_FirmwareLoaderAVR::showReleaseNotes() {
  const AvrVariant variant = selectedVariant();
  // Stepper variants take their own notes; notesOf would index past its table for them.
  if (isStepperVariant(variant)) {
    Memo_Info.setLines(stepperNotes(variant));
    return;
  }
  const Notes& notes = notesOf(variant);
  std::vector<std::string> lines;
  // Order: controller lines, a blank line, device types, a blank line, then the features for the
  // variant's kFeatures column (for example column 1 for V05.00c).
  for (const Text& line : notes.controller) lines.push_back(line.pick());
  lines.emplace_back();
  for (const Text& line : notes.deviceTypes) lines.push_back(line.pick());
  lines.emplace_back();
  appendFeatures(lines, kFeatures, indexOf(variant));
  lines.resize(kMakerLine - 1);
  appendSignature(lines, notes.date);
  // Ties the line counts together at compile time, so changing one constant alone stops the build.
  static_assert(kMakerLine + 1 == kNotesLines);
  Memo_Info.setLines(lines);
}

// Procedures

bool TForm_FirmwareLoaderAVR::enabledAfter(const ui::SpeedButton& button) const {
  // Cancel is never disabled. In the stepper window install and check need a Ducta10stp
  // controller; in Tampora10's window install is always allowed and check only for a cs
  // controller.
  if (&button == &SpeedButton_Abbrechen) return true;
  if (forStepper()) return device::stepper::isDucta10stp();
  return &button != &SpeedButton_Check || device::isDucta10cs();
}

void TForm_FirmwareLoaderAVR::SpeedButton_OKClick(ui::Component*) {
  // Runs with the three bottom buttons locked. A declined confirmation returns 0 without touching
  // the controller.
  runLocked({&SpeedButton_OK, &SpeedButton_Check, &SpeedButton_Abbrechen}, [this] {
    const AvrVariant variant = selectedVariant();
    if (!confirmInstall()) return 0;
    // The archive is looked up in the HEX folder under the name of the variant selected when the
    // confirmation began.
    return installFirmware(hexFolder() + avrArchiveName(variant));
  });
}

void TForm_FirmwareLoaderAVR::SpeedButton_CheckClick(ui::Component*) {
  runLocked({&SpeedButton_OK, &SpeedButton_Check, &SpeedButton_Abbrechen}, [this] {
    const AvrVariant variant = selectedVariant();
    // Tampora10's window compares only V05.03cs; any other selection returns 0 without a
    // procedure.
    if (!forStepper() && variant != AvrVariant::V0503cs) return 0;
    return checkFirmware(hexFolder() + avrArchiveName(variant));
  });
}

int TForm_FirmwareLoaderAVR::installFirmware(const std::string& archivePath) {
  // The procedures get the variant from the panel colours again at call time.
  return procedures.installFirmware(archivePath, selectedVariant());
}

int TForm_FirmwareLoaderAVR::checkFirmware(const std::string& archivePath) {
  return procedures.checkFirmware(archivePath, selectedVariant());
}

}  // namespace firmware
