// The launchers and senders of the settings: read what a dialog shows and what it sends beside the
// person's choice from the controller, prove those reads the controller's own answers and take
// only values two reads agree on, preset the dialog, show it, and on OK check the controller,
// convert and send, with a box under the setting's title when the transfer fails. Nothing is read
// back; the next poll shows the new value. The polls' values are never sent: an extra or broken
// line may have put another request's answer into them.
#include <array>
#include <ctime>

#include "device/comport.h"
#include "device/line_discipline.h"
#include "device/stepper_commands.h"
#include "dialogs/form_enable_ausgang_einstellungen.h"
#include "dialogs/form_festo.h"
#include "dialogs/form_oled.h"
#include "dialogs/form_schrittgroesse.h"
#include "dialogs/form_shift.h"
#include "dialogs/form_signalleuchte_einstellungen.h"
#include "dialogs/form_start.h"
#include "dialogs/form_unterdrueckung.h"
#include "dialogs/form_unterdrueckung_shift.h"
#include "dialogs/form_zaehler.h"
#include "dialogs/form_zaehler_user.h"
#include "settings/configuration.h"
#include "tampora10stp/agreed_read.h"
#include "tampora10stp/form_main.h"
#include "ui/application.h"

namespace tampora10stp {

using device::stepper::DeviceSettings;
namespace stepper = device::stepper;

namespace {

// Flags for the box that launchOnRead shows when a setting's read fails.
constexpr unsigned kErrorBox = ui::MB_SYSTEMMODAL | ui::MB_ICONERROR;

// Each title holds the German text first and the English second, and textByLanguage picks one of
// them; the same pair names the setting in the read-failure box and in sendSetting.
constexpr TForm_Main::SettingTitle kStartMode{"Start - Modus", "Start - Mode"};
constexpr TForm_Main::SettingTitle kShift{"Start - Verschieben", "Start - Shift"};
constexpr TForm_Main::SettingTitle kSuppression{"Start - Unterdrückung", "Start - Suppression"};
constexpr TForm_Main::SettingTitle kSuppressionShift{"Start - Unterdrückung Verschieben", "Start - Suppression Shift"};
constexpr TForm_Main::SettingTitle kIncrement{"Druckzähler - Inkrement", "Print Counter - Increment"};
constexpr TForm_Main::SettingTitle kSignalLight{"Signal - Einstellungen", "Signal - Settings"};
constexpr TForm_Main::SettingTitle kStopOutput{"Stopp Ausgang - Einstellungen", "Stop Output - Settingss"};
constexpr TForm_Main::SettingTitle kDisplay{"Display - Einstellungen", "Display - Settings"};
constexpr TForm_Main::SettingTitle kStamping{"Gerät - Stempelung", "Device - Stamping"};

// One read fills both suppressionMode and suppressionShift, because the controller sets the two
// with one command; both suppression dialogs use it, so each one holds the other's value for its
// send.
uint8_t readSuppression() {
  return stepper::devGetSuppression(DeviceSettings.suppressionMode, DeviceSettings.suppressionShift);
}

}  // namespace

// Wires the form's timers, clicks and double-click to their member handlers; it must run before
// any of these events can reach the form.
void TForm_Main::connectHandlers() {
  Timer_Ducta.onTimer = [this](ui::Component* sender) { Timer_DuctaTimer(sender); };
  Timer_Optionen.onTimer = [this](ui::Component* sender) { Timer_OptionenTimer(sender); };
  // Pairs a control with the member function its click calls, so one loop can assign every click
  // handler.
  struct Handler {
    ui::Control& control;
    void (TForm_Main::*handler)(ui::Component*);
  };
  const Handler clicks[] = {
      {SpeedButton_Stempelung, &TForm_Main::SpeedButton_StempelungClick},
      {SpeedButton_Start, &TForm_Main::SpeedButton_StartClick},
      {SpeedButton_Shift, &TForm_Main::SpeedButton_ShiftClick},
      {SpeedButton_Unterdrueckung, &TForm_Main::SpeedButton_UnterdrueckungClick},
      {SpeedButton_UnterdrueckungShift, &TForm_Main::SpeedButton_UnterdrueckungShiftClick},
      {SpeedButton_Zaehler, &TForm_Main::SpeedButton_ZaehlerClick},
      {SpeedButton_ZaehlerStep, &TForm_Main::SpeedButton_ZaehlerStepClick},
      {SpeedButton_ZaehlerUser, &TForm_Main::SpeedButton_ZaehlerUserClick},
      {SpeedButton_Device, &TForm_Main::SpeedButton_DeviceClick},
      {Image_Ducta10stp, &TForm_Main::Image_Ducta10stpClick},
      {SpeedButton_OLED, &TForm_Main::SpeedButton_OLEDClick},
      {SpeedButton_SignalleuchteEinstellungen, &TForm_Main::SpeedButton_SignalleuchteEinstellungenClick},
      {SpeedButton_EnableAusgangEinstellungen, &TForm_Main::SpeedButton_EnableAusgangEinstellungenClick},
      {SpeedButton_NetzwerkWiFi, &TForm_Main::SpeedButton_NetzwerkWiFiClick},
  };
  // The lambda copies the member pointer by value, because the local table is gone once this
  // function returns.
  for (const Handler& click : clicks)
    click.control.onClick = [this, handler = click.handler](ui::Component* sender) { (this->*handler)(sender); };
  Panel_InBusySync.onDblClick = [this](ui::Component* sender) { Panel_InBusySyncDblClick(sender); };
}

// One name read of the presence check. Noise may turn one character of the name into another and
// leave the line in step: another name counts only when the next read gives it again
// (controllerPresence), and the controller's own name settles the check whatever came before. A
// read that could send nothing, while answers are still owed, tells nothing of the controller; one
// silent for the time an answer is waited for is not there.
TForm_Main::NameRead TForm_Main::readControllerName(std::string& name) {
  // The count taken before the read tells afterwards whether the request actually went out.
  const uint64_t sentBefore = device::requestsSent(device::comPortHandle);
  const uint8_t result = stepper::devGetName(name);
  if (result == device::kResultOk) return NameRead::Answered;
  // A controller that has gone quiet is reported as Silent before the Failed test, even if a
  // request was sent.
  if (device::controllerGone(device::comPortHandle)) return NameRead::Silent;
  // A closed port counts as Failed even though nothing could be sent.
  if (result == device::kResultPortNotOpen || device::requestsSent(device::comPortHandle) != sentBefore)
    return NameRead::Failed;
  // Nothing was sent and the port is open, so the read says nothing about the controller.
  return NameRead::Unsent;
}

TForm_Main::Presence TForm_Main::controllerPresence() {
  // Another name is accepted only after two reads in a row give it; the German and English texts
  // are passed along with the read and the name test.
  constexpr int kAgreeingReads = 2;
  return checkControllerName(
      readControllerName, [](const std::string& name) { return name == stepper::kControllerName; }, kAgreeingReads,
      "Keine 'Ducta10stp' erkannt.", "No 'Ducta10stp' detecded.");
}

// Runs the reads in order and stops at the first failure. Each read counts only when it answers OK
// and devConfirmInStep then confirms the line is still in step. An empty list returns true and
// leaves DeviceSettings as it was.
bool TForm_Main::readProven(const std::vector<Read>& reads) {
  // Snapshot of the values the polls left, kept so a partial read can be undone.
  const stepper::DeviceSettingsRecord polled = DeviceSettings;
  for (const Read& read : reads) {
    if (read() == device::kResultOk && stepper::devConfirmInStep() == device::kResultOk) continue;
    // A failed read puts back every value, including those an earlier read in the list had already
    // overwritten.
    DeviceSettings = polled;
    return false;
  }
  return true;
}

bool TForm_Main::readSettingsAgreed(const Read& read) {
  const stepper::DeviceSettingsRecord before = DeviceSettings;
  // Each attempt does one proven read and hands over a copy of the whole record; readAgreed gives
  // a value only when the attempts agree, and nothing otherwise.
  const std::optional<stepper::DeviceSettingsRecord> agreed =
      readAgreed<stepper::DeviceSettingsRecord>([&](stepper::DeviceSettingsRecord& values) {
        if (!readProven({read})) return false;
        values = DeviceSettings;
        return true;
      });
  // After a proven read succeeds, DeviceSettings holds the last read rather than the agreed one,
  // so it is set here either to the agreed record or back to what it was before.
  DeviceSettings = agreed.value_or(before);
  return agreed.has_value();
}

// The preset runs inside launch only after read() succeeded, so it sees the values that read
// stored.
void TForm_Main::launchOnRead(ui::Form& dialog, SettingTitle title, const std::function<bool()>& read,
                              const std::function<void()>& preset, void (TForm_Main::*sender)()) {
  // On a failed read the dialog is not shown, and nothing is sent.
  if (read()) return launch(dialog, preset, sender);
  // A program being ended tells nobody.
  if (ui::Application::instance().ending()) return;
  ui::Application::instance().messageBox(
      textByLanguage("Konfiguration konnte nicht gelesen werden.", "Configuration could not be read."),
      textByLanguage(title.german, title.english), kErrorBox);
}

// The start edge and shift go together: each dialog sends the other as its own read gave it.
void TForm_Main::SpeedButton_StartClick(ui::Component*) {
  SpeedButton_Start.repaint();
  auto& dialog = *dialogs::FormStart;
  // The start edge lands in DeviceSettings.startEdge through the agreed read, and the preset hands
  // it to the dialog.
  launchOnRead(
      dialog, kStartMode, [this] { return readSettingsAgreed([] { return stepper::devGetStartMode(DeviceSettings.startEdge); }); },
      [&] { dialog.preset(DeviceSettings.startEdge); }, &TForm_Main::applyStartMode);
}

void TForm_Main::applyStartMode() {
  // The edge is taken from the dialog once, after OK. The lambda passed to sendSetting only
  // performs the transfer.
  const uint8_t edge = dialogs::FormStart->edge();
  sendSetting(kStartMode.german, kStartMode.english, [&] { return stepper::devSetStartMode(edge); });
}

void TForm_Main::SpeedButton_ShiftClick(ui::Component*) {
  SpeedButton_Shift.repaint();
  launchOnRead(
      *dialogs::FormShift, kShift,
      [this] { return readSettingsAgreed([] { return stepper::devGetShift(DeviceSettings.startShift); }); },
      [&] { dialogs::FormShift->Panel_Signalverschiebung.setTag(DeviceSettings.startShift); },
      &TForm_Main::applyShift);
}

void TForm_Main::applyShift() {
  const uint16_t shift = dialogs::FormShift->shift();
  sendSetting(kShift.german, kShift.english, [&] { return stepper::devSetShift(shift); });
}

// The suppression's mode and shift go together likewise.
void TForm_Main::SpeedButton_UnterdrueckungClick(ui::Component*) {
  SpeedButton_Unterdrueckung.repaint();
  auto& dialog = *dialogs::FormUnterdrueckung;
  // readSuppression also brings suppressionShift, which applySuppression sends alongside the
  // chosen mode.
  launchOnRead(
      dialog, kSuppression, [this] { return readSettingsAgreed(readSuppression); }, [&] { dialog.preset(DeviceSettings.suppressionMode); },
      &TForm_Main::applySuppression);
}

void TForm_Main::applySuppression() {
  const uint8_t mode = dialogs::FormUnterdrueckung->mode();
  // The chosen mode goes out together with the suppressionShift held in DeviceSettings, since
  // devSetSuppression always takes both values.
  sendSetting(kSuppression.german, kSuppression.english,
              [&] { return stepper::devSetSuppression(mode, DeviceSettings.suppressionShift); });
}

void TForm_Main::SpeedButton_UnterdrueckungShiftClick(ui::Component*) {
  SpeedButton_UnterdrueckungShift.repaint();
  auto& dialog = *dialogs::FormUnterdrueckungShift;
  launchOnRead(
      dialog, kSuppressionShift, [this] { return readSettingsAgreed(readSuppression); }, [&] { dialog.preset(DeviceSettings.suppressionShift); },
      &TForm_Main::applySuppressionShift);
}

void TForm_Main::applySuppressionShift() {
  const uint8_t shifted = dialogs::FormUnterdrueckungShift->shifted();
  // The mirror case of applySuppression: the dialog's shifted value goes out with the
  // suppressionMode held in DeviceSettings.
  sendSetting(kSuppressionShift.german, kSuppressionShift.english,
              [&] { return stepper::devSetSuppression(DeviceSettings.suppressionMode, shifted); });
}

void TForm_Main::SpeedButton_ZaehlerStepClick(ui::Component*) {
  SpeedButton_ZaehlerStep.repaint();
  launchOnRead(
      *dialogs::FormSchrittgroesse, kIncrement,
      [this] {
        // The increment is read into DeviceSettings.counterIncrement and then written into the
        // panel tag as the preset.
        return readSettingsAgreed([] { return stepper::devGetCounterIncrement(DeviceSettings.counterIncrement); });
      },
      [&] { dialogs::FormSchrittgroesse->Panel_Schrittgroesse.setTag(DeviceSettings.counterIncrement); },
      &TForm_Main::applyCounterIncrement);
}

void TForm_Main::applyCounterIncrement() {
  const uint8_t increment = dialogs::FormSchrittgroesse->increment();
  sendSetting(kIncrement.german, kIncrement.english, [&] { return stepper::devSetCounterIncrement(increment); });
}

void TForm_Main::SpeedButton_ZaehlerClick(ui::Component*) {
  SpeedButton_Zaehler.repaint();
  // No read and no preset: the dialog opens as it is, and OK calls resetTotalCounter.
  launch(*dialogs::FormZaehler, nullptr, &TForm_Main::resetTotalCounter);
}

void TForm_Main::resetTotalCounter() {
  // If the controller check fails, its failure is reported as a failed reset, and neither the
  // password check nor the send takes place.
  if (!checkController([this] { resetFailed("Druckzähler - Total", "Print Counter - Total"); })) return;
  // A password that does not match the stored secret ends here with an error box, so no stamp is
  // built and nothing is sent.
  if (!settings::matchesSecret(settings::Setting::CounterResetPassword, dialogs::FormZaehler->Edit_Passwort.text())) {
    ui::Application::instance().messageBox(
        textByLanguage("Passwort nicht gültig für Reset.", "Password not valid for Reset."),
        textByLanguage("Druckzähler - Total", "Print Counter - Total"), ui::MB_SYSTEMMODAL | ui::MB_ICONERROR);
    return;
  }
  // The controller keeps the moment of the reset as the new stamp.
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime_r fills the caller's std::tm rather than a shared static one.
  localtime_r(&now, &local);
  // Keeps only the low 8 bits of each field.
  const auto byte = [](int value) { return static_cast<uint8_t>(value & 0xFF); };
  // tm_year counts from 1900, so adding 1900 and subtracting 2000 gives the years since 2000;
  // tm_mon starts at 0, so January (0) is sent as 1.
  const stepper::ResetStamp stamp{byte(local.tm_year + 1900 - 2000), byte(local.tm_mon + 1), byte(local.tm_mday),
                                  byte(local.tm_hour),                byte(local.tm_min),     byte(local.tm_sec)};
  // A transfer that does not answer OK gets the same failure report as a failed controller check.
  if (stepper::devResetTotalCounter(stamp) != device::kResultOk)
    resetFailed("Druckzähler - Total", "Print Counter - Total");
}

void TForm_Main::SpeedButton_ZaehlerUserClick(ui::Component*) {
  SpeedButton_ZaehlerUser.repaint();
  launch(*dialogs::FormZaehlerUser, nullptr, &TForm_Main::resetUserCounter);
}

void TForm_Main::resetUserCounter() {
  // The user counter is reset without a password and without any value taken from the dialog.
  sendSetting("Druckzähler - Benutzer", "Print Counter - User", [] { return stepper::devResetUserCounter(); }, true);
}

void TForm_Main::SpeedButton_SignalleuchteEinstellungenClick(ui::Component*) {
  SpeedButton_SignalleuchteEinstellungen.repaint();
  auto& dialog = *dialogs::FormSignalleuchteEinstellungen;
  // Red, then green.
  std::optional<std::array<uint8_t, 2>> masks;
  // The masks are not kept in DeviceSettings, so the read stores them in the local optional. The
  // preset runs only when the read returned true, which means masks holds a value whenever it is
  // dereferenced.
  launchOnRead(
      dialog, kSignalLight,
      [&] {
        // Each attempt fills a fresh array, red in [0] and green in [1]; only a result that
        // readProvenAgreed agrees on is kept.
        masks = readProvenAgreed<std::array<uint8_t, 2>>(
            *this, [](std::array<uint8_t, 2>& read) { return stepper::devGetSignalLight(read[0], read[1]); });
        return masks.has_value();
      },
      [&] {
        dialog.SignalleuchteRot = (*masks)[0];
        dialog.SignalleuchteGruen = (*masks)[1];
      },
      &TForm_Main::applySignalLight);
}

void TForm_Main::applySignalLight() {
  const auto& dialog = *dialogs::FormSignalleuchteEinstellungen;
  // Both masks are copied from the dialog's fields before the send.
  const uint8_t red = dialog.SignalleuchteRot;
  const uint8_t green = dialog.SignalleuchteGruen;
  sendSetting(kSignalLight.german, kSignalLight.english, [&] { return stepper::devSetSignalLight(red, green); });
}

void TForm_Main::SpeedButton_EnableAusgangEinstellungenClick(ui::Component*) {
  SpeedButton_EnableAusgangEinstellungen.repaint();
  auto& dialog = *dialogs::FormEnableAusgangEinstellungen;
  std::optional<uint8_t> mask;
  launchOnRead(
      dialog, kStopOutput,
      [&] {
        // Same pattern as the signal masks, with a single byte.
        mask = readProvenAgreed<uint8_t>(*this, [](uint8_t& read) { return stepper::devGetEnableOutput(read); });
        return mask.has_value();
      },
      [&] { dialog.EnableAusgang = *mask; }, &TForm_Main::applyControlOutput);
}

void TForm_Main::applyControlOutput() {
  // The mask is taken from the dialog's field as it stands after OK.
  const uint8_t mask = dialogs::FormEnableAusgangEinstellungen->EnableAusgang;
  sendSetting(kStopOutput.german, kStopOutput.english, [&] { return stepper::devSetEnableOutput(mask); });
}

void TForm_Main::SpeedButton_OLEDClick(ui::Component*) {
  SpeedButton_OLED.repaint();
  // The dialog presets itself from DeviceSettings, which hold what its read gave.
  launchOnRead(
      *dialogs::FormOLED, kDisplay, [this] { return readSettingsAgreed([] { return stepper::devGetDisplay(); }); },
      nullptr, &TForm_Main::applyDisplay);
}

void TForm_Main::applyDisplay() {
  const auto& dialog = *dialogs::FormOLED;
  // The dialog converts its contrast into the byte that is sent, and it is given the contrast that
  // the read left in DeviceSettings.
  const uint8_t contrast = dialog.contrastByte(DeviceSettings.displayContrast);
  const uint8_t separator = dialog.separator();
  const uint8_t information = dialog.information();
  sendSetting(kDisplay.german, kDisplay.english,
              [&] { return stepper::devSetDisplay(contrast, separator, information); });
}

void TForm_Main::SpeedButton_StempelungClick(ui::Component*) {
  SpeedButton_Stempelung.repaint();
  // The dialog limits the stroke to the maximum its read gave.
  launchOnRead(
      *dialogs::FormFESTO, kStamping, [this] { return readSettingsAgreed([] { return stepper::devGetDrive(); }); },
      [&] { dialogs::FormFESTO->presetStamping(DeviceSettings.stroke, DeviceSettings.pause); },
      &TForm_Main::applyDrive);
}

void TForm_Main::applyDrive() {
  // A failed controller check is reported as a transfer error and returns early, so the write and
  // the cycle-time reset are both skipped.
  if (!checkController([this] { transferred(device::kResultTransferError, kStamping.german, kStamping.english); }))
    return;
  const auto& dialog = *dialogs::FormFESTO;
  // transferred reports the result of the drive write under the stamping title, whatever that
  // result is.
  transferred(stepper::devSetDrive(dialog.stroke(), dialog.stampingPause()), kStamping.german, kStamping.english);
  // Every accepted stamping starts the cycle-time statistics afresh, even when the write failed.
  stepper::devResetCycleTime();
}

}  // namespace tampora10stp
