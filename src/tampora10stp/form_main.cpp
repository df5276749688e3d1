/*
 * Builds the Tampora10stp main window on the shared frame. The constructor lays the window out
 * first: layout ends in setLanguage, so every control is placed and captioned before any handler
 * is wired. It then connects the printer-page timer, the page buttons and the firmware button.
 * reportPages adds the three option dialogs to the report, each paired with the button that opens
 * it.
 */
#include "tampora10stp/form_main.h"

#include "dialogs/form_enable_ausgang_einstellungen.h"
#include "dialogs/form_info.h"
#include "dialogs/form_oled.h"
#include "dialogs/form_signalleuchte_einstellungen.h"
#include "firmware/form_firmware_loader_avr.h"

namespace tampora10stp {

TForm_Main* Form_Main = nullptr;

TForm_Main::TForm_Main() {
  layout();
  Timer_Jorvex.onTimer = [this](ui::Component* sender) { Timer_JorvexTimer(sender); };
  connectHandlers();
  // The firmware button opens the AVR installer directly, with no read from the controller.
  SpeedButton_Firmware.onClick = [this](ui::Component* sender) { SpeedButton_FirmwareClick(sender); };
  // The board's picture lies on the group's face.
  Image_Ducta10stp.setTransparentColor(ui::clWhite);
}

TForm_Main::~TForm_Main() = default;

std::vector<printing::ReportPage> TForm_Main::reportPages() {
  // Each entry pairs a dialog with the button that opens it.
  return reportPagesWith({{SpeedButton_OLED, dialogs::FormOLED},
                          {SpeedButton_SignalleuchteEinstellungen, dialogs::FormSignalleuchteEinstellungen},
                          {SpeedButton_EnableAusgangEinstellungen, dialogs::FormEnableAusgangEinstellungen}});
}

void TForm_Main::SpeedButton_FirmwareClick(ui::Component*) {
  SpeedButton_Firmware.repaint();
  firmware::Form_FirmwareLoaderAVR->showModal();
}

}  // namespace tampora10stp
