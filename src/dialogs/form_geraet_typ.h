#pragma once
// The device-type dialog: which stamping device the controller is built into, the first Karvo
// model (with safety lid), the second (without) or the stand-alone QLM with its belt, kept in
// the colours of three choice panels; beside them a photo of the chosen model and a short
// description, both left out on controllers with a positioning drive.

#include <optional>

#include "dialogs/dialog_frame.h"
#include "ui/edits.h"
#include "ui/image.h"
#include "ui/shape.h"

namespace dialogs {

// The device-type byte of each model.
enum class DeviceModel : uint8_t { Karvo1 = 0, Qlm = 1, Karvo2 = 2 };

class TFormGeraetTyp : public DialogFrame {
 public:
  TFormGeraetTyp();

  void FormShow(ui::Component* sender);
  void SpeedButton_KarvoClick(ui::Component* sender);
  void SpeedButton_ZentilClick(ui::Component* sender);
  void SpeedButton_QLMClick(ui::Component* sender);

  // Silver for all three, then the model's panel sky blue; none leaves all three unchosen.
  void preset(std::optional<DeviceModel> model);
  // The chosen model, tested first Karvo, then QLM, then the second Karvo; none when none is chosen.
  std::optional<DeviceModel> model() const;

  ui::Panel Panel_Mitte{this};
  ui::Panel Panel_Karvo{&Panel_Mitte};
  ui::SpeedButton SpeedButton_Karvo{&Panel_Karvo};
  ui::Panel Panel_Zentil{&Panel_Mitte};
  ui::SpeedButton SpeedButton_Zentil{&Panel_Zentil};
  ui::Panel Panel_QLM{&Panel_Mitte};
  ui::SpeedButton SpeedButton_QLM{&Panel_QLM};
  ui::Shape ShapeBild{&Panel_Mitte};
  ui::Image ImageKarvo{&Panel_Mitte};
  ui::Image ImageZentil{&Panel_Mitte};
  ui::Image ImageQLM{&Panel_Mitte};
  ui::Shape ShapeText{&Panel_Mitte};
  ui::Memo MemoText{&Panel_Mitte};

 private:
  struct Choice;
  void layout();
  static const Choice& choiceOf(DeviceModel model);
  void show(const Choice& choice);
  ui::Panel& panelOf(DeviceModel model);
};

extern TFormGeraetTyp* FormGeraetTyp;

}  // namespace dialogs
