#pragma once
// The start-shift dialog: the delay between the start signal and the stamp, 0..2000 ms, in the
// Tag of Panel_Signalverschiebung; its buttons repeat while held.

#include "dialogs/dialog_frame.h"

namespace dialogs {

class TFormShift : public DialogFrame {
 public:
  explicit TFormShift(Variant variant = Variant::Tampora10);

  void FormShow(ui::Component* sender);
  void SpeedButton_SignalverschiebungDOWNClick(ui::Component* sender);
  void SpeedButton_SignalverschiebungUPClick(ui::Component* sender);
  void SpeedButton_SignalverschiebungDOWNMouseDown(ui::Component* sender);
  void SpeedButton_SignalverschiebungDOWNMouseUp(ui::Component* sender);
  void SpeedButton_SignalverschiebungUPMouseDown(ui::Component* sender);
  void SpeedButton_SignalverschiebungUPMouseUp(ui::Component* sender);
  void Timer1Timer(ui::Component* sender);
  void showSignalverschiebung();
  // Tampora10stp: a click on the value sets the default, no shift.
  void Panel_SignalverschiebungClick(ui::Component* sender);

  // The shift to send in ms (the low 16 bits of the value).
  uint16_t shift() const { return static_cast<uint16_t>(Panel_Signalverschiebung.tag() & 0xFFFF); }

  ui::Panel Panel_Mitte{this};
  ui::Panel Panel_SignalverschiebungDOWN{&Panel_Mitte};
  ui::SpeedButton SpeedButton_SignalverschiebungDOWN{&Panel_SignalverschiebungDOWN};
  ui::Panel Panel_Signalverschiebung{&Panel_Mitte};
  ui::Panel Panel_SignalverschiebungUP{&Panel_Mitte};
  ui::SpeedButton SpeedButton_SignalverschiebungUP{&Panel_SignalverschiebungUP};
  ui::Timer Timer1{this};

 private:
  void layout();
  ValueRow signalverschiebung_;
};

extern TFormShift* FormShift;

}  // namespace dialogs
