// The belt, drive, device-type, display, display-language and option-port dialogs: texts in
// both languages, limits and steps, locks by the controller's capabilities and protocol level,
// help boxes and the values they hand back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/device_info.h"
#include "dialogs/form_band.h"
#include "dialogs/form_display_sprache.h"
#include "dialogs/form_festo.h"
#include "dialogs/form_geraet_typ.h"
#include "dialogs/form_oled.h"
#include "dialogs/form_option.h"
#include "dialogs_fixture.h"

namespace {

using namespace dialogstest;
using namespace dialogs;

// Adds control of the shared controller description that the dialogs read when shown.
class SettingDialogs : public Windows {
 protected:
  // DeviceInfo is global. Resetting it keeps capabilities or a level set by one test out of the
  // next.
  void TearDown() override {
    device::DeviceInfo = {};
    Windows::TearDown();
  }
  // Sets the capability bits and protocol level before a show. Level 8 is the default; the display
  // tests find the information row live at 8 and 9 and locked at 7 and 5.
  static void controller(uint8_t capabilities, uint8_t level = 8) {
    device::DeviceInfo.capabilities = capabilities;
    device::DeviceInfo.protocolLevel = level;
  }
  // Shows the dialog, lets the steps act on it and cancels.
  static void whileShown(DialogFrame& dialog, const std::function<void()>& steps) {
    // Every show ends with Cancel, whatever the steps did.
    showWith(dialog, [&] {
      steps();
      dialog.SpeedButton_Abbrechen.click();
    });
  }
};

// Each entry pairs the dialog itself or one of its controls with its German and English captions.
// Buttons such as OK, Maximum, "<", "+" and the language names carry the same text in both
// languages, so they must stay unchanged across the switch.
TEST_F(SettingDialogs, EveryShowReCaptionsByTheLanguageBothWays) {
  const struct {
    DialogFrame* dialog;
    std::vector<Captioned> texts;
  } cases[] = {
      {FormBand,
       {{FormBand, "Gerät - Band", "Device - Belt"},
        {&FormBand->Label_PowerFwd, "Produktion Power:", "Production power:"},
        {&FormBand->Label_Sleep, "Pause:", "Sleep:"},
        {&FormBand->Label_TimeBwd, "Rückfahrzeit:", "Back move time:"},
        {&FormBand->Label_PowerBwd, "Rückfahr Power:", "Back move power:"},
        {&FormBand->SpeedButton_OK, "OK", "OK"},
        {&FormBand->SpeedButton_Abbrechen, "Abbrechen", "Cancel"}}},
      {FormFESTO,
       {{FormFESTO, "Eingänge/Ausgänge - Antrieb", "Inputs/Outputs - Drive"},
        {&FormFESTO->Label_Fahrzeit, "Ausfahrzeit:", "Move time out:"},
        {&FormFESTO->Label_Pause, "Wartezeit in der ausgefahrenen Position:", "Waiting time at the out position:"},
        {&FormFESTO->SpeedButton_FahrzeitMAX, "Maximum", "Maximum"},
        {&FormFESTO->SpeedButton_Abbrechen, "Abbrechen", "Cancel"}}},
      {FormGeraetTyp,
       {{FormGeraetTyp, "Gerät - Typ", "Device - Type"},
        {&FormGeraetTyp->SpeedButton_Karvo, "Karvo 1", "Karvo 1"},
        {&FormGeraetTyp->SpeedButton_Zentil, "Karvo 2", "Karvo 2"},
        {&FormGeraetTyp->SpeedButton_QLM, "QLM", "QLM"},
        {&FormGeraetTyp->SpeedButton_Abbrechen, "Abbrechen", "Cancel"}}},
      {FormOLED,
       {{FormOLED, "Eingänge/Ausgänge - Display", "Inputs/Outputs - Display"},
        {&FormOLED->Label_Kontrast, "Kontrast:", "Contrast:"},
        {&FormOLED->Label_Trennzeichen, "Tausendertrennzeichen:", "Thousands separator:"},
        {&FormOLED->Label_Info, "Zeige zusätzliche Information:", "Show additional information:"},
        {&FormOLED->SpeedButton_InfoDOWN, "<", "<"},
        {&FormOLED->SpeedButton_KontrastUP, "+", "+"},
        {&FormOLED->SpeedButton_Abbrechen, "Abbrechen", "Cancel"}}},
      {FormDisplaySprache,
       {{FormDisplaySprache, "Display - Sprache", "Display - Language"},
        {&FormDisplaySprache->SpeedButton_Deutsch, "Deutsch", "Deutsch"},
        {&FormDisplaySprache->SpeedButton_English, "English", "English"},
        {&FormDisplaySprache->SpeedButton_Francais, "Français", "Français"},
        {&FormDisplaySprache->SpeedButton_Italiano, "Italiano", "Italiano"},
        {&FormDisplaySprache->SpeedButton_Abbrechen, "Abbrechen", "Cancel"}}},
      {FormOption,
       {{FormOption, "Optionen - Auswahl", "Options - Selection"},
        {&FormOption->SpeedButton_RSC, "Stempelstangen Leser", "Stamping Bar Reader"},
        {&FormOption->SpeedButton_DSP, "Display", "Display"},
        {&FormOption->SpeedButton_OK, "OK", "OK"},
        {&FormOption->SpeedButton_Abbrechen, "Abbrechen", "Cancel"}}},
  };
  for (const auto& c : cases) expectCaptionsFollowTheLanguage(*c.dialog, c.texts);
}

// Capabilities 0x8D include the 0x80 bit, so all four belt rows are live, as the lock test below
// shows. The cases are checked in English, and one German caption is checked at the end.
TEST_F(SettingDialogs, BeltRowsClampStepAndCaption) {
  controller(0x8D);
  tampora10::Form_Main->language = 1;
  auto& d = *FormBand;
  // A row's value lives in the panel's tag and its text in the panel's caption. The two buttons
  // step the value.
  struct Row {
    ui::Panel& value;
    ui::SpeedButton& down;
    ui::SpeedButton& up;
  };
  const Row powerFwd{d.Panel_PowerFwd, d.SpeedButton_PowerFwdDOWN, d.SpeedButton_PowerFwdUP};
  const Row sleep{d.Panel_Sleep, d.SpeedButton_SleepDOWN, d.SpeedButton_SleepUP};
  const Row timeBwd{d.Panel_TimeBwd, d.SpeedButton_TimeBwdDOWN, d.SpeedButton_TimeBwdUP};
  const Row powerBwd{d.Panel_PowerBwd, d.SpeedButton_PowerBwdDOWN, d.SpeedButton_PowerBwdUP};
  // Power: 49 is raised to 50 and 0 to the floor of 40, with minus off there. 43 rises to 45, so
  // one minus gives 40 and one plus gives 50. Back move time: 0 reads Off, and one plus jumps to
  // 50 ms. 1980 plus stops at 2000 with plus off. 1075 minus lands on 1000.
  const struct {
    const Row* row;
    long preset;
    int click;  // -1 minus, +1 plus, 0 none
    long tag;
    const char* caption;
    bool downEnabled, upEnabled;
  } cases[] = {
      // Powers are raised onto the grid of 5 at showing.
      {&powerFwd, 49, 0, 50, "50 %", true, true},
      {&powerFwd, 100, 0, 100, "100 %", true, false},
      {&powerFwd, 0, 0, 40, "40 %", false, true},
      {&powerFwd, 45, -1, 40, "40 %", false, true},
      {&powerBwd, 43, -1, 40, "40 %", false, true},
      {&powerBwd, 43, +1, 50, "50 %", true, true},
      {&timeBwd, 0, 0, 0, "Off", false, true},
      {&timeBwd, 0, +1, 50, "50 ms", true, true},
      {&timeBwd, 1980, +1, 2000, "2000 ms", true, false},
      {&timeBwd, 1075, -1, 1000, "1000 ms", true, true},
      {&sleep, 0, 0, 0, " Off", false, true},
      {&sleep, 2540, 0, 2540, "42 minutes", true, false},
      {&sleep, 2540, -1, 2460, "41 minutes", true, true},
      {&sleep, 60, 0, 60, "1 minute", true, true},
      {&sleep, 60, +1, 120, "2 minutes", true, true},
      {&sleep, 60, -1, 50, "50 seconds", true, true},
      {&sleep, 120, -1, 60, "1 minute", true, true},
      {&sleep, 90, 0, 90, "1 minutes", true, true},
      {&sleep, 90, -1, 60, "1 minute", true, true},
      {&sleep, 90, +1, 120, "2 minutes", true, true},
      {&sleep, 3000, 0, 2540, "42 minutes", true, false},
  };
  // Sleep tags are seconds. 2540 is the top and reads 42 minutes; 3000 is clamped to it, and one
  // minus gives 2460. From 60, minus gives 50 seconds and plus gives 120. 90 steps to the whole
  // minutes 60 or 120. 0 reads " Off" with minus disabled.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row->value.name() + " " + std::to_string(c.preset) + " " + std::to_string(c.click));
    // Every case first restores the other rows (powers 100, sleep 60, back time 1000), then sets
    // its own row's preset, so no state carries over from the case before.
    for (ui::Panel* value : {&d.Panel_PowerFwd, &d.Panel_PowerBwd}) value->setTag(100);
    d.Panel_Sleep.setTag(60);
    d.Panel_TimeBwd.setTag(1000);
    c.row->value.setTag(c.preset);
    whileShown(d, [&] {
      if (c.click < 0) c.row->down.click();
      if (c.click > 0) c.row->up.click();
      EXPECT_EQ(c.row->value.tag(), c.tag);
      EXPECT_EQ(c.row->value.caption(), c.caption);
      EXPECT_EQ(c.row->down.enabled(), c.downEnabled);
      EXPECT_EQ(c.row->up.enabled(), c.upEnabled);
    });
  }
  // In German, a sleep of 30 seconds, under one minute, reads in seconds.
  tampora10::Form_Main->language = 0;
  d.Panel_Sleep.setTag(30);
  whileShown(d, [&] { EXPECT_EQ(d.Panel_Sleep.caption(), "30 Sekunden"); });
}

// With the 0x80 bit missing, the two power rows and the back move time are locked, and the sleep
// row stays usable. Each help box of a lockable row ends with lockNote only in the locked run.
// Both runs use the same presets, so only the bit differs.
TEST_F(SettingDialogs, BeltOfAnOlderControllerLocksAllButTheSleepAndSaysWhyInItsHelp) {
  auto& d = *FormBand;
  const std::string lockNote = "Note:\nSetting can only be changed with 'Ducta10 V02.00'.\n\n";
  tampora10::Form_Main->language = 1;
  for (uint8_t caps : {0x0D, 0x8D}) {
    SCOPED_TRACE(int{caps});
    controller(caps);
    d.Panel_PowerFwd.setTag(45);
    d.Panel_PowerBwd.setTag(70);
    d.Panel_TimeBwd.setTag(300);
    d.Panel_Sleep.setTag(60);
    interaction_->clear();
    // 0x0D and 0x8D differ only in the 0x80 bit, and that bit alone decides the lock here.
    const bool locked = !(caps & 0x80);
    whileShown(d, [&] {
      const struct {
        ui::Panel *down, *value, *up;
        ui::SpeedButton *minus, *plus;
        const char* lockedCaption;
      } rows[] = {{&d.Panel_PowerFwdDOWN, &d.Panel_PowerFwd, &d.Panel_PowerFwdUP, &d.SpeedButton_PowerFwdDOWN,
                   &d.SpeedButton_PowerFwdUP, "100 %"},
                  {&d.Panel_PowerBwdDOWN, &d.Panel_PowerBwd, &d.Panel_PowerBwdUP, &d.SpeedButton_PowerBwdDOWN,
                   &d.SpeedButton_PowerBwdUP, "100 %"},
                  {&d.Panel_TimeBwdDOWN, &d.Panel_TimeBwd, &d.Panel_TimeBwdUP, &d.SpeedButton_TimeBwdDOWN,
                   &d.SpeedButton_TimeBwdUP, "1000 ms"}};
      // A locked row turns all three panels silver, disables both buttons and captions the default
      // instead of the preset. An unlocked row is sky blue with both buttons live.
      for (const auto& row : rows) {
        for (ui::Panel* panel : {row.down, row.value, row.up})
          EXPECT_EQ(panel->color(), locked ? ui::clSilver : ui::clSkyBlue);
        EXPECT_EQ(row.minus->enabled(), !locked);
        EXPECT_EQ(row.plus->enabled(), !locked);
        if (locked) {
          EXPECT_EQ(row.value->caption(), row.lockedCaption);
        }
      }
      // The sleep row stays live.
      EXPECT_EQ(d.Panel_Sleep.color(), ui::clSkyBlue);
      // One plus from 60 gives 120, so sleep still steps while the other rows are locked.
      d.SpeedButton_SleepUP.click();
      EXPECT_EQ(d.Panel_Sleep.tag(), 120);
      // Panels and info labels both open a row's help. The four clicks cover production power,
      // sleep, back move time and back move power in that order.
      for (ui::Control* row : {static_cast<ui::Control*>(&d.Panel_Mitte0), static_cast<ui::Control*>(&d.Label_i1),
                               static_cast<ui::Control*>(&d.Panel_Mitte2), static_cast<ui::Control*>(&d.Label_i3)})
        row->click();
    });
    // The locked tags stay as preset.
    EXPECT_EQ(d.Panel_PowerFwd.tag(), 45);
    EXPECT_EQ(d.Panel_TimeBwd.tag(), 300);
    // The boxes come in click order. interaction_ was cleared above, so exactly these four are
    // recorded.
    auto boxes = interaction_->callsOf(Kind::MessageBox);
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[0].caption, "Production power:");
    EXPECT_EQ(boxes[0].text, "Belt production speed.\n\nSelection:\n- 40..100 %\n\nDefault is 100 %.\n\n" +
                                 std::string(locked ? lockNote : ""));
    EXPECT_EQ(boxes[1].caption, "Sleep:");
    // The sleep help always carries its own note on the start sensor.
    EXPECT_EQ(boxes[1].text,
              "Reduce noise and energy consumption.\n\nThe belt is stopped, if the device\nis not used within this "
              "time.\n\nSelection:\n- Off\n- 10 seconds to 42 minutes\n\nDefault is 1 minute.\n\n"
              "The device can be reactivated in 2 ways:\na) Press the red button\nb) Move a container into the "
              "start sensor\n\nNote:\n- Disable b) by setting 'Back move time' to 'Off'.\n\n");
    EXPECT_EQ(boxes[2].caption, "Back move time:");
    EXPECT_EQ(boxes[2].text, "After reactivation via the start sensor,\nthe container is aligned\nfor this duration.\n\n"
                             "Selection:\n- Off\n- 50..2000 ms\n\nDefault is 1000 ms.\n\n" +
                                 std::string(locked ? lockNote : ""));
    EXPECT_EQ(boxes[3].caption, "Back move power:");
    EXPECT_EQ(boxes[3].text, "After reactivation via the start sensor,\nthe container is aligned\nat this speed.\n\n"
                             "Selection:\n- 40..100 %\n\nDefault is 100 %.\n\n" +
                                 std::string(locked ? lockNote : ""));
  }
}

// A tag of 0 means maximum mode, in which Panel_Fahrzeit is silver and Panel_FahrzeitMAX is sky
// blue. In all other cases the two colours swap.
TEST_F(SettingDialogs, DriveOutTimeHasAMaximumModeThatSteppingNeverReaches) {
  auto& d = *FormFESTO;
  // As designed, before any preset: maximum with 200 ms behind it.
  EXPECT_EQ(d.Panel_Fahrzeit.caption(), "200 ms");
  EXPECT_TRUE(d.maximum());
  // From maximum, a minus or a plus leaves maximum at 200 ms instead of stepping. 30 and -5 clamp
  // to the floor of 50 with minus off, and 600 clamps to 500 with plus off. 51 minus gives 50, and
  // 321 plus gives 322, so a step is 1 ms.
  const struct {
    long preset;
    int click;
    bool maximum;
    long tag;
    const char* caption;
    bool downEnabled, upEnabled;
  } cases[] = {
      {0, 0, true, 0, nullptr, true, true},
      {0, -1, false, 200, "200 ms", true, true},
      {0, +1, false, 200, "200 ms", true, true},
      {30, 0, false, 50, "50 ms", false, true},
      {-5, 0, false, 50, "50 ms", false, true},
      {600, 0, false, 500, "500 ms", true, false},
      {51, -1, false, 50, "50 ms", false, true},
      {321, +1, false, 322, "322 ms", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.preset) + " " + std::to_string(c.click));
    d.Panel_Fahrzeit.setTag(c.preset);
    whileShown(d, [&] {
      if (c.click < 0) d.SpeedButton_FahrzeitDOWN.click();
      if (c.click > 0) d.SpeedButton_FahrzeitUP.click();
      EXPECT_EQ(d.maximum(), c.maximum);
      EXPECT_EQ(d.Panel_Fahrzeit.color(), c.maximum ? ui::clSilver : ui::clSkyBlue);
      EXPECT_EQ(d.Panel_FahrzeitMAX.color(), c.maximum ? ui::clSkyBlue : ui::clSilver);
      EXPECT_EQ(d.Panel_Fahrzeit.tag(), c.tag);
      if (c.caption) {
        EXPECT_EQ(d.Panel_Fahrzeit.caption(), c.caption);
      }
      EXPECT_EQ(d.SpeedButton_FahrzeitDOWN.enabled(), c.downEnabled);
      EXPECT_EQ(d.SpeedButton_FahrzeitUP.enabled(), c.upEnabled);
    });
  }

  // "Maximum" keeps the last value shown, in silver; OK hands back 0.
  d.Panel_Fahrzeit.setTag(321);
  // After Maximum the caption still reads 321 ms, yet OK hands back 0, the same value that a
  // preset uses for maximum.
  EXPECT_EQ(showWith(d,
                     [&] {
                       d.SpeedButton_FahrzeitMAX.click();
                       EXPECT_EQ(d.Panel_Fahrzeit.caption(), "321 ms");
                       d.SpeedButton_OK.click();
                     }),
            ui::mrOk);
  EXPECT_EQ(d.outTime(), 0);

  // Holding minus from 200 ms runs down to 50 ms and stops there.
  d.Panel_Fahrzeit.setTag(200);
  whileShown(d, [&] {
    // The mouse-down starts the repeat timer. The loop calls its handler directly until the timer
    // goes off or 400 ticks pass. The value must stop at 50 without entering maximum, and the
    // mouse-up stops the timer.
    d.SpeedButton_FahrzeitDOWN.onMouseDown(&d.SpeedButton_FahrzeitDOWN);
    EXPECT_TRUE(d.Timer_Fahrzeit.enabled());
    for (int tick = 0; tick < 400 && d.Timer_Fahrzeit.enabled(); ++tick) d.Timer_FahrzeitTimer(&d.Timer_Fahrzeit);
    EXPECT_EQ(d.Panel_Fahrzeit.tag(), 50);
    EXPECT_FALSE(d.maximum());
    d.SpeedButton_FahrzeitDOWN.onMouseUp(&d.SpeedButton_FahrzeitDOWN);
    EXPECT_FALSE(d.Timer_Fahrzeit.enabled());
  });

  // In maximum mode a press starts no repeat.
  d.Panel_Fahrzeit.setTag(0);
  whileShown(d, [&] {
    // Tag 0 starts the show in maximum mode, where a press on plus starts no repeat.
    d.SpeedButton_FahrzeitUP.onMouseDown(&d.SpeedButton_FahrzeitUP);
    EXPECT_FALSE(d.Timer_Fahrzeit.enabled());
    d.SpeedButton_FahrzeitUP.onMouseUp(&d.SpeedButton_FahrzeitUP);
  });
}

// The wait time runs from 0 to 100 ms in 1 ms steps; 40 plus gives 41. -3 clamps to 0 and 140 to
// 100, and on a clamped preset the button at that limit is already off. A preset of exactly 0 or
// 100 keeps both buttons live until one click tries to go beyond the limit. That click keeps the
// value and disables its button.
TEST_F(SettingDialogs, DriveWaitTimeButtonsStayLiveAtTheLimitsUntilAStepBeyond) {
  auto& d = *FormFESTO;
  const struct {
    long preset;
    int click;
    long tag;
    bool downEnabled, upEnabled;
  } cases[] = {
      {0, 0, 0, true, true},     {0, -1, 0, false, true},   {100, 0, 100, true, true},
      {100, +1, 100, true, false}, {-3, 0, 0, false, true}, {140, 0, 100, true, false}, {40, +1, 41, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.preset) + " " + std::to_string(c.click));
    d.Panel_Pause.setTag(c.preset);
    whileShown(d, [&] {
      if (c.click < 0) d.SpeedButton_PauseDOWN.click();
      if (c.click > 0) d.SpeedButton_PauseUP.click();
      EXPECT_EQ(d.Panel_Pause.tag(), c.tag);
      EXPECT_EQ(d.Panel_Pause.caption(), std::to_string(c.tag) + " ms");
      EXPECT_EQ(d.SpeedButton_PauseDOWN.enabled(), c.downEnabled);
      EXPECT_EQ(d.SpeedButton_PauseUP.enabled(), c.upEnabled);
    });
  }
  tampora10::Form_Main->language = 0;
  interaction_->clear();
  // The wait time help is checked in German through Panel_Mitte1 and Label_i1. The out time help
  // is checked in English, and it lists Maximum as an extra choice and as the default.
  expectHelpBoxes(d, d.Panel_Mitte1, d.Label_i1, "Wartezeit in der ausgefahrenen Position:",
                  "Wartezeit in der ausgefahrenen Position um Tinte raus zu drücken.\n\nAuswahl:\n- 0..100 ms\n\n"
                  "Standard ist 0 ms.\n\n");
  tampora10::Form_Main->language = 1;
  expectHelpBoxes(d, d.Panel_Mitte0, d.Label_i0, "Move time out:",
                  "Move time out.\n\nSelection:\n- 50..500 ms\n- Maximum, i.e. it is driven all the way down.\n\n"
                  "Default is Maximum.\n\n");
}

// Karvo 1 is always offered. By the table, 0xC4 allows neither Karvo 2 nor QLM, 0xCD and 0x40
// allow QLM only, and 0x8D and 0x00 allow both.
TEST_F(SettingDialogs, DeviceTypeChoicesFollowTheCapabilities) {
  auto& d = *FormGeraetTyp;
  const struct {
    uint8_t caps;
    bool karvo2, qlm;
  } cases[] = {{0xC4, false, false}, {0xCD, false, true}, {0x40, false, true}, {0x8D, true, true}, {0x00, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int{c.caps});
    controller(c.caps);
    whileShown(d, [&] {
      EXPECT_TRUE(d.SpeedButton_Karvo.enabled());
      EXPECT_EQ(d.SpeedButton_Zentil.enabled(), c.karvo2);
      EXPECT_EQ(d.SpeedButton_QLM.enabled(), c.qlm);
    });
  }
}

TEST_F(SettingDialogs, DeviceTypeShowsThePictureAndDescriptionOfTheChosenModel) {
  auto& d = *FormGeraetTyp;
  controller(0x8D);
  tampora10::Form_Main->language = 1;
  // Every model has its photo.
  for (ui::Image* image : {&d.ImageKarvo, &d.ImageZentil, &d.ImageQLM}) EXPECT_FALSE(image->picture().empty());
  // A preset before the show decides which picture, frame colour and four-line description appear.
  // Clicking Karvo 2 inside the show switches all of them, and model() then reports Karvo2.
  d.preset(DeviceModel::Karvo1);
  whileShown(d, [&] {
    EXPECT_TRUE(d.ImageKarvo.visible());
    EXPECT_FALSE(d.ImageZentil.visible());
    EXPECT_EQ(d.ShapeBild.penColor(), ui::clSkyBlue);
    EXPECT_EQ(d.ShapeText.penColor(), ui::clSkyBlue);
    EXPECT_EQ(d.MemoText.lines(), (std::vector<std::string>{"Device with safety lid.", "", "",
                                                             "After switching on, the device must be activated "
                                                             "with the safety lid."}));
    d.SpeedButton_Zentil.click();
    EXPECT_FALSE(d.ImageKarvo.visible());
    EXPECT_TRUE(d.ImageZentil.visible());
    EXPECT_EQ(d.MemoText.lines(), (std::vector<std::string>{"Device without safety lid.", "", "",
                                                             "After switching on, the device must be activated "
                                                             "with the red button."}));
    EXPECT_EQ(d.model(), DeviceModel::Karvo2);
  });
  tampora10::Form_Main->language = 0;
  d.preset(DeviceModel::Qlm);
  whileShown(d, [&] {
    EXPECT_TRUE(d.ImageQLM.visible());
    EXPECT_EQ(d.MemoText.lines(), (std::vector<std::string>{"Eigenstädiges Geräte mit Band.", "", "",
                                                             "Nach dem Einschalten muss das Gerät mit der "
                                                             "Verschlussklappe aktiviert werden."}));
  });

  // A type without a model: nothing chosen, silver frames, no picture, no text.
  d.preset(std::nullopt);
  whileShown(d, [&] {
    EXPECT_EQ(d.model(), std::nullopt);
    EXPECT_EQ(d.ShapeBild.penColor(), ui::clSilver);
    EXPECT_EQ(d.ShapeText.penColor(), ui::clSilver);
    for (ui::Image* image : {&d.ImageKarvo, &d.ImageZentil, &d.ImageQLM}) EXPECT_FALSE(image->visible());
    EXPECT_TRUE(d.MemoText.lines().empty());
  });

  // The small controller: QLM preset stays chosen although its button is disabled.
  controller(0xC4);
  // With capabilities 0xC4, the preset QLM stays chosen with its panel sky blue although its
  // button is disabled. No picture and no description show, but ShapeText keeps the chosen colour.
  d.preset(DeviceModel::Qlm);
  whileShown(d, [&] {
    EXPECT_FALSE(d.SpeedButton_QLM.enabled());
    EXPECT_EQ(d.Panel_QLM.color(), ui::clSkyBlue);
    EXPECT_EQ(d.model(), DeviceModel::Qlm);
    // With a positioning drive the choice shows neither picture nor description.
    for (ui::Image* image : {&d.ImageKarvo, &d.ImageZentil, &d.ImageQLM}) EXPECT_FALSE(image->visible());
    EXPECT_TRUE(d.MemoText.lines().empty());
    EXPECT_EQ(d.ShapeText.penColor(), ui::clSkyBlue);
  });
}

// Contrast moves onto the grid of 5: 23 shows 25, 64 shows 65, 4 shows 5, and 0 and 100 stay.
// Separator 0, 1 and 2 read Off, ' and ".". Information 1 to 5 are Counter Total, Drive, Cycle
// Time, Voltage and Version, and 9 clamps to Version. At level 7 the row is silver with both
// buttons off, and it reads Off with tag 0 whatever the preset.
TEST_F(SettingDialogs, DisplayRowsAndTheInformationLockBelowLevelEight) {
  auto& d = *FormOLED;
  tampora10::Form_Main->language = 1;
  const struct {
    uint8_t level;
    long contrast, separator, information;
    long contrastShown;
    const char* separatorCaption;
    const char* informationCaption;
    long informationTag;
    bool locked;
  } cases[] = {
      {8, 25, 1, 2, 25, "'", "Drive", 2, false},
      {8, 23, 2, 5, 25, ".", "Version", 5, false},
      {9, 100, 0, 9, 100, "Off", "Version", 5, false},
      {8, 0, 1, 1, 0, "'", "Counter Total", 1, false},
      {8, 64, 1, 3, 65, "'", "Cycle Time", 3, false},
      {8, 4, 1, 4, 5, "'", "Voltage", 4, false},
      {7, 40, 1, 3, 40, "'", "Off", 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.level) + " " + std::to_string(c.information));
    controller(0xCD, c.level);
    d.preset(c.contrast, c.separator, c.information);
    whileShown(d, [&] {
      EXPECT_EQ(d.Panel_Kontrast.tag(), c.contrastShown);
      EXPECT_EQ(d.Panel_Kontrast.caption(), std::to_string(c.contrastShown) + " %");
      EXPECT_EQ(d.Panel_Trennzeichen.caption(), c.separatorCaption);
      EXPECT_EQ(d.Panel_Info.caption(), c.informationCaption);
      EXPECT_EQ(d.Panel_Info.tag(), c.informationTag);
      EXPECT_EQ(d.Panel_Info.color(), c.locked ? ui::clSilver : ui::clSkyBlue);
      if (c.locked) {
        EXPECT_FALSE(d.SpeedButton_InfoDOWN.enabled());
        EXPECT_FALSE(d.SpeedButton_InfoUP.enabled());
      }
    });
  }
  // Contrast 100 disables plus; separator "." disables ">", "<" gives "'".
  controller(0xCD, 8);
  // At contrast 100, plus is off and one minus gives 95. Separator "." has ">" off, and "<" gives
  // "'". Information 0 reads Off with "<" off, and one ">" gives Counter Total.
  d.preset(100, 2, 0);
  whileShown(d, [&] {
    EXPECT_FALSE(d.SpeedButton_KontrastUP.enabled());
    EXPECT_FALSE(d.SpeedButton_TrennzeichenUP.enabled());
    d.SpeedButton_TrennzeichenDOWN.click();
    EXPECT_EQ(d.Panel_Trennzeichen.caption(), "'");
    d.SpeedButton_KontrastDOWN.click();
    EXPECT_EQ(d.Panel_Kontrast.caption(), "95 %");
    EXPECT_FALSE(d.SpeedButton_InfoDOWN.enabled());
    d.SpeedButton_InfoUP.click();
    EXPECT_EQ(d.Panel_Info.caption(), "Counter Total");
  });
  tampora10::Form_Main->language = 0;
  // In German, information 3 reads Zykluszeit, and "<" from "'" gives Aus.
  d.preset(25, 1, 3);
  whileShown(d, [&] {
    EXPECT_EQ(d.Panel_Info.caption(), "Zykluszeit");
    d.SpeedButton_TrennzeichenDOWN.click();
    EXPECT_EQ(d.Panel_Trennzeichen.caption(), "Aus");
  });
}

// Only the information help changes with the level: below 8 it ends with the firmware note. The
// contrast help is checked in English and the separator help in German.
TEST_F(SettingDialogs, DisplayHelpNamesTheFirmwareOnlyWhileTheInformationIsLocked) {
  auto& d = *FormOLED;
  tampora10::Form_Main->language = 1;
  const std::string information =
      "Additional information displayed.\n\nSelection:\n- Off\n- Counter Total\n- Drive\n- Cycle Time in ms\n"
      "- Voltage in mV\n- Version\n\n";
  for (uint8_t level : {8, 5}) {
    controller(0xCD, level);
    expectHelpBoxes(d, d.Panel_Mitte2, d.Label_i2, "Show additional information:",
                    information + (level < 8 ? "Note:\nSetting can only be changed with 'Ducta10cs' from firmware "
                                               "'V05.03cs'.\n\n"
                                             : ""));
  }
  expectHelpBoxes(d, d.Panel_Mitte0, d.Label_i0, "Contrast:",
                  "Contrast.\n\nSelection:\n- 0..100 %\n\nDefault is 25 %.\n\n");
  tampora10::Form_Main->language = 0;
  expectHelpBoxes(d, d.Panel_Mitte1, d.Label_i1, "Tausendertrennzeichen:",
                  "Tausendertrennzeichen.\n\nAuswahl:\n- Aus (1000)\n- ' (1'000)\n- . (1.000)\n\n"
                  "Standard ist ' (1'000).\n\n");
}

// French and Italian are disabled from the start, so clicking them leaves Deutsch chosen.
// SpeedButton_DeutschClick is called directly to preset the choice before the show.
TEST_F(SettingDialogs, LanguageAndOptionChoicesHandBackTypedValues) {
  auto& language = *FormDisplaySprache;
  EXPECT_FALSE(language.SpeedButton_Francais.enabled());
  EXPECT_FALSE(language.SpeedButton_Italiano.enabled());
  language.SpeedButton_DeutschClick(nullptr);
  EXPECT_EQ(showWith(language,
                     [&] {
                       // Neither French nor Italian can be chosen.
                       language.SpeedButton_Francais.click();
                       language.SpeedButton_Italiano.click();
                       EXPECT_EQ(language.Panel_Deutsch.color(), ui::clSkyBlue);
                       EXPECT_EQ(language.Panel_Francais.color(), ui::clSilver);
                       language.SpeedButton_OK.click();
                     }),
            ui::mrOk);
  EXPECT_EQ(language.language(), DisplayLanguage::German);
  // After English is clicked and Enter pressed, Deutsch turns silver and language() reports
  // English.
  showWith(language, [&] {
    language.SpeedButton_English.click();
    language.dispatchKeyDown(ui::VK_RETURN, ui::ssNone);
  });
  EXPECT_EQ(language.Panel_Deutsch.color(), ui::clSilver);
  EXPECT_EQ(language.language(), DisplayLanguage::English);

  // use() is empty until a choice is made, and calling the reader click directly sets Reader.
  auto& option = *FormOption;
  EXPECT_EQ(option.use(), std::nullopt);
  option.SpeedButton_RSCClick(nullptr);
  EXPECT_EQ(option.use(), OptionPortUse::Reader);
  // Esc ends the show with mrAbort, yet the display click made inside it stays: use() reports
  // Display and the panel colours follow that choice.
  EXPECT_EQ(showWith(option,
                     [&] {
                       option.SpeedButton_DSP.click();
                       option.dispatchKeyDown(ui::VK_ESCAPE, ui::ssNone);
                     }),
            ui::mrAbort);
  EXPECT_EQ(option.Panel_DSP.color(), ui::clSkyBlue);
  EXPECT_EQ(option.Panel_RSC.color(), ui::clSilver);
  EXPECT_EQ(option.use(), OptionPortUse::Display);
}

}  // namespace
