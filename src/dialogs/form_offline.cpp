/*
 * Builds the offline-alarm dialog from DialogFrame's helpers: a caption, a middle panel, three
 * choice rows at positions 0, 1 and 2, and the bottom row. Each button click passes its own panel
 * to choose, which marks that panel among the three.
 */
#include "dialogs/form_offline.h"

namespace dialogs {

TFormOffline* FormOffline = nullptr;

TFormOffline::TFormOffline() {
  layout();
  on(SpeedButton_Off.onClick, this, &TFormOffline::SpeedButton_OffClick);
  on(SpeedButton_15s.onClick, this, &TFormOffline::SpeedButton_15sClick);
  on(SpeedButton_30s.onClick, this, &TFormOffline::SpeedButton_30sClick);
}

void TFormOffline::layout() {
  bilingualCaption(*this, {"Signal - Offline Alarm", "Signal - Offline Alarm"});
  placeMiddle(Panel_Mitte, 200, 176);
  placeChoice(Panel_Off, SpeedButton_Off, 0, {"Aus", "Off"});
  placeChoice(Panel_15s, SpeedButton_15s, 1, {"15 Sekunden", "15 Seconds"});
  placeChoice(Panel_30s, SpeedButton_30s, 2, {"30 Sekunden", "30 Seconds"});
  placeBottom(200, 8, 104);
}

// All three handlers share the private choose, so the set of panels it compares against stays in
// one place.
void TFormOffline::SpeedButton_OffClick(ui::Component*) { choose(Panel_Off); }
void TFormOffline::SpeedButton_15sClick(ui::Component*) { choose(Panel_15s); }
void TFormOffline::SpeedButton_30sClick(ui::Component*) { choose(Panel_30s); }

}  // namespace dialogs
