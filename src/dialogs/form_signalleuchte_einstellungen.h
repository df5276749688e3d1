#pragma once
// The signal-light dialog: for each of six device states whether the light is off, green or red.
// Tampora10 keeps the choice in the six public bytes Signalleuchte, Tampora10stp in the two
// public masks SignalleuchteGruen and SignalleuchteRot; the main window's options poll writes
// them and its sender reads them.

#include <array>
#include <cstdint>

#include "dialogs/state_grid.h"

namespace dialogs {

class TFormSignalleuchteEinstellungen : public StateGridDialog {
 public:
  // Values of a byte; the choices stand on screen as off, green, red.
  static constexpr uint8_t kAus = 0;
  static constexpr uint8_t kRot = 1;
  static constexpr uint8_t kGruen = 2;

  // Tampora10stp's default masks.
  static constexpr uint8_t kStandardGruen = 0x08;
  static constexpr uint8_t kStandardRot = 0x23;

  explicit TFormSignalleuchteEinstellungen(Variant variant = Variant::Tampora10);

  void FormShow(ui::Component* sender);
  void showSignalleuchte();

  void SpeedButton_GeraetEinschaltenAusClick(ui::Component* sender);
  void SpeedButton_GeraetEinschaltenGruenClick(ui::Component* sender);
  void SpeedButton_GeraetEinschaltenRotClick(ui::Component* sender);
  void SpeedButton_GeraetOffenAusClick(ui::Component* sender);
  void SpeedButton_GeraetOffenGruenClick(ui::Component* sender);
  void SpeedButton_GeraetOffenRotClick(ui::Component* sender);
  void SpeedButton_GeraetBereitAusClick(ui::Component* sender);
  void SpeedButton_GeraetBereitGruenClick(ui::Component* sender);
  void SpeedButton_GeraetBereitRotClick(ui::Component* sender);
  void SpeedButton_GeraetStempelbewegungAusClick(ui::Component* sender);
  void SpeedButton_GeraetStempelbewegungGruenClick(ui::Component* sender);
  void SpeedButton_GeraetStempelbewegungRotClick(ui::Component* sender);
  void SpeedButton_GeraetDruckstartendeAusClick(ui::Component* sender);
  void SpeedButton_GeraetDruckstartendeGruenClick(ui::Component* sender);
  void SpeedButton_GeraetDruckstartendeRotClick(ui::Component* sender);
  void SpeedButton_GeraetFehlerAusClick(ui::Component* sender);
  void SpeedButton_GeraetFehlerGruenClick(ui::Component* sender);
  void SpeedButton_GeraetFehlerRotClick(ui::Component* sender);

  // One byte per device state in the order switched on, open, waits for print-start end, ready,
  // stamping, stamping error: 0 off, 1 red, 2 green.
  std::array<uint8_t, 6> Signalleuchte{};
  // Tampora10stp: one bit per device state (the stop output's bits); green where set in
  // SignalleuchteGruen, else red where set in SignalleuchteRot, else off.
  uint8_t SignalleuchteGruen = 0;
  uint8_t SignalleuchteRot = 0;

  ui::Panel Panel_Mitte{this};
  ui::Label Label_SignalleuchteInit{&Panel_Mitte};
  ui::Panel Panel_GeraetEinschaltenAus{&Panel_Mitte};
  ui::SpeedButton SpeedButton_GeraetEinschaltenAus{&Panel_GeraetEinschaltenAus};
  ui::Panel Panel_GeraetEinschaltenGruen{&Panel_Mitte};
  ui::SpeedButton SpeedButton_GeraetEinschaltenGruen{&Panel_GeraetEinschaltenGruen};
  ui::Panel Panel_GeraetEinschaltenRot{&Panel_Mitte};
  ui::SpeedButton SpeedButton_GeraetEinschaltenRot{&Panel_GeraetEinschaltenRot};
  ui::Label Label_SignalleuchteOffen{&Panel_Mitte};
  ui::Panel Panel_GeraetOffenAus{&Panel_Mitte};
  ui::SpeedButton SpeedButton_GeraetOffenAus{&Panel_GeraetOffenAus};
  ui::Panel Panel_GeraetOffenGruen{&Panel_Mitte};
  ui::SpeedButton SpeedButton_GeraetOffenGruen{&Panel_GeraetOffenGruen};
  ui::Panel Panel_GeraetOffenRot{&Panel_Mitte};
  ui::SpeedButton SpeedButton_GeraetOffenRot{&Panel_GeraetOffenRot};
  ui::Label Label_SignalleuchteBand{&Panel_Mitte};
  ui::Panel Panel_GeraetBereitAus{&Panel_Mitte};
  ui::SpeedButton SpeedButton_GeraetBereitAus{&Panel_GeraetBereitAus};
  ui::Panel Panel_GeraetBereitGruen{&Panel_Mitte};
  ui::SpeedButton SpeedButton_GeraetBereitGruen{&Panel_GeraetBereitGruen};
  ui::Panel Panel_GeraetBereitRot{&Panel_Mitte};
  ui::SpeedButton SpeedButton_GeraetBereitRot{&Panel_GeraetBereitRot};
  ui::Label Label_SignalleuchteStamp{&Panel_Mitte};
  ui::Panel Panel_GeraetStempelbewegungAus{&Panel_Mitte};
  ui::SpeedButton SpeedButton_GeraetStempelbewegungAus{&Panel_GeraetStempelbewegungAus};
  ui::Panel Panel_GeraetStempelbewegungGruen{&Panel_Mitte};
  ui::SpeedButton SpeedButton_GeraetStempelbewegungGruen{&Panel_GeraetStempelbewegungGruen};
  ui::Panel Panel_GeraetStempelbewegungRot{&Panel_Mitte};
  ui::SpeedButton SpeedButton_GeraetStempelbewegungRot{&Panel_GeraetStempelbewegungRot};
  ui::Label Label_SignalleuchteFrei{&Panel_Mitte};
  ui::Panel Panel_GeraetDruckstartendeAus{&Panel_Mitte};
  ui::SpeedButton SpeedButton_GeraetDruckstartendeAus{&Panel_GeraetDruckstartendeAus};
  ui::Panel Panel_GeraetDruckstartendeGruen{&Panel_Mitte};
  ui::SpeedButton SpeedButton_GeraetDruckstartendeGruen{&Panel_GeraetDruckstartendeGruen};
  ui::Panel Panel_GeraetDruckstartendeRot{&Panel_Mitte};
  ui::SpeedButton SpeedButton_GeraetDruckstartendeRot{&Panel_GeraetDruckstartendeRot};
  ui::Label Label_SignalleuchteError{&Panel_Mitte};
  ui::Panel Panel_GeraetFehlerAus{&Panel_Mitte};
  ui::SpeedButton SpeedButton_GeraetFehlerAus{&Panel_GeraetFehlerAus};
  ui::Panel Panel_GeraetFehlerGruen{&Panel_Mitte};
  ui::SpeedButton SpeedButton_GeraetFehlerGruen{&Panel_GeraetFehlerGruen};
  ui::Panel Panel_GeraetFehlerRot{&Panel_Mitte};
  ui::SpeedButton SpeedButton_GeraetFehlerRot{&Panel_GeraetFehlerRot};

 private:
  using Self = TFormSignalleuchteEinstellungen;
  Rows<Self> rows();
  void layout();
  // Stores the value for the row's state (in its byte, or in the masks) and shows all rows again.
  void set(size_t row, uint8_t value);
  // The column a row shows.
  size_t columnOf(size_t row) const;
};

extern TFormSignalleuchteEinstellungen* FormSignalleuchteEinstellungen;

}  // namespace dialogs
