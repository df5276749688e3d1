#pragma once
// The grid both main windows lay their pages out on: group boxes of rows, each row a label and a
// value panel with the flat launcher button that covers it.

#include "ui/components.h"

namespace mainwindow {

inline constexpr int kPageButtonWidth = 90;
inline constexpr int kTopHeight = 48;
inline constexpr int kLeftWidth = 200;
inline constexpr int kPageWidth = 700;
inline constexpr int kPageHeight = 552;
inline constexpr int kGroupLeft = 12;
inline constexpr int kGroupWidth = kPageWidth - 2 * kGroupLeft;
inline constexpr int kGroupGap = 12;
inline constexpr int kRowTop = 24;
inline constexpr int kRowPitch = 38;
inline constexpr int kRowLabelLeft = 16;
inline constexpr int kRowPanelLeft = 150;
inline constexpr int kRowPanelWidth = kGroupWidth - kRowPanelLeft - 16;
inline constexpr int kRowPanelHeight = 32;

extern const ui::Font kValueFont;
extern const ui::Font kLabelFont;

// The height of a group box of the given rows.
int groupHeight(int rows);
// A value panel in its row, not yet read, with its launcher button (if any) covering it.
void placeValue(ui::Panel& panel, ui::SpeedButton* button, int row);
void placeRow(ui::Label& label, ui::Panel& panel, ui::SpeedButton* button, int row);
void placeGroup(ui::GroupBox& group, int top, int rows);

}  // namespace mainwindow
