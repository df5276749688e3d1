// The printer-page poll: one of nine steps per tick, from the status read (the program's
// watchdog) to the counters, and the machine-state text.
#include <cstdio>

#include "device/device_info.h"
#include "device/line_discipline.h"
#include "device/result.h"
#include "device/setting_commands.h"
#include "dialogs/form_zaehler.h"
#include "dialogs/form_zaehler_user.h"
#include "tampora10/form_main.h"

namespace tampora10 {
namespace {

using device::DeviceInfo;
using device::kResultOk;

// Step 8, the counters read, ends a round. The steps run 0 through 8, one per tick, so a full
// round takes nine ticks when every status read succeeds.
constexpr int kLastPrinterStep = 8;
// The deviceType value of the QLM; the belt values and the belt panel are read only when the
// cached type equals it.
constexpr uint8_t kDeviceTypeQlm = 1;

// The belt's forward power in percent, raised to the next multiple of five.
unsigned beltPowerPercent(uint8_t power) {
  // Scales the byte 0..255 to 0..100 with truncating integer division: 255 gives 100, and 140
  // gives 14000/255 = 54.
  unsigned percent = power * 100u / 255u;
  // A value that is not a multiple of five is lifted to the next one: 54 becomes 54 - 4 + 5 = 55,
  // while 50 and 0 stay as they are.
  if (percent % 5 != 0) percent = percent - percent % 5 + 5;
  return percent;
}

}  // namespace

// The timer's tag holds the index of the next step. Each tick runs one step and then stores the
// following index, so at most one of these reads goes out per tick. When pollGateOpen returns
// false, the tick does nothing and the tag is left unchanged.
void TForm_Main::Timer_JorvexTimer(ui::Component*) {
  if (!pollGateOpen()) return;
  // A tick that finds the line still busy counts as a failed read; the next one tries again.
  const device::SkipBusyLine skipBusyLine;
  long step = Timer_Jorvex.tag();
  switch (step) {
    case 0:
      // A failed status read returns before the tag moves. The next tick repeats step 0, and no
      // later step runs until a status read succeeds.
      if (!printerStatusStep()) return;
      break;
    case 1: printerDeviceTypeStep(); break;
    case 2: printerBeltValuesStep(); break;
    case 3: printerBeltPanelStep(); break;
    case 4: printerStartEdgeStep(); break;
    case 5: printerShiftStep(); break;
    case 6: printerSuppressionStep(); break;
    case 7: printerIncrementStep(); break;
    // After the counters the tag goes back to 0, so the next tick starts a new round with the
    // status read.
    case kLastPrinterStep:
      printerCountersStep();
      Timer_Jorvex.setTag(0);
      return;
    // A tag outside 0..8 runs no step and restarts the round at the status read.
    default:
      Timer_Jorvex.setTag(0);
      return;
  }
  // Only steps 0 to 7 reach this line; case 8 and the default return before it.
  Timer_Jorvex.setTag(step + 1);
}

// Returns false on a failed read, which stops the round at step 0; statusReadFailed handles that
// failure. On success, statusFailures is cleared and the machine-state text is repainted from
// DeviceInfo.
bool TForm_Main::printerStatusStep() {
  if (device::devGetStatus(1, 16) != kResultOk) {
    statusReadFailed();
    return false;
  }
  statusFailures = 0;
  showMachineState();
  return true;
}

void TForm_Main::printerDeviceTypeStep() {
  // Without any capability the panel is marked unavailable and no read is made, so
  // SettingCache.deviceType keeps whatever it held.
  if (DeviceInfo.capabilities == 0) return showUnavailable(Panel_GeraetTyp, SpeedButton_GeraetTyp);
  // devGetDeviceType writes straight into the cache. Steps 2, 3, 5 and 6 and the device-type
  // launcher all decide by that value.
  if (device::devGetDeviceType(1, 16, SettingCache.deviceType) != kResultOk)
    return showFailed(Panel_GeraetTyp, SpeedButton_GeraetTyp);
  const char* text = " ?";
  // 0 and 255 both name the first Karvo model; any other unlisted value shows " ?".
  switch (SettingCache.deviceType) {
    case 0:
    case 255: text = " Karvo 1"; break;
    case 1: text = " QLM"; break;
    case 2: text = " Karvo 2"; break;
    default: break;
  }
  showRead(Panel_GeraetTyp, SpeedButton_GeraetTyp, text);
}

void TForm_Main::printerBeltValuesStep() {
  // Runs only for the newer family with a QLM; otherwise nothing is read and the cached belt
  // values stay. The read's result code is not checked.
  if (!(DeviceInfo.capabilities & device::kCapNewerFamily) || SettingCache.deviceType != kDeviceTypeQlm) return;
  // The values feed the belt panel and the belt dialog; the panel shows nothing of a failure.
  device::devGetBelt(1, 16, &SettingCache.beltPowerFwd, &SettingCache.beltPowerBwd, &SettingCache.beltTimeBwd);
}

void TForm_Main::printerBeltPanelStep() {
  // Unlike step 2, this step needs only some capability: a QLM outside the newer family still gets
  // the panel, with a fixed power text.
  if (DeviceInfo.capabilities == 0 || SettingCache.deviceType != kDeviceTypeQlm)
    return showUnavailable(Panel_Band, SpeedButton_Band);
  // Only the sleep time is read here; the forward power comes from the cache filled in step 2.
  if (device::devGetSleepMode(1, 16, SettingCache.sleepTime) != kResultOk) return showFailed(Panel_Band, SpeedButton_Band);

  std::string text = " Power ";
  // Newer controllers show the cached forward power rounded up to five percent, so byte 140 shows
  // as 55; the others show 100.
  text += DeviceInfo.capabilities & device::kCapNewerFamily ? std::to_string(beltPowerPercent(SettingCache.beltPowerFwd))
                                                            : "100";
  text += " %";
  const unsigned sleep = SettingCache.sleepTime;
  // sleepTime counts 10 s units: 1..5 read as 10..50 seconds, 6 as one minute, and 0 adds no pause
  // text.
  if (sleep >= 1 && sleep <= 5) {
    text += textByLanguage(" - Pause " + std::to_string(sleep * 10) + " Sekunden",
                           " - Sleep " + std::to_string(sleep * 10) + " seconds");
  } else if (sleep == 6) {
    text += textByLanguage(" - Pause 1 Minute", " - Sleep 1 minute");
  } else if (sleep >= 7) {
    // From 7 up, the minutes are whole and truncated: 7 gives 70/60 = 1, 18 gives 180/60 = 3, and
    // 255 gives 2550/60 = 42.
    const std::string minutes = std::to_string(sleep * 10 / 60);
    text += textByLanguage(" - Pause " + minutes + " Minuten", " - Sleep " + minutes + " minutes");
  }
  showRead(Panel_Band, SpeedButton_Band, text);
}

void TForm_Main::printerStartEdgeStep() {
  // Read for every controller, with no capability or type check; the text comes from
  // startEdgeText.
  if (device::devGetStartMode(1, 16, SettingCache.startEdge) != kResultOk)
    return showFailed(Panel_Start, SpeedButton_Start);
  showRead(Panel_Start, SpeedButton_Start,
           startEdgeText(SettingCache.startEdge));
}

void TForm_Main::printerShiftStep() {
  const uint8_t type = SettingCache.deviceType;
  // A controller with capabilities shows the shift only for types 0, 2 and 255, the Karvo models;
  // a QLM or an unknown type gets an unavailable panel. With no capabilities, the shift is read
  // whatever the type.
  if (DeviceInfo.capabilities != 0 && type != 0 && type != 2 && type != 255)
    return showUnavailable(Panel_Shift, SpeedButton_Shift);
  if (device::devGetShift(1, 16, SettingCache.startShift) != kResultOk) return showFailed(Panel_Shift, SpeedButton_Shift);
  // startShift is in milliseconds, and step 6 shows the same value when the suppression shift
  // follows it.
  showRead(Panel_Shift, SpeedButton_Shift, " " + std::to_string(SettingCache.startShift) + " ms");
}

void TForm_Main::printerSuppressionStep() {
  // Both suppression panels depend on one capability bit, so they are marked together.
  if (!(DeviceInfo.capabilities & device::kCapSuppression)) {
    showUnavailable(Panel_Unterdrueckung, SpeedButton_Unterdrueckung);
    showUnavailable(Panel_UnterdrueckungShift, SpeedButton_UnterdrueckungShift);
    return;
  }
  const bool qlm = SettingCache.deviceType == kDeviceTypeQlm;
  // One read delivers both the mode and the shift flag into the cache, so a failure marks both
  // panels.
  if (device::devGetSuppression(1, 16, SettingCache.suppressionMode, SettingCache.suppressionShift) != kResultOk) {
    showFailed(Panel_Unterdrueckung, SpeedButton_Unterdrueckung);
    showFailed(Panel_UnterdrueckungShift, SpeedButton_UnterdrueckungShift);
    // For a QLM, the shift panel is repainted silver after being marked failed.
    if (qlm) Panel_UnterdrueckungShift.setColor(ui::clSilver);
    return;
  }
  showRead(Panel_Unterdrueckung, SpeedButton_Unterdrueckung, suppressionText(SettingCache.suppressionMode));
  // The shift panel is readable only for a non-QLM type with suppression on (mode not 0). A flag
  // of 1 shows the start shift from step 5; any other flag shows the off text.
  if (!qlm && SettingCache.suppressionMode != 0) {
    showRead(Panel_UnterdrueckungShift, SpeedButton_UnterdrueckungShift,
             SettingCache.suppressionShift == 1 ? " " + std::to_string(SettingCache.startShift) + " ms"
                                                : offText());
  } else {
    showUnavailable(Panel_UnterdrueckungShift, SpeedButton_UnterdrueckungShift);
  }
}

void TForm_Main::printerIncrementStep() {
  const uint8_t caps = DeviceInfo.capabilities;
  // With the reader capability no device read is made. The value shown is DeviceInfo.barIncrement,
  // where 255 means no stamping bar.
  if (caps & device::kCapReader) {
    // The reader reports the increment with every status answer.
    const uint8_t increment = DeviceInfo.barIncrement;
    std::string text = increment == 255 ? textByLanguage(" Keine Stempelstange", " No stamping bar")
                                        : " " + std::to_string(increment);
    return showRead(Panel_ZaehlerStep, SpeedButton_ZaehlerStep, text);
  }
  // Without capabilities the panel is unavailable but still shows an increment of 1.
  if (caps == 0) return showUnavailable(Panel_ZaehlerStep, SpeedButton_ZaehlerStep, " 1");
  // Only controllers with capabilities but no reader are asked for the increment.
  if (device::devGetCounterIncrement(1, 16, SettingCache.counterIncrement) != kResultOk)
    return showFailed(Panel_ZaehlerStep, SpeedButton_ZaehlerStep);
  showRead(Panel_ZaehlerStep, SpeedButton_ZaehlerStep, " " + std::to_string(SettingCache.counterIncrement));
}

void TForm_Main::printerCountersStep() {
  // All outputs start at zero before devGetCounters fills them.
  uint32_t total = 0, base = 0;
  uint8_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  // On failure, showCountersFailed handles the counter panels and deviceId gets the fixed zero
  // text, so it no longer holds the previous read's id.
  if (device::devGetCounters(1, 16, total, year, month, day, hour, minute, second, base) != kResultOk) {
    showCountersFailed(Panel_Zaehler, SpeedButton_Zaehler, Panel_ZaehlerUser, SpeedButton_ZaehlerUser,
                       Panel_ZaehlerStart);
    deviceId = "0000-0000-0000";
  } else {
    // The unsigned total is shown as a signed 32-bit number: a total of 4294967295 would read -1.
    Panel_Zaehler.setCaption(" " + std::to_string(static_cast<int32_t>(total)));
    // The counter dialog's edit field copies the caption, so the dialog opened by this panel's
    // button shows the same value.
    dialogs::FormZaehler->Edit_Stand.setText(Panel_Zaehler.caption());
    SpeedButton_Zaehler.setEnabled(true);
    // The user count is total minus base in unsigned arithmetic. A total of 1500 with a base of
    // 1200 gives 300; a base of 200 over a total of 100 wraps and shows -100.
    Panel_ZaehlerUser.setCaption(" " + std::to_string(static_cast<int32_t>(total - base)));
    dialogs::FormZaehlerUser->Edit_Stand.setText(Panel_ZaehlerUser.caption());
    // Below protocol level 4 the user count is shown, but its button is disabled and the panel
    // silver. From 4 up, the button is enabled and the panel sky blue.
    if (DeviceInfo.protocolLevel < 4) {
      SpeedButton_ZaehlerUser.setEnabled(false);
      Panel_ZaehlerUser.setColor(ui::clSilver);
    } else {
      dialogs::FormZaehlerUser->Edit_Stand.setText(Panel_ZaehlerUser.caption());
      SpeedButton_ZaehlerUser.setEnabled(true);
      Panel_ZaehlerUser.setColor(ui::clSkyBlue);
    }
    // The six time bytes from the counters read, in year-to-second order, feed both the start
    // caption and deviceId.
    const std::array<uint8_t, 6> stamp{year, month, day, hour, minute, second};
    Panel_ZaehlerStart.setCaption(counterStartText(stamp));
    deviceId = counterStampId(stamp);
  }
  // Set on both paths, the failure branch included.
  Panel_Zaehler.setColor(ui::clSkyBlue);
}

// Builds the status panel's text from DeviceInfo.machineState; printerStatusStep calls it after
// each successful status read.
void TForm_Main::showMachineState() {
  // With no capabilities the state byte is not looked up, and a fixed text is shown instead.
  if (DeviceInfo.capabilities == 0) {
    Panel_MaschineStatus.setCaption(textByLanguage("Vorhanden...", "Available..."));
    return;
  }
  // One row per known state byte, holding its German and English text.
  struct StateText {
    uint8_t state;
    const char* german;
    const char* english;
  };
  static const StateText kStates[] = {
      {0x01, "DedezivoDivido10: Überprüfen..", "DedezivoDivido10: Verifying..."},
      {0x02, "DedezivoDivido10: Formatieren...", "DedezivoDivido10: Formatting..."},
      {0x03, "DedezivoDivido10: Installieren...", "DedezivoDivido10: Installing..."},
      {0x04, "DedezivoDivido10: Abschliessen...", "DedezivoDivido10: Finalizing..."},
      {0x05, "DedezivoDivido10: Beendet, bitte Geräte neu starten!!!",
       "DedezivoDivido10: Finished, please restart device!!!"},
      {0x10, "Neu eingeschaltet...", "Switched on..."},
      {0x20, "Offen...", "Open..."},
      {0x30, "Am schlafen...", "Sleep mode..."},
      {0x40, "Gestoppt...", "Stopped..."},
      {0x50, "Wartet auf Druckstart-Ende...", "Waits for print start finishing..."},
      {0x60, "Bereit...", "Ready..."},
      {0x70, "Aktiv...", "Active..."},
      {0x80, "Stempelbewegung...", "Stamping..."},
      {0xF0, "Fehler: Stempelbewegung...", "Error: Stamping error..."},
      {0xF1, "Fehler DedezivoDivido10: Bitte nochmals versuchen!!!", "Error DedezivoDivido10: Please try again!!!"},
      {0xF2, "Fehler DedezivoDivido10: Bitte Steuerung wechseln!!!",
       "Error DedezivoDivido10: Please change Controller!!!"},
      {0xF3, "Fehler 01: Antrieb ist blockiert.", "Error 01: Drive is blocked."},
      {0xF4, "Fehler 02: Antrieb kann nicht initialisiert werden.", "Error 02: Drive cannot be initialized."},
      {0xF5, "Fehler 03: Antrieb hat neu gestartet.", "Error 03: Drive has restarted."},
      {0xF6, "Fehler 04: Antrieb hat Position verloren.", "Error 04: Drive has lost position."},
      {0xF7, "Fehler 05: Stromschwankungen.", "Error 05: Power fluctuations."},
      {0xFE, "Fehler 12: Problem ist unbekannt.", "Error 12: Unknown problem."},
  };
  const uint8_t state = DeviceInfo.machineState;
  std::string text = textByLanguage("Unbekannter Zustand...", "Unknown state...");
  // The loop checks every row without a break; a state byte not in the table keeps the
  // unknown-state text.
  for (const StateText& entry : kStates)
    if (entry.state == state) text = textByLanguage(entry.german, entry.english);
  // An open device without its stamping bar says so, where the reader can tell.
  if (state == 0x20 && DeviceInfo.protocolLevel >= 4 && (DeviceInfo.capabilities & device::kCapReader) &&
      DeviceInfo.barIncrement == 0xFF)
    text = textByLanguage("Keine Stempelstange...", "No stamping bar...");
  Panel_MaschineStatus.setCaption(text);
}

}  // namespace tampora10
