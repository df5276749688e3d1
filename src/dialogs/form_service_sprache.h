#pragma once
// The program-language dialog. Its panels show the choice in the program's selection colours;
// callers read it from choice(), which holds whatever the colours.

#include "dialogs/dialog_frame.h"

namespace dialogs {

class TFormServiceSprache : public DialogFrame {
 public:
  // The values of the settings file's language byte.
  enum class Language : uint8_t { German = 0, English = 1 };

  explicit TFormServiceSprache(Variant variant = Variant::Tampora10);

  // The language last chosen, by the person or by a preset click.
  Language choice() const { return choice_; }

  void SpeedButton_DeutschClick(ui::Component* sender);
  void SpeedButton_EnglishClick(ui::Component* sender);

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
  Language choice_ = Language::English;
};

extern TFormServiceSprache* FormServiceSprache;

}  // namespace dialogs
