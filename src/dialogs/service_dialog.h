#pragma once
// The frame of the PC page's small choice dialogs: a middle panel of toggle panels, each filled
// by a flat button, and a bottom panel with OK and cancel; Enter and Esc act as the two.

#include <cstdint>
#include <string>

#include "ui/components.h"
#include "ui/form.h"

namespace dialogs {

class ServiceDialog : public ui::Form {
 public:
  ServiceDialog();

  virtual void SpeedButton_OKClick(ui::Component* sender) = 0;
  virtual void SpeedButton_AbbrechenClick(ui::Component* sender) = 0;
  void FormKeyDown(ui::Component* sender, uint16_t& key, ui::ShiftState shift);

  ui::Panel Panel_Mitte{this};
  ui::Panel BottomPanel{this};
  ui::SpeedButton SpeedButton_OK{&BottomPanel};
  ui::SpeedButton SpeedButton_Abbrechen{&BottomPanel};

 protected:
  // Places the next choice panel with its button in the middle panel.
  void addChoice(ui::Panel& panel, ui::SpeedButton& button, const std::string& caption);
  void setButtonCaptions(const std::string& ok, const std::string& cancel);
  // Centres on the main window.
  void centreOnMainWindow();
  // The choice colour a toggle leaves behind: chosen becomes unchosen, anything else chosen.
  static ui::TColor toggled(ui::TColor color);

 private:
  int choices_ = 0;
};

}  // namespace dialogs
