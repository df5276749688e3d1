/*
 * Offers two choices through ChoiceDialog's table: the stamping-bar reader and the display. The
 * reference members are bound to the base's panel and button at each index. Each click chooses its
 * index, and use() turns the chosen index into the controller's port value.
 */
#include "dialogs/form_option.h"

namespace dialogs {

TFormOption* FormOption = nullptr;

namespace {

// These indices must follow the order of kTable.choices.
enum : size_t { kRSC, kDSP };

const ChoiceDialogTable kTable{.title = {"Optionen - Auswahl", "Options - Selection"},
                             .choices = {{{"Stempelstangen Leser", "Stamping Bar Reader"}}, {{"Display", "Display"}}}};

}  // namespace

TFormOption::TFormOption()
    : ChoiceDialog(kTable),
      Panel_RSC(panel(kRSC)),
      SpeedButton_RSC(button(kRSC)),
      Panel_DSP(panel(kDSP)),
      SpeedButton_DSP(button(kDSP)) {
  on(SpeedButton_RSC.onClick, this, &TFormOption::SpeedButton_RSCClick);
  on(SpeedButton_DSP.onClick, this, &TFormOption::SpeedButton_DSPClick);
}

void TFormOption::SpeedButton_RSCClick(ui::Component*) { choose(kRSC); }
void TFormOption::SpeedButton_DSPClick(ui::Component*) { choose(kDSP); }

std::optional<OptionPortUse> TFormOption::use() const {
  // No choice maps to SIZE_MAX and so to none. Index order differs from the port values, with the
  // reader at index 0 but value 1, hence the explicit mapping.
  switch (choice().value_or(SIZE_MAX)) {
    case kRSC: return OptionPortUse::Reader;
    case kDSP: return OptionPortUse::Display;
    default: return std::nullopt;
  }
}

}  // namespace dialogs
