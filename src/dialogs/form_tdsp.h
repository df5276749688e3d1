#pragma once
// The WiFi window: the network name and key of station slot 0 of the WiFi module behind the
// stepper-drive controller. The caller opens both fields on the module's texts and, after OK,
// sends what the window gives back for them. OK refuses texts that could not travel inside one
// request line.

#include <cstddef>
#include <optional>
#include <string>

#include "dialogs/dialog_frame.h"

namespace dialogs {

// A text of the WiFi module as the window opens on it.
struct ModuleText {
  enum class Read {
    Whole,      // the module's own, as it holds it
    Beginning,  // only the beginning of the module's text: it holds more than its answer carried
    Failed,     // not read now: the bytes are the last ones read, which may be empty or stale
  };
  // As the module gave them: UTF-8, or one byte a character (device::moduleTextForDisplay).
  std::string bytes;
  Read read = Read::Whole;
};

class TFormTDSP : public DialogFrame {
 public:
  // The longest name and key the fields take; the module may hold longer ones (keys run to 63).
  static constexpr int kTextMax = 30;

  TFormTDSP();

  // Opens the field of Edit_SSID0 or Edit_Key0 on a text of the module, as much of it as the
  // field takes, counted in characters. While the field holds what it opened on, its caption and
  // hint say what it does not hold of the module's text: the rest of a longer one, or the text
  // itself when it could not be read (the key's without its characters).
  void presetModuleText(ui::Edit& edit, const ModuleText& text);
  // What OK sends for the field: the person's text when they changed it; the module's own,
  // unchanged, as it came when the field holds all of it and it can travel as it came; otherwise
  // nothing, and the module keeps its text.
  std::optional<std::string> textToSend(const ui::Edit& edit) const;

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
  // What a field's caption and hint say of the module's text it shows.
  enum class Mark { None, Cut, Beginning, NotRead };

  // A field in its row, and the module's text it opened on.
  struct Field {
    ui::Panel& row;
    int height;
    ui::Label& label;
    Text caption;
    ui::Panel& panel;
    ui::Edit& edit;
    ModuleText opened{};
    std::string shown;           // what the field opened with
    std::size_t characters = 0;  // of the module's text as read (of its beginning, when only that came)
    Mark mark = Mark::None;
  };
  Field fields_[2] = {
      {Panel_Oben, 72, Label_SSID0, {"SSID:", "SSID:"}, Panel_SSID0, Edit_SSID0, {}, {}, 0, Mark::None},
      {Panel_Mitte, 80, Label_Key0, {"Key:", "Key:"}, Panel_Key0, Edit_Key0, {}, {}, 0, Mark::None}};

  void layout();
  Field& fieldOf(const ui::Edit& edit);
  const Field& fieldOf(const ui::Edit& edit) const;
  // The mark for what the field holds now: none once the person changed it.
  static Mark markOf(const Field& field);
  void markField(Field& field);
  void showMark(Field& field, Mark mark);
};

extern TFormTDSP* FormTDSP;

}  // namespace dialogs
