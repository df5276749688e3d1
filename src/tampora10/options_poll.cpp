// The options-page poll: the stamping-bar reader, the display language, the signal light, the
// offline alarm and the stop output; it also keeps the signal-light and stop-output dialogs'
// values current.
#include <cstdio>

#include "device/controller_text.h"
#include "device/device_info.h"
#include "device/line_discipline.h"
#include "device/result.h"
#include "device/setting_commands.h"
#include "dialogs/form_enable_ausgang_einstellungen.h"
#include "dialogs/form_signalleuchte_einstellungen.h"
#include "tampora10/form_main.h"

namespace tampora10 {
namespace {

using device::DeviceInfo;
using device::kResultOk;

// Timer_Optionen's tag holds the next step, so each tick reads one value and the five values take
// five ticks.
constexpr int kLastOptionsStep = 4;

bool newerController() {
  const uint8_t caps = DeviceInfo.capabilities;
  // A controller whose capabilities equal the small controller's exact value counts as not newer,
  // even if it has the newer-family bit.
  return (caps & device::kCapNewerFamily) && caps != device::kCapabilitiesSmallController;
}

}  // namespace

void TForm_Main::Timer_OptionenTimer(ui::Component*) {
  if (!pollGateOpen()) return;
  // A tick that finds the line still busy counts as a failed read; the next one tries again.
  const device::SkipBusyLine skipBusyLine;
  // The tag runs 0, 1, 2, 3, 4 and back to 0.
  const long step = Timer_Optionen.tag();
  switch (step) {
    case 0: optionsReaderStep(); break;
    case 1: optionsDisplayLanguageStep(); break;
    case 2: optionsSignalLightStep(); break;
    case 3: optionsOfflineStep(); break;
    // Step 4 falls into the default branch, which resets the tag and returns, so step + 1 is never
    // stored. A tag outside 0 to 4 also resets to 0 without reading anything.
    case kLastOptionsStep: optionsStopOutputStep(); [[fallthrough]];
    default: Timer_Optionen.setTag(0); return;
  }
  Timer_Optionen.setTag(step + 1);
}

void TForm_Main::optionsReaderStep() {
  if (DeviceInfo.capabilities & device::kCapReader) {
    auto& r = readerInfo;
    // All six fields land in readerInfo, which the reader report on the options page shows later.
    if (device::devGetReaderState(1, 16, &r.readerType, &r.readerState, &r.readerError, &r.readerId, &r.readerFwMajor,
                                  &r.readerFwMinor) != kResultOk)
      return showFailed(Panel_Rodscan, SpeedButton_Rodscan);
    showRead(Panel_Rodscan, SpeedButton_Rodscan, " Rodscan10");
    // A reader without its whole firmware information is a defective one.
    if (r.readerFwMajor == 0 || r.readerFwMinor == 0) Panel_Rodscan.setColor(ui::clRed);
    return;
  }
  // With no reader, a newer controller shows "Off" and any other shows unavailable.
  if (newerController()) return showRead(Panel_Rodscan, SpeedButton_Rodscan, textByLanguage(" Aus", " Off"));
  showUnavailable(Panel_Rodscan, SpeedButton_Rodscan);
}

void TForm_Main::optionsDisplayLanguageStep() {
  if (DeviceInfo.capabilities & device::kCapDisplay) {
    std::string name;
    if (device::devGetDisplayLanguage(1, 16, name) != kResultOk)
      return showFailed(Panel_DisplaySprache, SpeedButton_DisplaySprache);
    // snprintf cuts the name to the cache buffer's size and still ends it with a terminator.
    std::snprintf(SettingCache.displayLanguage.data(), SettingCache.displayLanguage.size(), "%s", name.c_str());
    // A first byte of 0xFF marks the built-in language, shown as " English"; an empty name is not
    // built-in. Other names are shown up to 19 characters.
    const bool builtIn = !name.empty() && static_cast<uint8_t>(name[0]) == 0xFF;
    return showRead(Panel_DisplaySprache, SpeedButton_DisplaySprache, builtIn ? " English" : " " + device::controllerTextForDisplay(name.substr(0, 19)));
  }
  if (newerController())
    return showRead(Panel_DisplaySprache, SpeedButton_DisplaySprache, textByLanguage(" Aus", " Off"));
  showUnavailable(Panel_DisplaySprache, SpeedButton_DisplaySprache);
}

void TForm_Main::optionsSignalLightStep() {
  const uint8_t type = SettingCache.deviceType;
  // Only device types 0 and 2 offer the signal light.
  if (!(DeviceInfo.capabilities & device::kCapSignalLight) || (type != 0 && type != 2))
    return showUnavailable(Panel_SignalleuchteEinstellungen, SpeedButton_SignalleuchteEinstellungen);
  if (device::devGetSignalLight(1, 16, SettingCache.signalLight) != kResultOk)
    return showFailed(Panel_SignalleuchteEinstellungen, SpeedButton_SignalleuchteEinstellungen);
  auto& dialog = *dialogs::FormSignalleuchteEinstellungen;
  // A first byte of 0xFF means the light has no custom settings. The dialog then gets the defaults
  // instead of the read bytes, so it opens with current values either way.
  if (SettingCache.signalLight[0] == 0xFF) {
    dialog.Signalleuchte = kSignalLightDefaults;
    showRead(Panel_SignalleuchteEinstellungen, SpeedButton_SignalleuchteEinstellungen,
             textByLanguage(" Standard", " Default"));
  } else {
    dialog.Signalleuchte = SettingCache.signalLight;
    showRead(Panel_SignalleuchteEinstellungen, SpeedButton_SignalleuchteEinstellungen,
             textByLanguage(" Angepasst", " Customized"));
  }
}

void TForm_Main::optionsOfflineStep() {
  const uint8_t caps = DeviceInfo.capabilities;
  const uint8_t type = SettingCache.deviceType;
  if (caps == device::kCapabilitiesSmallController) {
    // A fixed alarm time the program does not offer to change.
    const bool fixed = DeviceInfo.firmwareVersion.compare(0, 4, "V03.") == 0;
    return showUnavailable(Panel_OfflineEinstellung, SpeedButton_OfflineEinstellung,
                           fixed ? textByLanguage(" 15 Sekunden", " 15 seconds").c_str() : " -");
  }
  if (!newerController() || (type != 0 && type != 2))
    return showUnavailable(Panel_OfflineEinstellung, SpeedButton_OfflineEinstellung);
  if (device::devGetOffline(1, 16, SettingCache.offlineAlarm) != kResultOk)
    return showFailed(Panel_OfflineEinstellung, SpeedButton_OfflineEinstellung);
  const uint8_t seconds = SettingCache.offlineAlarm;
  // Both 0 and 255 mean off; 30, for example, shows " 30 Sekunden" in German.
  const std::string text = seconds == 0 || seconds == 255
                               ? textByLanguage(" Aus", " Off")
                               : " " + std::to_string(seconds) + textByLanguage(" Sekunden", " seconds");
  showRead(Panel_OfflineEinstellung, SpeedButton_OfflineEinstellung, text);
}

void TForm_Main::optionsStopOutputStep() {
  const uint8_t type = SettingCache.deviceType;
  if (!(DeviceInfo.capabilities & device::kCapStopInput) || (type != 0 && type != 2))
    return showUnavailable(Panel_EnableAusgangEinstellungen, SpeedButton_EnableAusgangEinstellungen);
  if (device::devGetEnableOutput(1, 16, SettingCache.stopOutput) != kResultOk)
    return showFailed(Panel_EnableAusgangEinstellungen, SpeedButton_EnableAusgangEinstellungen);
  // The dialog gets the read value before it is shown, so it opens with what the controller holds.
  dialogs::FormEnableAusgangEinstellungen->EnableAusgang = SettingCache.stopOutput;
  showRead(Panel_EnableAusgangEinstellungen, SpeedButton_EnableAusgangEinstellungen,
           SettingCache.stopOutput == kStopOutputDefault ? textByLanguage(" Standard", " Default")
                                                          : textByLanguage(" Angepasst", " Customized"));
}

}  // namespace tampora10
