/*
 * Edits the signal-light colour, off, green or red, for six device states laid out as a grid of
 * rows and three columns. rows() lists, for each row, its label and for each column a panel, a
 * button and a click handler. layout() uses that list to place the grid and connectGrid uses it to
 * bind the handlers. Every click calls set(row, value), which stores the value in the byte array
 * on Tampora10 or in the two bit masks on Tampora10stp. set then redraws all rows through
 * showSignalleuchte, columnOf and chooseInRow. The screen order off, green, red differs from the
 * byte values 0 off, 1 red, 2 green, so columnOf maps between the two.
 */
#include "dialogs/form_signalleuchte_einstellungen.h"

namespace dialogs {

TFormSignalleuchteEinstellungen* FormSignalleuchteEinstellungen = nullptr;

namespace {

// Columns on screen.
constexpr size_t kColumnAus = 0;
// Column indices on screen; green is column 1 but byte value 2.
constexpr size_t kColumnGruen = 1;
constexpr size_t kColumnRot = 2;

// The column a byte outside 0..2 highlights, per row on screen; the byte itself stays as it is.
constexpr std::array<size_t, state::kCount> kColumnForOtherValues{kColumnRot, kColumnRot, kColumnGruen,
                                                                  kColumnAus, kColumnAus, kColumnAus};

}  // namespace

// The grid has to be placed by layout() before connectGrid binds its buttons; rows() is built
// again for each of these calls.
TFormSignalleuchteEinstellungen::TFormSignalleuchteEinstellungen(Variant variant) : StateGridDialog(variant) {
  layout();
  connectGrid(this, rows());
  on(onShow, this, &Self::FormShow);
}

// The i-th entry must be the row for state index i, because the click handlers pass state::
// constants as the row. Within each row the columns must stay in the order off, green, red,
// matching the kColumn constants.
StateGridDialog::Rows<TFormSignalleuchteEinstellungen> TFormSignalleuchteEinstellungen::rows() {
  return {{
      {&Label_SignalleuchteInit,
       {{&Panel_GeraetEinschaltenAus, &SpeedButton_GeraetEinschaltenAus, &Self::SpeedButton_GeraetEinschaltenAusClick},
        {&Panel_GeraetEinschaltenGruen, &SpeedButton_GeraetEinschaltenGruen,
         &Self::SpeedButton_GeraetEinschaltenGruenClick},
        {&Panel_GeraetEinschaltenRot, &SpeedButton_GeraetEinschaltenRot, &Self::SpeedButton_GeraetEinschaltenRotClick}}},
      {&Label_SignalleuchteOffen,
       {{&Panel_GeraetOffenAus, &SpeedButton_GeraetOffenAus, &Self::SpeedButton_GeraetOffenAusClick},
        {&Panel_GeraetOffenGruen, &SpeedButton_GeraetOffenGruen, &Self::SpeedButton_GeraetOffenGruenClick},
        {&Panel_GeraetOffenRot, &SpeedButton_GeraetOffenRot, &Self::SpeedButton_GeraetOffenRotClick}}},
      {&Label_SignalleuchteBand,
       {{&Panel_GeraetBereitAus, &SpeedButton_GeraetBereitAus, &Self::SpeedButton_GeraetBereitAusClick},
        {&Panel_GeraetBereitGruen, &SpeedButton_GeraetBereitGruen, &Self::SpeedButton_GeraetBereitGruenClick},
        {&Panel_GeraetBereitRot, &SpeedButton_GeraetBereitRot, &Self::SpeedButton_GeraetBereitRotClick}}},
      {&Label_SignalleuchteStamp,
       {{&Panel_GeraetStempelbewegungAus, &SpeedButton_GeraetStempelbewegungAus,
         &Self::SpeedButton_GeraetStempelbewegungAusClick},
        {&Panel_GeraetStempelbewegungGruen, &SpeedButton_GeraetStempelbewegungGruen,
         &Self::SpeedButton_GeraetStempelbewegungGruenClick},
        {&Panel_GeraetStempelbewegungRot, &SpeedButton_GeraetStempelbewegungRot,
         &Self::SpeedButton_GeraetStempelbewegungRotClick}}},
      {&Label_SignalleuchteFrei,
       {{&Panel_GeraetDruckstartendeAus, &SpeedButton_GeraetDruckstartendeAus,
         &Self::SpeedButton_GeraetDruckstartendeAusClick},
        {&Panel_GeraetDruckstartendeGruen, &SpeedButton_GeraetDruckstartendeGruen,
         &Self::SpeedButton_GeraetDruckstartendeGruenClick},
        {&Panel_GeraetDruckstartendeRot, &SpeedButton_GeraetDruckstartendeRot,
         &Self::SpeedButton_GeraetDruckstartendeRotClick}}},
      {&Label_SignalleuchteError,
       {{&Panel_GeraetFehlerAus, &SpeedButton_GeraetFehlerAus, &Self::SpeedButton_GeraetFehlerAusClick},
        {&Panel_GeraetFehlerGruen, &SpeedButton_GeraetFehlerGruen, &Self::SpeedButton_GeraetFehlerGruenClick},
        {&Panel_GeraetFehlerRot, &SpeedButton_GeraetFehlerRot, &Self::SpeedButton_GeraetFehlerRotClick}}},
  }};
}

void TFormSignalleuchteEinstellungen::layout() {
  placeGrid({"Signal - Einstellungen", "Signal - Settings"}, Panel_Mitte, rows(),
            {{8, 88, {"Aus", "Off"}}, {97, 88, {"Grün", "Green"}}, {186, 88, {"Rot", "Red"}}});
}

void TFormSignalleuchteEinstellungen::FormShow(ui::Component* sender) {
  DialogFrame::FormShow(sender);
  showSignalleuchte();
}

size_t TFormSignalleuchteEinstellungen::columnOf(size_t row) const {
  // Tampora10stp reads the two masks at the row's output bit rather than a byte.
  if (variant() == Variant::Tampora10stp) {
    // Both bits set shows green.
    const uint8_t bit = kDeviceStates[row].outputBit;
    // Green is tested first. With masks 0x08 and 0x23, a row whose bit is 0x01 shows red and a row
    // whose bit is 0x08 shows green.
    if (SignalleuchteGruen & bit) return kColumnGruen;
    if (SignalleuchteRot & bit) return kColumnRot;
    return kColumnAus;
  }
  // The byte is picked through kDeviceStates[row].lightByte, not by the row index, because the
  // byte order differs from the screen order.
  switch (Signalleuchte[kDeviceStates[row].lightByte]) {
    case kAus: return kColumnAus;
    case kGruen: return kColumnGruen;
    case kRot: return kColumnRot;
    // A byte such as 7 highlights the row's fallback column, but the stored byte stays 7 until a
    // click writes a valid value.
    default: return kColumnForOtherValues[row];
  }
}

void TFormSignalleuchteEinstellungen::showSignalleuchte() {
  // Every row is redrawn, so the highlight always follows the stored values and never a leftover
  // colour.
  for (size_t row = 0; row < state::kCount; ++row) chooseInRow(row, columnOf(row));
}

void TFormSignalleuchteEinstellungen::set(size_t row, uint8_t value) {
  if (variant() == Variant::Tampora10stp) {
    // A row is green, red or off, never both: a click clears the other colour's bit.
    const auto bit = kDeviceStates[row].outputBit;
    // An example with bit 0x04, Gruen 0x0C and Rot 0x00: choosing red gives Gruen 0x08 and Rot
    // 0x04. Choosing off clears the bit in both masks.
    const auto without = static_cast<uint8_t>(~bit);
    SignalleuchteGruen = static_cast<uint8_t>(value == kGruen ? SignalleuchteGruen | bit : SignalleuchteGruen & without);
    SignalleuchteRot = static_cast<uint8_t>(value == kRot ? SignalleuchteRot | bit : SignalleuchteRot & without);
  } else {
    // Tampora10 stores the byte value 0, 1 or 2 as given.
    Signalleuchte[kDeviceStates[row].lightByte] = value;
  }
  showSignalleuchte();
}

// Each handler passes its row's state constant and the byte value of its column, not the column
// index.
void TFormSignalleuchteEinstellungen::SpeedButton_GeraetEinschaltenAusClick(ui::Component*) {
  set(state::kSwitchedOn, kAus);
}
void TFormSignalleuchteEinstellungen::SpeedButton_GeraetEinschaltenGruenClick(ui::Component*) {
  set(state::kSwitchedOn, kGruen);
}
void TFormSignalleuchteEinstellungen::SpeedButton_GeraetEinschaltenRotClick(ui::Component*) {
  set(state::kSwitchedOn, kRot);
}
void TFormSignalleuchteEinstellungen::SpeedButton_GeraetOffenAusClick(ui::Component*) {
  set(state::kOpen, kAus);
}
void TFormSignalleuchteEinstellungen::SpeedButton_GeraetOffenGruenClick(ui::Component*) {
  set(state::kOpen, kGruen);
}
void TFormSignalleuchteEinstellungen::SpeedButton_GeraetOffenRotClick(ui::Component*) {
  set(state::kOpen, kRot);
}
void TFormSignalleuchteEinstellungen::SpeedButton_GeraetBereitAusClick(ui::Component*) {
  set(state::kReady, kAus);
}
void TFormSignalleuchteEinstellungen::SpeedButton_GeraetBereitGruenClick(ui::Component*) {
  set(state::kReady, kGruen);
}
void TFormSignalleuchteEinstellungen::SpeedButton_GeraetBereitRotClick(ui::Component*) {
  set(state::kReady, kRot);
}
void TFormSignalleuchteEinstellungen::SpeedButton_GeraetStempelbewegungAusClick(ui::Component*) {
  set(state::kStamping, kAus);
}
void TFormSignalleuchteEinstellungen::SpeedButton_GeraetStempelbewegungGruenClick(ui::Component*) {
  set(state::kStamping, kGruen);
}
void TFormSignalleuchteEinstellungen::SpeedButton_GeraetStempelbewegungRotClick(ui::Component*) {
  set(state::kStamping, kRot);
}
// The print-start row writes whichever byte kDeviceStates[row].lightByte names, whatever the row's
// place on screen.
void TFormSignalleuchteEinstellungen::SpeedButton_GeraetDruckstartendeAusClick(ui::Component*) {
  set(state::kWaitsForPrintStartEnd, kAus);
}
void TFormSignalleuchteEinstellungen::SpeedButton_GeraetDruckstartendeGruenClick(ui::Component*) {
  set(state::kWaitsForPrintStartEnd, kGruen);
}
void TFormSignalleuchteEinstellungen::SpeedButton_GeraetDruckstartendeRotClick(ui::Component*) {
  set(state::kWaitsForPrintStartEnd, kRot);
}
void TFormSignalleuchteEinstellungen::SpeedButton_GeraetFehlerAusClick(ui::Component*) {
  set(state::kStampingError, kAus);
}
void TFormSignalleuchteEinstellungen::SpeedButton_GeraetFehlerGruenClick(ui::Component*) {
  set(state::kStampingError, kGruen);
}
// Red passes kRot, byte value 1, although red is the third column on screen.
void TFormSignalleuchteEinstellungen::SpeedButton_GeraetFehlerRotClick(ui::Component*) {
  set(state::kStampingError, kRot);
}

}  // namespace dialogs
