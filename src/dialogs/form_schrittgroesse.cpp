#include "dialogs/form_schrittgroesse.h"

#include <string>

namespace dialogs {

TFormSchrittgroesse* FormSchrittgroesse = nullptr;

TFormSchrittgroesse::TFormSchrittgroesse()
    : schrittgroesse_({Panel_SchrittgroesseDOWN, SpeedButton_SchrittgroesseDOWN, Panel_Schrittgroesse,
                       Panel_SchrittgroesseUP, SpeedButton_SchrittgroesseUP},
                      {steps::plain1, 1, 20, [](long tag) { return std::to_string(tag); }}) {
  layout();
  schrittgroesse_.refresher = [this] { showSchrittgroesse(); };
  on(onShow, this, &TFormSchrittgroesse::FormShow);
  on(SpeedButton_SchrittgroesseDOWN.onClick, this, &TFormSchrittgroesse::SpeedButton_SchrittgroesseDOWNClick);
  on(SpeedButton_SchrittgroesseUP.onClick, this, &TFormSchrittgroesse::SpeedButton_SchrittgroesseUPClick);
}

void TFormSchrittgroesse::layout() {
  bilingualCaption(*this, {"Druckzähler - Inkrement", "Print Counter - Increment"});
  placeMiddle(Panel_Mitte, 282, 64);
  schrittgroesse_.place(8);
  Panel_Schrittgroesse.setCaption("0 ms");  // overwritten by every show
  placeBottom(282, 49, 145);
}

void TFormSchrittgroesse::FormShow(ui::Component* sender) {
  DialogFrame::FormShow(sender);
  showSchrittgroesse();
}

void TFormSchrittgroesse::SpeedButton_SchrittgroesseDOWNClick(ui::Component*) { schrittgroesse_.step(-1); }
void TFormSchrittgroesse::SpeedButton_SchrittgroesseUPClick(ui::Component*) { schrittgroesse_.step(+1); }
void TFormSchrittgroesse::showSchrittgroesse() { schrittgroesse_.refresh(); }

}  // namespace dialogs
