/*
 * Places group boxes, labels and value panels on the shared grid; placeRow runs placeValue first
 * because the label's position comes from the panel's new top and height.
 */
#include "mainwindow/page_layout.h"

namespace mainwindow {

const ui::Font kValueFont{ui::kDefaultFontName, 10, ui::clBlack, 0};
const ui::Font kLabelFont{ui::kDefaultFontName, 10, ui::clBlack, 0};

// Two rows give 24 + 2 * 38 + 6 = 106 pixels.
int groupHeight(int rows) { return kRowTop + rows * kRowPitch + 6; }

void placeValue(ui::Panel& panel, ui::SpeedButton* button, int row) {
  panel.setBounds(kRowPanelLeft, kRowTop + row * kRowPitch, kRowPanelWidth, kRowPanelHeight);
  panel.setBevelOuter(ui::Bevel::Lowered);
  panel.setAlignment(ui::TextAlign::Left);
  panel.setColor(ui::clYellow);
  panel.setFont(kValueFont);
  panel.setCaption(" ?");
  // Without a button the panel is still placed and shown unread as " ?".
  if (!button) return;
  button->setAlign(ui::Align::Client);
  button->setFlat(true);
  button->setEnabled(false);
}

void placeRow(ui::Label& label, ui::Panel& panel, ui::SpeedButton* button, int row) {
  label.setFont(kLabelFont);
  placeValue(panel, button, row);
  // On the text line of the panel, which centres its text.
  const int height = label.autoSize() ? label.height() : 18;
  // A fixed 18-pixel label on a 32-pixel panel sits 7 pixels below the panel's top.
  label.setBounds(kRowLabelLeft, panel.top() + (panel.height() - height) / 2, 120, height);
}

void placeGroup(ui::GroupBox& group, int top, int rows) {
  group.setBounds(kGroupLeft, top, kGroupWidth, groupHeight(rows));
  group.setFont({ui::kDefaultFontName, 10, ui::clBlack, ui::fsBold});
}

}  // namespace mainwindow
