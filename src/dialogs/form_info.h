#pragma once
// The info window: which program this is, its release, the PC's identifier and the maker's
// contact data, with buttons to write to the maker or open the maker's web page.

#include <string>
#include <vector>

#include "dialogs/dialog_frame.h"

namespace dialogs {

class TForm_Info : public DialogFrame {
 public:
  TForm_Info();

  void FormShow(ui::Component* sender);
  // Esc closes, Ctrl+P prints this window, F1 the user guide; Enter does nothing.
  void FormKeyDown(ui::Component* sender, uint16_t& key, ui::ShiftState shift);
  void SpeedButtonEmailClick(ui::Component* sender);
  void SpeedButtonInternetClick(ui::Component* sender);
  void SpeedButtonAbbrechenClick(ui::Component* sender);

  // The 21 lines of the memo in a language (0 German, any other value English).
  static std::vector<std::string> infoLines(int language);
  // The mail link to both contact blocks, and the web page of a language.
  static std::string mailLink();
  static std::string webPage(int language);

  // Disabled, so that the memo takes no focus and cannot be edited.
  ui::Panel PanelMain{this};
  ui::Memo Memo{&PanelMain};
  ui::Panel PanelUnten{this};
  ui::BevelFrame BevelUnten{&PanelUnten};
  ui::Panel PanelEmail{&PanelUnten};
  ui::SpeedButton SpeedButtonEmail{&PanelEmail};
  ui::Panel PanelInternet{&PanelUnten};
  ui::SpeedButton SpeedButtonInternet{&PanelInternet};
  ui::Panel PanelShop{&PanelUnten};
  ui::SpeedButton SpeedButtonShop{&PanelShop};
  ui::Panel PanelAbbrechen{&PanelUnten};
  ui::SpeedButton SpeedButtonAbbrechen{&PanelAbbrechen};

 private:
  void layout();
};

extern TForm_Info* Form_Info;

}  // namespace dialogs
