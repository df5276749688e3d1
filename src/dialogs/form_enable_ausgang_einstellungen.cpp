/*
 * Edits the byte EnableAusgang as a grid: one row per device state, a column for open and one for
 * closed, with a state's outputBit set shown as closed. rows() builds the one table that both
 * placeGrid and connectGrid read, so panels, buttons and handlers line up row by row. Every click
 * runs set(), which changes one bit and redraws the whole grid from the byte; FormShow draws it
 * the same way, so the grid shows the byte as it is at opening and after each click.
 */
#include "dialogs/form_enable_ausgang_einstellungen.h"

namespace dialogs {

TFormEnableAusgangEinstellungen* FormEnableAusgangEinstellungen = nullptr;

namespace {

// Columns on screen.
constexpr size_t kColumnOffen = 0;
// The Aus buttons sit in column 0 and the Ein buttons in column 1, so Ein stands for the closed
// state of the output.
constexpr size_t kColumnGeschlossen = 1;

}  // namespace

TFormEnableAusgangEinstellungen::TFormEnableAusgangEinstellungen(Variant variant) : StateGridDialog(variant) {
  layout();
  connectGrid(this, rows());
  on(onShow, this, &Self::FormShow);
}

// Builds a fresh table on each call; the rows must stand in the order of the state indices,
// because showEnableAusgang passes one loop index both to chooseInRow and to kDeviceStates.
StateGridDialog::Rows<TFormEnableAusgangEinstellungen> TFormEnableAusgangEinstellungen::rows() {
  return {{
      {&Label_Init,
       {{&Panel_GeraetEinschaltenAus, &SpeedButton_GeraetEinschaltenAus, &Self::SpeedButton_GeraetEinschaltenAusClick},
        {&Panel_GeraetEinschaltenEin, &SpeedButton_GeraetEinschaltenEin,
         &Self::SpeedButton_GeraetEinschaltenEinClick}}},
      {&Label_Offen,
       {{&Panel_GeraetOffenAus, &SpeedButton_GeraetOffenAus, &Self::SpeedButton_GeraetOffenAusClick},
        {&Panel_GeraetOffenEin, &SpeedButton_GeraetOffenEin, &Self::SpeedButton_GeraetOffenEinClick}}},
      {&Label_Band,
       {{&Panel_GeraetBereitAus, &SpeedButton_GeraetBereitAus, &Self::SpeedButton_GeraetBereitAusClick},
        {&Panel_GeraetBereitEin, &SpeedButton_GeraetBereitEin, &Self::SpeedButton_GeraetBereitEinClick}}},
      {&Label_Stamp,
       {{&Panel_GeraetStempelbewegungAus, &SpeedButton_GeraetStempelbewegungAus,
         &Self::SpeedButton_GeraetStempelbewegungAusClick},
        {&Panel_GeraetStempelbewegungEin, &SpeedButton_GeraetStempelbewegungEin,
         &Self::SpeedButton_GeraetStempelbewegungEinClick}}},
      {&Label_Frei,
       {{&Panel_GeraetDruckstartendeAus, &SpeedButton_GeraetDruckstartendeAus,
         &Self::SpeedButton_GeraetDruckstartendeAusClick},
        {&Panel_GeraetDruckstartendeEin, &SpeedButton_GeraetDruckstartendeEin,
         &Self::SpeedButton_GeraetDruckstartendeEinClick}}},
      {&Label_Error,
       {{&Panel_GeraetFehlerAus, &SpeedButton_GeraetFehlerAus, &Self::SpeedButton_GeraetFehlerAusClick},
        {&Panel_GeraetFehlerEin, &SpeedButton_GeraetFehlerEin, &Self::SpeedButton_GeraetFehlerEinClick}}},
  }};
}

void TFormEnableAusgangEinstellungen::layout() {
  placeGrid({"Stopp Ausgang - Einstellungen", "Stop Output - Settings"}, Panel_Mitte, rows(),
            {{8, 133, {"Offen", "Open"}}, {142, 132, {"Geschlossen", "Closed"}}});
}

void TFormEnableAusgangEinstellungen::FormShow(ui::Component* sender) {
  DialogFrame::FormShow(sender);
  // After the frame's show, the grid is drawn from EnableAusgang as it stands at opening.
  showEnableAusgang();
}

void TFormEnableAusgangEinstellungen::showEnableAusgang() {
  // Every row is redrawn with exactly one chosen column: column 0 while the state's bit is clear,
  // column 1 while it is set.
  for (size_t row = 0; row < state::kCount; ++row)
    chooseInRow(row, (EnableAusgang & kDeviceStates[row].outputBit) ? kColumnGeschlossen : kColumnOffen);
}

void TFormEnableAusgangEinstellungen::set(size_t row, bool closed) {
  const uint8_t bit = kDeviceStates[row].outputBit;
  // ~bit is an int, hence the cast back to a byte; all other bits keep their value. With
  // EnableAusgang 0b0001 and a bit of 0b0100, closing gives 0b0101 and opening again gives 0b0001;
  // a repeated click leaves the byte as it is.
  EnableAusgang = static_cast<uint8_t>(closed ? EnableAusgang | bit : EnableAusgang & ~bit);
  showEnableAusgang();
}

// Each pair of handlers writes one state's bit: the Aus button clears it, the Ein button sets it.
void TFormEnableAusgangEinstellungen::SpeedButton_GeraetEinschaltenAusClick(ui::Component*) {
  set(state::kSwitchedOn, false);
}
void TFormEnableAusgangEinstellungen::SpeedButton_GeraetEinschaltenEinClick(ui::Component*) {
  set(state::kSwitchedOn, true);
}
void TFormEnableAusgangEinstellungen::SpeedButton_GeraetOffenAusClick(ui::Component*) { set(state::kOpen, false); }
void TFormEnableAusgangEinstellungen::SpeedButton_GeraetOffenEinClick(ui::Component*) { set(state::kOpen, true); }
void TFormEnableAusgangEinstellungen::SpeedButton_GeraetBereitAusClick(ui::Component*) { set(state::kReady, false); }
void TFormEnableAusgangEinstellungen::SpeedButton_GeraetBereitEinClick(ui::Component*) { set(state::kReady, true); }
void TFormEnableAusgangEinstellungen::SpeedButton_GeraetStempelbewegungAusClick(ui::Component*) {
  set(state::kStamping, false);
}
void TFormEnableAusgangEinstellungen::SpeedButton_GeraetStempelbewegungEinClick(ui::Component*) {
  set(state::kStamping, true);
}
void TFormEnableAusgangEinstellungen::SpeedButton_GeraetDruckstartendeAusClick(ui::Component*) {
  set(state::kWaitsForPrintStartEnd, false);
}
void TFormEnableAusgangEinstellungen::SpeedButton_GeraetDruckstartendeEinClick(ui::Component*) {
  set(state::kWaitsForPrintStartEnd, true);
}
void TFormEnableAusgangEinstellungen::SpeedButton_GeraetFehlerAusClick(ui::Component*) {
  set(state::kStampingError, false);
}
void TFormEnableAusgangEinstellungen::SpeedButton_GeraetFehlerEinClick(ui::Component*) {
  set(state::kStampingError, true);
}

}  // namespace dialogs
