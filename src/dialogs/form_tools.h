#pragma once
// The tools window of the PC page: the report of all pages, and the list of the PC's COM ports
// with the one the program uses.

#include <string>

#include "dialogs/dialog_frame.h"

namespace dialogs {

class TFormTools : public DialogFrame {
 public:
  TFormTools();

  void FormShow(ui::Component* sender);
  // Esc closes, Ctrl+P prints this window, Ctrl+Q acts as the report button, F1 the user guide.
  void FormKeyDown(ui::Component* sender, uint16_t& key, ui::ShiftState shift);
  void SpeedButton_PrintScreenAllClick(ui::Component* sender);
  void SpeedButton_KommunikationDeviceListeClick(ui::Component* sender);
  void SpeedButton_AbbrechenClick(ui::Component* sender) override;

  // The text of the connection list as it stands now.
  static std::string connectionList();

  ui::Panel Panel_Mitte{this};
  ui::Panel Panel_PrintScreenAll{&Panel_Mitte};
  ui::SpeedButton SpeedButton_PrintScreenAll{&Panel_PrintScreenAll};
  ui::Panel Panel_KommunikationDeviceListe{&Panel_Mitte};
  ui::SpeedButton SpeedButton_KommunikationDeviceListe{&Panel_KommunikationDeviceListe};

 private:
  void layout();
};

extern TFormTools* FormTools;

}  // namespace dialogs
