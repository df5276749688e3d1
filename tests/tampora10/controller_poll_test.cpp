// The controller-page poll per controller variant against a simulated controller.
#include <gtest/gtest.h>

#include <algorithm>

#include "poll_fixture.h"
#include "ui/caption_fit.h"
#include "ui/printer.h"

namespace {

using ControllerPoll = PollOnLine;
using tampora10::Form_Main;

// One whole controller-page cycle after the status read that the printer page's poll makes; the
// cs variant has one step more.
void runControllerCycle(bool readStatus = true) {
  if (readStatus) {
    ASSERT_EQ(device::devGetStatus(1, 16), 0);
  }
  Form_Main->Timer_Ducta.setTag(0);
  for (int step = 0; step <= 5; ++step) {
    Form_Main->Timer_DuctaTimer(nullptr);
    if (Form_Main->Timer_Ducta.tag() == 0) break;
  }
}

devsim::ControllerState withInputs(uint8_t b0, uint8_t b1, uint8_t b2) {
  devsim::ControllerState state;
  // On the wire the third state byte comes second.
  state.inputsOutputs = {b0, b2, b1};
  return state;
}

TEST_F(ControllerPoll, NameAndFirmwareFillTheirPanels) {
  devsim::ControllerConfig config = newer(0x8D);
  config.name = "Ducta10cx Band";
  config.firmwareVersion = "V05.02";
  configure(config);
  runControllerCycle();
  EXPECT_EQ(Form_Main->Panel_Device.caption(), " Ducta10cx Band");
  EXPECT_TRUE(Form_Main->SpeedButton_Device.enabled());
  EXPECT_EQ(Form_Main->Panel_Firmware.caption(), " V05.02");
  EXPECT_EQ(Form_Main->Panel_Firmware.color(), ui::clSkyBlue);
  EXPECT_TRUE(Form_Main->SpeedButton_Firmware.enabled());
  // A cycle of five steps on every controller but the cs variant.
  EXPECT_EQ(Form_Main->Timer_Ducta.tag(), 0);
  EXPECT_FALSE(Form_Main->Panel_OLED.visible());
  EXPECT_FALSE(Form_Main->Panel_FESTO.visible());

  sim_.controller().setSilent(true);
  runControllerCycle(false);
  EXPECT_EQ(Form_Main->Panel_Device.caption(), " -");
  EXPECT_FALSE(Form_Main->SpeedButton_Device.enabled());
  EXPECT_EQ(Form_Main->Panel_X0.caption(), "-");
  EXPECT_EQ(Form_Main->Panel_X0.color(), ui::clSilver);
}

TEST_F(ControllerPoll, ControllerTextsAreShownFromTheirCodePageOnOneLine) {
  devsim::ControllerConfig config = newer(0x8D);
  config.name = "Ducta10cx Z\xE4hler\r\n";
  config.firmwareVersion = "V05.02\x80";
  configure(config);
  runControllerCycle();
  EXPECT_EQ(Form_Main->Panel_Device.caption(), " Ducta10cx Zähler\u240D\u240A");
  EXPECT_EQ(Form_Main->Panel_Firmware.caption(), " V05.02€");
}

TEST_F(ControllerPoll, InputSignalsFollowTheirBits) {
  const struct {
    uint8_t caps, b0, b1, b2;
    const char* x0;
    ui::TColor x0Colour;
    const char* x4;
    const char* x5;
    ui::TColor x5Colour;
    const char* x6;
    const char* x7;
    const char* x8;
  } cases[] = {
      // Bit 7 drives X0, X6 and X7 alike.
      {0x9D, 0x80, 0x10, 0x00, "1", ui::clLime, "1", "|", ui::clLime, "24", "|", "0"},
      {0x9D, 0x0C, 0x00, 0x00, "0", ui::clWhite, "0", "\u00A6", ui::clWhite, "0", "\u00A6", "1"},
      // X4 and X5 are active when their bits are clear.
      {0x1D, 0x00, 0x00, 0x00, "0", ui::clWhite, "1", "|", ui::clLime, nullptr, nullptr, "1"},
  };
  for (const auto& c : cases) {
    configure(newer(c.caps), withInputs(c.b0, c.b1, c.b2));
    runControllerCycle();
    EXPECT_EQ(Form_Main->Panel_X0.caption(), c.x0);
    EXPECT_EQ(Form_Main->Panel_X0.color(), c.x0Colour);
    EXPECT_EQ(Form_Main->Panel_X4.caption(), c.x4);
    EXPECT_EQ(Form_Main->Panel_X5.caption(), c.x5);
    EXPECT_EQ(Form_Main->Panel_X5.color(), c.x5Colour);
    EXPECT_EQ(Form_Main->Panel_X6.visible(), c.x6 != nullptr);
    if (c.x6) {
      EXPECT_EQ(Form_Main->Panel_X6.caption(), c.x6);
      EXPECT_EQ(Form_Main->Panel_X7.caption(), c.x7);
    }
    EXPECT_EQ(Form_Main->Panel_X8.caption(), c.x8);
  }
}

TEST_F(ControllerPoll, TheSmallControllerHidesWhatItLacks) {
  configure(newer(0xC4), withInputs(0x80, 0x00, 0x00));
  runControllerCycle();
  for (ui::Control* hidden : std::initializer_list<ui::Control*>{
           &Form_Main->Panel_X3, &Form_Main->Panel_P20, &Form_Main->Panel_P27, &Form_Main->Panel_BandMotor,
           &Form_Main->Panel_BandMotorX51, &Form_Main->Panel_BandMotorX52, &Form_Main->Panel_X6, &Form_Main->Panel_X7,
           &Form_Main->Panel_X11, &Form_Main->Label_X9, &Form_Main->Label_X10})
    EXPECT_FALSE(hidden->visible());
  EXPECT_TRUE(Form_Main->Panel_X0.visible());
  EXPECT_TRUE(Form_Main->Panel_X8.visible());
}

TEST_F(ControllerPoll, StampMotorByDriveAndLevel) {
  const struct {
    uint8_t level, caps, b1;
    const char* text;
    const char* x61;
    const char* x62;
  } cases[] = {
      {4, 0xCD, 0x00, "-> Freewheel", "24", "24"},   {4, 0xCD, 0x40, "-> Move OUT", "0", "24"},
      {4, 0xCD, 0x80, "-> Move IN", "24", "0"},      {4, 0xCD, 0xC0, "-> Hold position", "0", "0"},
      {4, 0x8D, 0x00, "-> Forward", "24", "0"},      {4, 0x8D, 0x40, "-> Stop", "0", "0"},
      {4, 0x8D, 0x80, "-> Backward", "0", "24"},     {4, 0x8D, 0xC0, "-> Off", "-", "-"},
      {3, 0x1D, 0x40, "", "?", "?"},
  };
  Form_Main->language = 1;
  for (const auto& c : cases) {
    devsim::ControllerConfig config = c.level >= 4 ? newer(c.caps) : devsim::controllerOfLevel(c.level);
    configure(config, withInputs(0, c.b1, 0));
    runControllerCycle();
    EXPECT_EQ(Form_Main->Panel_StempelMotor.caption().rfind(c.text, 0), 0u) << c.text;
    EXPECT_EQ(Form_Main->Panel_StempelMotorX61.caption(), c.x61) << c.text;
    EXPECT_EQ(Form_Main->Panel_StempelMotorX62.caption(), c.x62) << c.text;
    EXPECT_EQ(Form_Main->Panel_StempelMotorX61.color(), std::string(c.x61) == "24" ? ui::clLime : ui::clWhite);
  }
}

TEST_F(ControllerPoll, BeltMotorOrSignalLightByDeviceType) {
  const struct {
    uint8_t type, caps, b2;
    const char* text;
  } cases[] = {{1, 0x8D, 0x00, "-> Belt Forward"},   {1, 0x8D, 0x80, "-> Belt Backward"},
               {2, 0x8D, 0x00, "-> Signal Green"},   {2, 0x8D, 0x80, "-> Signal Red"},
               {0, 0x8D, 0xC0, "-> Signal Off"}};
  Form_Main->language = 1;
  for (const auto& c : cases) {
    configure(newer(c.caps), withInputs(0, 0, c.b2));
    Form_Main->SettingCache.deviceType = c.type;
    runControllerCycle();
    EXPECT_EQ(Form_Main->Panel_BandMotor.caption(), c.text);
    EXPECT_TRUE(Form_Main->Panel_BandMotor.visible());
  }
}

// The motor panels' state texts are fixed texts of the poll: each shows whole, the longest
// direction with the gear after it too, in both languages.
TEST_F(ControllerPoll, MotorStateTextsFitTheirPanels) {
  const struct {
    uint8_t caps, type, b1, b2;
    uint16_t cycle;
  } cases[] = {
      // Stamp motor without the positioning drive, with each gear; belt motor beside it.
      {0x8D, 1, 0x00, 0x00, 309}, {0x8D, 1, 0x40, 0x40, 309}, {0x8D, 1, 0x80, 0x80, 310},
      {0x8D, 1, 0xC0, 0xC0, 310},
      // Positioning drive (no gear); signal light beside it.
      {0xCD, 2, 0x00, 0x00, 400}, {0xCD, 2, 0x40, 0x40, 400}, {0xCD, 2, 0x80, 0x80, 400},
      {0xCD, 2, 0xC0, 0xC0, 400},
  };
  for (uint8_t language : {0, 1}) {
    Form_Main->language = language;
    for (const auto& c : cases) {
      devsim::ControllerState state = withInputs(0, c.b1, c.b2);
      state.cycleTimes = {c.cycle, 0, 0};
      configure(newer(c.caps), state);
      Form_Main->SettingCache.deviceType = c.type;
      runControllerCycle();
      for (const ui::Panel* motor : {&Form_Main->Panel_StempelMotor, &Form_Main->Panel_BandMotor}) {
        ASSERT_FALSE(motor->caption().empty());
        const ui::CaptionFit fit = ui::captionFit(*motor);
        EXPECT_TRUE(fit.fits()) << "\"" << motor->caption() << "\" needs " << fit.textWidth << "x" << fit.textHeight
                                << ", has " << fit.roomWidth << "x" << fit.roomHeight;
      }
    }
  }
}

// The fitted size is kept per text: a text that comes back, after others and in the other
// language, is drawn as large as it fits, as the first time.
TEST_F(ControllerPoll, MotorTextsThatComeBackAreDrawnAsLargeAsTheyFit) {
  const struct {
    uint8_t language, b1, b2;
    uint16_t cycle;
  } reads[] = {
      {0, 0x80, 0x80, 310}, {0, 0x40, 0x40, 0}, {0, 0x80, 0x80, 310}, {1, 0x80, 0x80, 310}, {0, 0x80, 0x40, 310},
      {0, 0x00, 0x80, 0},   {0, 0x80, 0x80, 310}, {1, 0x40, 0x40, 0},   {0, 0x40, 0x80, 310}, {0, 0x80, 0x80, 310},
  };
  bool shrunk = false;
  for (const auto& read : reads) {
    devsim::ControllerState state = withInputs(0, read.b1, read.b2);
    state.cycleTimes = {read.cycle, 0, 0};
    configure(newer(0x8D), state);
    Form_Main->SettingCache.deviceType = 1;
    Form_Main->language = read.language;
    runControllerCycle();
    for (const ui::Panel* motor : {&Form_Main->Panel_StempelMotor, &Form_Main->Panel_BandMotor}) {
      const std::string shown = "\"" + motor->caption() + "\" in " + std::to_string(motor->font().size) + " pt";
      ASSERT_FALSE(motor->caption().empty());
      EXPECT_TRUE(ui::captionFit(*motor).fits()) << shown << " is cut";
      if (motor->font().size == ui::Font{}.size) continue;
      shrunk = true;
      ui::Font larger = motor->font();
      ++larger.size;
      EXPECT_FALSE(ui::captionFit(*motor, larger).fits()) << shown << " would fit a point larger";
    }
  }
  EXPECT_TRUE(shrunk) << "no text needed a smaller font";
}

TEST_F(ControllerPoll, GearAndCycleTimesOfTheStampMotor) {
  const struct {
    uint8_t caps;
    uint16_t last, shortest, longest;
    const char* gear;
    const char* hint;
  } cases[] = {
      {0x8D, 310, 0, 500, " (Gear 1:25)", "Current Cycle Time = 310 ms"},
      {0x8D, 309, 250, 400, " (Gear 1:16)", "Current Cycle Time = 309 ms\n\n- Minimum at 250 ms\n- Maximum at 400 ms"},
      {0x8D, 0, 0, 0, "", "Current Cycle Time = 0 ms"},
      {0xCD, 400, 0, 0, "", "Current Cycle Time = 400 ms"},
  };
  Form_Main->language = 1;
  for (const auto& c : cases) {
    devsim::ControllerState state;
    state.cycleTimes = {c.last, c.shortest, c.longest};
    configure(newer(c.caps), state);
    runControllerCycle();
    EXPECT_EQ(Form_Main->Panel_StampTime.caption(), c.gear);
    EXPECT_EQ(Form_Main->Panel_StempelMotor.hint(), c.hint);
  }
}

TEST_F(ControllerPoll, CsVariantAddsDisplayAndDriveAndMovesTheView) {
  devsim::ControllerConfig config = newer(0xCD);
  config.name = "Ducta10cs Stempel";
  devsim::ControllerState state;
  state.display = {128, 1, 0, 2};
  state.driveTime = 150;
  state.drivePause = 40;
  configure(config, state);
  runControllerCycle();
  EXPECT_TRUE(Form_Main->Panel_OLED.visible());
  EXPECT_EQ(Form_Main->Panel_OLED.color(), ui::clSkyBlue);
  EXPECT_TRUE(Form_Main->SpeedButton_OLED.enabled());
  EXPECT_TRUE(Form_Main->Panel_FESTO.visible());
  EXPECT_TRUE(Form_Main->SpeedButton_FESTO.enabled());
  EXPECT_EQ(Form_Main->SettingCache.driveTime, 150);
  EXPECT_EQ(Form_Main->SettingCache.displayContrast, 128);
  EXPECT_FALSE(Form_Main->Panel_X4.visible());
  // The view's places sit 20 pixels in from the group's frame (room for the labels on the left).
  EXPECT_EQ(Form_Main->Panel_X0.left(), 145);
  EXPECT_EQ(Form_Main->Panel_X0.top(), 136);
  EXPECT_EQ(Form_Main->Label_X0.left() + Form_Main->Label_X0.width(), 143);

  // A locked display leaves its panel enabled but its button not.
  state.display = {128, 1, 1, 2};
  sim_.controller().setState(state);
  runControllerCycle();
  EXPECT_EQ(Form_Main->Panel_OLED.color(), ui::clSilver);
  EXPECT_TRUE(Form_Main->Panel_OLED.enabled());
  EXPECT_FALSE(Form_Main->SpeedButton_OLED.enabled());

  // Another controller after it: the view goes back to its places, the cs panels away.
  configure(newer(0x8D));
  runControllerCycle();
  EXPECT_EQ(Form_Main->Panel_X0.left(), 77);
  EXPECT_EQ(Form_Main->Panel_X0.top(), 36);
  EXPECT_TRUE(Form_Main->Panel_X4.visible());
  // The labels before the left column fit inside the group, the longest ("Unterdrückung") too.
  ASSERT_TRUE(Form_Main->Label_X11.visible());
  EXPECT_EQ(Form_Main->Label_X11.caption(), "Unterdrückung");
  for (ui::Label* label : {&Form_Main->Label_X0, &Form_Main->Label_X1, &Form_Main->Label_X2, &Form_Main->Label_X4,
                           &Form_Main->Label_X6, &Form_Main->Label_X7, &Form_Main->Label_X11})
    EXPECT_GE(label->left(), 0) << label->caption();
  EXPECT_FALSE(Form_Main->Panel_OLED.visible());
  EXPECT_FALSE(Form_Main->Panel_FESTO.visible());
}

// On the cs board the belt-motor panels keep their places at the board's right edge: they lie
// over the board's X51 and X52 terminals, whose grey blocks show just left of them, and over
// nothing else of the board.
TEST_F(ControllerPoll, CsBeltMotorPanelsLieOnTheirTerminals) {
  devsim::ControllerConfig config = newer(0xCD);
  config.name = "Ducta10cs Stempel";
  configure(config);
  Form_Main->SettingCache.deviceType = 1;
  runControllerCycle();
  const ui::Image& board = Form_Main->Image_Ducta10cs;
  ASSERT_TRUE(board.visible());
  const ui::Picture& picture = board.picture();
  ASSERT_EQ(picture.width(), board.width());
  ASSERT_EQ(picture.height(), board.height());
  const auto grey = [](ui::TColor colour) {
    const int r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
    return std::max({r, g, b}) - std::min({r, g, b}) < 0x30;
  };
  for (const ui::Panel* panel : {&Form_Main->Panel_BandMotorX51, &Form_Main->Panel_BandMotorX52}) {
    ASSERT_TRUE(panel->visible());
    // The panel reaches over the board's right edge ...
    ASSERT_LT(panel->left(), board.left() + board.width());
    ASSERT_GT(panel->left() + panel->width(), board.left() + board.width());
    // ... where a terminal block stands across its middle height.
    const int x = panel->left() - board.left() - 2;
    for (int dy : {-3, 0, 3}) {
      const int y = panel->top() + panel->height() / 2 + dy - board.top();
      EXPECT_TRUE(grey(picture.pixel(x, y))) << std::hex << picture.pixel(x, y) << " at " << std::dec << x << "," << y;
    }
  }
}

TEST_F(ControllerPoll, TheBoardPictureFollowsTheController) {
  const struct {
    const char* name;
    uint8_t caps;
    ui::Image* shown;
  } cases[] = {{"Ducta10 V1.00", 0x1D, &Form_Main->Image_Ducta10},
               {"Ducta10cx Band", 0xCD, &Form_Main->Image_Ducta10V2},
               {"Ducta10c Band", 0xCD, &Form_Main->Image_Ducta10V2},
               {"Ducta10cs Stempel", 0xCD, &Form_Main->Image_Ducta10cs}};
  Form_Main->SpeedButton_SteuerungClick(nullptr);
  for (const auto& c : cases) {
    devsim::ControllerConfig config = newer(c.caps);
    config.name = c.name;
    configure(config);
    runControllerCycle();
    for (ui::Image* image : {&Form_Main->Image_Ducta10, &Form_Main->Image_Ducta10V2, &Form_Main->Image_Ducta10cs})
      EXPECT_EQ(image->visible(), image == c.shown) << c.name;
    EXPECT_FALSE(c.shown->picture().empty());
    // The white around each board is left out: the group's face shows there, as beside it.
    const ui::Picture window = ui::formImage(*Form_Main);
    const auto [left, top] = placeInWindow(*c.shown);
    EXPECT_EQ(c.shown->picture().pixel(0, 0) & 0xF0F0F0, 0xF0F0F0u) << c.name << ": the board's corner is white";
    EXPECT_EQ(window.pixel(left + 1, top + 1), window.pixel(left - 2, top + 1)) << c.name;
  }
  // An older controller with the suppression input shows its converter beside X4.
  configure(newer(0x3D));
  runControllerCycle();
  EXPECT_TRUE(Form_Main->Image_24TO5.visible());
  EXPECT_EQ(Form_Main->Label_X4.caption(), "Unterdrück.");
}

}  // namespace
