/*
 * Sets the start shift, a value from 0 to 2000 ms kept in the Tag of Panel_Signalverschiebung. The
 * ValueRow signalverschiebung_ ties together the down and up buttons, the value panel and Timer1.
 * A click steps once. Mouse down starts a held-button repeat that Timer1 drives through repeat(),
 * and mouse up stops it. Each change redraws through the refresher that the constructor installs.
 */
#include "dialogs/form_shift.h"

#include <string>

namespace dialogs {

TFormShift* FormShift = nullptr;

namespace {
// Passed to setRepeat as the wait before a held button starts repeating.
constexpr unsigned kRepeatDelay = 500;
// Passed to setRepeat as the spacing between repeated steps once repeating has begun.
constexpr unsigned kRepeatInterval = 10;
// The value that a click on the value panel restores.
constexpr long kDefaultShift = 0;
}  // namespace

// The row steps by the steps::plain1 table over 0..2000, and its formatter turns a tag of 250 into
// "250 ms".
TFormShift::TFormShift(Variant variant)
    : DialogFrame(variant),
      signalverschiebung_({Panel_SignalverschiebungDOWN, SpeedButton_SignalverschiebungDOWN, Panel_Signalverschiebung,
                           Panel_SignalverschiebungUP, SpeedButton_SignalverschiebungUP},
                          {steps::plain1, 0, 2000, [](long tag) { return std::to_string(tag) + " ms"; }}) {
  layout();
  // Every step, repeat and refresh of the row redraws through showSignalverschiebung.
  signalverschiebung_.refresher = [this] { showSignalverschiebung(); };
  signalverschiebung_.setRepeat(Timer1, kRepeatDelay, kRepeatInterval);
  on(onShow, this, &TFormShift::FormShow);
  on(SpeedButton_SignalverschiebungDOWN.onClick, this, &TFormShift::SpeedButton_SignalverschiebungDOWNClick);
  on(SpeedButton_SignalverschiebungUP.onClick, this, &TFormShift::SpeedButton_SignalverschiebungUPClick);
  on(SpeedButton_SignalverschiebungDOWN.onMouseDown, this, &TFormShift::SpeedButton_SignalverschiebungDOWNMouseDown);
  on(SpeedButton_SignalverschiebungDOWN.onMouseUp, this, &TFormShift::SpeedButton_SignalverschiebungDOWNMouseUp);
  on(SpeedButton_SignalverschiebungUP.onMouseDown, this, &TFormShift::SpeedButton_SignalverschiebungUPMouseDown);
  on(SpeedButton_SignalverschiebungUP.onMouseUp, this, &TFormShift::SpeedButton_SignalverschiebungUPMouseUp);
  on(Timer1.onTimer, this, &TFormShift::Timer1Timer);
  // The value panel resets to the default on click only when the colour scheme asks for it.
  if (scheme().defaultsOnClick) on(Panel_Signalverschiebung.onClick, this, &TFormShift::Panel_SignalverschiebungClick);
}

void TFormShift::layout() {
  bilingualCaption(*this, {"Start - Verschieben", "Start - Shift"});
  placeMiddle(Panel_Mitte, 282, 64);
  placeValues(signalverschiebung_, 8);
  // A placeholder caption; FormShow replaces it with the formatted value through refresh().
  Panel_Signalverschiebung.setCaption("0 ms");
  placeBottom(282, 49, 145);
}

void TFormShift::FormShow(ui::Component* sender) {
  DialogFrame::FormShow(sender);
  showSignalverschiebung();
}

void TFormShift::SpeedButton_SignalverschiebungDOWNClick(ui::Component*) { signalverschiebung_.step(-1); }
void TFormShift::SpeedButton_SignalverschiebungUPClick(ui::Component*) { signalverschiebung_.step(+1); }
void TFormShift::SpeedButton_SignalverschiebungDOWNMouseDown(ui::Component*) { signalverschiebung_.pressed(-1); }
void TFormShift::SpeedButton_SignalverschiebungDOWNMouseUp(ui::Component*) { signalverschiebung_.released(); }
void TFormShift::SpeedButton_SignalverschiebungUPMouseDown(ui::Component*) { signalverschiebung_.pressed(+1); }
void TFormShift::SpeedButton_SignalverschiebungUPMouseUp(ui::Component*) { signalverschiebung_.released(); }
void TFormShift::Timer1Timer(ui::Component*) { signalverschiebung_.repeat(); }
void TFormShift::showSignalverschiebung() { signalverschiebung_.refresh(); }

void TFormShift::Panel_SignalverschiebungClick(ui::Component*) {
  // The Tag is written straight, not through a row step, so the panel must be redrawn by hand
  // afterwards.
  Panel_Signalverschiebung.setTag(kDefaultShift);
  showSignalverschiebung();
}

}  // namespace dialogs
