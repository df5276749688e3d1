// The controller-page poll: name, firmware, cycle times, the input/output view on the board
// picture, and the display and drive of the cs variant.
#include <cstdio>
#include <initializer_list>

#include "device/controller_text.h"
#include "device/device_info.h"
#include "device/line_discipline.h"
#include "device/result.h"
#include "device/setting_commands.h"
#include "tampora10/form_main.h"
#include "ui/caption_fit.h"

namespace tampora10 {
namespace {

using device::DeviceInfo;
using device::kResultOk;

// The drive step; after it the round starts again at the name.
constexpr int kLastControllerStep = 5;
// The captions of an active and an inactive signal on the stop and dry-start inputs.
constexpr const char* kBar = "|";
constexpr const char* kBrokenBar = "\u00A6";

// Bits count from 0 as the least significant: bit(0x80, 7) is true.
bool bit(uint8_t byte, int number) { return (byte >> number) & 1; }

void showSignal(ui::Panel& panel, bool active, const char* on = "1", const char* off = "0") {
  panel.setCaption(active ? on : off);
  panel.setColor(active ? ui::clLime : ui::clWhite);
}

// The caller picks the caption and lime alone picks the colour, so a contact can show a dash or a
// question mark in white.
void showContact(ui::Panel& panel, const char* text, bool lime) {
  panel.setCaption(text);
  panel.setColor(lime ? ui::clLime : ui::clWhite);
}

void setShown(std::initializer_list<ui::Control*> controls, bool shown) {
  for (ui::Control* control : controls) control->setVisible(shown);
}

}  // namespace

// One read per tick, by the step kept in the timer's tag: name, firmware, cycle time,
// inputs/outputs, display, drive, then back to the name. A closed poll gate returns before the tag
// is read, so the round resumes at the same step.
void TForm_Main::Timer_DuctaTimer(ui::Component*) {
  if (!pollGateOpen()) return;
  // A tick that finds the line still busy counts as a failed read; the next one tries again.
  const device::SkipBusyLine skipBusyLine;
  const long step = Timer_Ducta.tag();
  switch (step) {
    case 0: controllerNameStep(); break;
    case 1: controllerFirmwareStep(); break;
    case 2: controllerCycleTimeStep(); break;
    case 3: controllerInputsOutputsStep(); break;
    case 4:
      // Without the cs variant there is no display or drive to read, so the round restarts at the
      // name and the drive step is skipped.
      if (!controllerDisplayStep()) {
        Timer_Ducta.setTag(0);
        return;
      }
      break;
    case kLastControllerStep:
      controllerDriveStep();
      Timer_Ducta.setTag(0);
      return;
    // An unknown tag restarts the round at the name.
    default:
      Timer_Ducta.setTag(0);
      return;
  }
  // Steps 0 to 4 advance even when their read failed.
  Timer_Ducta.setTag(step + 1);
}

void TForm_Main::controllerNameStep() {
  std::string name;
  // On failure the device panel shows a sky-blue dash and its button is disabled; the board
  // pictures keep whatever was shown before.
  if (device::devGetName(1, 16, name) != kResultOk) {
    Panel_Device.setCaption(" -");
    Panel_Device.setColor(ui::clSkyBlue);
    SpeedButton_Device.setEnabled(false);
    return;
  }
  // The read text is also copied into the cache's text buffer, cut to the buffer's size and always
  // terminated.
  std::snprintf(SettingCache.textBuffer.data(), SettingCache.textBuffer.size(), "%s", name.c_str());
  showRead(Panel_Device, SpeedButton_Device, " " + device::controllerTextForDisplay(name));
  // The board of the controller that answered.
  ui::Image* board = &Image_Ducta10;
  // The older family shows the first board; the newer family shows the cs board or the second one.
  // Only the chosen picture stays visible.
  if (DeviceInfo.capabilities & device::kCapNewerFamily) board = device::isDucta10cs() ? &Image_Ducta10cs : &Image_Ducta10V2;
  for (ui::Image* image : {&Image_Ducta10, &Image_Ducta10V2, &Image_Ducta10cs}) image->setVisible(image == board);
}

void TForm_Main::controllerFirmwareStep() {
  std::string version;
  if (device::devGetFirmwareVersion(1, 16, version) != kResultOk) return showFailed(Panel_Firmware, SpeedButton_Firmware);
  std::snprintf(SettingCache.textBuffer.data(), SettingCache.textBuffer.size(), "%s", version.c_str());
  showRead(Panel_Firmware, SpeedButton_Firmware, " " + device::controllerTextForDisplay(version));
}

void TForm_Main::controllerCycleTimeStep() {
  const uint8_t caps = DeviceInfo.capabilities;
  // Without the cycle-time capability no read is made; then, as after a failed read, the gear
  // caption and both hints are emptied.
  if (!(caps & device::kCapCycleTime) ||
      device::devGetCycleTime(1, 16, SettingCache.cycleTimeLast, SettingCache.cycleTimeMin, SettingCache.cycleTimeMax) !=
          kResultOk) {
    Panel_StampTime.setCaption("");
    Panel_StampTime.setHint("");
    Panel_StempelMotor.setHint("");
    return;
  }
  const unsigned last = SettingCache.cycleTimeLast;
  std::string gear;
  // Only controllers without the drive capability get a gear note, chosen by the last cycle time:
  // 300 ms gives 1:16, 310 ms or more gives 1:25, and 0 ms gives none.
  if (!(caps & device::kCapDrive) && last >= 1)
    gear = last < 310 ? textByLanguage(" (Getriebe 1:16)", " (Gear 1:16)") : textByLanguage(" (Getriebe 1:25)", " (Gear 1:25)");
  // The gear note stays in this caption, from which showStampMotor appends it to the motor
  // direction.
  Panel_StampTime.setCaption(gear);
  std::string hint = textByLanguage("Aktuelle Zykluszeit = ", "Current Cycle Time = ") + std::to_string(last) + " ms";
  // Minimum and maximum are added only when both are nonzero.
  if (SettingCache.cycleTimeMin != 0 && SettingCache.cycleTimeMax != 0) {
    hint += "\n\n" + textByLanguage("- Minimum bei ", "- Minimum at ") + std::to_string(SettingCache.cycleTimeMin) +
            " ms\n" + textByLanguage("- Maximum bei ", "- Maximum at ") + std::to_string(SettingCache.cycleTimeMax) +
            " ms";
  }
  Panel_StampTime.setHint(hint);
  Panel_StempelMotor.setHint(hint);
}

void TForm_Main::controllerInputsOutputsStep() {
  auto& io = SettingCache.ioState;
  if (device::devGetInputsOutputs(1, 16, &io[0], &io[1], &io[2]) != kResultOk) {
    // On failure every input/output panel shows a silver dash and both motor texts are cleared.
    // showInputsOutputs is not called, so labels, pictures and visibility stay as the last good
    // read left them.
    for (ui::Panel* panel : {&Panel_X0,  &Panel_X1,  &Panel_X2,  &Panel_X3,  &Panel_X4,  &Panel_X5,
                             &Panel_X6,  &Panel_X7,  &Panel_X8,  &Panel_X11, &Panel_P20, &Panel_P21,
                             &Panel_P22, &Panel_P23, &Panel_P24, &Panel_P25, &Panel_P26, &Panel_P27,
                             &Panel_StempelMotorX61, &Panel_StempelMotorX62, &Panel_BandMotorX51, &Panel_BandMotorX52}) {
      panel->setColor(ui::clSilver);
      panel->setCaption("-");
    }
    Panel_StempelMotor.setCaption("");
    Panel_BandMotor.setCaption("");
    return;
  }
  showInputsOutputs(io);
}

void TForm_Main::showInputsOutputs(const std::array<uint8_t, 3>& io) {
  const uint8_t caps = DeviceInfo.capabilities;
  // Small means the capabilities equal the small-controller set exactly, not merely that they
  // contain a flag.
  const bool small = caps == device::kCapabilitiesSmallController;
  const bool newer = caps & device::kCapNewerFamily;
  const bool drive = caps & device::kCapDrive;
  const bool cs = device::isDucta10cs();
  // As used below: b0 holds the inputs; b1 holds P20 to P23 in bits 0 to 3, X8 in bit 4 and the
  // stamp motor in bits 6 and 7; b2 holds P24 to P27 in bits 0 to 3 and the belt motor in bits 6
  // and 7.
  const uint8_t b0 = io[0], b1 = io[1], b2 = io[2];

  showSignal(Panel_X0, bit(b0, 7));
  Label_X1.setCaption(drive ? "Index IN" : "Index");
  showSignal(Panel_X1, bit(b0, 6));
  Label_X2.setCaption(drive ? "Index OUT" : textByLanguage("Abdeckung", "Cover"));
  showSignal(Panel_X2, bit(b0, 5));
  // Moves X0, X1, X2, X8 and the motor panels for the board shown and realigns their labels before
  // the rest are captioned.
  placeInputView(cs);

  setShown({&Label_X3, &Panel_X3}, !small);
  if (!small) {
    Label_X3.setCaption(drive ? "" : textByLanguage("Verschluss", "Lid"));
    showSignal(Panel_X3, bit(b0, 4));
  }

  if (cs) {
    Image_24TO5.setVisible(false);
    Label_X4.setCaption("");
    setShown({&Label_X4, &Panel_X4}, false);
  } else {
    setShown({&Label_X4, &Panel_X4}, true);
    // The suppression input of an older controller comes in through the 24 V to 5 V converter.
    const bool converter = (caps & device::kCapSuppression) && !newer;
    Image_24TO5.setVisible(converter);
    Label_X4.setCaption(converter ? textByLanguage("Unterdrück.", "Suppression") : "LED <-");
    // X4 counts as active when its bit is clear; X5, X8 and P24 to P27 are inverted the same way.
    showSignal(Panel_X4, !bit(b0, 3));
  }

  const bool stop = caps & device::kCapStopInput;
  setShown({&Label_X5, &Panel_X5}, stop);
  if (stop) {
    Label_X5.setCaption(textByLanguage("Stopp <-", "Stop <-"));
    // Active shows a solid bar, inactive a broken one.
    showSignal(Panel_X5, !bit(b0, 2), kBar, kBrokenBar);
  }

  const bool extra = newer && !small;
  setShown({&Label_X6, &Panel_X6, &Label_X7, &Panel_X7, &Label_X11, &Panel_X11}, extra);
  if (extra) {
    Label_X6.setCaption("Hot Start");
    // Hot start and dry start both read bit 7 of b0, the same bit as X0.
    showSignal(Panel_X6, bit(b0, 7), "24", "0");
    Label_X7.setCaption("Dry Start");
    showSignal(Panel_X7, bit(b0, 7), kBar, kBrokenBar);
    Label_X11.setCaption(textByLanguage("Unterdrückung", "Suppression"));
    showSignal(Panel_X11, bit(b0, 0));
  }

  showSignal(Panel_X8, !bit(b1, 4));

  setShown({&Label_X9, &Panel_P20, &Panel_P21, &Panel_P22, &Panel_P23, &Label_X10, &Panel_P24, &Panel_P25, &Panel_P26,
            &Panel_P27},
           !small);
  if (!small) {
    Label_X9.setCaption(caps & device::kCapReader ? "Rodscan10" : "-> Display");
    ui::Panel* const lower[] = {&Panel_P20, &Panel_P21, &Panel_P22, &Panel_P23};
    ui::Panel* const upper[] = {&Panel_P24, &Panel_P25, &Panel_P26, &Panel_P27};
    for (int i = 0; i < 4; ++i) {
      showSignal(*lower[i], bit(b1, i));
      // P20 to P23 are active on a set bit of b1, P24 to P27 on a clear bit of b2.
      showSignal(*upper[i], !bit(b2, i));
    }
  }

  showStampMotor(b1);
  showBeltMotor(b2);
  // Realigned after the captions set above may have changed the labels' widths.
  alignInputLabels();
}

void TForm_Main::showStampMotor(uint8_t b1) {
  const uint8_t caps = DeviceInfo.capabilities;
  // The top two bits give 0 to 3, so each table below has four entries; b1 = 0x80 gives 2.
  const int value = b1 >> 6;
  std::string direction;
  if (caps & device::kCapDrive) {
    static const char* const german[] = {"-> Freilauf", "-> Ausfahren OUT", "-> Einfahren IN", "-> Position halten"};
    static const char* const english[] = {"-> Freewheel", "-> Move OUT", "-> Move IN", "-> Hold position"};
    direction = textByLanguage(german[value], english[value]);
    // With the drive, X61 carries 24 for values 0 and 2 and X62 for values 0 and 1: freewheel
    // powers both contacts, hold powers neither.
    showContact(Panel_StempelMotorX61, value == 0 || value == 2 ? "24" : "0", value == 0 || value == 2);
    showContact(Panel_StempelMotorX62, value == 0 || value == 1 ? "24" : "0", value == 0 || value == 1);
  } else if (DeviceInfo.protocolLevel >= 4) {
    static const char* const german[] = {"-> Vorwärts", "-> Stopp", "-> Rückwärts", "-> Aus"};
    static const char* const english[] = {"-> Forward", "-> Stop", "-> Backward", "-> Off"};
    direction = textByLanguage(german[value], english[value]);
    // Value 3 shows dashes on both contacts; otherwise forward powers X61, backward powers X62 and
    // stop powers neither.
    if (value == 3) {
      showContact(Panel_StempelMotorX61, "-", false);
      showContact(Panel_StempelMotorX62, "-", false);
    } else {
      showContact(Panel_StempelMotorX61, value == 0 ? "24" : "0", value == 0);
      showContact(Panel_StempelMotorX62, value == 2 ? "24" : "0", value == 2);
    }
  } else {
    // The older controllers report no motor state.
    Panel_StempelMotor.setCaption("");
    showContact(Panel_StempelMotorX61, "?", false);
    showContact(Panel_StempelMotorX62, "?", false);
    return;
  }
  // The gear note from the cycle-time step follows the direction, as in "-> Forward (Gear 1:16)".
  showMotorText(Panel_StempelMotor, direction + Panel_StampTime.caption());
}

void TForm_Main::showBeltMotor(uint8_t b2) {
  const uint8_t caps = DeviceInfo.capabilities;
  // The small controller has no belt output, so its belt panels are hidden.
  if (caps == device::kCapabilitiesSmallController) {
    setShown({&Panel_BandMotor, &Panel_BandMotorX51, &Panel_BandMotorX52}, false);
    return;
  }
  const int value = b2 >> 6;
  const uint8_t type = SettingCache.deviceType;
  // Device types 1 and 3 to 254 drive a belt; types 0, 2 and 255 do not.
  const bool belt = type == 1 || (type >= 3 && type <= 254);
  auto show = [&](const char* german, const char* english) {
    showMotorText(Panel_BandMotor, textByLanguage(german, english));
    if (value == 3) {
      showContact(Panel_BandMotorX51, "-", false);
      showContact(Panel_BandMotorX52, "-", false);
    } else {
      showContact(Panel_BandMotorX51, value == 0 ? "24" : "0", value == 0);
      showContact(Panel_BandMotorX52, value == 2 ? "24" : "0", value == 2);
    }
  };
  // Below protocol level 4 the text is emptied and both contacts show a question mark, yet the
  // panels are still shown.
  if (DeviceInfo.protocolLevel < 4) {
    Panel_BandMotor.setCaption("");
    showContact(Panel_BandMotorX51, "?", false);
    showContact(Panel_BandMotorX52, "?", false);
  } else if (belt) {
    static const char* const german[] = {"-> Band Vorwärts", "-> Band Stopp", "-> Band Rückwärts", "-> Band Aus"};
    static const char* const english[] = {"-> Belt Forward", "-> Belt Stop", "-> Belt Backward", "-> Belt Off"};
    show(german[value], english[value]);
  } else if (caps & device::kCapSignalLight) {
    static const char* const german[] = {"-> Signal Grün", "-> Signal Aus", "-> Signal Rot", "-> Signal Aus"};
    static const char* const english[] = {"-> Signal Green", "-> Signal Off", "-> Signal Red", "-> Signal Off"};
    show(german[value], english[value]);
  }
  // Every case past the small controller ends with the belt panels shown.
  setShown({&Panel_BandMotor, &Panel_BandMotorX51, &Panel_BandMotorX52}, true);
}

void TForm_Main::showMotorText(ui::Panel& panel, const std::string& text) {
  constexpr int kSmallestSize = 6;
  panel.setCaption(text);
  // Measured once per text: the texts are few, and they come again on every read.
  const auto [fitted, added] = motorTextSizes_.try_emplace({&panel, text}, ui::Font{}.size);
  if (added) {
    ui::Font font = panel.font();
    // Shrinks one point at a time from the default size until the caption fits, never below 6; a
    // text that never fits gets 6.
    for (font.size = ui::Font{}.size; font.size > kSmallestSize && !ui::captionFit(panel, font).fits(); --font.size) {
    }
    fitted->second = font.size;
  }
  // The font is set only when it differs, so a repeated text changes nothing on screen.
  if (fitted->second != panel.font().size) panel.setFontSize(fitted->second);
}

bool TForm_Main::controllerDisplayStep() {
  if (!device::isDucta10cs()) {
    Panel_OLED.setVisible(false);
    Panel_FESTO.setVisible(false);
    return false;
  }
  const bool read = device::devGetDisplay(1, 16, SettingCache.displayContrast, SettingCache.displaySeparator,
                                          SettingCache.displayLock, SettingCache.displayInformation) == kResultOk;
  Panel_OLED.setVisible(true);
  // After a failed read the panel stays visible but disabled.
  Panel_OLED.setEnabled(read);
  // A nonzero lock value greys the panel and disables its button even after a good read.
  const bool usable = read && SettingCache.displayLock == 0;
  Panel_OLED.setColor(usable ? ui::clSkyBlue : ui::clSilver);
  SpeedButton_OLED.setEnabled(usable);
  return true;
}

void TForm_Main::controllerDriveStep() {
  if (!device::isDucta10cs()) {
    Panel_FESTO.setVisible(false);
    return;
  }
  const bool read = device::devGetDrive(1, 16, SettingCache.driveTime, SettingCache.drivePause) == kResultOk;
  Panel_FESTO.setVisible(true);
  // Silver with its button disabled when the read fails, sky blue and enabled when it succeeds.
  Panel_FESTO.setColor(read ? ui::clSkyBlue : ui::clSilver);
  SpeedButton_FESTO.setEnabled(read);
}

void TForm_Main::placeInputView(bool cs) {
  struct Place {
    int top, left;
  };
  // Top and left of each panel for the cs board and for the others, measured from kViewLeft.
  const Place x0 = cs ? Place{136, 125} : Place{36, 57};
  const Place x1 = cs ? Place{24, 163} : Place{60, 57};
  const Place x2 = cs ? Place{48, 163} : Place{84, 57};
  const Place x8 = cs ? Place{169, 125} : Place{149, 229};
  Panel_X0.setBounds(kViewLeft + x0.left, x0.top, 21, 21);
  Panel_X1.setBounds(kViewLeft + x1.left, x1.top, 21, 21);
  Panel_X2.setBounds(kViewLeft + x2.left, x2.top, 21, 21);
  Panel_X8.setBounds(kViewLeft + x8.left, x8.top, 21, 21);
  // On the cs board X8's label is right-aligned and placed by alignInputLabels; otherwise it is
  // left-aligned at a fixed spot to the right of its panel.
  if (cs) {
    Label_X8.setAlignment(ui::TextAlign::Right);
  } else {
    Label_X8.setAlignment(ui::TextAlign::Left);
    Label_X8.setBounds(kViewLeft + 251, 155, Label_X8.width(), Label_X8.height());
  }
  Panel_StempelMotorX61.setBounds(kViewLeft + (cs ? 206 : 229), cs ? 24 : 28, 21, 21);
  Panel_StempelMotorX62.setBounds(kViewLeft + (cs ? 206 : 229), cs ? 48 : 52, 21, 21);
  Panel_StempelMotor.setBounds(kViewLeft + (cs ? 228 : 251), cs ? 36 : 40, 118, 21);
  Panel_StampTime.setBounds(kViewLeft + (cs ? 280 : 303), cs ? 36 : 40, Panel_StampTime.width(),
                            Panel_StampTime.height());
  alignInputLabels();
}

void TForm_Main::alignInputLabels() {
  // A right-aligned label ends two pixels before its panel, whatever its text's width.
  const std::pair<ui::Label*, ui::Panel*> pairs[] = {
      {&Label_X0, &Panel_X0}, {&Label_X1, &Panel_X1}, {&Label_X2, &Panel_X2}, {&Label_X3, &Panel_X3},
      {&Label_X4, &Panel_X4}, {&Label_X5, &Panel_X5}, {&Label_X6, &Panel_X6}, {&Label_X7, &Panel_X7},
      {&Label_X11, &Panel_X11}, {&Label_X8, &Panel_X8}};
  for (const auto& [label, panel] : pairs) {
    // Left-aligned labels are placed elsewhere and are skipped here.
    if (label->alignment() != ui::TextAlign::Right) continue;
    // Example: a panel at left 200 and top 36 and a label 40 wide put the label at left 158 and
    // top 42.
    label->setBounds(panel->left() - 2 - label->width(), panel->top() + 6, label->width(), label->height());
  }
}

}  // namespace tampora10
