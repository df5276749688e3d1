#pragma once
// The start-edge dialog: negative or positive edge of the start input, kept in the colours of
// its two choice panels.

#include "dialogs/dialog_frame.h"

namespace dialogs {

class TFormStart : public DialogFrame {
 public:
  explicit TFormStart(Variant variant = Variant::Tampora10);

  void SpeedButton_NegativClick(ui::Component* sender);
  void SpeedButton_PositivClick(ui::Component* sender);
  // The edge to send: 1 positive only while the positive panel alone is chosen, else 0.
  uint8_t edge() const;
  // Opens on the edge read from the controller: 1 positive, any other value negative.
  void preset(uint8_t edge);

  ui::Panel Panel_Mitte{this};
  ui::Panel Panel_Negativ{&Panel_Mitte};
  ui::SpeedButton SpeedButton_Negativ{&Panel_Negativ};
  ui::Panel Panel_Positiv{&Panel_Mitte};
  ui::SpeedButton SpeedButton_Positiv{&Panel_Positiv};

 private:
  void layout();
};

extern TFormStart* FormStart;

}  // namespace dialogs
