/*
 * Builds the display-language dialog from one choice table and reports the chosen language as
 * German or English. Only the German and English buttons get click handlers, and language() maps
 * any choice other than German to English.
 */
#include "dialogs/form_display_sprache.h"

namespace dialogs {

TFormDisplaySprache* FormDisplaySprache = nullptr;

namespace {

// Positions in kTable's choice list; panel() and button() take them as indices, so the order here
// must follow the table's order.
enum : size_t { kDeutsch, kEnglish, kFrancais, kItaliano };

// The language names read the same in both program languages.
const ChoiceDialogTable kTable{.title = {"Display - Sprache", "Display - Language"},
                             .choices = {{{"Deutsch", "Deutsch"}},
                                         {{"English", "English"}},
                                         {{"Français", "Français"}, false},
                                         {{"Italiano", "Italiano"}, false}}};

}  // namespace

TFormDisplaySprache::TFormDisplaySprache()
    : ChoiceDialog(kTable),
      Panel_Deutsch(panel(kDeutsch)),
      SpeedButton_Deutsch(button(kDeutsch)),
      Panel_English(panel(kEnglish)),
      SpeedButton_English(button(kEnglish)),
      Panel_Francais(panel(kFrancais)),
      SpeedButton_Francais(button(kFrancais)),
      Panel_Italiano(panel(kItaliano)),
      SpeedButton_Italiano(button(kItaliano)) {
  on(SpeedButton_Deutsch.onClick, this, &TFormDisplaySprache::SpeedButton_DeutschClick);
  on(SpeedButton_English.onClick, this, &TFormDisplaySprache::SpeedButton_EnglishClick);
}

void TFormDisplaySprache::SpeedButton_DeutschClick(ui::Component*) { choose(kDeutsch); }
void TFormDisplaySprache::SpeedButton_EnglishClick(ui::Component*) { choose(kEnglish); }

// Compares the chosen index with kDeutsch alone, so no choice other than the German one can yield
// German.
DisplayLanguage TFormDisplaySprache::language() const {
  return choice() == kDeutsch ? DisplayLanguage::German : DisplayLanguage::English;
}

}  // namespace dialogs
