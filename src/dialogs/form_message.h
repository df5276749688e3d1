#pragma once
// The status window: a title and a text on a coloured panel without buttons, shown modally or
// not. The print routines use it as their progress window, and the main window's polls stay
// idle while it is showing.

#include <cstdint>
#include <string>

#include "ui/bevel.h"
#include "ui/components.h"
#include "ui/form.h"

namespace dialogs {

class TFormMessage : public ui::Form {
 public:
  TFormMessage();

  // Shows the text under the title on a panel of the colour; beeps only when the window was
  // not showing already, the stop sound for pure red and the exclamation sound otherwise.
  // Modal: returns when the window is closed. Not modal: returns at once with the window
  // painted; the caller closes it.
  void showStatus(const std::string& title, const std::string& text, bool modal, ui::TColor colour);

  void FormShow(ui::Component* sender);
  void FormClose(ui::Component* sender, ui::CloseAction& action);
  void FormKeyDown(ui::Component* sender, uint16_t& key, ui::ShiftState shift);
  void SpeedButtonInformationOKClick(ui::Component* sender);
  void SpeedButtonJaClick(ui::Component* sender);
  void SpeedButtonNeinClick(ui::Component* sender);

  // 1 while shown through showStatus, 0 once closed.
  int32_t statusShowing = 0;

  ui::Panel PanelMain{this};
  ui::Label LabelText1{&PanelMain};
  ui::Label LabelText2{&PanelMain};
  ui::Panel PanelUnten1{this};
  ui::BevelFrame BevelUnten1{&PanelUnten1};
  ui::SpeedButton SpeedButtonInformationOK{&PanelUnten1};
  ui::Panel PanelUnten2{this};
  ui::BevelFrame BevelUnten2{&PanelUnten2};
  ui::SpeedButton SpeedButtonJa{&PanelUnten2};
  ui::SpeedButton SpeedButtonNein{&PanelUnten2};

 private:
  void layout();
};

extern TFormMessage* FormMessage;

}  // namespace dialogs
