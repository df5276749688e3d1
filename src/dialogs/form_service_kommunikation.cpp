/*
 * Lets the user pick which link kinds the device search uses: RS232 + USB, Bluetooth and network,
 * each a panel that a click toggles between the chosen and not-chosen colours. FormShow paints the
 * panels from the three atomic flags. Clicks change only the colours. SpeedButton_OKClick copies
 * the colours back into the flags, and in this file it is the only place that writes them.
 * kommunikationText and showKommunikation turn the flags into the caption of the main window's
 * link panel.
 */
#include "dialogs/form_service_kommunikation.h"

#include "shell/program_window.h"

namespace dialogs {

// Starts null; the constructor does not set it.
TFormServiceKommunikation* FormServiceKommunikation = nullptr;

TFormServiceKommunikation::TFormServiceKommunikation(Variant variant) : DialogFrame(variant) {
  layout();
  on(onShow, this, &TFormServiceKommunikation::FormShow);
  on(SpeedButton_RS232USB.onClick, this, &TFormServiceKommunikation::SpeedButton_RS232USBClick);
  on(SpeedButton_Bluetooth.onClick, this, &TFormServiceKommunikation::SpeedButton_BluetoothClick);
  on(SpeedButton_LANWLAN.onClick, this, &TFormServiceKommunikation::SpeedButton_LANWLANClick);
}

void TFormServiceKommunikation::layout() {
  setFormStyle(ui::FormStyle::Normal);
  bilingualCaption(*this, {"Kommunikation", "Communication"});
  // The middle panel is sized 200 by 176 for three choice rows, indices 0 to 2.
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
  // Only a flag of exactly 1 paints the panel as chosen; 0 or any other byte paints it as not
  // chosen.
  paint(Panel_RS232USB, searchRS232USB == 1 ? scheme().chosen : scheme().notChosen);
  paint(Panel_Bluetooth, searchBluetooth == 1 ? scheme().chosen : scheme().notChosen);
  paint(Panel_LANWLAN, searchLANWLAN == 1 ? scheme().chosen : scheme().notChosen);
}

void TFormServiceKommunikation::SpeedButton_RS232USBClick(ui::Component*) { toggle(Panel_RS232USB); }
void TFormServiceKommunikation::SpeedButton_BluetoothClick(ui::Component*) { toggle(Panel_Bluetooth); }
void TFormServiceKommunikation::SpeedButton_LANWLANClick(ui::Component*) { toggle(Panel_LANWLAN); }

void TFormServiceKommunikation::SpeedButton_OKClick(ui::Component* sender) {
  // The flags are written as 0 or 1 before the base handler runs, so they already hold the new
  // choice when the modal result is set.
  searchRS232USB = chosen(Panel_RS232USB) ? 1 : 0;
  searchBluetooth = chosen(Panel_Bluetooth) ? 1 : 0;
  searchLANWLAN = chosen(Panel_LANWLAN) ? 1 : 0;
  DialogFrame::SpeedButton_OKClick(sender);
}

std::string TFormServiceKommunikation::kommunikationText() const {
  const bool stepper = variant() == Variant::Tampora10stp;
  // With no kind chosen, Tampora10stp returns "-" while Tampora10 falls through and returns an
  // empty string.
  if (stepper && searchRS232USB == 0 && searchBluetooth == 0 && searchLANWLAN == 0) return "-";
  std::string text;
  auto add = [&text](const std::string& kind) {
    if (!text.empty()) text += ", ";
    text += kind;
  };
  // Kinds are joined with ", ", so RS232 + USB and Bluetooth together give "RS232 + USB,
  // Bluetooth".
  if (searchRS232USB == 1) add("RS232 + USB");
  if (searchBluetooth == 1) add("Bluetooth");
  // The network kind is named only for Tampora10stp; on Tampora10 a LAN flag of 1 adds nothing to
  // the text.
  if (stepper && searchLANWLAN == 1) add(shell::textByLanguage("Netzwerk", "Network"));
  return text;
}

void TFormServiceKommunikation::showKommunikation() {
  // Without a program window nothing is written; the caption always starts with one blank.
  if (shell::ProgramWindow* program = shell::programWindow()) program->linkKindPanel().setCaption(" " + kommunikationText());
}

}  // namespace dialogs
