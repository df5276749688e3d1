#pragma once
// The stop-output dialog: for each of six device states whether the output's contact is open or
// closed, kept as one bit per state in the public byte EnableAusgang that the main window's
// options poll writes and its sender reads.

#include <cstdint>

#include "dialogs/state_grid.h"

namespace dialogs {

class TFormEnableAusgangEinstellungen : public StateGridDialog {
 public:
  explicit TFormEnableAusgangEinstellungen(Variant variant = Variant::Tampora10);

  void FormShow(ui::Component* sender);
  void showEnableAusgang();

  void SpeedButton_GeraetEinschaltenAusClick(ui::Component* sender);
  void SpeedButton_GeraetEinschaltenEinClick(ui::Component* sender);
  void SpeedButton_GeraetOffenAusClick(ui::Component* sender);
  void SpeedButton_GeraetOffenEinClick(ui::Component* sender);
  void SpeedButton_GeraetBereitAusClick(ui::Component* sender);
  void SpeedButton_GeraetBereitEinClick(ui::Component* sender);
  void SpeedButton_GeraetStempelbewegungAusClick(ui::Component* sender);
  void SpeedButton_GeraetStempelbewegungEinClick(ui::Component* sender);
  void SpeedButton_GeraetDruckstartendeAusClick(ui::Component* sender);
  void SpeedButton_GeraetDruckstartendeEinClick(ui::Component* sender);
  void SpeedButton_GeraetFehlerAusClick(ui::Component* sender);
  void SpeedButton_GeraetFehlerEinClick(ui::Component* sender);

  // A set bit closes the contact in its state: 0x01 switched on, 0x02 open, 0x04 waits for
  // print-start end, 0x08 ready, 0x10 stamping, 0x20 stamping error; 0x40 and 0x80 unused.
  uint8_t EnableAusgang = 0;

  ui::Panel Panel_Mitte{this};
  ui::Label Label_Init{&Panel_Mitte};
  ui::Panel Panel_GeraetEinschaltenAus{&Panel_Mitte};
  ui::SpeedButton SpeedButton_GeraetEinschaltenAus{&Panel_GeraetEinschaltenAus};
  ui::Panel Panel_GeraetEinschaltenEin{&Panel_Mitte};
  ui::SpeedButton SpeedButton_GeraetEinschaltenEin{&Panel_GeraetEinschaltenEin};
  ui::Label Label_Offen{&Panel_Mitte};
  ui::Panel Panel_GeraetOffenAus{&Panel_Mitte};
  ui::SpeedButton SpeedButton_GeraetOffenAus{&Panel_GeraetOffenAus};
  ui::Panel Panel_GeraetOffenEin{&Panel_Mitte};
  ui::SpeedButton SpeedButton_GeraetOffenEin{&Panel_GeraetOffenEin};
  ui::Label Label_Band{&Panel_Mitte};
  ui::Panel Panel_GeraetBereitAus{&Panel_Mitte};
  ui::SpeedButton SpeedButton_GeraetBereitAus{&Panel_GeraetBereitAus};
  ui::Panel Panel_GeraetBereitEin{&Panel_Mitte};
  ui::SpeedButton SpeedButton_GeraetBereitEin{&Panel_GeraetBereitEin};
  ui::Label Label_Stamp{&Panel_Mitte};
  ui::Panel Panel_GeraetStempelbewegungAus{&Panel_Mitte};
  ui::SpeedButton SpeedButton_GeraetStempelbewegungAus{&Panel_GeraetStempelbewegungAus};
  ui::Panel Panel_GeraetStempelbewegungEin{&Panel_Mitte};
  ui::SpeedButton SpeedButton_GeraetStempelbewegungEin{&Panel_GeraetStempelbewegungEin};
  ui::Label Label_Frei{&Panel_Mitte};
  ui::Panel Panel_GeraetDruckstartendeAus{&Panel_Mitte};
  ui::SpeedButton SpeedButton_GeraetDruckstartendeAus{&Panel_GeraetDruckstartendeAus};
  ui::Panel Panel_GeraetDruckstartendeEin{&Panel_Mitte};
  ui::SpeedButton SpeedButton_GeraetDruckstartendeEin{&Panel_GeraetDruckstartendeEin};
  ui::Label Label_Error{&Panel_Mitte};
  ui::Panel Panel_GeraetFehlerAus{&Panel_Mitte};
  ui::SpeedButton SpeedButton_GeraetFehlerAus{&Panel_GeraetFehlerAus};
  ui::Panel Panel_GeraetFehlerEin{&Panel_Mitte};
  ui::SpeedButton SpeedButton_GeraetFehlerEin{&Panel_GeraetFehlerEin};

 private:
  using Self = TFormEnableAusgangEinstellungen;
  Rows<Self> rows();
  void layout();
  // Sets or clears the bit of the row's state and shows all rows again.
  void set(size_t row, bool closed);
};

extern TFormEnableAusgangEinstellungen* FormEnableAusgangEinstellungen;

}  // namespace dialogs
