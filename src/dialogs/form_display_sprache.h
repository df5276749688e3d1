#pragma once
// The display-language dialog: German or English for the texts of the small display on the
// option port; French and Italian are shown but cannot be chosen.

#include "dialogs/choice_dialog.h"

namespace dialogs {

enum class DisplayLanguage { German, English };

class TFormDisplaySprache : public ChoiceDialog {
 public:
  TFormDisplaySprache();

  void SpeedButton_DeutschClick(ui::Component* sender);
  void SpeedButton_EnglishClick(ui::Component* sender);
  // German only while its panel is chosen; anything else is English.
  DisplayLanguage language() const;

  ui::Panel& Panel_Deutsch;
  ui::SpeedButton& SpeedButton_Deutsch;
  ui::Panel& Panel_English;
  ui::SpeedButton& SpeedButton_English;
  ui::Panel& Panel_Francais;
  ui::SpeedButton& SpeedButton_Francais;
  ui::Panel& Panel_Italiano;
  ui::SpeedButton& SpeedButton_Italiano;
};

extern TFormDisplaySprache* FormDisplaySprache;

}  // namespace dialogs
