// The controller-page poll: name and firmware version every 15 s, and in between, one after the
// other as fast as the exchanges allow, the inputs and outputs and the stamp position with the
// supply voltage. Also the device box behind the name.
#include <cstdio>
#include <initializer_list>

#include "device/comport.h"
#include "device/controller_text.h"
#include "device/line_discipline.h"
#include "device/stepper_commands.h"
#include "device/text_line.h"
#include "tampora10stp/form_main.h"

namespace tampora10stp {
namespace {

using device::kResultOk;
using device::stepper::StepperInfo;

constexpr uint32_t kNameRereadMs = 15000;
constexpr int kInputsOutputsStep = 2;
constexpr int kPositionVoltageStep = 3;
// The supply voltage outside this range (mV) is shown as a warning.
constexpr uint16_t kSupplyLowest = 20000;
constexpr uint16_t kSupplyAboveHighest = 28000;

bool bit(uint8_t byte, uint8_t mask) { return (byte & mask) != 0; }

void showSignal(ui::Panel& panel, bool lit) {
  panel.setCaption(lit ? "1" : "0");
  panel.setColor(lit ? ui::clLime : ui::clWhite);
}

}  // namespace

void TForm_Main::Timer_DuctaTimer(ui::Component*) {
  if (!controllerTrigger_) controllerTrigger_.emplace();
  if (!pollGateOpen()) return;
  // A tick that finds the line still busy sends nothing; the next one tries again.
  const device::SkipBusyLine skipBusyLine;
  if (!device::tickMaySend(device::comPortHandle)) return;
  if (!showPendingText(controllerText_, Timer_Ducta)) return;
  switch (Timer_Ducta.tag()) {
    case 0:
      controllerNameStep();
      Timer_Ducta.setTag(1);
      return;
    case 1:
      controllerFirmwareStep();
      Timer_Ducta.setTag(kInputsOutputsStep);
      return;
    case kInputsOutputsStep:
      controllerInputsOutputsStep();
      Timer_Ducta.setTag(kPositionVoltageStep);
      return;
    case kPositionVoltageStep:
      controllerPositionVoltageStep();
      Timer_Ducta.setTag(controllerTrigger_->expired(kNameRereadMs) ? 0 : kInputsOutputsStep);
      return;
    default: Timer_Ducta.setTag(0); return;
  }
}

void TForm_Main::controllerNameStep() {
  std::string name;
  if (device::stepper::devGetName(name) != kResultOk) {
    controllerText_.reset();
    return showFailed(Panel_Device, SpeedButton_Device);
  }
  pendingText(controllerText_, Panel_Device, SpeedButton_Device, name, 0);
}

void TForm_Main::controllerFirmwareStep() {
  std::string version;
  if (device::stepper::devGetFirmwareVersion(version) != kResultOk) {
    controllerText_.reset();
    return showFailed(Panel_Firmware, SpeedButton_Firmware);
  }
  pendingText(controllerText_, Panel_Firmware, SpeedButton_Firmware, version, 1);
}

void TForm_Main::controllerInputsOutputsStep() {
  uint8_t outputs = 0, flags = 0, inputs = 0, heartbeat = 0;
  if (device::stepper::devGetInputsOutputs(&outputs, &flags, &inputs, &heartbeat) != kResultOk) {
    for (ui::Panel* panel : {&Panel_InEncoderA, &Panel_InEncoderB, &Panel_InUnterdrueckung, &Panel_InStart,
                             &Panel_OutEnable, &Panel_MmiButton, &Panel_OutSignalR, &Panel_OutSignalG}) {
      panel->setCaption(" ");
      panel->setColor(ui::clWhite);
    }
    Panel_InBusySync.setColor(ui::clWhite);
    Panel_InFlag.setColor(ui::clWhite);
    Panel_HerzschlagLED.setColor(ui::clWhite);
    Panel_HerzschlagLED.setCaption(" ");
    return;
  }
  showSignal(Panel_InEncoderA, bit(inputs, 0x08));
  showSignal(Panel_InEncoderB, bit(inputs, 0x10));
  // The suppression input reaches the program through the controller's output byte.
  showSignal(Panel_InUnterdrueckung, bit(outputs, 0x04));
  showSignal(Panel_InStart, bit(inputs, 0x20));
  showSignal(Panel_OutEnable, bit(outputs, 0x20));
  // The button pulls its input low.
  showSignal(Panel_MmiButton, !bit(inputs, 0x04));
  showSignal(Panel_OutSignalR, bit(outputs, 0x02));
  showSignal(Panel_OutSignalG, bit(outputs, 0x01));
  // The driver's busy and error lines are active low.
  Panel_InBusySync.setColor(bit(inputs, 0x40) ? ui::clWhite : ui::clLime);
  Panel_InFlag.setColor(bit(flags, 0x08) ? ui::clWhite : ui::clRed);
  Panel_HerzschlagLED.setColor(bit(heartbeat, 0x01) ? ui::clLime : ui::clWhite);
  Panel_HerzschlagLED.setCaption(" ");
}

void TForm_Main::controllerPositionVoltageStep() {
  Panel_InEncoderPosition.setColor(ui::clWhite);
  if (device::stepper::devGetPositionVoltage() != kResultOk) {
    Panel_InEncoderPosition.setCaption(" ? mm");
    Panel_InPower.setColor(ui::clWhite);
    Panel_InPower.setFontColor(ui::clBlack);
    Panel_InPower.setCaption(" ? V");
    return;
  }
  Panel_InEncoderPosition.setCaption(" " + std::to_string(StepperInfo.position) + " mm");
  const uint16_t millivolts = StepperInfo.supplyVoltage;
  char text[32];
  std::snprintf(text, sizeof text, " %.1f V", millivolts * 0.001);
  Panel_InPower.setCaption(text);
  const bool outside = millivolts < kSupplyLowest || millivolts >= kSupplyAboveHighest;
  Panel_InPower.setColor(outside ? ui::clRed : ui::clWhite);
  Panel_InPower.setFontColor(outside ? ui::clWhite : ui::clBlack);
}

void TForm_Main::SpeedButton_DeviceClick(ui::Component*) { showDeviceBox(Panel_Device.caption(), StepperInfo.deviceId); }

}  // namespace tampora10stp
