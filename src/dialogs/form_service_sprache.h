#pragma once
// The program-language dialog; the choice lives in the colours of its panels.

#include "dialogs/dialog_frame.h"

namespace dialogs {

class TFormServiceSprache : public DialogFrame {
 public:
  explicit TFormServiceSprache(Variant variant = Variant::Tampora10);

  void SpeedButton_DeutschClick(ui::Component* sender);
  void SpeedButton_EnglishClick(ui::Component* sender);
  // The program language chosen: 0 German while its panel is chosen, else 1 English.
  uint8_t language() const { return chosen(Panel_Deutsch) ? 0 : 1; }

  ui::Panel Panel_Mitte{this};
  ui::Panel Panel_Deutsch{&Panel_Mitte};
  ui::SpeedButton SpeedButton_Deutsch{&Panel_Deutsch};
  ui::Panel Panel_English{&Panel_Mitte};
  ui::SpeedButton SpeedButton_English{&Panel_English};
  ui::Panel Panel_Francais{&Panel_Mitte};
  ui::SpeedButton SpeedButton_Francais{&Panel_Francais};
  ui::Panel Panel_Italiano{&Panel_Mitte};
  ui::SpeedButton SpeedButton_Italiano{&Panel_Italiano};

 private:
  void layout();
};

extern TFormServiceSprache* FormServiceSprache;

}  // namespace dialogs
