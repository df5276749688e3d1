#pragma once
// The belt dialog: production power and back-move power in percent (40..100, steps of 5), the
// sleep time in seconds (0 off .. 2540, tens below a minute and whole minutes from a minute on)
// and the back-move time in ms (0 off .. 2000, steps of 50), each in the Tag of its value panel.
// On a controller of the older family only the sleep time is live; the other rows are locked.

#include "dialogs/dialog_frame.h"

namespace dialogs {

class TFormBand : public DialogFrame {
 public:
  TFormBand();

  void FormShow(ui::Component* sender);
  void SpeedButton_PowerFwdDOWNClick(ui::Component* sender);
  void SpeedButton_PowerFwdUPClick(ui::Component* sender);
  void SpeedButton_SleepDOWNClick(ui::Component* sender);
  void SpeedButton_SleepUPClick(ui::Component* sender);
  void SpeedButton_TimeBwdDOWNClick(ui::Component* sender);
  void SpeedButton_TimeBwdUPClick(ui::Component* sender);
  void SpeedButton_PowerBwdDOWNClick(ui::Component* sender);
  void SpeedButton_PowerBwdUPClick(ui::Component* sender);
  void Panel_Mitte0Click(ui::Component* sender);
  void Panel_Mitte1Click(ui::Component* sender);
  void Panel_Mitte2Click(ui::Component* sender);
  void Panel_Mitte3Click(ui::Component* sender);
  void showPowerFwd();
  void showSleep();
  void showTimeBwd();
  void showPowerBwd();
  // The power bytes to send: as read (the bytes the powers were preset from) while the person
  // left the percent as shown.
  uint8_t powerFwdByte(uint8_t asRead) const { return powerFwd_.percentByte(asRead); }
  uint8_t powerBwdByte(uint8_t asRead) const { return powerBwd_.percentByte(asRead); }

  // Production power.
  ui::Panel Panel_Mitte0{this};
  ui::Label Label_PowerFwd{&Panel_Mitte0};
  ui::Label Label_i0{&Panel_Mitte0};
  ui::Panel Panel_PowerFwdDOWN{&Panel_Mitte0};
  ui::SpeedButton SpeedButton_PowerFwdDOWN{&Panel_PowerFwdDOWN};
  ui::Panel Panel_PowerFwd{&Panel_Mitte0};
  ui::Panel Panel_PowerFwdUP{&Panel_Mitte0};
  ui::SpeedButton SpeedButton_PowerFwdUP{&Panel_PowerFwdUP};
  // Sleep.
  ui::Panel Panel_Mitte1{this};
  ui::BevelFrame Bevel1{&Panel_Mitte1};
  ui::Label Label_Sleep{&Panel_Mitte1};
  ui::Label Label_i1{&Panel_Mitte1};
  ui::Panel Panel_SleepDOWN{&Panel_Mitte1};
  ui::SpeedButton SpeedButton_SleepDOWN{&Panel_SleepDOWN};
  ui::Panel Panel_Sleep{&Panel_Mitte1};
  ui::Panel Panel_SleepUP{&Panel_Mitte1};
  ui::SpeedButton SpeedButton_SleepUP{&Panel_SleepUP};
  // Back-move time.
  ui::Panel Panel_Mitte2{this};
  ui::BevelFrame Bevel2{&Panel_Mitte2};
  ui::Label Label_TimeBwd{&Panel_Mitte2};
  ui::Label Label_i2{&Panel_Mitte2};
  ui::Panel Panel_TimeBwdDOWN{&Panel_Mitte2};
  ui::SpeedButton SpeedButton_TimeBwdDOWN{&Panel_TimeBwdDOWN};
  ui::Panel Panel_TimeBwd{&Panel_Mitte2};
  ui::Panel Panel_TimeBwdUP{&Panel_Mitte2};
  ui::SpeedButton SpeedButton_TimeBwdUP{&Panel_TimeBwdUP};
  // Back-move power; this row has no line at its top.
  ui::Panel Panel_Mitte3{this};
  ui::Label Label_PowerBwd{&Panel_Mitte3};
  ui::Label Label_i3{&Panel_Mitte3};
  ui::Panel Panel_PowerBwdDOWN{&Panel_Mitte3};
  ui::SpeedButton SpeedButton_PowerBwdDOWN{&Panel_PowerBwdDOWN};
  ui::Panel Panel_PowerBwd{&Panel_Mitte3};
  ui::Panel Panel_PowerBwdUP{&Panel_Mitte3};
  ui::SpeedButton SpeedButton_PowerBwdUP{&Panel_PowerBwdUP};

 private:
  void layout();
  // The three rows the older controllers cannot change.
  void lock(ValueRow& row, const char* caption);
  ValueRow powerFwd_;
  ValueRow sleep_;
  ValueRow timeBwd_;
  ValueRow powerBwd_;
};

extern TFormBand* FormBand;

}  // namespace dialogs
