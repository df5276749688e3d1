#pragma once
// The drive dialog: how long the drive moves out (50..500 ms, or 0 for "Maximum", all the way
// down) and how long it waits at the out position (0..100 ms), each in the Tag of its value
// panel. Both rows repeat while a button is held.

#include "dialogs/dialog_frame.h"

namespace dialogs {

class TFormFESTO : public DialogFrame {
 public:
  TFormFESTO();

  void FormShow(ui::Component* sender);
  void SpeedButton_FahrzeitDOWNClick(ui::Component* sender);
  void SpeedButton_FahrzeitUPClick(ui::Component* sender);
  void SpeedButton_FahrzeitDOWNMouseDown(ui::Component* sender);
  void SpeedButton_FahrzeitDOWNMouseUp(ui::Component* sender);
  void SpeedButton_FahrzeitUPMouseDown(ui::Component* sender);
  void SpeedButton_FahrzeitUPMouseUp(ui::Component* sender);
  void Timer_FahrzeitTimer(ui::Component* sender);
  void SpeedButton_FahrzeitMAXClick(ui::Component* sender);
  void showFahrzeit();
  void SpeedButton_PauseDOWNClick(ui::Component* sender);
  void SpeedButton_PauseUPClick(ui::Component* sender);
  void SpeedButton_PauseDOWNMouseDown(ui::Component* sender);
  void SpeedButton_PauseDOWNMouseUp(ui::Component* sender);
  void SpeedButton_PauseUPMouseDown(ui::Component* sender);
  void SpeedButton_PauseUPMouseUp(ui::Component* sender);
  void Timer_PauseTimer(ui::Component* sender);
  void showPause();
  void Panel_Mitte0Click(ui::Component* sender);
  void Panel_Mitte1Click(ui::Component* sender);

  // The out-time in ms as sent: 0 for "Maximum".
  uint16_t outTime() const { return static_cast<uint16_t>(Panel_Fahrzeit.tag() & 0xFFFF); }
  uint16_t pause() const { return static_cast<uint16_t>(Panel_Pause.tag() & 0xFFFF); }
  // The out-time row shows "Maximum" chosen rather than a value.
  bool maximum() const { return Panel_FahrzeitMAX.color() == ui::clSkyBlue; }

  ui::Panel Panel_Mitte0{this};
  ui::Label Label_Fahrzeit{&Panel_Mitte0};
  ui::Label Label_i0{&Panel_Mitte0};
  ui::Panel Panel_FahrzeitDOWN{&Panel_Mitte0};
  ui::SpeedButton SpeedButton_FahrzeitDOWN{&Panel_FahrzeitDOWN};
  ui::Panel Panel_Fahrzeit{&Panel_Mitte0};
  ui::Panel Panel_FahrzeitUP{&Panel_Mitte0};
  ui::SpeedButton SpeedButton_FahrzeitUP{&Panel_FahrzeitUP};
  ui::Panel Panel_FahrzeitMAX{&Panel_Mitte0};
  ui::SpeedButton SpeedButton_FahrzeitMAX{&Panel_FahrzeitMAX};
  ui::Panel Panel_Mitte1{this};
  ui::BevelFrame Bevel1{&Panel_Mitte1};
  ui::Label Label_Pause{&Panel_Mitte1};
  ui::Label Label_i1{&Panel_Mitte1};
  ui::Panel Panel_PauseDOWN{&Panel_Mitte1};
  ui::SpeedButton SpeedButton_PauseDOWN{&Panel_PauseDOWN};
  ui::Panel Panel_Pause{&Panel_Mitte1};
  ui::Panel Panel_PauseUP{&Panel_Mitte1};
  ui::SpeedButton SpeedButton_PauseUP{&Panel_PauseUP};
  ui::Timer Timer_Fahrzeit{this};
  ui::Timer Timer_Pause{this};

 private:
  void layout();
  bool valueMode() const { return Panel_Fahrzeit.color() == ui::clSkyBlue; }
  void stepFahrzeit(int direction);
  ValueRow fahrzeit_;
  ValueRow pause_;
};

extern TFormFESTO* FormFESTO;

}  // namespace dialogs
