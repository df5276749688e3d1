// The stepper settings dialog: the values shown in the units a person reads, the limits of the
// up-downs, the Default button, the step mode as radio buttons, the texts in both languages and
// the parameter set handed back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/form_stepper.h"
#include "dialogs_fixture.h"

namespace {

using namespace dialogstest;
using namespace dialogs;

// Creates a fresh stepper dialog for each test, held only through stepper_.
class StepperDialog : public Windows {
 protected:
  void SetUp() override {
    Windows::SetUp();
    // createForm stores the new dialog's address into stepper_ before any test body runs.
    ui::Application::instance().createForm(stepper_);
  }
  TFormStepper* stepper_ = nullptr;
};

TEST_F(StepperDialog, EachValueShowsInItsUnitHeldToItsRange) {
  auto& d = *stepper_;
  const struct {
    ui::UpDown* upDown;
    ui::Edit* edit;
    int position;
    const char* shown;
    const char* hint;
  } cases[] = {
      {&d.UpDownStromInit, &d.EditStromInit, 20, "7.8 %", "20"},
      {&d.UpDownStromHold, &d.EditStromHold, 5, "2.0 %", "5"},
      {&d.UpDownStromDown, &d.EditStromDown, 100, "39.2 %", "100"},
      {&d.UpDownStromUp, &d.EditStromUp, 150, "39.2 %", "100"},
      {&d.UpDownGeschwindigkeitDown, &d.EditGeschwindigkeitDown, 1000, "375 mm/s", "1000"},
      {&d.UpDownGeschwindigkeitUp, &d.EditGeschwindigkeitUp, 50, "18 mm/s", "50"},
      {&d.UpDownGeschwindigkeitUp, &d.EditGeschwindigkeitUp, 4000, "1500 mm/s", "4000"},
      {&d.UpDownGeschwindigkeitDown, &d.EditGeschwindigkeitDown, 10, "18 mm/s", "50"},
      {&d.UpDownGeschwindigkeitMin, &d.EditGeschwindigkeitMin, 0, "0 mm/s", "0"},
      {&d.UpDownGeschwindigkeitMin, &d.EditGeschwindigkeitMin, 250, "75 mm/s", "200"},
      {&d.UpDownBeschleunigungTop, &d.EditBeschleunigungTop, 29000, "10875 mm/s/s", "29000"},
      {&d.UpDownBeschleunigungBottom, &d.EditBeschleunigungBottom, 1000, "375 mm/s/s", "1000"},
      {&d.UpDownBeschleunigungBottom, &d.EditBeschleunigungBottom, 40000, "10875 mm/s/s", "29000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.shown << " from " << c.position);
    c.upDown->setPosition(c.position);
    // The edit shows the converted value, and its hint holds the raw position.
    EXPECT_EQ(c.edit->text(), c.shown);
    EXPECT_EQ(c.edit->hint(), c.hint);
    // The position read back is the pulled value, not the one that was set.
    EXPECT_EQ(std::to_string(c.upDown->position()), c.hint);
  }
}

TEST_F(StepperDialog, ArrowsStepByTheValuesIncrementAndStopAtTheLimits) {
  auto& d = *stepper_;
  // One step up from 3950 lands on the 4000 limit, and a second step leaves it there.
  d.UpDownGeschwindigkeitDown.setPosition(3950);
  d.UpDownGeschwindigkeitDown.stepBy(ui::UpDownDirection::Up);
  EXPECT_EQ(d.UpDownGeschwindigkeitDown.position(), 4000);
  EXPECT_EQ(d.EditGeschwindigkeitDown.text(), "1500 mm/s");
  d.UpDownGeschwindigkeitDown.stepBy(ui::UpDownDirection::Up);
  EXPECT_EQ(d.UpDownGeschwindigkeitDown.position(), 4000);
  d.UpDownBeschleunigungTop.setPosition(2000);
  d.UpDownBeschleunigungTop.stepBy(ui::UpDownDirection::Down);
  d.UpDownBeschleunigungTop.stepBy(ui::UpDownDirection::Down);
  EXPECT_EQ(d.UpDownBeschleunigungTop.position(), 1000);
  EXPECT_EQ(d.EditBeschleunigungTop.text(), "375 mm/s/s");
  d.UpDownStromHold.setPosition(0);
  d.UpDownStromHold.stepBy(ui::UpDownDirection::Up);
  // The first step up from 0 shows 0.4 %, matching a position of 1 (100 / 255 ≈ 0.39).
  EXPECT_EQ(d.EditStromHold.text(), "0.4 %");
}

TEST_F(StepperDialog, DefaultSetsTheStandardSetAndKeepsTheDialogOpen) {
  auto& d = *stepper_;
  StepperParameters read{.mode = 4, .currentInit = 51, .currentHold = 9, .currentDown = 60, .currentUp = 61,
                         .speedDown = 2000, .speedUp = 2500, .speedMin = 100, .accelerationTop = 5000,
                         .accelerationBottom = 6000};
  // Every preset value differs from the standard set, so each value changed by Default shows in
  // the edits.
  d.preset(read);
  const int result = showWith(d, [&] {
    // Default fills in the standard set but does not close the window; only the OK click below
    // ends the modal loop.
    d.SpeedButton_Default.click();
    EXPECT_TRUE(d.visible());
    EXPECT_TRUE(d.RadioButtonModus1_4.checked());
    EXPECT_FALSE(d.RadioButtonModus1_16.checked());
    EXPECT_EQ(d.EditStromInit.text(), "7.8 %");
    EXPECT_EQ(d.EditStromHold.text(), "2.0 %");
    // Down current 35 shows as 35 × 100 / 255 ≈ 13.7 %.
    EXPECT_EQ(d.EditStromDown.text(), "13.7 %");
    EXPECT_EQ(d.EditGeschwindigkeitMin.text(), "18 mm/s");
    EXPECT_EQ(d.EditBeschleunigungBottom.text(), "10875 mm/s/s");
    d.SpeedButton_OK.click();
  });
  EXPECT_EQ(result, ui::mrOk);
  const StepperParameters standard{.mode = 2, .currentInit = 20, .currentHold = 5, .currentDown = 35, .currentUp = 35,
                                   .speedDown = 1000, .speedUp = 1000, .speedMin = 50, .accelerationTop = 29000,
                                   .accelerationBottom = 29000};
  // The whole set handed back must equal the standard set field by field.
  EXPECT_EQ(d.parameters(), standard);
}

TEST_F(StepperDialog, ModeMapsToItsRadioButtonAndBack) {
  auto& d = *stepper_;
  const struct {
    uint8_t read;
    ui::RadioButton* button;
    uint8_t handedBack;
  } cases[] = {
      {0, &d.RadioButtonModus1_1, 0}, {1, &d.RadioButtonModus1_2, 1}, {2, &d.RadioButtonModus1_4, 2},
      {3, &d.RadioButtonModus1_8, 3}, {4, &d.RadioButtonModus1_16, 4}, {5, &d.RadioButtonModus1_4, 2},
      {255, &d.RadioButtonModus1_4, 2},
  };
  const std::vector<ui::RadioButton*> all{&d.RadioButtonModus1_1, &d.RadioButtonModus1_2, &d.RadioButtonModus1_4,
                                          &d.RadioButtonModus1_8, &d.RadioButtonModus1_16};
  for (const auto& c : cases) {
    SCOPED_TRACE(int{c.read});
    // Only the mode is named in the preset; every other field is value-initialised.
    d.preset({.mode = c.read});
    // Exactly one button is checked, and modes outside 0 to 4 fall back to 1/4 steps and hand back
    // 2.
    for (ui::RadioButton* button : all) EXPECT_EQ(button->checked(), button == c.button);
    EXPECT_EQ(d.parameters().mode, c.handedBack);
  }
  // A click checks one button and unchecks the others.
  d.RadioButtonModus1_8.click();
  EXPECT_FALSE(d.RadioButtonModus1_4.checked());
  EXPECT_EQ(d.parameters().mode, 3);
  // None checked gives full steps.
  d.RadioButtonModus1_8.setChecked(false);
  // With every button unchecked, the mode handed back is 0.
  EXPECT_EQ(d.parameters().mode, 0);
}

TEST_F(StepperDialog, CancelAndEscReturnAbortOkAndEnterReturnOk) {
  auto& d = *stepper_;
  const struct {
    uint16_t key;
    ui::ShiftState shift;
    int result;
  } cases[] = {{ui::VK_RETURN, ui::ssNone, ui::mrOk}, {ui::VK_ESCAPE, ui::ssNone, ui::mrAbort}};
  for (const auto& c : cases) {
    const int result = showWith(d, [&] {
      uint16_t key = c.key;
      // FormKeyDown takes the key by reference, so a local copy is passed instead of the constant
      // from the case.
      d.FormKeyDown(&d, key, c.shift);
    });
    EXPECT_EQ(result, c.result);
  }
  EXPECT_EQ(showWith(d, [&] { d.SpeedButton_Abbrechen.click(); }), ui::mrAbort);
}

TEST_F(StepperDialog, CaptionsFollowTheLanguageAndTheValueNamesStay) {
  auto& d = *stepper_;
  expectCaptionsFollowTheLanguage(d, {{&d, "Gerät - Stempelung", "Device - Stamping"},
                                      {&d.GroupBoxModus, "Modus", "Mode"},
                                      {&d.GroupBoxStrom, "Strom", "Current"},
                                      {&d.GroupBoxGeschwindigkeit, "Geschwindigkeit", "Speed"},
                                      {&d.GroupBoxBeschleunigung, "Beschleunigung", "Acceleration"},
                                      {&d.RadioButtonModus1_1, "Vollschritte", "Full Steps"},
                                      {&d.RadioButtonModus1_2, "1/2 Schritte", "1/2 Steps"},
                                      {&d.RadioButtonModus1_4, "1/4 Schritte", "1/4 Steps"},
                                      {&d.RadioButtonModus1_8, "1/8 Schritte", "1/8 Steps"},
                                      {&d.RadioButtonModus1_16, "1/16 Schritte", "1/16 Steps"},
                                      {&d.LabelStromInit, "Init", "Init"},
                                      {&d.LabelGeschwindigkeitMin, "Minimum", "Minimum"},
                                      {&d.LabelBeschleunigungBottom, "Bottom", "Bottom"},
                                      {&d.SpeedButton_Default, "Default", "Default"},
                                      {&d.SpeedButton_OK, "OK", "OK"},
                                      {&d.SpeedButton_Abbrechen, "Abbrechen", "Cancel"}});
  // The edits only show: read-only, sky blue, no tab stop.
  for (ui::Edit* edit : {&d.EditStromInit, &d.EditGeschwindigkeitUp, &d.EditBeschleunigungTop}) {
    // The edits can only be changed through the up-downs, never by typing into them.
    EXPECT_TRUE(edit->readOnly());
    EXPECT_FALSE(edit->tabStop());
    EXPECT_EQ(edit->color(), ui::clSkyBlue);
  }
}

}  // namespace
