#pragma once
// The WiFi window: the network name and key of station slot 0 of the WiFi module behind the
// stepper-drive controller. The caller fills both edits before showing it and, after OK, sends
// them to the module. OK refuses texts that could not travel inside one request line.

#include <cstddef>
#include <string>

#include "dialogs/dialog_frame.h"

namespace dialogs {

class TFormTDSP : public DialogFrame {
 public:
  // The longest name and key the fields take; the module may hold longer ones (keys run to 63).
  static constexpr int kTextMax = 30;

  TFormTDSP();

  // What a field shows of a text of the module: as much as it takes.
  static std::string fieldText(const std::string& moduleText);
  // Opens the field of Edit_SSID0 or Edit_Key0 on a text of the module. While a field holds the
  // beginning of a longer one, its caption and hint say so (the key's without its characters).
  void presetModuleText(ui::Edit& edit, const std::string& moduleText);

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
  // A field in its row, and the module's text it opened on when that is longer than the field.
  struct Field {
    ui::Panel& row;
    int height;
    ui::Label& label;
    Text caption;
    ui::Panel& panel;
    ui::Edit& edit;
    std::string cutShown;  // the beginning the field opened on; empty when the text fitted
    std::size_t moduleLength = 0;
    bool marked = false;
  };
  Field fields_[2] = {{Panel_Oben, 72, Label_SSID0, {"SSID:", "SSID:"}, Panel_SSID0, Edit_SSID0, {}, 0, false},
                      {Panel_Mitte, 80, Label_Key0, {"Key:", "Key:"}, Panel_Key0, Edit_Key0, {}, 0, false}};

  void layout();
  Field& fieldOf(const ui::Edit& edit);
  // Caption and hint by whether the field holds the beginning of the module's longer text.
  void markWhetherCut(Field& field);
  void showCut(Field& field, bool cut);
};

extern TFormTDSP* FormTDSP;

}  // namespace dialogs
