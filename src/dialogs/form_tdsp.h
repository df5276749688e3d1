#pragma once
// The WiFi window: the network name and key of station slot 0 of the WiFi module behind the
// stepper-drive controller. The caller fills both edits before showing it and, after OK, sends
// them to the module. OK refuses texts that could not travel inside one request line.

#include "dialogs/dialog_frame.h"

namespace dialogs {

class TFormTDSP : public DialogFrame {
 public:
  // The longest name and key the module's station slot takes.
  static constexpr int kTextMax = 30;

  TFormTDSP();

  // Focus on the network name.
  void FormShow(ui::Component* sender);
  // Modal result 1 only when both texts may be sent; otherwise a box says why.
  void SpeedButton_OKClick(ui::Component* sender) override;

  ui::Panel Panel_Oben{this};
  ui::Label Label_SSID0{&Panel_Oben};
  ui::Panel Panel_SSID0{&Panel_Oben};
  ui::Edit Edit_SSID0{&Panel_SSID0};
  ui::Panel Panel_Mitte{this};
  ui::Label Label_Key0{&Panel_Mitte};
  ui::Panel Panel_Key0{&Panel_Mitte};
  // Shown masked; the caller reads the clear text.
  ui::Edit Edit_Key0{&Panel_Key0};

 private:
  void layout();
};

extern TFormTDSP* FormTDSP;

}  // namespace dialogs
