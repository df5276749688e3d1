#pragma once
// What the signal-light and stop-output dialogs share: the six device states, one row each on
// screen with its caption and its choice panels side by side, and the painting of a row's choice.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "dialogs/dialog_frame.h"

namespace dialogs {

// A device state as the signal light's bytes and the stop output's bits know it.
struct DeviceState {
  Text caption;         // Tampora10's
  Text stepperCaption;  // Tampora10stp's
  size_t lightByte;     // index in Tampora10's six signal-light bytes
  uint8_t outputBit;    // bit in the stop output's byte and in Tampora10stp's signal-light masks
};

// The rows on screen, top to bottom; not the order of the bytes and bits.
namespace state {
constexpr size_t kSwitchedOn = 0;
constexpr size_t kOpen = 1;
constexpr size_t kReady = 2;
constexpr size_t kStamping = 3;
constexpr size_t kWaitsForPrintStartEnd = 4;
constexpr size_t kStampingError = 5;
constexpr size_t kCount = 6;
}  // namespace state

extern const std::array<DeviceState, state::kCount> kDeviceStates;

// A choice column of the grid: its place in the row and the caption of its buttons.
struct GridColumn {
  int left;
  int width;
  Text caption;
};

class StateGridDialog : public DialogFrame {
 protected:
  explicit StateGridDialog(Variant variant) : DialogFrame(variant) {}

  // One row's components as the dialog names them: the caption label, then the choice panels
  // with their buttons and click handlers, column by column.
  template <typename Window>
  struct Choice {
    ui::Panel* panel;
    ui::SpeedButton* button;
    void (Window::*click)(ui::Component*);
  };
  template <typename Window>
  struct Row {
    ui::Label* label;
    std::vector<Choice<Window>> choices;
  };
  template <typename Window>
  using Rows = std::array<Row<Window>, state::kCount>;

  // Look: the window caption, the middle panel with the six rows 72 pixels apart, all choices
  // silver, and the bottom panel.
  template <typename Window>
  void placeGrid(Text caption, ui::Panel& middle, const Rows<Window>& rows, const std::vector<GridColumn>& columns);
  // Points every choice button at its handler.
  template <typename Window>
  void connectGrid(Window* window, const Rows<Window>& rows);

  // Marks the row's panel in the column chosen and the others of that row not chosen.
  void chooseInRow(size_t row, size_t column);

 private:
  void placeRow(size_t row, ui::Label& label, const std::vector<ui::Panel*>& panels,
                const std::vector<ui::SpeedButton*>& buttons, const std::vector<GridColumn>& columns);
  void placeFrame(Text caption, ui::Panel& middle);
  std::array<std::vector<ui::Panel*>, state::kCount> panels_;
};

template <typename Window>
void StateGridDialog::placeGrid(Text caption, ui::Panel& middle, const Rows<Window>& rows,
                                const std::vector<GridColumn>& columns) {
  placeFrame(caption, middle);
  for (size_t r = 0; r < rows.size(); ++r) {
    std::vector<ui::Panel*> panels;
    std::vector<ui::SpeedButton*> buttons;
    for (const Choice<Window>& choice : rows[r].choices) {
      panels.push_back(choice.panel);
      buttons.push_back(choice.button);
    }
    placeRow(r, *rows[r].label, panels, buttons, columns);
  }
}

template <typename Window>
void StateGridDialog::connectGrid(Window* window, const Rows<Window>& rows) {
  for (const Row<Window>& row : rows)
    for (const Choice<Window>& choice : row.choices) on(choice.button->onClick, window, choice.click);
}

}  // namespace dialogs
