#include "mainwindow/page_layout.h"

namespace mainwindow {

const ui::Font kValueFont{"DejaVu Sans", 10, ui::clBlack, 0};
const ui::Font kLabelFont{"DejaVu Sans", 10, ui::clBlack, 0};

int groupHeight(int rows) { return kRowTop + rows * kRowPitch + 6; }

void placeValue(ui::Panel& panel, ui::SpeedButton* button, int row) {
  panel.setBounds(kRowPanelLeft, kRowTop + row * kRowPitch, kRowPanelWidth, kRowPanelHeight);
  panel.setBevelOuter(ui::Bevel::Lowered);
  panel.setAlignment(ui::TextAlign::Left);
  panel.setColor(ui::clYellow);
  panel.setFont(kValueFont);
  panel.setCaption(" ?");
  if (!button) return;
  button->setAlign(ui::Align::Client);
  button->setFlat(true);
  button->setEnabled(false);
}

void placeRow(ui::Label& label, ui::Panel& panel, ui::SpeedButton* button, int row) {
  label.setFont(kLabelFont);
  label.setBounds(kRowLabelLeft, kRowTop + row * kRowPitch + 7, 120, 18);
  placeValue(panel, button, row);
}

void placeGroup(ui::GroupBox& group, int top, int rows) {
  group.setBounds(kGroupLeft, top, kGroupWidth, groupHeight(rows));
  group.setFont({"DejaVu Sans", 10, ui::clBlack, ui::fsBold});
}

}  // namespace mainwindow
