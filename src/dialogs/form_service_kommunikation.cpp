#include "dialogs/form_service_kommunikation.h"

#include "shell/program_window.h"

namespace dialogs {

TFormServiceKommunikation* FormServiceKommunikation = nullptr;

TFormServiceKommunikation::TFormServiceKommunikation() {
  layout();
  on(onShow, this, &TFormServiceKommunikation::FormShow);
  on(SpeedButton_RS232USB.onClick, this, &TFormServiceKommunikation::SpeedButton_RS232USBClick);
  on(SpeedButton_Bluetooth.onClick, this, &TFormServiceKommunikation::SpeedButton_BluetoothClick);
  on(SpeedButton_LANWLAN.onClick, this, &TFormServiceKommunikation::SpeedButton_LANWLANClick);
}

void TFormServiceKommunikation::layout() {
  setFormStyle(ui::FormStyle::Normal);
  bilingualCaption(*this, {"Kommunikation", "Communication"});
  placeMiddle(Panel_Mitte, 200, 176);
  placeChoice(Panel_RS232USB, SpeedButton_RS232USB, 0, {"RS232 + USB", "RS232 + USB"});
  placeChoice(Panel_Bluetooth, SpeedButton_Bluetooth, 1, {"Bluetooth", "Bluetooth"});
  placeChoice(Panel_LANWLAN, SpeedButton_LANWLAN, 2, {"Netzwerk", "Network"});
  // The network link cannot be chosen yet.
  SpeedButton_LANWLAN.setEnabled(false);
  placeBottom(200, 8, 104);
}

void TFormServiceKommunikation::FormShow(ui::Component* sender) {
  DialogFrame::FormShow(sender);
  Panel_RS232USB.setColor(searchRS232USB == 1 ? ui::clSkyBlue : ui::clSilver);
  Panel_Bluetooth.setColor(searchBluetooth == 1 ? ui::clSkyBlue : ui::clSilver);
  Panel_LANWLAN.setColor(searchLANWLAN == 1 ? ui::clSkyBlue : ui::clSilver);
}

void TFormServiceKommunikation::SpeedButton_RS232USBClick(ui::Component*) { toggle(Panel_RS232USB); }
void TFormServiceKommunikation::SpeedButton_BluetoothClick(ui::Component*) { toggle(Panel_Bluetooth); }
void TFormServiceKommunikation::SpeedButton_LANWLANClick(ui::Component*) { toggle(Panel_LANWLAN); }

void TFormServiceKommunikation::SpeedButton_OKClick(ui::Component* sender) {
  searchRS232USB = Panel_RS232USB.color() == ui::clSkyBlue ? 1 : 0;
  searchBluetooth = Panel_Bluetooth.color() == ui::clSkyBlue ? 1 : 0;
  searchLANWLAN = Panel_LANWLAN.color() == ui::clSkyBlue ? 1 : 0;
  DialogFrame::SpeedButton_OKClick(sender);
}

void TFormServiceKommunikation::showKommunikation() {
  std::string text;
  if (searchRS232USB == 1) text += "RS232 + USB";
  if (searchBluetooth == 1) {
    if (!text.empty()) text += ", ";
    text += "Bluetooth";
  }
  if (shell::ProgramWindow* program = shell::programWindow()) program->linkKindPanel().setCaption(" " + text);
}

}  // namespace dialogs
