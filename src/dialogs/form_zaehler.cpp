/*
 * Shows the total print count beside a masked password field. The bottom button is labelled Reset,
 * and each show empties the password and focuses it.
 */
#include "dialogs/form_zaehler.h"

namespace dialogs {

TFormZaehler* FormZaehler = nullptr;

TFormZaehler::TFormZaehler() {
  layout();
  on(onShow, this, &TFormZaehler::FormShow);
}

void TFormZaehler::layout() {
  bilingualCaption(*this, {"Druckzähler - Total", "Print Counter - Total"});
  placeMiddle(Panel_Oben, 201, 72);
  placeRowCaption(Label_Stand, {"Stand:", "Count:"});
  placeCount(Panel_Stand, Edit_Stand, 40);
  placeMiddle(Panel_Mitte, 201, 80);
  placeRowCaption(Label_Passwort, {"Passwort:", "Password:"});
  placeEditPanel(Panel_Passwort, Edit_Passwort, 24, 185, 48, ui::clSkyBlue);
  Edit_Passwort.setPasswordChar('*');
  Edit_Passwort.setContextMenu(false);
  // Labels the bottom confirming button Reset instead of OK.
  placeBottom(201, 8, 104, {"Reset", "Reset"});
}

void TFormZaehler::FormShow(ui::Component* sender) {
  DialogFrame::FormShow(sender);
  // Emptied on each show so that a password typed at an earlier opening is not kept.
  Edit_Passwort.setText("");
  Edit_Passwort.setFocus();
}

}  // namespace dialogs
