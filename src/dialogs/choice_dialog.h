#pragma once
// A dialog of a few choice panels stacked in a middle panel 200 wide, one of them chosen or none; which choices it offers, and which of them can be chosen at all, is its table.
// The dialogs of this kind name their panels and buttons as references into it.

#include <memory>
#include <optional>
#include <vector>

#include "dialogs/dialog_frame.h"

namespace dialogs {

struct ChoiceDialogTable {
  struct Choice {
    Text caption;
    bool selectable = true;  // false: the button never takes a click
  };
  Text title;
  std::vector<Choice> choices;
};

class ChoiceDialog : public DialogFrame {
 public:
  explicit ChoiceDialog(const ChoiceDialogTable& table);

  // Marks the choice's panel chosen and every other not chosen.
  void choose(size_t index);
  using DialogFrame::choose;
  // The first chosen choice, none when none is.
  std::optional<size_t> choice() const;

  ui::Panel Panel_Mitte{this};

 protected:
  ui::Panel& panel(size_t index) { return *panels_[index]; }
  ui::SpeedButton& button(size_t index) { return *buttons_[index]; }

 private:
  std::vector<std::unique_ptr<ui::Panel>> panels_;
  std::vector<std::unique_ptr<ui::SpeedButton>> buttons_;
};

}  // namespace dialogs
