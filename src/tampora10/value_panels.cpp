// The value panels of the three pages in the polls' vocabulary.
#include <initializer_list>

#include "tampora10/form_main.h"

namespace tampora10 {

// Marks each value panel as unread, yellow with a question mark, until the polls read the
// controller again. Each setting button is disabled meanwhile, so no dialog opens on a value the
// panel does not hold.
void TForm_Main::resetValuePanels() {
  // A panel with a button gets " ?" with a leading space. A null button, as for the device panel,
  // leaves that button's state untouched.
  auto unread = [](ui::Panel& panel, ui::SpeedButton* button) {
    panel.setColor(ui::clYellow);
    panel.setCaption(" ?");
    if (button) button->setEnabled(false);
  };
  // Signal panels have no button and take "?" without the space.
  auto unreadSignal = [](ui::Panel& panel) {
    panel.setColor(ui::clYellow);
    panel.setCaption("?");
  };
  unread(Panel_GeraetTyp, &SpeedButton_GeraetTyp);
  unread(Panel_Band, &SpeedButton_Band);
  unread(Panel_Start, &SpeedButton_Start);
  unread(Panel_Shift, &SpeedButton_Shift);
  unread(Panel_Unterdrueckung, &SpeedButton_Unterdrueckung);
  unread(Panel_UnterdrueckungShift, &SpeedButton_UnterdrueckungShift);
  unread(Panel_ZaehlerStep, &SpeedButton_ZaehlerStep);
  unread(Panel_Zaehler, &SpeedButton_Zaehler);
  unread(Panel_ZaehlerUser, &SpeedButton_ZaehlerUser);
  // The reset-text, stamp-time and motor-name panels are only emptied, not turned yellow.
  Panel_ZaehlerStart.setCaption("");
  // The device box stays open to a click: its button keeps its state.
  unread(Panel_Device, nullptr);
  unread(Panel_Firmware, &SpeedButton_Firmware);
  Panel_StampTime.setCaption("");
  for (ui::Panel* panel : {&Panel_X0, &Panel_X1, &Panel_X2, &Panel_X3, &Panel_X4, &Panel_X5, &Panel_X6, &Panel_X7,
                           &Panel_X8, &Panel_X11, &Panel_P20, &Panel_P21, &Panel_P22, &Panel_P23})
    unreadSignal(*panel);
  Panel_StempelMotor.setCaption("");
  unreadSignal(Panel_StempelMotorX61);
  unreadSignal(Panel_StempelMotorX62);
  for (ui::Panel* panel : {&Panel_P24, &Panel_P25, &Panel_P26, &Panel_P27}) unreadSignal(*panel);
  Panel_BandMotor.setCaption("");
  unreadSignal(Panel_BandMotorX51);
  unreadSignal(Panel_BandMotorX52);
  unread(Panel_Rodscan, &SpeedButton_Rodscan);
  unread(Panel_DisplaySprache, &SpeedButton_DisplaySprache);
  unread(Panel_SignalleuchteEinstellungen, &SpeedButton_SignalleuchteEinstellungen);
  unread(Panel_OfflineEinstellung, &SpeedButton_OfflineEinstellung);
  unread(Panel_EnableAusgangEinstellungen, &SpeedButton_EnableAusgangEinstellungen);
}

}  // namespace tampora10
