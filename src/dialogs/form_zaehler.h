#pragma once
// The total-counter dialog: shows the count and takes the password for its reset; the main
// window checks the password and resets.

#include "dialogs/dialog_frame.h"

namespace dialogs {

class TFormZaehler : public DialogFrame {
 public:
  TFormZaehler();

  // Also empties the password, so that none is kept from one use to the next.
  void FormShow(ui::Component* sender);

  ui::Panel Panel_Oben{this};
  ui::Label Label_Stand{&Panel_Oben};
  ui::Panel Panel_Stand{&Panel_Oben};
  // Written by the printer-page poll; shown only.
  ui::Edit Edit_Stand{&Panel_Stand};
  ui::Panel Panel_Mitte{this};
  ui::Label Label_Passwort{&Panel_Mitte};
  ui::Panel Panel_Passwort{&Panel_Mitte};
  ui::Edit Edit_Passwort{&Panel_Passwort};

 private:
  void layout();
};

extern TFormZaehler* FormZaehler;

}  // namespace dialogs
