#include "dialogs/form_service_sprache.h"

#include "app/form_main.h"

namespace dialogs {

TFormServiceSprache* FormServiceSprache = nullptr;

TFormServiceSprache::TFormServiceSprache() {
  setCaption("Sprache");
  addChoice(Panel_Deutsch, SpeedButton_Deutsch, "Deutsch");
  addChoice(Panel_English, SpeedButton_English, "English");
  addChoice(Panel_Francais, SpeedButton_Francais, "Français");
  addChoice(Panel_Italiano, SpeedButton_Italiano, "Italiano");
  SpeedButton_Deutsch.onClick = [this](ui::Component* sender) { SpeedButton_DeutschClick(sender); };
  SpeedButton_English.onClick = [this](ui::Component* sender) { SpeedButton_EnglishClick(sender); };
  // French and Italian are not offered yet; their buttons stand for English.
  SpeedButton_Francais.onClick = SpeedButton_English.onClick;
  SpeedButton_Italiano.onClick = SpeedButton_English.onClick;
  SpeedButton_Francais.setEnabled(false);
  SpeedButton_Italiano.setEnabled(false);
  onShow = [this](ui::Component* sender) { FormShow(sender); };
  SpeedButton_EnglishClick(this);
}

void TFormServiceSprache::FormShow(ui::Component*) {
  centreOnMainWindow();
  const bool german = app::Form_Main->language == 0;
  setCaption(german ? "Sprache" : "Language");
  setButtonCaptions("OK", german ? "Abbrechen" : "Cancel");
}

void TFormServiceSprache::SpeedButton_DeutschClick(ui::Component*) {
  Panel_Deutsch.setColor(ui::clSkyBlue);
  Panel_English.setColor(ui::clSilver);
}

void TFormServiceSprache::SpeedButton_EnglishClick(ui::Component*) {
  Panel_Deutsch.setColor(ui::clSilver);
  Panel_English.setColor(ui::clSkyBlue);
}

void TFormServiceSprache::SpeedButton_OKClick(ui::Component*) { setModalResult(ui::mrOk); }
void TFormServiceSprache::SpeedButton_AbbrechenClick(ui::Component*) { setModalResult(ui::mrAbort); }

}  // namespace dialogs
