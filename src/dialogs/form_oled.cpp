/*
 * Builds the display dialog from three ValueRows: contrast, thousands separator and information.
 * Each row ties down and up buttons to a value panel whose Tag holds the value, and uses a
 * refresher to redraw it. OledVariant::of picks the titles, the information choices, the protocol
 * level below which that row locks, and whether a show presets itself. FormShow presets if
 * required, rounds the contrast, applies the lock and redraws. Clicks on a row open its help, and
 * where the scheme allows, clicks on a value set its default.
 */
#include "dialogs/form_oled.h"

#include <string>

#include "device/device_info.h"
#include "device/setting_units.h"
#include "device/stepper_records.h"

namespace dialogs {

TFormOLED* FormOLED = nullptr;

namespace {

// Shared by the first information choice, the separator's tag 0 and the caption of a locked
// information row.
const Text kOff{"Aus", "Off"};

const Help kKontrastHelp{.description = {{"Kontrast.", "Contrast."}},
                         .selection = {{"- 0..100 %", "- 0..100 %"}},
                         .defaultLine = Text{"Standard ist 25 %.", "Default is 25 %."}};

const Help kTrennzeichenHelp{.description = {{"Tausendertrennzeichen.", "Thousands separator."}},
                             .selection = {{"- Aus (1000)", "- Off (1000)"},
                                           {"- ' (1'000)", "- ' (1'000)"},
                                           {"- . (1.000)", "- . (1.000)"}},
                             .defaultLine = Text{"Standard ist ' (1'000).", "Default is ' (1'000)."}};

const std::vector<Text> kInfoLockNote{{"Einstellung kann nur bei 'Ducta10cs' ab Firmware 'V05.03cs' verändert werden.",
                                       "Setting can only be changed with 'Ducta10cs' from firmware 'V05.03cs'."}};

// Separator row values run 0..2. Tag 1 shows an apostrophe and 2 a point; 0 and any other tag show
// "Off" in the current language.
std::string separatorName(long tag) {
  switch (tag) {
    case 1: return "'";
    case 2: return ".";
    default: return kOff.pick();
  }
}

// Six choices, so the information tags run 0..5. The row is locked below protocol level 8, and no
// preset is taken from the device settings.
const OledVariant kTampora10{.title = {"Eingänge/Ausgänge - Display", "Inputs/Outputs - Display"},
                             .information = {kOff, {"Zähler Total", "Counter Total"}, {"Antrieb", "Drive"},
                                             {"Zykluszeit", "Cycle Time"}, {"Spannung", "Voltage"}, {"Version", "Version"}},
                             .informationHelp = {{"- Aus", "- Off"},
                                                 {"- Zähler Total", "- Counter Total"},
                                                 {"- Antrieb", "- Drive"},
                                                 {"- Zykluszeit in ms", "- Cycle Time in ms"},
                                                 {"- Spannung", "- Voltage in mV"},
                                                 {"- Version", "- Version"}},
                             .informationFromLevel = 8,
                             .presetFromDeviceSettings = false};

// Seven choices with tags 0..6, never locked. Every show presets from the stepper controller's
// settings.
const OledVariant kTampora10stp{.title = {"Display - Einstellungen", "Display - Settings"},
                                .information = {kOff, {"Zähler Total", "Counter Total"}, {"Stempelung", "Stamping"},
                                                {"Zykluszeit", "Cycle Time"}, {"Spannung", "Voltage"},
                                                {"Version", "Version"}, {"Encoder", "Encoder"}},
                                .informationHelp = {{"- Aus", "- Off"},
                                                    {"- Zähler Total", "- Counter Total"},
                                                    {"- Stempelung", "- Stamping"},
                                                    {"- Zykluszeit in ms", "- Cycle Time in ms"},
                                                    {"- Spannung", "- Voltage in mV"},
                                                    {"- Version", "- Version"},
                                                    {"- Encoder", "- Encoder"}},
                                .informationFromLevel = 0,
                                .presetFromDeviceSettings = true};

// Defaults a click on a value panel sets (Tampora10stp).
constexpr long kDefaultContrast = 25;
constexpr long kDefaultSeparator = 1;  // apostrophe
// Tag 2 is "Stamping" in Tampora10stp; in Tampora10's list the same tag would be "Drive".
constexpr long kDefaultInformation = 2;  // stamping

}  // namespace

// Every variant other than Tampora10stp gets the Tampora10 data.
const OledVariant& OledVariant::of(Variant variant) {
  return variant == Variant::Tampora10stp ? kTampora10stp : kTampora10;
}

// oled_ is declared before the three ValueRows, so it is already bound when info_ reads
// oled_.information. Keep that order. The information range is 0 to size - 1 (0..5 or 0..6), and
// its label indexes the list by the tag. Contrast moves in steps of 5 within 0..100 and shows, for
// example, "25 %".
TFormOLED::TFormOLED(Variant variant)
    : DialogFrame(variant),
      oled_(OledVariant::of(variant)),
      kontrast_({Panel_KontrastDOWN, SpeedButton_KontrastDOWN, Panel_Kontrast, Panel_KontrastUP, SpeedButton_KontrastUP},
                {steps::plain5, 0, 100, [](long tag) { return std::to_string(tag) + " %"; }}),
      trennzeichen_({Panel_TrennzeichenDOWN, SpeedButton_TrennzeichenDOWN, Panel_Trennzeichen, Panel_TrennzeichenUP,
                     SpeedButton_TrennzeichenUP},
                    {steps::plain1, 0, 2, separatorName}),
      info_({Panel_InfoDOWN, SpeedButton_InfoDOWN, Panel_Info, Panel_InfoUP, SpeedButton_InfoUP},
            {steps::plain1, 0, static_cast<long>(oled_.information.size()) - 1,
             [this](long tag) { return oled_.information[static_cast<size_t>(tag)].pick(); }}) {
  layout();
  kontrast_.refresher = [this] { showKontrast(); };
  trennzeichen_.refresher = [this] { showTrennzeichen(); };
  info_.refresher = [this] { showInfo(); };
  on(onShow, this, &TFormOLED::FormShow);
  on(SpeedButton_KontrastDOWN.onClick, this, &TFormOLED::SpeedButton_KontrastDOWNClick);
  on(SpeedButton_KontrastUP.onClick, this, &TFormOLED::SpeedButton_KontrastUPClick);
  on(SpeedButton_TrennzeichenDOWN.onClick, this, &TFormOLED::SpeedButton_TrennzeichenDOWNClick);
  on(SpeedButton_TrennzeichenUP.onClick, this, &TFormOLED::SpeedButton_TrennzeichenUPClick);
  on(SpeedButton_InfoDOWN.onClick, this, &TFormOLED::SpeedButton_InfoDOWNClick);
  on(SpeedButton_InfoUP.onClick, this, &TFormOLED::SpeedButton_InfoUPClick);
  // The value panels react to clicks only when the scheme enables defaults; otherwise they stay
  // plain displays.
  if (scheme().defaultsOnClick) {
    on(Panel_Kontrast.onClick, this, &TFormOLED::Panel_KontrastClick);
    on(Panel_Trennzeichen.onClick, this, &TFormOLED::Panel_TrennzeichenClick);
    on(Panel_Info.onClick, this, &TFormOLED::Panel_InfoClick);
  }
}

void TFormOLED::layout() {
  bilingualCaption(*this, oled_.title);
  // The first row has no bevel line; the other two get Bevel1 and Bevel2.
  placeHelpRow(Panel_Mitte0, nullptr, Label_Kontrast, {"Kontrast:", "Contrast:"}, Label_i0, kontrast_,
               [this](ui::Component* sender) { Panel_Mitte0Click(sender); });
  placeHelpRow(Panel_Mitte1, &Bevel1, Label_Trennzeichen, {"Tausendertrennzeichen:", "Thousands separator:"}, Label_i1,
               trennzeichen_, [this](ui::Component* sender) { Panel_Mitte1Click(sender); }, true);
  placeHelpRow(Panel_Mitte2, &Bevel2, Label_Info, {"Zeige zusätzliche Information:", "Show additional information:"},
               Label_i2, info_, [this](ui::Component* sender) { Panel_Mitte2Click(sender); }, true);
  placeBottom(282, 49, 145);
}

// Example: a Tampora10 controller at protocol level 7 gives 7 < 8, so the row is locked. A level
// of 0 in the variant never locks.
bool TFormOLED::informationLocked() const {
  return device::DeviceInfo.protocolLevel < oled_.informationFromLevel;
}

// Only the Tags change; the captions follow at the next FormShow or refresh.
void TFormOLED::preset(long contrastPercent, long separator, long information) {
  Panel_Kontrast.setTag(contrastPercent);
  Panel_Trennzeichen.setTag(separator);
  Panel_Info.setTag(information);
}

void TFormOLED::FormShow(ui::Component* sender) {
  // The base show runs first. The device preset then overrides any values a caller set through
  // preset.
  DialogFrame::FormShow(sender);
  if (oled_.presetFromDeviceSettings) {
    const auto& settings = device::stepper::DeviceSettings;
    preset(device::percentFromByte(settings.displayContrast), settings.displaySeparator, settings.displayInformation);
  }
  const long contrast = Panel_Kontrast.tag();
  // The contrast is rounded up to the next step of 5: 23 becomes 23 - 3 + 5 = 25, 97 becomes 100,
  // and 25 stays 25.
  if (contrast % 5 != 0) Panel_Kontrast.setTag(contrast - contrast % 5 + 5);
  // While locked, the arrow buttons are disabled, their panels turn silver instead of sky blue and
  // the value panel is silver with black text.
  const bool locked = informationLocked();
  SpeedButton_InfoDOWN.setEnabled(!locked);
  SpeedButton_InfoUP.setEnabled(!locked);
  for (ui::Panel* panel : {&Panel_InfoDOWN, &Panel_InfoUP}) panel->setColor(locked ? ui::clSilver : ui::clSkyBlue);
  paint(Panel_Info, locked ? PanelLook{ui::clSilver, ui::clBlack, 0} : scheme().value);
  if (locked) {
    // The older firmware shows nothing more: whatever was preset, "off" is what goes back.
    Panel_Info.setCaption(kOff.pick());
    // Setting the Tag to 0 makes information() return 0 for a locked row.
    Panel_Info.setTag(0);
  }
  showKontrast();
  // Records the contrast as shown, after preset and rounding. contrastByte uses it to decide
  // whether the byte as read goes back unchanged.
  kontrast_.markShown();
  showTrennzeichen();
  // A locked row is not refreshed, so the "off" caption set above stays.
  if (!locked) showInfo();
}

// Each click moves its row by one step; the row's step size and limits decide the new Tag.
void TFormOLED::SpeedButton_KontrastDOWNClick(ui::Component*) { kontrast_.step(-1); }
void TFormOLED::SpeedButton_KontrastUPClick(ui::Component*) { kontrast_.step(+1); }
void TFormOLED::SpeedButton_TrennzeichenDOWNClick(ui::Component*) { trennzeichen_.step(-1); }
void TFormOLED::SpeedButton_TrennzeichenUPClick(ui::Component*) { trennzeichen_.step(+1); }
void TFormOLED::SpeedButton_InfoDOWNClick(ui::Component*) { info_.step(-1); }
void TFormOLED::SpeedButton_InfoUPClick(ui::Component*) { info_.step(+1); }

void TFormOLED::showKontrast() { kontrast_.refresh(); }
void TFormOLED::showTrennzeichen() { trennzeichen_.refresh(); }
void TFormOLED::showInfo() { info_.refresh(); }

void TFormOLED::Panel_KontrastClick(ui::Component*) {
  Panel_Kontrast.setTag(kDefaultContrast);
  showKontrast();
}
void TFormOLED::Panel_TrennzeichenClick(ui::Component*) {
  Panel_Trennzeichen.setTag(kDefaultSeparator);
  showTrennzeichen();
}
void TFormOLED::Panel_InfoClick(ui::Component*) {
  Panel_Info.setTag(kDefaultInformation);
  showInfo();
}

void TFormOLED::Panel_Mitte0Click(ui::Component*) { showHelp(Label_Kontrast.caption(), kKontrastHelp, nullptr); }
void TFormOLED::Panel_Mitte1Click(ui::Component*) { showHelp(Label_Trennzeichen.caption(), kTrennzeichenHelp, nullptr); }
// The help is built on each click because its choice lines depend on the variant. Only this row
// passes its value panel and the lock note.
void TFormOLED::Panel_Mitte2Click(ui::Component*) {
  // No default line for the information.
  const Help help{.description = {{"Zusätzlich angezeigte Information.", "Additional information displayed."}},
                  .selection = oled_.informationHelp,
                  .lockNote = kInfoLockNote};
  showHelp(Label_Info.caption(), help, &Panel_Info);
}

}  // namespace dialogs
