/*
 * Builds the user-counter dialog and its help. The constructor lays out the middle row with the
 * count, the info label and the reset button. It then points clicks on that row and on its info
 * label at one handler. That handler shows a help box whose lines helpOf picks by the dialog's
 * variant.
 */
#include "dialogs/form_zaehler_user.h"

namespace dialogs {

TFormZaehlerUser* FormZaehlerUser = nullptr;

namespace {

const std::vector<Text> kRedButton{{"Dieser Zähler kann auch mit der roten Taste", "This counter can also be reset with the"},
                                    {"zurückgesetzt werden.", "red button."},
                                    {"", ""},
                                    {"Die rote Taste 5 Sekunden lang gedrückt halten,", "Press and hold the red button for 5 seconds,"},
                                    {"und der Zähler ist auf 0.", "and the counter is at 0."}};
const Text kOnTheDisplay{"Der Zählerstand wird auf dem optionalen Display angezeigt.",
                         "The count is shown on the optional display."};

// Tampora10stp's help ends with the red button.
Help helpOf(Variant variant) {
  // Copies the red-button lines, so the push_backs below extend only this help and never the
  // shared table.
  Help help{.description = kRedButton};
  if (variant == Variant::Tampora10) {
    help.description.push_back({"", ""});
    help.description.push_back(kOnTheDisplay);
  }
  return help;
}

}  // namespace

TFormZaehlerUser::TFormZaehlerUser(Variant variant) : DialogFrame(variant) {
  layout();
  on(Panel_Mitte.onClick, this, &TFormZaehlerUser::Panel_MitteClick);
  // A click on the info label opens the same help as a click on its panel.
  on(Label_Info.onClick, this, &TFormZaehlerUser::Panel_MitteClick);
}

void TFormZaehlerUser::layout() {
  bilingualCaption(*this, {"Druckzähler - Benutzer", "Print Counter - User"});
  placeMiddle(Panel_Mitte, 201, 80);
  placeRowCaption(Label_Stand, {"Stand:", "Count:"});
  placeInfo(Label_Info, 179);
  placeCount(Panel_Stand, Edit_Stand, 48);
  placeBottom(201, 8, 104, {"Reset", "Reset"});
}

// The row has no caption of its own: the box goes under the window's caption.
void TFormZaehlerUser::Panel_MitteClick(ui::Component*) { showHelp(caption(), helpOf(variant()), nullptr); }

}  // namespace dialogs
