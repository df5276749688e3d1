// The stepper command set against the simulated stepper-drive controller and its WiFi module:
// what is set reads back, and the controller's faults end as the commands say.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "device/comport.h"
#include "device/stepper_commands.h"
#include "devsim/simulator.h"
#include "devsim/stepper_controller.h"
#include "support/child_process.h"
#include "support/program_port.h"

namespace {

using namespace device::stepper;
using device::kResultOk;
using device::kResultTransferError;
using devsim::LineFault;

class StepperOnLine : public ::testing::Test {
 protected:
  void SetUp() override {
    sim_.attach(stepper_);
    ASSERT_NO_FATAL_FAILURE(testsupport::openProgramPort(sim_.start()));
    ASSERT_NO_FATAL_FAILURE(testsupport::awaitFirstAnswer(sim_, *stepper_));
    StepperInfo = {};
    ESP = {};
    DeviceSettings = {};
  }
  void TearDown() override { device::comPortClose(device::comPortHandle); }
  // After a late, trickled or lost answer the line comes back (within the limit), and the first
  // exchange that succeeds carries its own answer, not the stale bytes.
  void expectTheNextExchangeClean(std::chrono::seconds limit) {
    uint8_t edge = 9;
    ASSERT_TRUE(testsupport::waitUntil([&] { return devGetStartMode(edge) == kResultOk; }, limit));
    EXPECT_EQ(edge, 1);
    EXPECT_EQ(sim_.pendingBytes(), 0u);
  }

  std::shared_ptr<devsim::StepperController> stepper_ = std::make_shared<devsim::StepperController>();
  devsim::Simulator sim_;
};

TEST_F(StepperOnLine, WhatIsSetReadsBack) {
  ASSERT_EQ(devSetDisplay(200, 2, 5), kResultOk);
  uint8_t contrast = 0, separator = 0, information = 0;
  ASSERT_EQ(devGetDisplay(&contrast, &separator, &information), kResultOk);
  EXPECT_EQ(contrast, 200);
  EXPECT_EQ(separator, 2);
  EXPECT_EQ(information, 5);

  ASSERT_EQ(devGetStartMode(contrast), kResultOk);
  ASSERT_EQ(devSetShift(750), kResultOk);
  ASSERT_EQ(devSetStartMode(0), kResultOk);
  uint16_t shift = 0;
  ASSERT_EQ(devGetShift(shift), kResultOk);
  EXPECT_EQ(shift, 750);
  EXPECT_EQ(DeviceSettings.startEdge, 0);

  ASSERT_EQ(devSetDrive(30, 20), kResultOk);
  uint8_t stroke = 0, pause = 0, maxStroke = 0;
  ASSERT_EQ(devGetDrive(&stroke, &pause, &maxStroke), kResultOk);
  EXPECT_EQ(stroke, 30);
  EXPECT_EQ(pause, 20);
  EXPECT_EQ(maxStroke, 60);
  // The mechanism's limit: the controller cuts the stroke, and the cache follows its answer.
  ASSERT_EQ(devSetDrive(80, 20), kResultOk);
  EXPECT_EQ(DeviceSettings.stroke, 60);

  ASSERT_EQ(devSetSpeeds(2000, 3000, 100, 3), kResultOk);
  ASSERT_EQ(devSetAccelerations(10000, 20000), kResultOk);
  ASSERT_EQ(devSetCurrents(10, 20, 30, 40), kResultOk);
  uint32_t down = 0, up = 0, minimum = 0, top = 0, bottom = 0;
  uint8_t mode = 0, init = 0, hold = 0, downCurrent = 0, upCurrent = 0;
  ASSERT_EQ(devGetSpeeds(down, up, minimum, mode), kResultOk);
  ASSERT_EQ(devGetAccelerations(top, bottom), kResultOk);
  ASSERT_EQ(devGetCurrents(init, hold, downCurrent, upCurrent), kResultOk);
  EXPECT_EQ(down, 2000u);
  EXPECT_EQ(up, 3000u);
  EXPECT_EQ(minimum, 100u);
  EXPECT_EQ(mode, 3);
  EXPECT_EQ(top, 10000u);
  EXPECT_EQ(bottom, 20000u);
  EXPECT_EQ((std::array<uint8_t, 4>{init, hold, downCurrent, upCurrent}), (std::array<uint8_t, 4>{10, 20, 30, 40}));

  ASSERT_EQ(devSetSuppression(2, 1), kResultOk);
  ASSERT_EQ(devSetSignalLight(0x21, 0x0A), kResultOk);
  ASSERT_EQ(devSetEnableOutput(0x30), kResultOk);
  ASSERT_EQ(devSetCounterIncrement(4), kResultOk);
  uint8_t suppression = 0, suppressionShift = 0, red = 0, green = 0, mask = 0, increment = 0;
  ASSERT_EQ(devGetSuppression(suppression, suppressionShift), kResultOk);
  ASSERT_EQ(devGetSignalLight(red, green), kResultOk);
  ASSERT_EQ(devGetEnableOutput(mask), kResultOk);
  ASSERT_EQ(devGetCounterIncrement(increment), kResultOk);
  EXPECT_EQ(suppression, 2);
  EXPECT_EQ(suppressionShift, 1);
  EXPECT_EQ(red, 0x21);
  EXPECT_EQ(green, 0x0A);
  EXPECT_EQ(mask, 0x30);
  EXPECT_EQ(increment, 4);
}

TEST_F(StepperOnLine, StateCountersAndRestart) {
  devsim::StepperState state = stepper_->state();
  state.machineState = 0xF0;
  state.faultGroup = 40;
  state.faultNumber = 2;
  state.position = 0xFFFB;
  state.totalCounter = 0x12345;
  state.userBase = 0x100;
  state.resetStamp = {0x1903, 0x0B0E, 0x0509};
  state.cycleTimes = {300, 250, 400};
  stepper_->setState(state);

  ASSERT_EQ(devGetStatus(), kResultOk);
  EXPECT_EQ(StepperInfo.machineState, kMachineStateError);
  ASSERT_EQ(devGetFault(), kResultOk);
  EXPECT_EQ(StepperInfo.faultGroup + StepperInfo.faultNumber, 42);
  ASSERT_EQ(devGetPositionVoltage(), kResultOk);
  EXPECT_EQ(StepperInfo.position, -1);
  EXPECT_EQ(StepperInfo.supplyVoltage, 24000);
  uint8_t heartbeat1 = 0, heartbeat2 = 0;
  ASSERT_EQ(devGetInputsOutputs(nullptr, nullptr, nullptr, &heartbeat1), kResultOk);
  ASSERT_EQ(devGetInputsOutputs(nullptr, nullptr, nullptr, &heartbeat2), kResultOk);
  EXPECT_NE(heartbeat1, heartbeat2);

  uint32_t total = 0, userBase = 0;
  ResetStamp stamp{};
  ASSERT_EQ(devGetCounters(total, stamp, userBase), kResultOk);
  EXPECT_EQ(total, 0x12345u);
  EXPECT_EQ(userBase, 0x100u);
  EXPECT_EQ(stamp, (ResetStamp{25, 3, 11, 14, 5, 9}));
  ASSERT_EQ(devResetUserCounter(), kResultOk);
  ASSERT_EQ(devGetCounters(total, stamp, userBase), kResultOk);
  EXPECT_EQ(userBase, 0x12345u);

  ASSERT_EQ(devGetCycleTime(), kResultOk);
  EXPECT_EQ(DeviceSettings.cycleTimeMax, 400);
  ASSERT_EQ(devResetCycleTime(), kResultOk);
  EXPECT_EQ(DeviceSettings.cycleTimeMax, 0);

  ASSERT_EQ(devRestart(), kResultOk);
  EXPECT_EQ(stepper_->state().restarts, 1u);
}

TEST_F(StepperOnLine, NameAndVersion) {
  std::string name, version;
  ASSERT_EQ(devGetName(name), kResultOk);
  ASSERT_EQ(devGetFirmwareVersion(version), kResultOk);
  EXPECT_EQ(name, "Ducta10stp");
  EXPECT_EQ(version, "1.00");
  EXPECT_TRUE(isDucta10stp());
  stepper_->setConfig({"Ducta10", "\r\n", "1.00"});
  ASSERT_EQ(devGetName(name), kResultOk);
  EXPECT_FALSE(isDucta10stp());
  // The stepper controller does not answer the framed name request.
  EXPECT_FALSE(probeFramedController());
}

TEST_F(StepperOnLine, TheWifiModuleKeepsWhatItIsGiven) {
  std::string answer;
  ASSERT_EQ(wifiQuery("ST.SSID", answer), kResultOk);
  EXPECT_EQ(answer, "Workshop");
  ASSERT_EQ(wifiQuery("ST.SSID0 Hall 2", answer), kResultOk);
  ASSERT_EQ(wifiQuery("ST.KEY0 k3y with blanks", answer), kResultOk);
  ASSERT_EQ(wifiQuery("ST.SAVE", answer), kResultOk);
  ASSERT_EQ(wifiQuery("ST.RES", answer), kResultOk);
  ASSERT_EQ(wifiQuery("ST.SSID0", answer), kResultOk);
  EXPECT_EQ(answer, "Hall 2");
  ASSERT_EQ(wifiQuery("ST.KEY0", answer), kResultOk);
  EXPECT_EQ(answer, "k3y with blanks");
  ASSERT_EQ(wifiQuery("ST.SSID", answer), kResultOk);
  EXPECT_EQ(answer, "Hall 2");
  EXPECT_TRUE(stepper_->state().wifiSaved);
  // A text that would end the line early never leaves.
  const std::size_t before = stepper_->requestCount();
  EXPECT_EQ(wifiQuery("ST.SSID0 x\r17 82", answer), kResultTransferError);
  EXPECT_EQ(stepper_->requestCount(), before);
  EXPECT_EQ(stepper_->state().restarts, 0u);
}

// The module answers a text with its three characters in front, in one line of up to 49: a WPA key
// runs to 63 characters. Asked for its text, a longer one comes as what the line carried, marked as
// only its beginning, byte for byte as the module holds it; asked otherwise, it fails as before.
// The line comes back in step after it.
TEST_F(StepperOnLine, AModuleTextLongerThanItsLineComesAsItsBeginning) {
  const std::string wpaKey = "0123456789abcdefghij0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-+*/.,;";
  ASSERT_EQ(wpaKey.size(), 63u);
  const struct {
    const char* keyword;
    std::string text;  // the module's
    bool beginning;
  } cases[] = {
      {"ST.KEY0", wpaKey.substr(0, 46), false},
      {"ST.KEY0", wpaKey.substr(0, 47), true},
      {"ST.KEY0", wpaKey, true},
      {"ST.SSID0", "B\xFCro-Nord", false},
      {"ST.SSID0", "Halle-Nord-Stempelstation-2-T\xC3\xBCr", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.size());
    devsim::StepperState state = stepper_->state();
    (std::string(c.keyword) == "ST.KEY0" ? state.wifiKey : state.wifiSsid) = c.text;
    stepper_->setState(state);
    std::string text = "old";
    bool beginning = !c.beginning;
    ASSERT_EQ(wifiQueryText(c.keyword, text, &beginning), kResultOk);
    EXPECT_EQ(text, c.text.substr(0, 46));
    EXPECT_EQ(beginning, c.beginning);
    expectTheNextExchangeClean(std::chrono::seconds(10));
    EXPECT_EQ(wifiQueryText(c.keyword, text), c.beginning ? kResultTransferError : kResultOk);
    EXPECT_EQ(text, c.beginning ? "" : c.text);
    expectTheNextExchangeClean(std::chrono::seconds(10));
  }
}

TEST_F(StepperOnLine, ASilentOrSlowWifiModuleTimesOut) {
  std::string answer = "old";
  stepper_->setWifiSilent(true);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(wifiQuery("ST.SSID", answer), kResultWifiNoAnswer);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
  EXPECT_EQ(answer, "");
  stepper_->setWifiSilent(false);
  stepper_->setWifiAnswerDelay(std::chrono::seconds(30));
  EXPECT_EQ(wifiQuery("ST.SSID", answer), kResultWifiNoAnswer);
  stepper_->setWifiAnswerDelay(std::chrono::milliseconds(0));
  EXPECT_EQ(wifiQuery("ST.SSID", answer), kResultOk);
}

TEST_F(StepperOnLine, EverySpoiltLineFailsTheExchange) {
  for (LineFault fault : {LineFault::NoLineEnd, LineFault::Overlong, LineFault::NotHex, LineFault::Short,
                          LineFault::ExtraValues, LineFault::OutOfRange}) {
    SCOPED_TRACE(static_cast<int>(fault));
    // A line left owing a broken answer comes back in step first.
    stepper_->setLineFault(LineFault::None);
    ASSERT_TRUE(testsupport::waitUntil([] { return devGetStatus() == kResultOk; }, std::chrono::seconds(30)));
    DeviceSettings.displayContrast = 77;
    DeviceSettings.displayLock = 9;
    stepper_->setLineFault(fault);
    EXPECT_EQ(devGetDisplay(), kResultTransferError);
    EXPECT_EQ(DeviceSettings.displayContrast, 77);
    EXPECT_EQ(DeviceSettings.displayLock, 9);
  }
  stepper_->setLineFault(LineFault::None);
  std::string name;
  EXPECT_TRUE(testsupport::waitUntil([&] { return devGetName(name) == kResultOk; }, std::chrono::seconds(30)));
  EXPECT_EQ(name, "Ducta10stp");
}

TEST_F(StepperOnLine, ASilentOrSlowControllerFailsTheExchange) {
  std::string name = "old";
  stepper_->setSilent(true);
  EXPECT_EQ(devGetName(name), kResultTransferError);
  EXPECT_EQ(name, "");
  stepper_->setSilent(false);
  expectTheNextExchangeClean(std::chrono::seconds(10));
  stepper_->setAnswerDelay(std::chrono::milliseconds(1000));
  EXPECT_EQ(devGetName(name), kResultTransferError);
  // The late answer is not taken for the next request's.
  stepper_->setAnswerDelay(std::chrono::milliseconds(0));
  expectTheNextExchangeClean(std::chrono::seconds(10));
}

TEST_F(StepperOnLine, AnAnswerTrickledInsideTheByteTimeOutFailsAtItsDeadline) {
  devsim::StepperConfig config;
  config.firmwareVersion = std::string(49, 'n');
  stepper_->setConfig(config);
  std::string version;
  // At the line's speed even the longest line the program takes comes through ...
  sim_.setBaudRate(19200);
  ASSERT_EQ(devGetFirmwareVersion(version), kResultOk);
  EXPECT_EQ(version, config.firmwareVersion);
  // ... but one byte every 90 ms, each inside the 103 ms byte time-out of "13\r", would hold the
  // caller for the whole line (some 4.5 s): it fails like a time-out once the line's time is up.
  sim_.setBaudRate(0);
  sim_.setAnswerByteGap(std::chrono::milliseconds(90));
  EXPECT_EQ(devGetFirmwareVersion(version), kResultTransferError);
  EXPECT_EQ(version, "");
  // What trickles in after the failure is not taken for the next request's answer.
  sim_.setAnswerByteGap(devsim::Clock::duration::zero());
  expectTheNextExchangeClean(std::chrono::seconds(20));
}

TEST(FramedProbeOnLine, ABeltControllerIsRecognised) {
  devsim::Simulator sim;
  ASSERT_NO_FATAL_FAILURE(testsupport::openProgramPort(sim.start()));
  EXPECT_TRUE(probeFramedController());
  devsim::ControllerConfig config = sim.controller().config();
  config.name = "Rodscan10";
  sim.controller().setConfig(config);
  EXPECT_FALSE(probeFramedController());
  device::comPortClose(device::comPortHandle);
  EXPECT_FALSE(probeFramedController());
}

}  // namespace
