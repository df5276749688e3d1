#pragma once
// The stepper settings dialog of Tampora10stp: the stepper drive's step mode, four motor
// currents, three speeds and two accelerations. Each value is the position of an up-down; the
// read-only edit beside it shows the value in the units a person reads (percent, mm/s, mm/s/s).
// The dialog never talks to the device: the service prompt of the main window presets it and,
// after OK, reads the values back.

#include <array>
#include <cstdint>

#include "dialogs/dialog_frame.h"
#include "ui/up_down.h"

namespace dialogs {

// The parameter set in the controller's units: currents 0..255 (255 is 100 %), speeds and
// accelerations as the stepper command set reads them; mode 0 full steps .. 4 sixteenth steps.
struct StepperParameters {
  uint8_t mode = 0;
  uint8_t currentInit = 0;
  uint8_t currentHold = 0;
  uint8_t currentDown = 0;
  uint8_t currentUp = 0;
  uint32_t speedDown = 0;
  uint32_t speedUp = 0;
  uint32_t speedMin = 0;
  uint32_t accelerationTop = 0;
  uint32_t accelerationBottom = 0;
  bool operator==(const StepperParameters&) const = default;
};

class TFormStepper : public DialogFrame {
 public:
  TFormStepper();

  void FormShow(ui::Component* sender);
  void SpeedButton_DefaultClick(ui::Component* sender);
  void UpDownStromInitChangingEx(ui::Component* sender, bool& allowChange, int newValue, ui::UpDownDirection direction);
  void UpDownStromHoldChangingEx(ui::Component* sender, bool& allowChange, int newValue, ui::UpDownDirection direction);
  void UpDownStromDownChangingEx(ui::Component* sender, bool& allowChange, int newValue, ui::UpDownDirection direction);
  void UpDownStromUpChangingEx(ui::Component* sender, bool& allowChange, int newValue, ui::UpDownDirection direction);
  void UpDownGeschwindigkeitDownChangingEx(ui::Component* sender, bool& allowChange, int newValue,
                                           ui::UpDownDirection direction);
  void UpDownGeschwindigkeitUpChangingEx(ui::Component* sender, bool& allowChange, int newValue,
                                         ui::UpDownDirection direction);
  void UpDownGeschwindigkeitMinChangingEx(ui::Component* sender, bool& allowChange, int newValue,
                                          ui::UpDownDirection direction);
  void UpDownBeschleunigungTopChangingEx(ui::Component* sender, bool& allowChange, int newValue,
                                         ui::UpDownDirection direction);
  void UpDownBeschleunigungBottomChangingEx(ui::Component* sender, bool& allowChange, int newValue,
                                            ui::UpDownDirection direction);

  // Sets the nine positions (each held to its range) and checks the radio button of the mode:
  // 0 full, 1 half, 3 eighth, 4 sixteenth steps, any other value quarter steps.
  void preset(const StepperParameters& parameters);
  // The positions and the mode of the first checked radio button (0 when none is checked).
  StepperParameters parameters() const;

  ui::Panel Panel_Mitte{this};
  ui::GroupBox GroupBoxModus{&Panel_Mitte};
  ui::RadioButton RadioButtonModus1_1{&GroupBoxModus};
  ui::RadioButton RadioButtonModus1_2{&GroupBoxModus};
  ui::RadioButton RadioButtonModus1_4{&GroupBoxModus};
  ui::RadioButton RadioButtonModus1_8{&GroupBoxModus};
  ui::RadioButton RadioButtonModus1_16{&GroupBoxModus};
  ui::GroupBox GroupBoxStrom{&Panel_Mitte};
  ui::Label LabelStromInit{&GroupBoxStrom};
  ui::Edit EditStromInit{&GroupBoxStrom};
  ui::UpDown UpDownStromInit{&GroupBoxStrom};
  ui::Label LabelStromHold{&GroupBoxStrom};
  ui::Edit EditStromHold{&GroupBoxStrom};
  ui::UpDown UpDownStromHold{&GroupBoxStrom};
  ui::Label LabelStromDown{&GroupBoxStrom};
  ui::Edit EditStromDown{&GroupBoxStrom};
  ui::UpDown UpDownStromDown{&GroupBoxStrom};
  ui::Label LabelStromUp{&GroupBoxStrom};
  ui::Edit EditStromUp{&GroupBoxStrom};
  ui::UpDown UpDownStromUp{&GroupBoxStrom};
  ui::GroupBox GroupBoxGeschwindigkeit{&Panel_Mitte};
  ui::Label LabelGeschwindigkeitDown{&GroupBoxGeschwindigkeit};
  ui::Edit EditGeschwindigkeitDown{&GroupBoxGeschwindigkeit};
  ui::UpDown UpDownGeschwindigkeitDown{&GroupBoxGeschwindigkeit};
  ui::Label LabelGeschwindigkeitUp{&GroupBoxGeschwindigkeit};
  ui::Edit EditGeschwindigkeitUp{&GroupBoxGeschwindigkeit};
  ui::UpDown UpDownGeschwindigkeitUp{&GroupBoxGeschwindigkeit};
  ui::Label LabelGeschwindigkeitMin{&GroupBoxGeschwindigkeit};
  ui::Edit EditGeschwindigkeitMin{&GroupBoxGeschwindigkeit};
  ui::UpDown UpDownGeschwindigkeitMin{&GroupBoxGeschwindigkeit};
  ui::GroupBox GroupBoxBeschleunigung{&Panel_Mitte};
  ui::Label LabelBeschleunigungTop{&GroupBoxBeschleunigung};
  ui::Edit EditBeschleunigungTop{&GroupBoxBeschleunigung};
  ui::UpDown UpDownBeschleunigungTop{&GroupBoxBeschleunigung};
  ui::Label LabelBeschleunigungBottom{&GroupBoxBeschleunigung};
  ui::Edit EditBeschleunigungBottom{&GroupBoxBeschleunigung};
  ui::UpDown UpDownBeschleunigungBottom{&GroupBoxBeschleunigung};
  ui::Panel Panel_Default{&BottomPanel};
  ui::SpeedButton SpeedButton_Default{&Panel_Default};

 private:
  // How a value is shown in its edit.
  enum class Unit { Current, Speed, Acceleration };
  struct Value {
    ui::Label& label;
    ui::Edit& edit;
    ui::UpDown& upDown;
    const char* caption;
    int left;
    int min;
    int max;
    int increment;
    Unit unit;
    int standard;  // what Default sets
  };
  void layout();
  // The change handler of every up-down: shows the value, held to the range, in the edit.
  void showValue(const Value& value, int newValue);
  // The nine values in the order of their groups on screen.
  const std::array<Value, 9> values_;
  const std::array<ui::RadioButton*, 5> modes_{&RadioButtonModus1_1, &RadioButtonModus1_2, &RadioButtonModus1_4,
                                               &RadioButtonModus1_8, &RadioButtonModus1_16};
};

extern TFormStepper* FormStepper;

}  // namespace dialogs
