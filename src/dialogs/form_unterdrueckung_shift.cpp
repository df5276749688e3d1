/*
 * A two-way on/off choice for suppression shift. Clicks and preset pass both panels to
 * DialogFrame::choose, and shifted reads the flag back from them.
 */
#include "dialogs/form_unterdrueckung_shift.h"

namespace dialogs {

TFormUnterdrueckungShift* FormUnterdrueckungShift = nullptr;

TFormUnterdrueckungShift::TFormUnterdrueckungShift(Variant variant) : DialogFrame(variant) {
  layout();
  on(SpeedButton_Off.onClick, this, &TFormUnterdrueckungShift::SpeedButton_OffClick);
  on(SpeedButton_On.onClick, this, &TFormUnterdrueckungShift::SpeedButton_OnClick);
}

void TFormUnterdrueckungShift::layout() {
  bilingualCaption(*this, {"Start - Unterdrückung Verschieben", "Start - Suppression Shift"});
  placeMiddle(Panel_Mitte, 200, 120);
  placeChoice(Panel_Off, SpeedButton_Off, 0, {"Aus", "Off"});
  placeChoice(Panel_On, SpeedButton_On, 1, {"Ein", "On"});
  placeBottom(200, 8, 104);
}

// Both chosen or neither chosen gives 0. Only On alone gives 1.
uint8_t TFormUnterdrueckungShift::shifted() const { return !chosen(Panel_Off) && chosen(Panel_On) ? 1 : 0; }

// Values other than 1, such as 2 or 255, open as off.
void TFormUnterdrueckungShift::preset(uint8_t shifted) {
  if (shifted == 1)
    SpeedButton_OnClick(this);
  else
    SpeedButton_OffClick(this);
}

void TFormUnterdrueckungShift::SpeedButton_OffClick(ui::Component*) { choose(Panel_Off, {&Panel_Off, &Panel_On}); }
void TFormUnterdrueckungShift::SpeedButton_OnClick(ui::Component*) { choose(Panel_On, {&Panel_Off, &Panel_On}); }

}  // namespace dialogs
