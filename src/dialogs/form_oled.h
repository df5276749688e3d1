#pragma once
// The display dialog: the display's contrast (0..100 %, steps of 5), its thousands separator
// (off, apostrophe, point) and which additional information it shows, each in the Tag of its
// value panel. What the information choices are, below which protocol level of the controller
// that row is locked, and whether the dialog presets itself from the stepper controller's
// settings, is the program's variant data.

#include <vector>

#include "dialogs/dialog_frame.h"

namespace dialogs {

struct OledVariant {
  Text title;
  // The names of the information choices by value, and their lines in the help.
  std::vector<Text> information;
  std::vector<Text> informationHelp;
  // The information row is locked on controllers below this protocol level; 0 never locks.
  uint8_t informationFromLevel;
  // Every show presets the three values from the stepper controller's DeviceSettings.
  bool presetFromDeviceSettings;
  // Tampora10's: six choices, locked below level 8. Tampora10stp's: seven, never locked,
  // preset by the dialog itself.
  static const OledVariant& of(Variant variant);
};

class TFormOLED : public DialogFrame {
 public:
  explicit TFormOLED(Variant variant = Variant::Tampora10);

  void FormShow(ui::Component* sender);
  void SpeedButton_KontrastDOWNClick(ui::Component* sender);
  void SpeedButton_KontrastUPClick(ui::Component* sender);
  void SpeedButton_TrennzeichenDOWNClick(ui::Component* sender);
  void SpeedButton_TrennzeichenUPClick(ui::Component* sender);
  void SpeedButton_InfoDOWNClick(ui::Component* sender);
  void SpeedButton_InfoUPClick(ui::Component* sender);
  void Panel_Mitte0Click(ui::Component* sender);
  void Panel_Mitte1Click(ui::Component* sender);
  void Panel_Mitte2Click(ui::Component* sender);
  void showKontrast();
  void showTrennzeichen();
  void showInfo();
  // Tampora10stp: a click on a value sets its default (25 %, apostrophe, stamping).
  void Panel_KontrastClick(ui::Component* sender);
  void Panel_TrennzeichenClick(ui::Component* sender);
  void Panel_InfoClick(ui::Component* sender);

  // The values as the dialog holds them: contrast in percent, separator and information choice.
  long contrastPercent() const { return Panel_Kontrast.tag(); }
  // The contrast byte to send: as read (the byte the contrast was preset from) while the person
  // left the percent as shown.
  uint8_t contrastByte(uint8_t asRead) const { return kontrast_.percentByte(asRead); }
  uint8_t separator() const { return static_cast<uint8_t>(Panel_Trennzeichen.tag() & 0xFF); }
  uint8_t information() const { return static_cast<uint8_t>(Panel_Info.tag() & 0xFF); }
  void preset(long contrastPercent, long separator, long information);

  ui::Panel Panel_Mitte0{this};
  ui::Label Label_Kontrast{&Panel_Mitte0};
  ui::Label Label_i0{&Panel_Mitte0};
  ui::Panel Panel_KontrastDOWN{&Panel_Mitte0};
  ui::SpeedButton SpeedButton_KontrastDOWN{&Panel_KontrastDOWN};
  ui::Panel Panel_Kontrast{&Panel_Mitte0};
  ui::Panel Panel_KontrastUP{&Panel_Mitte0};
  ui::SpeedButton SpeedButton_KontrastUP{&Panel_KontrastUP};
  ui::Panel Panel_Mitte1{this};
  ui::BevelFrame Bevel1{&Panel_Mitte1};
  ui::Label Label_Trennzeichen{&Panel_Mitte1};
  ui::Label Label_i1{&Panel_Mitte1};
  ui::Panel Panel_TrennzeichenDOWN{&Panel_Mitte1};
  ui::SpeedButton SpeedButton_TrennzeichenDOWN{&Panel_TrennzeichenDOWN};
  ui::Panel Panel_Trennzeichen{&Panel_Mitte1};
  ui::Panel Panel_TrennzeichenUP{&Panel_Mitte1};
  ui::SpeedButton SpeedButton_TrennzeichenUP{&Panel_TrennzeichenUP};
  ui::Panel Panel_Mitte2{this};
  ui::BevelFrame Bevel2{&Panel_Mitte2};
  ui::Label Label_Info{&Panel_Mitte2};
  ui::Label Label_i2{&Panel_Mitte2};
  ui::Panel Panel_InfoDOWN{&Panel_Mitte2};
  ui::SpeedButton SpeedButton_InfoDOWN{&Panel_InfoDOWN};
  ui::Panel Panel_Info{&Panel_Mitte2};
  ui::Panel Panel_InfoUP{&Panel_Mitte2};
  ui::SpeedButton SpeedButton_InfoUP{&Panel_InfoUP};

 private:
  void layout();
  bool informationLocked() const;
  const OledVariant& oled_;
  ValueRow kontrast_;
  ValueRow trennzeichen_;
  ValueRow info_;
};

extern TFormOLED* FormOLED;

}  // namespace dialogs
