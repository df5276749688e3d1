#pragma once
// The print-counter increment dialog: how far the counters advance per print, 1..20, in the Tag
// of Panel_Schrittgroesse.

#include "dialogs/dialog_frame.h"

namespace dialogs {

class TFormSchrittgroesse : public DialogFrame {
 public:
  TFormSchrittgroesse();

  void FormShow(ui::Component* sender);
  void SpeedButton_SchrittgroesseDOWNClick(ui::Component* sender);
  void SpeedButton_SchrittgroesseUPClick(ui::Component* sender);
  void showSchrittgroesse();

  ui::Panel Panel_Mitte{this};
  ui::Panel Panel_SchrittgroesseDOWN{&Panel_Mitte};
  ui::SpeedButton SpeedButton_SchrittgroesseDOWN{&Panel_SchrittgroesseDOWN};
  ui::Panel Panel_Schrittgroesse{&Panel_Mitte};
  ui::Panel Panel_SchrittgroesseUP{&Panel_Mitte};
  ui::SpeedButton SpeedButton_SchrittgroesseUP{&Panel_SchrittgroesseUP};

 private:
  void layout();
  ValueRow schrittgroesse_;
};

extern TFormSchrittgroesse* FormSchrittgroesse;

}  // namespace dialogs
