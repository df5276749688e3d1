/*
 * Runs the print-counter increment dialog with one ValueRow that steps the Tag of
 * Panel_Schrittgroesse by 1 within 1..20 and shows it as a plain number. Each show runs the base
 * show, then redraws the value. Where the scheme enables defaults, a click on the value sets 1.
 */
#include "dialogs/form_schrittgroesse.h"

#include <string>

namespace dialogs {

TFormSchrittgroesse* FormSchrittgroesse = nullptr;

namespace {
constexpr long kDefaultIncrement = 1;
}  // namespace

TFormSchrittgroesse::TFormSchrittgroesse(Variant variant)
    : DialogFrame(variant),
      schrittgroesse_({Panel_SchrittgroesseDOWN, SpeedButton_SchrittgroesseDOWN, Panel_Schrittgroesse,
                       Panel_SchrittgroesseUP, SpeedButton_SchrittgroesseUP},
                      {steps::plain1, 1, 20, [](long tag) { return std::to_string(tag); }}) {
  layout();
  schrittgroesse_.refresher = [this] { showSchrittgroesse(); };
  on(onShow, this, &TFormSchrittgroesse::FormShow);
  on(SpeedButton_SchrittgroesseDOWN.onClick, this, &TFormSchrittgroesse::SpeedButton_SchrittgroesseDOWNClick);
  on(SpeedButton_SchrittgroesseUP.onClick, this, &TFormSchrittgroesse::SpeedButton_SchrittgroesseUPClick);
  // The click handler is connected only when the scheme enables defaults.
  if (scheme().defaultsOnClick) on(Panel_Schrittgroesse.onClick, this, &TFormSchrittgroesse::Panel_SchrittgroesseClick);
}

void TFormSchrittgroesse::layout() {
  bilingualCaption(*this, {"Druckzähler - Inkrement", "Print Counter - Increment"});
  placeMiddle(Panel_Mitte, 282, 64);
  placeValues(schrittgroesse_, 8);
  Panel_Schrittgroesse.setCaption("0 ms");  // overwritten by every show
  placeBottom(282, 49, 145);
}

void TFormSchrittgroesse::FormShow(ui::Component* sender) {
  DialogFrame::FormShow(sender);
  // Runs after the base show so the caption follows the Tag as it stands then.
  showSchrittgroesse();
}

void TFormSchrittgroesse::SpeedButton_SchrittgroesseDOWNClick(ui::Component*) { schrittgroesse_.step(-1); }
void TFormSchrittgroesse::SpeedButton_SchrittgroesseUPClick(ui::Component*) { schrittgroesse_.step(+1); }
void TFormSchrittgroesse::showSchrittgroesse() { schrittgroesse_.refresh(); }

void TFormSchrittgroesse::Panel_SchrittgroesseClick(ui::Component*) {
  // Sets the default 1 and redraws at once.
  Panel_Schrittgroesse.setTag(kDefaultIncrement);
  showSchrittgroesse();
}

}  // namespace dialogs
