// The launchers and senders of the settings: preset a dialog from the polled values, show it,
// and on OK check the controller, convert and send, with a box under the setting's title when
// the transfer fails. Nothing is read back; the next poll shows the new value.
#include <cstdio>
#include <ctime>
#include <cstring>

#include "device/device_info.h"
#include "device/result.h"
#include "device/setting_commands.h"
#include "device/setting_units.h"
#include "dialogs/form_band.h"
#include "dialogs/form_display_sprache.h"
#include "dialogs/form_enable_ausgang_einstellungen.h"
#include "dialogs/form_festo.h"
#include "dialogs/form_geraet_typ.h"
#include "dialogs/form_oled.h"
#include "dialogs/form_option.h"
#include "dialogs/form_offline.h"
#include "dialogs/form_schrittgroesse.h"
#include "dialogs/form_shift.h"
#include "dialogs/form_signalleuchte_einstellungen.h"
#include "dialogs/form_start.h"
#include "dialogs/form_unterdrueckung.h"
#include "dialogs/form_unterdrueckung_shift.h"
#include "dialogs/form_zaehler.h"
#include "dialogs/form_zaehler_user.h"
#include "platform/system.h"
#include "settings/configuration.h"
#include "tampora10/form_main.h"
#include "ui/application.h"

namespace tampora10 {
namespace {

// The box flags for the password and display messages this file raises itself.
constexpr unsigned kErrorBox = ui::MB_SYSTEMMODAL | ui::MB_ICONERROR;
// Each prefix ends in a space. A name is accepted when it starts with one of them, so a bare
// "Ducta10" with nothing after it matches none.
const char* const kAcceptedNamePrefixes[] = {"Ducta ", "Ducta10 ", "Ducta10c ", "Ducta10cs ", "Ducta10cx "};

// The device display's status texts in German, at their offsets in the controller's text area.
struct DisplayText {
  // The start position of a 16-character row in the controller's text area; the rows below sit 16
  // apart, from 0 to 144.
  uint16_t offset;
  const char* text;
};
// Ten rows. uploadDisplayLanguage sends them only when German is chosen, each padded or cut to 16
// characters.
constexpr DisplayText kGermanDisplayTexts[] = {
    {0, "Eingeschaltet..."}, {16, "Offen..."},   {32, "Schlafmodus..."}, {48, "Stop..."},   {64, "Freilaufen..."},
    {80, "Bereit..."},       {96, "Aktiv..."},   {112, "Stempeln..."},   {128, "Fehler..."}, {144, "Stau,Index,Motor"},
};
// Twenty erased bytes name no language: the display keeps its built-in English texts.
constexpr size_t kLanguageNameSize = 20;

// The dialogs mark the selected option by painting its panel sky blue, so the apply methods read
// each choice back by colour.
bool chosen(const ui::Panel& panel) { return panel.color() == ui::clSkyBlue; }

}  // namespace

// The first lambda maps devGetName's result to Answered or Failed; the second tests the name
// against kAcceptedNamePrefixes. checkControllerName combines the two with the texts for a
// rejected name.
TForm_Main::Presence TForm_Main::controllerPresence() {
  // The frame's CRC vouches for every name that comes: the first decides.
  return checkControllerName(
      [](std::string& name) {
        return device::devGetName(1, 16, name) == device::kResultOk ? NameRead::Answered : NameRead::Failed;
      },
      [](const std::string& name) {
        for (const char* prefix : kAcceptedNamePrefixes)
          if (name.compare(0, std::strlen(prefix), prefix) == 0) return true;
        return false;
      },
      1, "Keine 'Ducta', 'Ducta10', 'Ducta10c' oder 'Ducta10cx' erkannt.",
      "No 'Ducta', 'Ducta10', 'Ducta10c' or 'Ducta10cx' detecded.");
}

void TForm_Main::SpeedButton_StartClick(ui::Component*) {
  auto& dialog = *dialogs::FormStart;
  launch(dialog, [&] { dialog.preset(SettingCache.startEdge); }, &TForm_Main::applyStartMode);
}

void TForm_Main::applyStartMode() {
  auto& dialog = *dialogs::FormStart;
  // Negative is checked first and gives 0, positive gives 1, and no choice also gives 0.
  const uint8_t edge = chosen(dialog.Panel_Negativ) ? 0 : chosen(dialog.Panel_Positiv) ? 1 : 0;
  sendSetting("Start - Modus", "Start - Mode", [&] { return device::devSetStartMode(1, 16, edge); });
}

void TForm_Main::SpeedButton_ShiftClick(ui::Component*) {
  launch(
      *dialogs::FormShift, [&] { dialogs::FormShift->Panel_Signalverschiebung.setTag(SettingCache.startShift); },
      &TForm_Main::applyShift);
}

void TForm_Main::applyShift() {
  // Only the tag's low 16 bits travel: a tag of 70000 would send 70000 & 0xFFFF = 4464.
  const auto shift = static_cast<uint16_t>(dialogs::FormShift->Panel_Signalverschiebung.tag() & 0xFFFF);
  sendSetting("Start - Verschieben", "Start - Shift", [&] { return device::devSetShift(1, 16, shift); });
}

void TForm_Main::SpeedButton_UnterdrueckungClick(ui::Component*) {
  auto& dialog = *dialogs::FormUnterdrueckung;
  launch(dialog, [&] { dialog.preset(SettingCache.suppressionMode); }, &TForm_Main::applySuppression);
}

void TForm_Main::applySuppression() {
  auto& dialog = *dialogs::FormUnterdrueckung;
  // Off gives 0, negative 1 and positive 2, and no choice falls back to 0; note that negative is 0
  // in the start-edge coding above.
  const uint8_t mode = chosen(dialog.Panel_Off)       ? 0
                       : chosen(dialog.Panel_Negativ) ? 1
                       : chosen(dialog.Panel_Positiv) ? 2
                                                      : 0;
  sendSetting("Start - Unterdrückung", "Start - Suppression",
              [&] { return device::devSetSuppression(1, 16, mode, SettingCache.suppressionShift); });
}

void TForm_Main::SpeedButton_UnterdrueckungShiftClick(ui::Component*) {
  auto& dialog = *dialogs::FormUnterdrueckungShift;
  launch(dialog, [&] { dialog.preset(SettingCache.suppressionShift); }, &TForm_Main::applySuppressionShift);
}

void TForm_Main::applySuppressionShift() {
  auto& dialog = *dialogs::FormUnterdrueckungShift;
  // On gives 1, and off or no choice gives 0; it is sent with the cached mode, because the same
  // command sets both.
  const uint8_t follows = chosen(dialog.Panel_Off) ? 0 : chosen(dialog.Panel_On) ? 1 : 0;
  sendSetting("Start - Unterdrückung Verschieben", "Start - Suppression Shift",
              [&] { return device::devSetSuppression(1, 16, SettingCache.suppressionMode, follows); });
}

void TForm_Main::SpeedButton_ZaehlerStepClick(ui::Component*) {
  // With the stamping-bar reader the increment comes from the bar; the button is the reader's.
  if (device::DeviceInfo.capabilities & device::kCapReader) return SpeedButton_RodscanClick(this);
  launch(
      *dialogs::FormSchrittgroesse,
      [&] { dialogs::FormSchrittgroesse->Panel_Schrittgroesse.setTag(SettingCache.counterIncrement); },
      &TForm_Main::applyCounterIncrement);
}

void TForm_Main::applyCounterIncrement() {
  // Only the tag's low byte travels: a tag of 300 would send 300 & 0xFF = 44.
  const auto increment = static_cast<uint8_t>(dialogs::FormSchrittgroesse->Panel_Schrittgroesse.tag() & 0xFF);
  sendSetting("Druckzähler - Inkrement", "Print Counter - Increment",
              [&] { return device::devSetCounterIncrement(1, 16, increment); });
}

void TForm_Main::SpeedButton_ZaehlerClick(ui::Component*) {
  // No preset: on OK the reset uses the password typed into the dialog.
  launch(*dialogs::FormZaehler, nullptr, &TForm_Main::resetTotalCounter);
}

void TForm_Main::resetTotalCounter() {
  // The controller check runs before the password is compared with the configured
  // CounterResetPassword; a wrong password shows an error box and sends nothing.
  if (!checkController()) return;
  if (!settings::matchesSecret(settings::Setting::CounterResetPassword, dialogs::FormZaehler->Edit_Passwort.text())) {
    ui::Application::instance().messageBox(
        textByLanguage("Passwort nicht gültig für Reset.", "Password not valid for Reset."),
        textByLanguage("Druckzähler - Total", "Print Counter - Total"), kErrorBox);
    return;
  }
  // The controller gets the current local time as the reset's stamp; if localtime_r fails, local
  // stays all zero.
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // Keeps the low 8 bits. tm_year counts from 1900, so tm_year + 1900 - 2000 gives years since
  // 2000, and tm_mon 0 becomes month 1.
  const auto byte = [](int value) { return static_cast<uint8_t>(value & 0xFF); };
  const uint8_t result =
      device::devResetTotalCounter(1, 16, byte(local.tm_year + 1900 - 2000), byte(local.tm_mon + 1), byte(local.tm_mday),
                                   byte(local.tm_hour), byte(local.tm_min), byte(local.tm_sec));
  if (result != device::kResultOk) resetFailed("Druckzähler - Total", "Print Counter - Total");
}

void TForm_Main::SpeedButton_ZaehlerUserClick(ui::Component*) {
  launch(*dialogs::FormZaehlerUser, nullptr, &TForm_Main::resetUserCounter);
}

void TForm_Main::resetUserCounter() {
  sendSetting("Druckzähler - Benutzer", "Print Counter - User", [] { return device::devResetUserCounter(1, 16); },
              true);
}

void TForm_Main::SpeedButton_SignalleuchteEinstellungenClick(ui::Component*) {
  // The options poll keeps the dialog's values current: nothing to preset.
  launch(*dialogs::FormSignalleuchteEinstellungen, nullptr, &TForm_Main::applySignalLight);
}

void TForm_Main::applySignalLight() {
  // A copy of the dialog's six colours; only when all six equal kSignalLightDefaults,
  // {1,1,0,2,0,1}, is each replaced by 0xFF.
  std::array<uint8_t, 6> colours = dialogs::FormSignalleuchteEinstellungen->Signalleuchte;
  // The factory settings travel as "erased", so the controller keeps following its own defaults.
  if (colours == kSignalLightDefaults) colours.fill(0xFF);
  sendSetting("Signalleuchte - Einstellungen", "Signal Light - Settings",
              [&] { return device::devSetSignalLight(1, 16, colours); });
}

void TForm_Main::SpeedButton_OfflineEinstellungClick(ui::Component*) {
  auto& dialog = *dialogs::FormOffline;
  launch(
      dialog,
      [&] {
        // 0 and 255 both preselect off, and 15 and 30 their own buttons. Any other value, such as
        // 20, paints all three panels silver, so nothing counts as chosen.
        switch (SettingCache.offlineAlarm) {
          case 0:
          case 255: dialog.SpeedButton_OffClick(this); break;
          case 15: dialog.SpeedButton_15sClick(this); break;
          case 30: dialog.SpeedButton_30sClick(this); break;
          default:
            for (ui::Panel* panel : {&dialog.Panel_Off, &dialog.Panel_15s, &dialog.Panel_30s}) panel->setColor(ui::clSilver);
            break;
        }
      },
      &TForm_Main::applyOfflineAlarm);
}

void TForm_Main::applyOfflineAlarm() {
  auto& dialog = *dialogs::FormOffline;
  // With no panel sky blue nothing is sent; otherwise off sends 0, and the others send 15 or 30
  // seconds.
  uint8_t seconds = 0;
  if (chosen(dialog.Panel_Off))
    seconds = 0;
  else if (chosen(dialog.Panel_15s))
    seconds = 15;
  else if (chosen(dialog.Panel_30s))
    seconds = 30;
  else
    return;  // nothing chosen: nothing to send
  sendSetting("Signalleuchte - Offline", "Signal Light - Offline", [&] { return device::devSetOffline(1, 16, seconds); });
}

void TForm_Main::SpeedButton_EnableAusgangEinstellungenClick(ui::Component*) {
  launch(*dialogs::FormEnableAusgangEinstellungen, nullptr, &TForm_Main::applyControlOutput);
}

void TForm_Main::applyControlOutput() {
  // The dialog's contact mask is sent unchanged.
  const uint8_t mask = dialogs::FormEnableAusgangEinstellungen->EnableAusgang;
  sendSetting("Steuer Ausgang - Einstellungen", "Control Output - Settings",
              [&] { return device::devSetEnableOutput(1, 16, mask); });
}

void TForm_Main::SpeedButton_GeraetTypClick(ui::Component*) {
  auto& dialog = *dialogs::FormGeraetTyp;
  launch(
      dialog,
      [&] {
        // Only types 0 to 2 map to a model to preselect; 255 and any higher value preselect none.
        const uint8_t type = SettingCache.deviceType;
        dialog.preset(type <= 2 ? std::optional(static_cast<dialogs::DeviceModel>(type)) : std::nullopt);
      },
      &TForm_Main::applyDeviceType);
}

void TForm_Main::applyDeviceType() {
  // With no model chosen, Karvo1 is sent.
  const auto type = static_cast<uint8_t>(dialogs::FormGeraetTyp->model().value_or(dialogs::DeviceModel::Karvo1));
  sendSetting("Gerät - Typ", "Device - Type", [&] { return device::devSetDeviceType(1, 16, type); });
}

void TForm_Main::SpeedButton_BandClick(ui::Component*) {
  auto& dialog = *dialogs::FormBand;
  launch(
      dialog,
      [&] {
        // The tags hold the cached bytes converted to percent, seconds and milliseconds; applyBelt
        // converts them back.
        dialog.Panel_PowerFwd.setTag(device::percentFromByte(SettingCache.beltPowerFwd));
        dialog.Panel_Sleep.setTag(device::secondsFromSleepUnits(SettingCache.sleepTime));
        dialog.Panel_PowerBwd.setTag(device::percentFromByte(SettingCache.beltPowerBwd));
        dialog.Panel_TimeBwd.setTag(device::msFromBackMoveUnits(SettingCache.beltTimeBwd));
      },
      &TForm_Main::applyBelt);
}

void TForm_Main::applyBelt() {
  // The sleep time is sent first, and when its transfer fails the belt values are not sent.
  if (!checkController()) return;
  auto& dialog = *dialogs::FormBand;
  const char* german = "Gerät - Schlafmodus";
  const char* english = "Device - Sleep Mode";
  if (!transferred(device::devSetSleepMode(1, 16, device::sleepUnitsFromSeconds(dialog.Panel_Sleep.tag())), german,
                   english))
    return;
  // The older controllers run their belt at fixed values.
  if (!(device::DeviceInfo.capabilities & device::kCapNewerFamily)) return;
  // A fourth value of 0 sends the three-value form.
  transferred(device::devSetBelt(1, 16, dialog.powerFwdByte(SettingCache.beltPowerFwd),
                                 dialog.powerBwdByte(SettingCache.beltPowerBwd),
                                 device::backMoveUnitsFromMs(dialog.Panel_TimeBwd.tag()), 0),
              german, english);
}

void TForm_Main::SpeedButton_DisplaySpracheClick(ui::Component*) {
  const uint8_t caps = device::DeviceInfo.capabilities;
  // Only controllers of the newer family with the reader take this path. The option dialog opens
  // with RSC preselected, and a selection goes out only when OK confirms the display choice.
  if ((caps & device::kCapNewerFamily) && (caps & device::kCapReader)) {
    // The option port serves the reader: this button offers the display instead.
    auto& dialog = *dialogs::FormOption;
    dialog.SpeedButton_RSCClick(this);
    if (dialog.showModal() != ui::mrOk || dialog.use() != dialogs::OptionPortUse::Display) return;
    transferred(device::devSelectOptionPort(1, 16, static_cast<uint8_t>(dialogs::OptionPortUse::Display)),
                "Optionen - Auswahl", "Options - Selection");
    return;
  }
  auto& dialog = *dialogs::FormDisplaySprache;
  launch(
      dialog,
      [&] {
        // Only the exact caption " Deutsch" preselects German; every other caption preselects
        // English.
        if (Panel_DisplaySprache.caption() == " Deutsch")
          dialog.SpeedButton_DeutschClick(this);
        else
          dialog.SpeedButton_EnglishClick(this);
      },
      &TForm_Main::uploadDisplayLanguage);
}

void TForm_Main::uploadDisplayLanguage() {
  if (!checkController()) return;
  // The results go unexamined: the options poll shows what the display took.
  const std::string erased(kLanguageNameSize, '\xFF');
  device::devSetDisplayLanguage(1, 16, erased);
  if (dialogs::FormDisplaySprache->language() != dialogs::DisplayLanguage::German) return;
  for (const DisplayText& row : kGermanDisplayTexts) {
    char text[17];
    // Pads with spaces or cuts to exactly 16 characters, so "Offen..." gets eight trailing spaces;
    // the 17th byte holds the terminator.
    std::snprintf(text, sizeof text, "%-16.16s", row.text);
    device::devSetDisplayText(1, 16, row.offset, text);
  }
  char name[kLanguageNameSize];
  // At most 19 characters plus the terminator fit the 20-byte array. The German name is sent only
  // after all ten texts.
  std::snprintf(name, sizeof name, "%-.19s", "Deutsch");
  device::devSetDisplayLanguage(1, 16, name);
}

void TForm_Main::SpeedButton_OLEDClick(ui::Component*) {
  auto& dialog = *dialogs::FormOLED;
  launch(
      dialog,
      [&] {
        // The contrast is preset as a percent of the cached byte; separator and information are
        // passed as cached.
        dialog.preset(device::percentFromByte(SettingCache.displayContrast), SettingCache.displaySeparator,
                      SettingCache.displayInformation);
      },
      &TForm_Main::applyDisplay);
}

void TForm_Main::applyDisplay() {
  auto& dialog = *dialogs::FormOLED;
  // contrastByte is given the cached contrast byte together with the dialog's choice.
  const uint8_t contrast = dialog.contrastByte(SettingCache.displayContrast);
  const uint8_t separator = dialog.separator();
  const uint8_t information = dialog.information();
  sendSetting("Eingänge/Ausgänge - Display", "Inputs/Outputs - Display",
              [&] { return device::devSetDisplay(1, 16, contrast, separator, information); });
}

void TForm_Main::Panel_OLEDClick(ui::Component*) {
  // Reached only while the display answers as not available: its button is then disabled.
  ui::Application::instance().messageBox(
      textByLanguage("Das Display ist nicht vorhanden.", "The display is not available."),
      textByLanguage("Eingänge/Ausgänge - Display", "Inputs/Outputs - Display"), kErrorBox);
}

void TForm_Main::SpeedButton_FESTOClick(ui::Component*) {
  auto& dialog = *dialogs::FormFESTO;
  launch(
      dialog,
      [&] {
        // Drive time and pause go into the tags as cached, without conversion.
        dialog.Panel_Fahrzeit.setTag(SettingCache.driveTime);
        dialog.Panel_Pause.setTag(SettingCache.drivePause);
      },
      &TForm_Main::applyDrive);
}

void TForm_Main::applyDrive() {
  auto& dialog = *dialogs::FormFESTO;
  // Both values come from the dialog's own getters and are sent in one command.
  const uint16_t outTime = dialog.outTime();
  const uint16_t pause = dialog.pause();
  sendSetting("Eingänge/Ausgänge - Antrieb", "Inputs/Outputs - Drive",
              [&] { return device::devSetDrive(1, 16, outTime, pause); });
}

}  // namespace tampora10
