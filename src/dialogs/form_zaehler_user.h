#pragma once
// The user-counter dialog: shows the count and confirms its reset; its help tells how the
// device resets the counter itself.

#include "dialogs/dialog_frame.h"

namespace dialogs {

class TFormZaehlerUser : public DialogFrame {
 public:
  explicit TFormZaehlerUser(Variant variant = Variant::Tampora10);

  void Panel_MitteClick(ui::Component* sender);

  ui::Panel Panel_Mitte{this};
  ui::Label Label_Stand{&Panel_Mitte};
  ui::Label Label_Info{&Panel_Mitte};
  ui::Panel Panel_Stand{&Panel_Mitte};
  // Written by the printer-page poll; shown only.
  ui::Edit Edit_Stand{&Panel_Stand};

 private:
  void layout();
};

extern TFormZaehlerUser* FormZaehlerUser;

}  // namespace dialogs
