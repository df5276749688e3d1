#include "dialogs/form_service_kommunikation.h"

#include "app/form_main.h"

namespace dialogs {

TFormServiceKommunikation* FormServiceKommunikation = nullptr;

TFormServiceKommunikation::TFormServiceKommunikation() {
  setCaption("Kommunikation");
  addChoice(Panel_RS232USB, SpeedButton_RS232USB, "RS232 + USB");
  addChoice(Panel_Bluetooth, SpeedButton_Bluetooth, "Bluetooth");
  addChoice(Panel_LANWLAN, SpeedButton_LANWLAN, "Netzwerk");
  // The network link cannot be chosen yet.
  SpeedButton_LANWLAN.setEnabled(false);
  SpeedButton_RS232USB.onClick = [this](ui::Component* sender) { SpeedButton_RS232USBClick(sender); };
  SpeedButton_Bluetooth.onClick = [this](ui::Component* sender) { SpeedButton_BluetoothClick(sender); };
  SpeedButton_LANWLAN.onClick = [this](ui::Component* sender) { SpeedButton_LANWLANClick(sender); };
  onShow = [this](ui::Component* sender) { FormShow(sender); };
}

void TFormServiceKommunikation::FormShow(ui::Component*) {
  centreOnMainWindow();
  const bool german = app::Form_Main->language == 0;
  setCaption(german ? "Kommunikation" : "Communication");
  SpeedButton_LANWLAN.setCaption(german ? "Netzwerk" : "Network");
  setButtonCaptions("OK", german ? "Abbrechen" : "Cancel");
  Panel_RS232USB.setColor(searchRS232USB == 1 ? ui::clSkyBlue : ui::clSilver);
  Panel_Bluetooth.setColor(searchBluetooth == 1 ? ui::clSkyBlue : ui::clSilver);
  Panel_LANWLAN.setColor(searchLANWLAN == 1 ? ui::clSkyBlue : ui::clSilver);
}

void TFormServiceKommunikation::SpeedButton_RS232USBClick(ui::Component*) {
  Panel_RS232USB.setColor(toggled(Panel_RS232USB.color()));
}

void TFormServiceKommunikation::SpeedButton_BluetoothClick(ui::Component*) {
  Panel_Bluetooth.setColor(toggled(Panel_Bluetooth.color()));
}

void TFormServiceKommunikation::SpeedButton_LANWLANClick(ui::Component*) {
  Panel_LANWLAN.setColor(toggled(Panel_LANWLAN.color()));
}

void TFormServiceKommunikation::SpeedButton_OKClick(ui::Component*) {
  searchRS232USB = Panel_RS232USB.color() == ui::clSkyBlue ? 1 : 0;
  searchBluetooth = Panel_Bluetooth.color() == ui::clSkyBlue ? 1 : 0;
  searchLANWLAN = Panel_LANWLAN.color() == ui::clSkyBlue ? 1 : 0;
  setModalResult(ui::mrOk);
}

void TFormServiceKommunikation::SpeedButton_AbbrechenClick(ui::Component*) { setModalResult(ui::mrAbort); }

void TFormServiceKommunikation::showKommunikation() {
  std::string text;
  if (searchRS232USB == 1) text += "RS232 + USB";
  if (searchBluetooth == 1) {
    if (!text.empty()) text += ", ";
    text += "Bluetooth";
  }
  app::Form_Main->Panel_Kommunikation.setCaption(" " + text);
}

}  // namespace dialogs
