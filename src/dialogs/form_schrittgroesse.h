#pragma once
// The print-counter increment dialog: how far the counters advance per print, 1..20, in the Tag
// of Panel_Schrittgroesse.

#include "dialogs/dialog_frame.h"

namespace dialogs {

class TFormSchrittgroesse : public DialogFrame {
 public:
  explicit TFormSchrittgroesse(Variant variant = Variant::Tampora10);

  void FormShow(ui::Component* sender);
  void SpeedButton_SchrittgroesseDOWNClick(ui::Component* sender);
  void SpeedButton_SchrittgroesseUPClick(ui::Component* sender);
  void showSchrittgroesse();
  // Tampora10stp: a click on the value sets the default increment 1.
  void Panel_SchrittgroesseClick(ui::Component* sender);

  // The increment to send (the low byte of the value).
  uint8_t increment() const { return static_cast<uint8_t>(Panel_Schrittgroesse.tag() & 0xFF); }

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
