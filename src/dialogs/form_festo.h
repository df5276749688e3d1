#pragma once
// The drive dialog: how long the drive moves out (50..500 ms, or 0 for "Maximum", all the way
// down) and how long it waits at the out position (0..100 ms), each in the Tag of its value
// panel. Both rows repeat while a button is held.
//
// Tampora10stp turns it into the stamping dialog: the first row is the stroke in mm, 10 up to
// the mechanism's longest stroke (maxStroke of the stepper controller's DeviceSettings, read at
// every refresh), without "Maximum"; the components of that row go by their stroke names
// (Label_Hub, Panel_Hub, ...), which name the same components as the out-time names.

#include "dialogs/dialog_frame.h"

namespace dialogs {

class TFormFESTO : public DialogFrame {
 public:
  explicit TFormFESTO(Variant variant = Variant::Tampora10);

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

  // Stamping (Tampora10stp).
  void SpeedButton_HubDOWNClick(ui::Component* sender);
  void SpeedButton_HubUPClick(ui::Component* sender);
  void SpeedButton_HubDOWNMouseDown(ui::Component* sender);
  void SpeedButton_HubDOWNMouseUp(ui::Component* sender);
  void SpeedButton_HubUPMouseDown(ui::Component* sender);
  void SpeedButton_HubUPMouseUp(ui::Component* sender);
  void showHub();
  // A click on a value sets its default: 45 mm, 0 ms.
  void Panel_HubClick(ui::Component* sender);
  void Panel_PauseClick(ui::Component* sender);
  // The stroke in mm and the pause in ms as sent (the low bytes of the values).
  uint8_t stroke() const { return static_cast<uint8_t>(Panel_Hub.tag() & 0xFF); }
  uint8_t stampingPause() const { return static_cast<uint8_t>(Panel_Pause.tag() & 0xFF); }
  void presetStamping(long stroke, long pause) {
    Panel_Hub.setTag(stroke);
    Panel_Pause.setTag(pause);
  }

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

  // The stamping dialog's names of the first row.
  ui::Label& Label_Hub = Label_Fahrzeit;
  ui::Panel& Panel_HubDOWN = Panel_FahrzeitDOWN;
  ui::SpeedButton& SpeedButton_HubDOWN = SpeedButton_FahrzeitDOWN;
  ui::Panel& Panel_Hub = Panel_Fahrzeit;
  ui::Panel& Panel_HubUP = Panel_FahrzeitUP;
  ui::SpeedButton& SpeedButton_HubUP = SpeedButton_FahrzeitUP;

 private:
  void layout();
  void layoutStamping();
  bool stamping() const { return variant() == Variant::Tampora10stp; }
  bool valueMode() const { return Panel_Fahrzeit.color() == ui::clSkyBlue; }
  void stepFahrzeit(int direction);
  ValueRow fahrzeit_;
  ValueRow pause_;
};

extern TFormFESTO* FormFESTO;

}  // namespace dialogs
