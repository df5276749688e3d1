/*
 * Builds a dialog from its table: each choice gets a panel and flat button stacked in Panel_Mitte,
 * captioned in both languages and enabled only when selectable. Choice state lives in the panels'
 * paint, which choose() sets and choice() reads back.
 */
#include "dialogs/choice_dialog.h"

namespace dialogs {

namespace {
constexpr int kWidth = 200;
constexpr int kChoicePitch = 56;
constexpr int kMargin = 8;
}  // namespace

ChoiceDialog::ChoiceDialog(const ChoiceDialogTable& table) {
  bilingualCaption(*this, table.title);
  // Eight of margin plus 56 per choice: three choices give 176, the last 48-high panel ending at
  // 168 and leaving 8 below.
  placeMiddle(Panel_Mitte, kWidth, kMargin + static_cast<int>(table.choices.size()) * kChoicePitch);
  for (size_t i = 0; i < table.choices.size(); ++i) {
    panels_.push_back(std::make_unique<ui::Panel>(&Panel_Mitte));
    buttons_.push_back(std::make_unique<ui::SpeedButton>(panels_.back().get()));
    placeChoice(*panels_[i], *buttons_[i], static_cast<int>(i), table.choices[i].caption);
    buttons_[i]->setEnabled(table.choices[i].selectable);
  }
  // OK at x 8 and Cancel at x 104, each 88 wide, so Cancel ends at 192 inside the 200 width.
  placeBottom(kWidth, 8, 104);
}

void ChoiceDialog::choose(size_t index) {
  for (size_t i = 0; i < panels_.size(); ++i) paint(*panels_[i], i == index ? scheme().chosen : scheme().notChosen);
}

std::optional<size_t> ChoiceDialog::choice() const {
  for (size_t i = 0; i < panels_.size(); ++i)
    if (chosen(*panels_[i])) return i;
  return std::nullopt;
}

}  // namespace dialogs
