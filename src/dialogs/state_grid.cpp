/*
 * Holds the six device states and places their rows. placeGrid runs placeFrame and then placeRow
 * for each row. placeRow lays the row's caption and choice panels 72 pixels below the row before
 * and stores the row's panels in panels_. chooseInRow repaints a row from those stored panels, so
 * it needs placeGrid to have run first.
 */
#include "dialogs/state_grid.h"

namespace dialogs {
namespace {

constexpr int kWidth = 282;
constexpr int kMiddleHeight = 440;
constexpr int kRowPitch = 72;
constexpr int kChoiceTop = 24;
constexpr int kChoiceHeight = 48;
constexpr int kOkLeft = 48;
constexpr int kCancelLeft = 146;

}  // namespace

// Listed in screen-row order, as the state indices give it; lightByte and outputBit follow the
// device's order, so the ready row uses byte 3 and bit 0x08.
const std::array<DeviceState, state::kCount> kDeviceStates{{
    {{"Gerät neu eingeschaltet:", "Device switched on:"}, {"Startvorgang:", "Startup:"}, 0, 0x01},
    {{"Gerät offen:", "Device open:"}, {"Gerät nicht bereit:", "Device not ready:"}, 1, 0x02},
    {{"Gerät bereit:", "Device ready:"}, {"Gerät bereit:", "Device ready:"}, 3, 0x08},
    {{"Stempelbewegung:", "Stamping:"}, {"Stempelbewegung:", "Stamping:"}, 4, 0x10},
    {{"Gerät wartet auf Druckstart-Ende:", "Device waits for print start finishing:"},
     {"Gerät wartet auf Druckstart-Ende:", "Device waits for print start finishing:"}, 2, 0x04},
    {{"Fehler Stempelbewegung:", "Stamping error:"}, {"Fehler:", "Error:"}, 5, 0x20},
}};

void StateGridDialog::placeFrame(Text caption, ui::Panel& middle) {
  bilingualCaption(*this, caption);
  placeMiddle(middle, kWidth, kMiddleHeight);
  placeBottom(kWidth, kOkLeft, kCancelLeft);
}

void StateGridDialog::placeRow(size_t row, ui::Label& label, const std::vector<ui::Panel*>& panels,
                               const std::vector<ui::SpeedButton*>& buttons, const std::vector<GridColumn>& columns) {
  // Row 2, for example, starts at 144, and its choices sit 24 further down, at 168.
  const int top = static_cast<int>(row) * kRowPitch;
  const DeviceState& deviceState = kDeviceStates[row];
  placeRowCaption(label, variant() == Variant::Tampora10stp ? deviceState.stepperCaption : deviceState.caption);
  label.setTop(label.top() + top);
  for (size_t c = 0; c < panels.size(); ++c) {
    // Reads columns by the row's own choice index, so a row may have no more choices than there
    // are columns.
    placeButtonPanel(*panels[c], *buttons[c], columns[c].left, top + kChoiceTop, columns[c].width, kChoiceHeight);
    paint(*panels[c], scheme().notChosen);
    bilingualCaption(*buttons[c], columns[c].caption);
  }
  panels_[row] = panels;
}

void StateGridDialog::chooseInRow(size_t row, size_t column) {
  for (size_t c = 0; c < panels_[row].size(); ++c)
    paint(*panels_[row][c], c == column ? scheme().chosen : scheme().notChosen);
}

}  // namespace dialogs
