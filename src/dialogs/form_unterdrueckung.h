#pragma once
// The suppression dialog: whether and at which level of the suppression input the start is
// blocked (off, low level, high level), kept in the colours of its choice panels.

#include "dialogs/dialog_frame.h"

namespace dialogs {

class TFormUnterdrueckung : public DialogFrame {
 public:
  explicit TFormUnterdrueckung(Variant variant = Variant::Tampora10);

  void SpeedButton_OffClick(ui::Component* sender);
  void SpeedButton_NegativClick(ui::Component* sender);
  void SpeedButton_PositivClick(ui::Component* sender);
  // The mode to send: 0 off, 1 low level, 2 high level, by the first chosen panel; 0 for none.
  uint8_t mode() const;
  // Opens on the mode read from the controller: 1 low, 2 high, any other value off.
  void preset(uint8_t mode);

  ui::Panel Panel_Mitte{this};
  ui::Panel Panel_Off{&Panel_Mitte};
  ui::SpeedButton SpeedButton_Off{&Panel_Off};
  ui::Panel Panel_Negativ{&Panel_Mitte};
  ui::SpeedButton SpeedButton_Negativ{&Panel_Negativ};
  ui::Panel Panel_Positiv{&Panel_Mitte};
  ui::SpeedButton SpeedButton_Positiv{&Panel_Positiv};

 private:
  void layout();
  void choose(ui::Panel& chosen) { DialogFrame::choose(chosen, {&Panel_Off, &Panel_Negativ, &Panel_Positiv}); }
};

extern TFormUnterdrueckung* FormUnterdrueckung;

}  // namespace dialogs
