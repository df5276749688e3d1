/*
 * Lets the user pick the program language, German or English, and keeps it in choice_. Each click
 * handler sets choice_ and then recolours the German and English panels with choose(). The French
 * and Italian panels are placed but disabled, and their buttons run the English handler. The
 * constructor presets English by calling that handler directly.
 */
#include "dialogs/form_service_sprache.h"

namespace dialogs {

TFormServiceSprache* FormServiceSprache = nullptr;

TFormServiceSprache::TFormServiceSprache(Variant variant) : DialogFrame(variant) {
  layout();
  on(SpeedButton_Deutsch.onClick, this, &TFormServiceSprache::SpeedButton_DeutschClick);
  on(SpeedButton_English.onClick, this, &TFormServiceSprache::SpeedButton_EnglishClick);
  // French and Italian are not offered yet; their buttons stand for English.
  SpeedButton_Francais.onClick = SpeedButton_English.onClick;
  SpeedButton_Italiano.onClick = SpeedButton_English.onClick;
  // English until the settings file says otherwise.
  SpeedButton_EnglishClick(this);
}

void TFormServiceSprache::layout() {
  setFormStyle(ui::FormStyle::Normal);
  bilingualCaption(*this, {"Sprache", "Language"});
  placeMiddle(Panel_Mitte, 200, 232);
  placeChoice(Panel_Deutsch, SpeedButton_Deutsch, 0, {"Deutsch", "Deutsch"});
  placeChoice(Panel_English, SpeedButton_English, 1, {"English", "English"});
  placeChoice(Panel_Francais, SpeedButton_Francais, 2, {"Français", "Français"});
  placeChoice(Panel_Italiano, SpeedButton_Italiano, 3, {"Italiano", "Italiano"});
  SpeedButton_Francais.setEnabled(false);
  SpeedButton_Italiano.setEnabled(false);
  placeBottom(200, 8, 104);
}

void TFormServiceSprache::SpeedButton_DeutschClick(ui::Component*) {
  // choose() gets only the German and English panels, so the French and Italian panels are never
  // recoloured.
  choice_ = Language::German;
  choose(Panel_Deutsch, {&Panel_Deutsch, &Panel_English});
}

void TFormServiceSprache::SpeedButton_EnglishClick(ui::Component*) {
  choice_ = Language::English;
  choose(Panel_English, {&Panel_Deutsch, &Panel_English});
}

}  // namespace dialogs
