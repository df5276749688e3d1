#pragma once
// The offline-alarm dialog: after how long without contact the device raises its alarm (off,
// 15 s, 30 s), kept in the colours of its choice panels.

#include "dialogs/dialog_frame.h"

namespace dialogs {

class TFormOffline : public DialogFrame {
 public:
  TFormOffline();

  void SpeedButton_OffClick(ui::Component* sender);
  void SpeedButton_15sClick(ui::Component* sender);
  void SpeedButton_30sClick(ui::Component* sender);

  ui::Panel Panel_Mitte{this};
  ui::Panel Panel_Off{&Panel_Mitte};
  ui::SpeedButton SpeedButton_Off{&Panel_Off};
  ui::Panel Panel_15s{&Panel_Mitte};
  ui::SpeedButton SpeedButton_15s{&Panel_15s};
  ui::Panel Panel_30s{&Panel_Mitte};
  ui::SpeedButton SpeedButton_30s{&Panel_30s};

 private:
  void layout();
  void choose(ui::Panel& chosen) { DialogFrame::choose(chosen, {&Panel_Off, &Panel_15s, &Panel_30s}); }
};

extern TFormOffline* FormOffline;

}  // namespace dialogs
