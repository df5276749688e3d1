/*
 * Builds the main window and starts its three poll timers. Each timer is wired to its handler, and
 * the board pictures get white as their transparent colour. The report pairs each settings
 * launcher button with its window. The firmware button opens one of two loaders, chosen from
 * DeviceInfo's capabilities at the moment of the click.
 */
#include "tampora10/form_main.h"

#include "device/device_info.h"
#include "dialogs/form_enable_ausgang_einstellungen.h"
#include "dialogs/form_info.h"
#include "dialogs/form_signalleuchte_einstellungen.h"
#include "firmware/form_dedezivo_divido10.h"
#include "firmware/form_firmware_loader_avr.h"

namespace tampora10 {

TForm_Main* Form_Main = nullptr;

TForm_Main::TForm_Main() {
  // layout() also captions every control through setLanguage, so the controls are placed and named
  // before any timer can write into them.
  layout();
  Timer_Jorvex.onTimer = [this](ui::Component* sender) { Timer_JorvexTimer(sender); };
  Timer_Ducta.onTimer = [this](ui::Component* sender) { Timer_DuctaTimer(sender); };
  Timer_Optionen.onTimer = [this](ui::Component* sender) { Timer_OptionenTimer(sender); };
  // The boards' pictures lie on the group's face.
  Image_Ducta10.setTransparentColor(ui::clWhite);
  Image_Ducta10V2.setTransparentColor(ui::clWhite);
  Image_Ducta10cs.setTransparentColor(ui::clWhite);
}

TForm_Main::~TForm_Main() = default;

// Each pair ties a launcher button to the settings window it opens, so the window's page goes into
// the report through its button.
std::vector<printing::ReportPage> TForm_Main::reportPages() {
  return reportPagesWith({{SpeedButton_SignalleuchteEinstellungen, dialogs::FormSignalleuchteEinstellungen},
                          {SpeedButton_EnableAusgangEinstellungen, dialogs::FormEnableAusgangEinstellungen}});
}

void TForm_Main::SpeedButton_FirmwareClick(ui::Component*) {
  // The newer controllers take their firmware through their boot loader, the older ones through
  // the command set.
  if (device::DeviceInfo.capabilities & device::kCapNewerFamily)
    firmware::Form_FirmwareLoaderAVR->showModal();
  else
    firmware::Form_DedezivoDivido10->showModal();
}

}  // namespace tampora10
