/*
 * Builds the frame of the small choice dialogs. The constructor sets the window's look, gives the
 * middle panel no choices yet, puts OK and Abbrechen side by side in the bottom panel and routes
 * key presses through FormKeyDown. Subclasses then call addChoice once per choice, and each call
 * stacks the next panel and grows the middle panel and the window. The subclasses supply the OK
 * and cancel handlers; Enter and Esc reach them, and F1 reaches the main window's manual.
 */
#include "dialogs/service_dialog.h"

#include "app/form_main.h"

namespace dialogs {
namespace {
constexpr int kChoiceWidth = 180;
constexpr int kChoiceHeight = 40;
constexpr int kGap = 8;
}  // namespace

ServiceDialog::ServiceDialog() {
  setBorderStyle(ui::BorderStyle::Single);
  setColor(0xF0F0F0);
  setAutoSize(true);
  setKeyPreview(true);
  onKeyDown = [this](ui::Component* sender, uint16_t& key, ui::ShiftState shift) { FormKeyDown(sender, key, shift); };

  Panel_Mitte.setAlign(ui::Align::Top);
  Panel_Mitte.setBevelOuter(ui::Bevel::None);
  Panel_Mitte.setColor(0xF0F0F0);
  // Starts one gap high: with no choices yet, the middle panel is only its top margin.
  Panel_Mitte.setBounds(0, 0, kChoiceWidth + 2 * kGap, kGap);
  BottomPanel.setAlign(ui::Align::Top);
  BottomPanel.setColor(ui::clSilver);
  BottomPanel.setBevelOuter(ui::Bevel::None);
  BottomPanel.setBounds(0, 0, kChoiceWidth + 2 * kGap, 44);
  // The two buttons and one gap between them fill the choice width: (180 - 8) / 2 = 86 each, so
  // the second button starts at 16 + 86 = 102.
  const int button_width = (kChoiceWidth - kGap) / 2;
  SpeedButton_OK.setBounds(kGap, 8, button_width, 28);
  SpeedButton_Abbrechen.setBounds(2 * kGap + button_width, 8, button_width, 28);
  setButtonCaptions("OK", "Abbrechen");
  SpeedButton_OK.onClick = [this](ui::Component* sender) { SpeedButton_OKClick(sender); };
  SpeedButton_Abbrechen.onClick = [this](ui::Component* sender) { SpeedButton_AbbrechenClick(sender); };
}

void ServiceDialog::addChoice(ui::Panel& panel, ui::SpeedButton& button, const std::string& caption) {
  // Uses choices_ before the increment: the first panel lies at top 8 and the second at 8 + 48 =
  // 56.
  panel.setBounds(kGap, kGap + choices_ * (kChoiceHeight + kGap), kChoiceWidth, kChoiceHeight);
  panel.setColor(ui::clSilver);
  button.setAlign(ui::Align::Client);
  button.setFlat(true);
  button.setCaption(caption);
  ++choices_;
  Panel_Mitte.setHeight(kGap + choices_ * (kChoiceHeight + kGap));
  adjustSize();
}

void ServiceDialog::setButtonCaptions(const std::string& ok, const std::string& cancel) {
  SpeedButton_OK.setCaption(ok);
  SpeedButton_Abbrechen.setCaption(cancel);
}

void ServiceDialog::centreOnMainWindow() { centerOn(app::Form_Main); }

ui::TColor ServiceDialog::toggled(ui::TColor color) { return color == ui::clSkyBlue ? ui::clSilver : ui::clSkyBlue; }

void ServiceDialog::FormKeyDown(ui::Component* sender, uint16_t& key, ui::ShiftState shift) {
  if (key == ui::VK_RETURN && shift == ui::ssNone)
    SpeedButton_OKClick(sender);
  else if (key == ui::VK_ESCAPE && shift == ui::ssNone)
    SpeedButton_AbbrechenClick(sender);
  else if (key == ui::VK_F1 && shift == ui::ssNone)
    app::Form_Main->SpeedButton_BenutzerhandbuchClick(this);
  // Ctrl+P comes with printing.
}

}  // namespace dialogs
