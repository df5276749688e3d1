#pragma once
// The shortcut help: a read-only list of the program-wide keys, rebuilt in the program
// language on every show.

#include <cstdint>

#include "ui/bevel.h"
#include "ui/components.h"
#include "ui/edits.h"
#include "ui/form.h"

namespace dialogs {

class TFormSchnellhilfe : public ui::Form {
 public:
  TFormSchnellhilfe();

  void FormShow(ui::Component* sender);
  void FormKeyDown(ui::Component* sender, uint16_t& key, ui::ShiftState shift);
  void SpeedButtonOKClick(ui::Component* sender);

  // Disabled, so that the memo takes no focus.
  ui::Panel PanelMain{this};
  ui::Memo Memo{&PanelMain};
  ui::Panel PanelUnten{this};
  ui::BevelFrame BevelUnten{&PanelUnten};
  ui::Panel PanelOK{&PanelUnten};
  ui::SpeedButton SpeedButtonOK{&PanelOK};

 private:
  void layout();
};

extern TFormSchnellhilfe* FormSchnellhilfe;

}  // namespace dialogs
