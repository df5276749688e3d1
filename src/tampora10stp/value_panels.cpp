// The value panels of the three pages back to "not yet read", as every page change leaves them.
#include <initializer_list>

#include "tampora10stp/form_main.h"

namespace tampora10stp {

void TForm_Main::resetValuePanels() {
  auto unread = [](ui::Panel& panel, const char* caption, ui::SpeedButton* button) {
    panel.setColor(ui::clYellow);
    panel.setCaption(caption);
    if (button) button->setEnabled(false);
  };
  unread(Panel_GeraetTyp, " ?", nullptr);
  unread(Panel_Band, " ?", nullptr);
  unread(Panel_Stempelung, " ?", &SpeedButton_Stempelung);
  unread(Panel_Start, " ?", &SpeedButton_Start);
  unread(Panel_Shift, " ?", &SpeedButton_Shift);
  unread(Panel_Unterdrueckung, " ?", &SpeedButton_Unterdrueckung);
  unread(Panel_UnterdrueckungShift, " ?", &SpeedButton_UnterdrueckungShift);
  unread(Panel_ZaehlerStep, " ?", &SpeedButton_ZaehlerStep);
  unread(Panel_Zaehler, " ?", &SpeedButton_Zaehler);
  unread(Panel_ZaehlerUser, " ?", &SpeedButton_ZaehlerUser);
  Panel_ZaehlerStart.setCaption("");
  // The device box stays open to a click: its button keeps its state.
  unread(Panel_Device, " ?", nullptr);
  unread(Panel_Firmware, " ?", &SpeedButton_Firmware);
  for (ui::Panel* panel : {&Panel_InEncoderA, &Panel_InEncoderB, &Panel_InUnterdrueckung, &Panel_InStart,
                           &Panel_OutEnable, &Panel_MmiButton, &Panel_OutSignalR, &Panel_OutSignalG})
    unread(*panel, "?", nullptr);
  // The lamps keep their (empty) captions; the heartbeat's is a blank.
  Panel_InBusySync.setColor(ui::clYellow);
  Panel_InFlag.setColor(ui::clYellow);
  unread(Panel_HerzschlagLED, " ", nullptr);
  unread(Panel_InPower, " ? V", nullptr);
  unread(Panel_InEncoderPosition, " ? mm", nullptr);
  unread(Panel_OLED, " ?", &SpeedButton_OLED);
  unread(Panel_SignalleuchteEinstellungen, " ?", &SpeedButton_SignalleuchteEinstellungen);
  unread(Panel_EnableAusgangEinstellungen, " ?", &SpeedButton_EnableAusgangEinstellungen);
  unread(Panel_NetzwerkWiFi, " ?", &SpeedButton_NetzwerkWiFi);
  // Texts read before count no more: the polls start afresh, and the controller may be another.
  controllerText_.reset();
  optionsText_.reset();
}

}  // namespace tampora10stp
