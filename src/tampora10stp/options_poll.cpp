// The options-page poll: the display, the signal light and the stop output in turn, and the
// network of the WiFi module, whose answer may take half a second, once after every page change
// and then every 15 s. It also keeps the signal-light and stop-output dialogs' values current.
#include "device/comport.h"
#include "device/controller_text.h"
#include "device/line_discipline.h"
#include "device/stepper_commands.h"
#include "device/text_line.h"
#include "dialogs/form_enable_ausgang_einstellungen.h"
#include "dialogs/form_signalleuchte_einstellungen.h"
#include "tampora10stp/form_main.h"

namespace tampora10stp {
namespace {

using device::kResultOk;
using device::stepper::DeviceSettings;
using dialogs::TFormSignalleuchteEinstellungen;

constexpr uint32_t kWifiRereadMs = 15000;
constexpr int kWifiStep = 3;
constexpr uint8_t kStandardEnableOutput = 28;

}  // namespace

void TForm_Main::Timer_OptionenTimer(ui::Component*) {
  if (!optionsTrigger_) optionsTrigger_.emplace();
  if (!pollGateOpen()) return;
  // A tick that finds the line still busy sends nothing; the next one tries again.
  const device::SkipBusyLine skipBusyLine;
  if (!device::tickMaySend(device::comPortHandle)) return;
  if (!showPendingText(optionsText_, Timer_Optionen)) return;
  const long step = Timer_Optionen.tag();
  switch (step) {
    case 0: optionsDisplayStep(); break;
    case 1: optionsSignalLightStep(); break;
    case 2:
      optionsStopOutputStep();
      // The module is asked while its panel is unread, then only every 15 s.
      Timer_Optionen.setTag(Panel_NetzwerkWiFi.color() == ui::clYellow || optionsTrigger_->expired(kWifiRereadMs)
                                ? kWifiStep
                                : 0);
      return;
    case kWifiStep: optionsWifiStep(); [[fallthrough]];
    default: Timer_Optionen.setTag(0); return;
  }
  Timer_Optionen.setTag(step + 1);
}

void TForm_Main::optionsDisplayStep() {
  if (device::stepper::devGetDisplay() != kResultOk) {
    showUnavailable(Panel_OLED, SpeedButton_OLED);
    Panel_OLED.setEnabled(false);
    return;
  }
  // The percentage is rounded up, so that 255 reads 100 %.
  const unsigned percent = (DeviceSettings.displayContrast * 100u + 254u) / 255u;
  std::string text = textByLanguage(" Kontrast ", " Contrast ") + std::to_string(percent) + " %";
  switch (DeviceSettings.displaySeparator) {
    case 1: text += textByLanguage("   Tausendertrennzeichen '", "   Thousands separator '"); break;
    case 2: text += textByLanguage("   Tausendertrennzeichen .", "   Thousands separator ."); break;
    default: break;
  }
  switch (DeviceSettings.displayInformation) {
    case 1: text += textByLanguage("   Zähler Total", "   Counter Total"); break;
    case 2: text += textByLanguage("   Stempelung", "   Stamping"); break;
    case 3: text += textByLanguage("   Zykluszeit", "   Cycle Time"); break;
    case 4: text += textByLanguage("   Spannung", "   Voltage"); break;
    case 5: text += "   Version"; break;
    case 6: text += "   Encoder"; break;
    default: break;
  }
  Panel_OLED.setEnabled(true);
  // A locked display shows its settings but takes no new ones.
  if (DeviceSettings.displayLock == 0)
    showRead(Panel_OLED, SpeedButton_OLED, text);
  else
    showUnavailable(Panel_OLED, SpeedButton_OLED, text.c_str());
}

void TForm_Main::optionsSignalLightStep() {
  uint8_t red = 0, green = 0;
  if (device::stepper::devGetSignalLight(red, green) != kResultOk)
    return showFailed(Panel_SignalleuchteEinstellungen, SpeedButton_SignalleuchteEinstellungen);
  auto& dialog = *dialogs::FormSignalleuchteEinstellungen;
  dialog.SignalleuchteGruen = green;
  dialog.SignalleuchteRot = red;
  const bool standard =
      green == TFormSignalleuchteEinstellungen::kStandardGruen && red == TFormSignalleuchteEinstellungen::kStandardRot;
  showRead(Panel_SignalleuchteEinstellungen, SpeedButton_SignalleuchteEinstellungen,
           standard ? textByLanguage(" Standard", " Default") : textByLanguage(" Angepasst", " Customized"));
}

void TForm_Main::optionsStopOutputStep() {
  uint8_t mask = 0;
  if (device::stepper::devGetEnableOutput(mask) != kResultOk)
    return showFailed(Panel_EnableAusgangEinstellungen, SpeedButton_EnableAusgangEinstellungen);
  dialogs::FormEnableAusgangEinstellungen->EnableAusgang = mask;
  showRead(Panel_EnableAusgangEinstellungen, SpeedButton_EnableAusgangEinstellungen,
           mask == kStandardEnableOutput ? textByLanguage(" Standard", " Default")
                                         : textByLanguage(" Angepasst", " Customized"));
}

void TForm_Main::optionsWifiStep() {
  std::string name;
  // The module's silence counts as a failure like any other.
  if (device::stepper::StepperInfo.noWifi != 0 || device::stepper::wifiQuery("ST.SSID", name) != kResultOk) {
    optionsText_.reset();
    return showUnavailable(Panel_NetzwerkWiFi, SpeedButton_NetzwerkWiFi);
  }
  device::stepper::ESP.wifiName = name;
  pendingText(optionsText_, Panel_NetzwerkWiFi, SpeedButton_NetzwerkWiFi, name, kWifiStep, true);
}

}  // namespace tampora10stp
