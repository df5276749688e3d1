/*
 * Edits the stepper motor parameters of Tampora10stp: one of five step modes, and nine numeric
 * values in four group boxes. values_ holds, for each value, its widgets, caption, column, range,
 * increment, unit and default. Its index order must match handlers[], the indices in the
 * STEPPER_CHANGING lines, and the positions in preset and parameters. The edits are read-only and
 * change only through their up-downs, whose changing handlers show the position converted by
 * device::stepper and put the raw number in the hint. preset loads the controller's values,
 * parameters() reads them back, and the Default button resets everything.
 */
#include "dialogs/form_stepper.h"

#include <algorithm>
#include <cstdio>

#include "device/stepper_commands.h"

namespace dialogs {

TFormStepper* FormStepper = nullptr;

namespace {

constexpr int kWidth = 620;
constexpr int kMiddleHeight = 359;
constexpr int kGroupLeft = 8;
constexpr int kGroupWidth = 604;
constexpr int kGroupHeight = 80;
constexpr int kGroupPitch = 86;  // y = 8, 94, 180, 266
constexpr int kLabelTop = 20;
constexpr int kEditTop = 36;
constexpr int kEditWidth = 92;
constexpr int kEditHeight = 21;
constexpr int kUpDownWidth = 16;
constexpr int kRadioWidth = 112;
constexpr int kRadioHeight = 17;
// Columns in the groups.
constexpr int kColumn[] = {8, 128, 248, 368, 488};

// Mode of each radio button, in screen order.
constexpr uint8_t kModeOfButton[] = {0, 1, 2, 3, 4};
// The index of the 1/4-step button, used when preset gets a mode it cannot show.
constexpr size_t kQuarterSteps = 2;

// The loop over modes_ indexes this array and kColumn by button index, so modes_ may hold at most
// five buttons.
const Text kModeCaptions[] = {{"Vollschritte", "Full Steps"},
                              {"1/2 Schritte", "1/2 Steps"},
                              {"1/4 Schritte", "1/4 Steps"},
                              {"1/8 Schritte", "1/8 Steps"},
                              {"1/16 Schritte", "1/16 Steps"}};

// Output longer than 31 characters is cut to fit the buffer; the pattern must match a double.
std::string format(const char* pattern, double value) {
  char text[32];
  std::snprintf(text, sizeof text, pattern, value);
  return text;
}

// The overload for %u patterns, so that each format gets the argument type it expects.
std::string format(const char* pattern, unsigned value) {
  char text[32];
  std::snprintf(text, sizeof text, pattern, value);
  return text;
}

}  // namespace

// A current value such as Init runs from 0 to 100 in steps of 1 with a default of 20. Speed down
// runs from 50 to 4000 in steps of 50 with a default of 1000.
TFormStepper::TFormStepper()
    : DialogFrame(Variant::Tampora10stp),
      values_{{
          {LabelStromInit, EditStromInit, UpDownStromInit, "Init", kColumn[0], 0, 100, 1, Unit::Current, 20},
          {LabelStromHold, EditStromHold, UpDownStromHold, "Hold", kColumn[1], 0, 100, 1, Unit::Current, 5},
          {LabelStromDown, EditStromDown, UpDownStromDown, "Down", kColumn[2], 0, 100, 1, Unit::Current, 35},
          {LabelStromUp, EditStromUp, UpDownStromUp, "Up", kColumn[3], 0, 100, 1, Unit::Current, 35},
          {LabelGeschwindigkeitDown, EditGeschwindigkeitDown, UpDownGeschwindigkeitDown, "Down", kColumn[2], 50, 4000,
           50, Unit::Speed, 1000},
          {LabelGeschwindigkeitUp, EditGeschwindigkeitUp, UpDownGeschwindigkeitUp, "Up", kColumn[3], 50, 4000, 50,
           Unit::Speed, 1000},
          {LabelGeschwindigkeitMin, EditGeschwindigkeitMin, UpDownGeschwindigkeitMin, "Minimum", kColumn[4], 0, 200,
           50, Unit::Speed, 50},
          {LabelBeschleunigungTop, EditBeschleunigungTop, UpDownBeschleunigungTop, "Top", kColumn[2], 1000, 29000,
           1000, Unit::Acceleration, 29000},
          {LabelBeschleunigungBottom, EditBeschleunigungBottom, UpDownBeschleunigungBottom, "Bottom", kColumn[3], 1000,
           29000, 1000, Unit::Acceleration, 29000},
      }} {
  layout();
  on(onShow, this, &TFormStepper::FormShow);
  on(SpeedButton_Default.onClick, this, &TFormStepper::SpeedButton_DefaultClick);
  using Handler = void (TFormStepper::*)(ui::Component*, bool&, int, ui::UpDownDirection);
  // handlers[i] belongs to values_[i], so both lists must keep the same order.
  const Handler handlers[] = {&TFormStepper::UpDownStromInitChangingEx,
                              &TFormStepper::UpDownStromHoldChangingEx,
                              &TFormStepper::UpDownStromDownChangingEx,
                              &TFormStepper::UpDownStromUpChangingEx,
                              &TFormStepper::UpDownGeschwindigkeitDownChangingEx,
                              &TFormStepper::UpDownGeschwindigkeitUpChangingEx,
                              &TFormStepper::UpDownGeschwindigkeitMinChangingEx,
                              &TFormStepper::UpDownBeschleunigungTopChangingEx,
                              &TFormStepper::UpDownBeschleunigungBottomChangingEx};
  for (size_t i = 0; i < values_.size(); ++i) {
    const Handler handler = handlers[i];
    // Each up-down gets a lambda that calls its own member handler through the member pointer.
    values_[i].upDown.onChangingEx = [this, handler](ui::Component* sender, bool& allow, int value,
                                                     ui::UpDownDirection direction) {
      (this->*handler)(sender, allow, value, direction);
    };
  }
}

void TFormStepper::layout() {
  // The code of the service prompt is a secret and stays out of the caption.
  bilingualCaption(*this, {"Gerät - Stempelung", "Device - Stamping"});
  placeMiddle(Panel_Mitte, kWidth, kMiddleHeight);
  struct Group {
    ui::GroupBox& box;
    Text caption;
  };
  const Group groups[] = {{GroupBoxModus, {"Modus", "Mode"}},
                          {GroupBoxStrom, {"Strom", "Current"}},
                          {GroupBoxGeschwindigkeit, {"Geschwindigkeit", "Speed"}},
                          {GroupBoxBeschleunigung, {"Beschleunigung", "Acceleration"}}};
  for (size_t i = 0; i < std::size(groups); ++i) {
    // The four groups are stacked by i times kGroupPitch.
    groups[i].box.setBounds(kGroupLeft, kGroupLeft + static_cast<int>(i) * kGroupPitch, kGroupWidth, kGroupHeight);
    bilingualCaption(groups[i].box, groups[i].caption);
  }
  for (size_t i = 0; i < modes_.size(); ++i) {
    modes_[i]->setBounds(kColumn[i], kEditTop, kRadioWidth, kRadioHeight);
    bilingualCaption(*modes_[i], kModeCaptions[i]);
  }
  for (const Value& value : values_) {
    // The value captions read the same in both languages.
    value.label.setCaption(value.caption);
    value.label.setLeft(value.left);
    value.label.setTop(kLabelTop);
    value.edit.setBounds(value.left, kEditTop, kEditWidth, kEditHeight);
    value.edit.setColor(ui::clSkyBlue);
    // Read-only, with no tab stop and no context menu, so a value changes only through its
    // up-down.
    value.edit.setReadOnly(true);
    value.edit.setTabStop(false);
    value.edit.setContextMenu(false);
    value.upDown.setBounds(value.left + kEditWidth, kEditTop, kUpDownWidth, kEditHeight);
    // The range is set before the first showValue; showValue clamps to the same range anyway.
    value.upDown.setRange(value.min, value.max);
    value.upDown.setIncrement(value.increment);
    // Setting the position an up-down already has raises no change: show the starting position
    // now, so that no edit shows a value its up-down does not hold.
    showValue(value, value.upDown.position());
  }
  // The Default panel sits beside OK and Cancel and takes the OK panel's colour.
  placeBottom(kWidth, 211, 307);
  placeButtonPanel(Panel_Default, SpeedButton_Default, 524, 9, 88, 48);
  Panel_Default.setColor(Panel_OK.color());
  SpeedButton_Default.setCaption("Default");
}

// The edits and radio buttons take no focus on their own, so the window opens with none.
void TFormStepper::FormShow(ui::Component* sender) { DialogFrame::FormShow(sender); }

void TFormStepper::showValue(const Value& value, int newValue) {
  // Out-of-range input is clamped first: a current position of 150 shows as 100.
  const int v = std::clamp(newValue, value.min, value.max);
  const auto u = static_cast<unsigned>(v);
  switch (value.unit) {
    case Unit::Current: value.edit.setText(format("%.1f %%", device::stepper::currentPercent(u))); break;
    case Unit::Speed: value.edit.setText(format("%u mm/s", device::stepper::speedMmPerSecond(u))); break;
    case Unit::Acceleration: value.edit.setText(format("%u mm/s/s", device::stepper::speedMmPerSecond(u))); break;
  }
  // The hint holds the raw clamped position, which is the number that parameters() sends.
  value.edit.setHint(std::to_string(v));
}

// Each generated handler shows the new position in its own edit and always allows the change;
// index must be that value's place in values_.
#define STEPPER_CHANGING(handler, index)                                                              \
  void TFormStepper::handler(ui::Component*, bool& allowChange, int newValue, ui::UpDownDirection) { \
    showValue(values_[index], newValue);                                                              \
    allowChange = true;                                                                               \
  }
STEPPER_CHANGING(UpDownStromInitChangingEx, 0)
STEPPER_CHANGING(UpDownStromHoldChangingEx, 1)
STEPPER_CHANGING(UpDownStromDownChangingEx, 2)
STEPPER_CHANGING(UpDownStromUpChangingEx, 3)
STEPPER_CHANGING(UpDownGeschwindigkeitDownChangingEx, 4)
STEPPER_CHANGING(UpDownGeschwindigkeitUpChangingEx, 5)
STEPPER_CHANGING(UpDownGeschwindigkeitMinChangingEx, 6)
STEPPER_CHANGING(UpDownBeschleunigungTopChangingEx, 7)
STEPPER_CHANGING(UpDownBeschleunigungBottomChangingEx, 8)
#undef STEPPER_CHANGING

void TFormStepper::SpeedButton_DefaultClick(ui::Component*) {
  // Default always selects 1/4 steps, then sets every up-down to its default position.
  RadioButtonModus1_4.setChecked(true);
  for (const Value& value : values_) value.upDown.setPosition(value.standard);
}

void TFormStepper::preset(const StepperParameters& p) {
  // A mode outside the buttons falls back to 1/4 steps, so a mode of 7 checks button 2.
  const size_t button = p.mode < modes_.size() && p.mode != kQuarterSteps ? p.mode : kQuarterSteps;
  modes_[button]->setChecked(true);
  const uint32_t positions[] = {p.currentInit, p.currentHold, p.currentDown, p.currentUp, p.speedDown,
                                p.speedUp,     p.speedMin,    p.accelerationTop, p.accelerationBottom};
  for (size_t i = 0; i < values_.size(); ++i)
    values_[i].upDown.setPosition(static_cast<int>(std::min<uint32_t>(positions[i], INT32_MAX)));
}

StepperParameters TFormStepper::parameters() const {
  // If no mode button is checked, p.mode keeps the default value of StepperParameters.
  StepperParameters p;
  for (size_t i = 0; i < modes_.size(); ++i) {
    if (modes_[i]->checked()) {
      p.mode = kModeOfButton[i];
      break;
    }
  }
  auto position = [this](size_t i) { return values_[i].upDown.position(); };
  // Current positions range from 0 to 100, so each fits the byte.
  p.currentInit = static_cast<uint8_t>(position(0));
  p.currentHold = static_cast<uint8_t>(position(1));
  p.currentDown = static_cast<uint8_t>(position(2));
  p.currentUp = static_cast<uint8_t>(position(3));
  // The up-down ranges keep the positions non-negative, so the unsigned casts keep their values.
  p.speedDown = static_cast<uint32_t>(position(4));
  p.speedUp = static_cast<uint32_t>(position(5));
  p.speedMin = static_cast<uint32_t>(position(6));
  p.accelerationTop = static_cast<uint32_t>(position(7));
  p.accelerationBottom = static_cast<uint32_t>(position(8));
  return p;
}

}  // namespace dialogs
