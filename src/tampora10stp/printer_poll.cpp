// The printer-page poll: one of seven steps per tick, from the status read (the program's
// watchdog, which starts the device search when the controller stops answering) to the
// counters, and the machine-state text.
#include <cstdio>
#include <utility>

#include "device/comport.h"
#include "device/controller_text.h"
#include "device/line_discipline.h"
#include "device/stepper_commands.h"
#include "device/text_line.h"
#include "dialogs/form_zaehler.h"
#include "dialogs/form_zaehler_user.h"
#include "tampora10stp/form_main.h"

namespace tampora10stp {
namespace {

using device::kResultOk;
using device::stepper::DeviceSettings;
using device::stepper::StepperInfo;

// The counters step is the last one; after it the tag wraps to 0. A round therefore takes at least
// seven ticks, and more when the status step fails, because that step then does not advance.
constexpr int kLastPrinterStep = 6;

// Formats one unsigned value into a 64-byte buffer; snprintf cuts longer output, so the result
// never exceeds 63 characters. The pattern must take exactly one unsigned conversion.
std::string format(const char* pattern, unsigned value) {
  char text[64];
  std::snprintf(text, sizeof text, pattern, value);
  return text;
}

}  // namespace

// Returns true after starting the device search, so that the caller sends nothing more on this
// tick.
bool TForm_Main::searchedForNotAnswering() {
  if (!device::controllerNotAnswering(device::comPortHandle)) return false;
  startDeviceSearch();
  return true;
}

void TForm_Main::pendingText(std::optional<TextRead>& read, ui::Panel& panel, ui::SpeedButton& button,
                             const std::string& text, long step, bool moduleText) {
  // The read is replaced only when there is none or it belongs to another step. A repeat for the
  // same step keeps its agreement, so successive reads can be compared.
  if (!read || read->step != step) read.emplace(TextRead{&panel, &button, step, moduleText, {}, std::nullopt});
  // The line's mark taken now lets showPendingText check later that the line stayed in step after
  // this read.
  read->pending.emplace(text, device::stepMark(device::comPortHandle));
}

bool TForm_Main::showPendingText(std::optional<TextRead>& read, ui::Timer& timer) {
  if (!read || !read->pending) return true;
  // The pending text is moved out here, so each read is judged only once, even on the early return
  // below.
  const auto [text, mark] = *std::exchange(read->pending, std::nullopt);
  // The line fell out of step after the read: the tag goes back to the read's step and false tells
  // the caller to send nothing on this tick. The step then runs again on the next tick.
  if (!device::stillInStepSince(device::comPortHandle, mark)) {
    timer.setTag(read->step);
    return false;
  }
  // Only a text that take yields is shown, through the module or the controller conversion chosen
  // when the read was stored.
  if (const std::optional<std::string> agreed = read->agreement.take(text)) {
    const std::string shown =
        read->moduleText ? device::moduleTextForDisplay(*agreed, false) : device::controllerTextForDisplay(*agreed);
    showRead(*read->panel, *read->button, " " + shown);
  } else if (!read->agreement.spent()) {
    // This tick reads it again.
    timer.setTag(read->step);
    // True with the tag set back lets the caller read the tag again and repeat the step at once.
    return true;
  }
  // The read is dropped after it has been shown, or once its agreement is spent without a match.
  // In that case the panel keeps its earlier text.
  read.reset();
  return true;
}

void TForm_Main::Timer_JorvexTimer(ui::Component*) {
  if (!pollGateOpen()) return;
  // A tick that finds the line still busy does not wait for it: it sends nothing, and the next
  // one tries again.
  const device::SkipBusyLine skipBusyLine;
  // The printer poll runs on every page: it watches the line for all three.
  if (searchedForNotAnswering()) return;
  // The watchdog above runs before this check, so a controller that has gone silent is noticed
  // even on ticks that may not send.
  if (!device::tickMaySend(device::comPortHandle)) return;
  const long step = Timer_Jorvex.tag();
  switch (step) {
    case 0:
      // A failed status read leaves the tag at 0, so the status is tried on every tick and the
      // later steps wait for it to succeed.
      if (!printerStatusStep()) return;
      break;
    case 1: printerStampingStep(); break;
    case 2: printerStartEdgeStep(); break;
    case 3: printerShiftStep(); break;
    case 4: printerSuppressionStep(); break;
    case 5: printerIncrementStep(); break;
    case kLastPrinterStep: printerCountersStep(); [[fallthrough]];
    // An out-of-range tag lands here as well and only resets the tag to 0, sending nothing.
    default: Timer_Jorvex.setTag(0); return;
  }
  Timer_Jorvex.setTag(step + 1);
}

bool TForm_Main::printerStatusStep() {
  const uint8_t result = device::stepper::devGetStatus();
  if (result != kResultOk) {
    // On an open port the line's rule tells a controller that does not answer
    // (searchedForNotAnswering), whichever poll had the line; without a port nothing can answer.
    if (result == device::kResultPortNotOpen) statusReadFailed();
    return false;
  }
  // A successful read clears the count that statusReadFailed keeps.
  statusFailures = 0;
  // A failed fault read leaves the last fault, from which the text is built.
  if (StepperInfo.machineState == device::stepper::kMachineStateError) device::stepper::devGetFault();
  // showMachineState reads the fault fields of StepperInfo, so it must come after devGetFault.
  showMachineState();
  const char* model = " ?";
  switch (DeviceSettings.deviceModel) {
    case 0:
    // Models 0 and 255 both read as Karvo 1. Any other unknown value keeps " ?".
    case 255: model = " Karvo 1"; break;
    case 1: model = " QLM"; break;
    case 2: model = " Karvo 2"; break;
    default: break;
  }
  Panel_GeraetTyp.setCaption(model);
  Panel_GeraetTyp.setColor(ui::clSilver);
  Panel_Band.setCaption(" -");
  Panel_Band.setColor(ui::clSilver);
  return true;
}

void TForm_Main::printerStampingStep() {
  if (device::stepper::devGetDrive() != kResultOk) return showFailed(Panel_Stempelung, SpeedButton_Stempelung);
  // For example, a stroke of 12 and a pause of 50 read " 12 mm + 50 ms". A pause of 0 shows only
  // the stroke.
  std::string text = " " + std::to_string(DeviceSettings.stroke) + " mm";
  if (DeviceSettings.pause > 0) text += " + " + std::to_string(DeviceSettings.pause) + " ms";
  showRead(Panel_Stempelung, SpeedButton_Stempelung, text);
}

void TForm_Main::printerStartEdgeStep() {
  if (device::stepper::devGetStartMode(DeviceSettings.startEdge) != kResultOk)
    return showFailed(Panel_Start, SpeedButton_Start);
  showRead(Panel_Start, SpeedButton_Start, startEdgeText(DeviceSettings.startEdge));
}

void TForm_Main::printerShiftStep() {
  if (device::stepper::devGetShift(DeviceSettings.startShift) != kResultOk)
    return showFailed(Panel_Shift, SpeedButton_Shift);
  showRead(Panel_Shift, SpeedButton_Shift, " " + std::to_string(DeviceSettings.startShift) + " ms");
}

void TForm_Main::printerSuppressionStep() {
  if (device::stepper::devGetSuppression(DeviceSettings.suppressionMode, DeviceSettings.suppressionShift) !=
      kResultOk) {
    // One read feeds both panels, so both fail together.
    showFailed(Panel_Unterdrueckung, SpeedButton_Unterdrueckung);
    showFailed(Panel_UnterdrueckungShift, SpeedButton_UnterdrueckungShift);
    return;
  }
  showRead(Panel_Unterdrueckung, SpeedButton_Unterdrueckung, suppressionText(DeviceSettings.suppressionMode));
  // Without suppression there is nothing to shift.
  if (DeviceSettings.suppressionMode == 0) return showUnavailable(Panel_UnterdrueckungShift, SpeedButton_UnterdrueckungShift);
  // A shift value of 1 shows startShift, which the shift step fills earlier in the same round. Any
  // other value shows the off text.
  showRead(Panel_UnterdrueckungShift, SpeedButton_UnterdrueckungShift,
           DeviceSettings.suppressionShift == 1 ? " " + std::to_string(DeviceSettings.startShift) + " ms" : offText());
}

void TForm_Main::printerIncrementStep() {
  if (device::stepper::devGetCounterIncrement(DeviceSettings.counterIncrement) != kResultOk)
    return showFailed(Panel_ZaehlerStep, SpeedButton_ZaehlerStep);
  showRead(Panel_ZaehlerStep, SpeedButton_ZaehlerStep, " " + std::to_string(DeviceSettings.counterIncrement));
}

void TForm_Main::printerCountersStep() {
  uint32_t total = 0, base = 0;
  device::stepper::ResetStamp stamp{};
  if (device::stepper::devGetCounters(total, stamp, base) != kResultOk) {
    // The counter dialogs keep the last counts read.
    showCountersFailed(Panel_Zaehler, SpeedButton_Zaehler, Panel_ZaehlerUser, SpeedButton_ZaehlerUser,
                       Panel_ZaehlerStart);
    // After a failed counters read the device id falls back to this placeholder until the next
    // successful read.
    StepperInfo.deviceId = "0000-0000-0000";
    return;
  }
  showRead(Panel_Zaehler, SpeedButton_Zaehler, " " + std::to_string(static_cast<int32_t>(total)));
  dialogs::FormZaehler->Edit_Stand.setText(Panel_Zaehler.caption());
  // The difference is taken in unsigned arithmetic and then shown as signed. A total of 5 against
  // a base of 8 therefore wraps and reads -3.
  showRead(Panel_ZaehlerUser, SpeedButton_ZaehlerUser, " " + std::to_string(static_cast<int32_t>(total - base)));
  dialogs::FormZaehlerUser->Edit_Stand.setText(Panel_ZaehlerUser.caption());
  Panel_ZaehlerStart.setCaption(counterStartText(stamp));
  StepperInfo.deviceId = counterStampId(stamp);
}

void TForm_Main::showMachineState() { Panel_MaschineStatus.setCaption(machineStateText()); }

std::string TForm_Main::machineStateText() const {
  struct StateText {
    uint8_t state;
    const char* german;
    const char* english;
  };
  static const StateText kStates[] = {
      {0x10, "Startvorgang...", "Startup..."},
      {0x20, "Setup...", "Setup..."},
      {0x30, "Nicht bereit...", "Not ready..."},
      {0x40, "Am schlafen...", "Sleep mode..."},
      {0x50, "Gestoppt...", "Stopped..."},
      {0x60, "Warten auf Druckstart-Ende...", "Waits for print start finishing..."},
      {0x70, "Bereit...", "Ready..."},
      {0x80, "Aktiv...", "Active..."},
      {0x90, "Stempelbewegung...", "Stamping..."},
  };
  // Non-error states come from the table; a value that is not in it reads as an unknown state.
  const uint8_t state = StepperInfo.machineState;
  if (state != device::stepper::kMachineStateError) {
    for (const StateText& entry : kStates)
      if (entry.state == state) return textByLanguage(entry.german, entry.english);
    return textByLanguage("Unbekannter Zustand...", "Unknown state...");
  }

  // The error: its code (the phase gives the tens), the phase and what went wrong.
  const unsigned group = StepperInfo.faultGroup;
  const unsigned number = StepperInfo.faultNumber;
  const unsigned driver = StepperInfo.driverFault;
  // The code is the group plus the number: group 40 with number 3 prints "Error 43".
  std::string text = format(textByLanguage("Fehler %02u", "Error %02u").c_str(), group + number);
  const char* phase_german = "";
  const char* phase_english = "";
  switch (group) {
    case 10: phase_german = "Startvorgang", phase_english = "Startup"; break;
    case 20: phase_german = "Setup", phase_english = "Setup"; break;
    case 30: phase_german = "Bereit", phase_english = "Ready"; break;
    case 40: phase_german = "Stempelbewegung", phase_english = "Stamping"; break;
    case 50: phase_german = "FW", phase_english = "FW"; break;
    default: break;
  }
  const char* fault_german = "";
  const char* fault_english = "";
  switch (number) {
    case 3:
      // For number 3 the driver bits are tested in a fixed priority. For example, 0x0200 has
      // 0x2000 clear and reads as over current, while 0x2200 passes the first three tests and
      // reads as driver hardware.
      if (!(driver & 0x2000)) {
        fault_german = " - Überstrom - %04X", fault_english = " - Over Current - %04X";
      } else if (!(driver & 0x0200)) {
        fault_german = " - Unterspannung - %04X", fault_english = " - Under Voltage - %04X";
      } else if (driver & 0x1800) {
        fault_german = " - Übertemperatur - %04X", fault_english = " - Over Temperature - %04X";
      } else if (driver & 0x0080) {
        fault_german = " - Cmd Fehler - %04X", fault_english = " - Cmd Error - %04X";
      } else {
        fault_german = " - Treiber HW - %04X", fault_english = " - Driver HW - %04X";
      }
      break;
    case 4: fault_german = " - Keine Begrenzung - %04X", fault_english = " - No limit - %04X"; break;
    case 5: fault_german = " - Kein Encoder/Motor - %04X", fault_english = " - No encoder/motor - %04X"; break;
    case 6: fault_german = " - Hub zu klein - %04X", fault_english = " - Stroke too small - %04X"; break;
    case 7: fault_german = " - Treiber FW - %04X", fault_english = " - Driver FW - %04X"; break;
    default: break;
  }
  // Only numbers 3 to 7 carry a %04X pattern, so for any other number no driver code appears. The
  // mask keeps the value within four hex digits.
  const std::string fault = format(textByLanguage(fault_german, fault_english).c_str(), driver & 0xFFFF);
  return text + " (" + textByLanguage(phase_german, phase_english) + fault + ")";
}

}  // namespace tampora10stp
