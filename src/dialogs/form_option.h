#pragma once
// The option-port dialog: whether the controller's option port serves the stamping-bar reader
// or the display.

#include <optional>

#include "dialogs/choice_dialog.h"

namespace dialogs {

// The values the controller takes for its option port.
enum class OptionPortUse : uint8_t { Display = 0, Reader = 1 };

class TFormOption : public ChoiceDialog {
 public:
  TFormOption();

  void SpeedButton_RSCClick(ui::Component* sender);
  void SpeedButton_DSPClick(ui::Component* sender);
  // The chosen accessory; none when neither panel is chosen.
  std::optional<OptionPortUse> use() const;

  ui::Panel& Panel_RSC;
  ui::SpeedButton& SpeedButton_RSC;
  ui::Panel& Panel_DSP;
  ui::SpeedButton& SpeedButton_DSP;
};

extern TFormOption* FormOption;

}  // namespace dialogs
