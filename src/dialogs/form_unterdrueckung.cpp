/*
 * A three-way choice of start suppression. Each click and each preset passes all three panels to
 * DialogFrame::choose, which marks the clicked one. mode reads the choice back from those panels.
 */
#include "dialogs/form_unterdrueckung.h"

namespace dialogs {

TFormUnterdrueckung* FormUnterdrueckung = nullptr;

TFormUnterdrueckung::TFormUnterdrueckung(Variant variant) : DialogFrame(variant) {
  layout();
  on(SpeedButton_Off.onClick, this, &TFormUnterdrueckung::SpeedButton_OffClick);
  on(SpeedButton_Negativ.onClick, this, &TFormUnterdrueckung::SpeedButton_NegativClick);
  on(SpeedButton_Positiv.onClick, this, &TFormUnterdrueckung::SpeedButton_PositivClick);
}

void TFormUnterdrueckung::layout() {
  bilingualCaption(*this, {"Start - Unterdrückung", "Start - Suppression"});
  placeMiddle(Panel_Mitte, 200, 176);
  placeChoice(Panel_Off, SpeedButton_Off, 0, {"Aus", "Off"});
  placeChoice(Panel_Negativ, SpeedButton_Negativ, 1, {"Low Pegel", "Low Level"});
  placeChoice(Panel_Positiv, SpeedButton_Positiv, 2, {"High Pegel", "High Level"});
  placeBottom(200, 8, 104);
}

// If more than one panel counts as chosen, the earlier check wins. None chosen gives 0, as Off
// does.
uint8_t TFormUnterdrueckung::mode() const {
  if (chosen(Panel_Off)) return 0;
  if (chosen(Panel_Negativ)) return 1;
  if (chosen(Panel_Positiv)) return 2;
  return 0;
}

// Goes through the click handlers, so presetting marks the panels exactly as a click would.
void TFormUnterdrueckung::preset(uint8_t mode) {
  switch (mode) {
    case 1: SpeedButton_NegativClick(this); break;
    case 2: SpeedButton_PositivClick(this); break;
    default: SpeedButton_OffClick(this); break;
  }
}

void TFormUnterdrueckung::SpeedButton_OffClick(ui::Component*) { choose(Panel_Off); }
void TFormUnterdrueckung::SpeedButton_NegativClick(ui::Component*) { choose(Panel_Negativ); }
void TFormUnterdrueckung::SpeedButton_PositivClick(ui::Component*) { choose(Panel_Positiv); }

}  // namespace dialogs
