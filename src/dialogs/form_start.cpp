/*
 * Chooses the negative or positive edge of the start input, and holds the choice only in the
 * colours of the two panels through choose(). preset turns a controller byte into the matching
 * click, and edge() reads the colours back as a byte.
 */
#include "dialogs/form_start.h"

namespace dialogs {

TFormStart* FormStart = nullptr;

TFormStart::TFormStart(Variant variant) : DialogFrame(variant) {
  layout();
  on(SpeedButton_Negativ.onClick, this, &TFormStart::SpeedButton_NegativClick);
  on(SpeedButton_Positiv.onClick, this, &TFormStart::SpeedButton_PositivClick);
}

void TFormStart::layout() {
  bilingualCaption(*this, {"Start - Modus", "Start - Mode"});
  placeMiddle(Panel_Mitte, 200, 120);
  placeChoice(Panel_Negativ, SpeedButton_Negativ, 0, {"Negative Flanke", "Negative edge"});
  placeChoice(Panel_Positiv, SpeedButton_Positiv, 1, {"Positive Flanke", "Positive edge"});
  placeBottom(200, 8, 104);
}

// Marks the negative panel as chosen and the positive panel as not chosen.
void TFormStart::SpeedButton_NegativClick(ui::Component*) { choose(Panel_Negativ, {&Panel_Negativ, &Panel_Positiv}); }
// Returns 1 only when the positive panel alone is chosen; both chosen or neither gives 0.
uint8_t TFormStart::edge() const { return !chosen(Panel_Negativ) && chosen(Panel_Positiv) ? 1 : 0; }

void TFormStart::preset(uint8_t edge) {
  // Only exactly 1 selects positive, so preset(2) opens on the negative edge.
  if (edge == 1)
    SpeedButton_PositivClick(this);
  else
    SpeedButton_NegativClick(this);
}

void TFormStart::SpeedButton_PositivClick(ui::Component*) { choose(Panel_Positiv, {&Panel_Negativ, &Panel_Positiv}); }

}  // namespace dialogs
