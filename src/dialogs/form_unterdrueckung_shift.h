#pragma once
// The suppression-shift dialog: whether the suppression is shifted like the start, kept in the
// colours of its two choice panels.

#include "dialogs/dialog_frame.h"

namespace dialogs {

class TFormUnterdrueckungShift : public DialogFrame {
 public:
  explicit TFormUnterdrueckungShift(Variant variant = Variant::Tampora10);

  void SpeedButton_OffClick(ui::Component* sender);
  void SpeedButton_OnClick(ui::Component* sender);
  // The flag to send: 1 only while "On" alone is chosen, else 0.
  uint8_t shifted() const;
  // Opens on the flag read from the controller: 1 on, any other value off.
  void preset(uint8_t shifted);

  ui::Panel Panel_Mitte{this};
  ui::Panel Panel_Off{&Panel_Mitte};
  ui::SpeedButton SpeedButton_Off{&Panel_Off};
  ui::Panel Panel_On{&Panel_Mitte};
  ui::SpeedButton SpeedButton_On{&Panel_On};

 private:
  void layout();
};

extern TFormUnterdrueckungShift* FormUnterdrueckungShift;

}  // namespace dialogs
