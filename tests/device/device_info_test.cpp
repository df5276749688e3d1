#include "device/device_info.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "devsim/frame_codec.h"
#include "devsim/simulator.h"
#include "device/comport.h"
#include "device/frame.h"
#include "support/pty_pair.h"
#include "support/program_port.h"

namespace {

using namespace std::chrono_literals;
using device::DeviceInfo;
using devsim::ControllerConfig;
using testsupport::Bytes;

// The program's port opened on a line whose other end is a simulated controller or a test.
class OnLine : public testing::Test {
 protected:
  void connect(const std::string& path) {
    ASSERT_NO_FATAL_FAILURE(testsupport::openProgramPort(path));
    device::limitedMode = false;
    DeviceInfo = {};
  }
  void TearDown() override {
    device::comPortClose(device::comPortHandle);
    device::limitedMode = true;
    DeviceInfo = {};
  }
};

class WithController : public OnLine {
 protected:
  void SetUp() override {
    connect(simulator_.start());
    ASSERT_NO_FATAL_FAILURE(testsupport::awaitFirstAnswer(simulator_));
    device::limitedMode = false;
    DeviceInfo = {};
  }
  devsim::Simulator simulator_;
};

struct LevelCase {
  uint8_t level;
  uint8_t machineState, capabilities, barIncrement;  // as the program takes them
};

TEST_F(WithController, StatusFillsDeviceInfoByProtocolLevel) {
  // The controller reports machine state 0x30, capabilities 0x8D and bar increment 7 at every
  // level; below level 4 the program puts the level's fixed set in their place.
  const LevelCase cases[] = {
      {0, 0x00, 0x00, 1}, {1, 0x30, 0x09, 1}, {2, 0x30, 0x0D, 1}, {3, 0x30, 0x1D, 1}, {4, 0x30, 0x8D, 7}, {6, 0x30, 0x8D, 7},
  };
  for (const LevelCase& c : cases) {
    SCOPED_TRACE(int(c.level));
    ControllerConfig config;
    config.protocolLevel = c.level;
    config.machineState = 0x30;
    config.capabilities = 0x8D;
    config.barIncrement = 7;
    config.status = {0x40, 0x12, 0x34};
    simulator_.controller().setConfig(config);
    uint8_t s0 = 0, s1 = 0, s2 = 0, level = 0, state = 0, caps = 0, bar = 0;
    ASSERT_EQ(device::devGetStatus(1, 16, &s0, &s1, &s2, &level, &state, &caps, &bar), 0);
    EXPECT_EQ(DeviceInfo.status, (std::array<uint8_t, 3>{0x40, 0x12, 0x34}));
    EXPECT_EQ(DeviceInfo.protocolLevel, c.level);
    EXPECT_EQ(DeviceInfo.machineState, c.machineState);
    EXPECT_EQ(DeviceInfo.capabilities, c.capabilities);
    EXPECT_EQ(DeviceInfo.barIncrement, c.barIncrement);
    EXPECT_EQ((std::array<uint8_t, 7>{s0, s1, s2, level, state, caps, bar}),
              (std::array<uint8_t, 7>{0x40, 0x12, 0x34, c.level, c.machineState, c.capabilities, c.barIncrement}));
  }
}

TEST_F(WithController, FailedStatusClearsOnlyTheStatusBytes) {
  ControllerConfig config;
  config.status = {0x02, 0x05, 0x06};
  config.machineState = 0x21;
  simulator_.controller().setConfig(config);
  ASSERT_EQ(device::devGetStatus(1, 16), 0);
  simulator_.controller().setSilent(true);
  uint8_t untouched = 0xAB;
  EXPECT_EQ(device::devGetStatus(1, 16, &untouched), device::kResultTransferError);
  EXPECT_EQ(DeviceInfo.status, (std::array<uint8_t, 3>{0, 0, 0}));
  EXPECT_EQ(DeviceInfo.machineState, 0x21);
  EXPECT_EQ(untouched, 0xAB);
}

TEST_F(WithController, NameAndFirmwareVersionLandInDeviceInfo) {
  ControllerConfig config;
  config.name = "Ducta10cs Belt";
  config.firmwareVersion = "V4.17";
  simulator_.controller().setConfig(config);
  std::string name, version;
  ASSERT_EQ(device::devGetName(1, 16, name), 0);
  ASSERT_EQ(device::devGetFirmwareVersion(1, 16, version), 0);
  EXPECT_EQ(name, "Ducta10cs Belt");
  EXPECT_EQ(version, "V4.17");
  EXPECT_EQ(DeviceInfo.deviceName, "Ducta10cs Belt");
  EXPECT_EQ(DeviceInfo.firmwareVersion, "V4.17");

  simulator_.controller().setSilent(true);
  std::string stale = "kept";
  EXPECT_EQ(device::devGetName(1, 16, stale), device::kResultTransferError);
  EXPECT_EQ(stale, "kept");
  EXPECT_EQ(DeviceInfo.deviceName, "Ducta10cs Belt");
}

TEST_F(WithController, StepperProbeOfABeltControllerTimesOut) {
  auto started = std::chrono::steady_clock::now();
  EXPECT_FALSE(device::probeStepperController());
  EXPECT_GE(std::chrono::steady_clock::now() - started, 90ms);
}

TEST_F(WithController, AnswerTrickledJustInsideTheByteTimeOutFailsAtItsDeadline) {
  ControllerConfig config;
  config.name = "Ducta10cs " + std::string(60, 'n');
  simulator_.controller().setConfig(config);
  std::string name;
  // At the line's speed even the longest answer comes through ...
  simulator_.setBaudRate(19200);
  ASSERT_EQ(device::devGetName(1, 16, name), 0);
  EXPECT_EQ(name, config.name);
  // ... but one byte every 80 ms, each inside the 100 ms byte time-out, would hold the caller for
  // the whole answer (about 6 s): it fails like a time-out once the answer's time is up. First
  // from a controller that answers at once, only spacing its bytes ...
  simulator_.setBaudRate(0);
  simulator_.setAnswerByteGap(std::chrono::milliseconds(80));
  std::string kept = "kept";
  EXPECT_EQ(device::devGetName(1, 16, kept), device::kResultTransferError);
  EXPECT_EQ(kept, "kept");
  // ... then from a line that slow in both directions.
  simulator_.setAnswerByteGap(devsim::Clock::duration::zero());
  simulator_.setBaudRate(125);
  EXPECT_EQ(device::devGetName(1, 16, kept), device::kResultTransferError);
  EXPECT_EQ(kept, "kept");
}

TEST(DeviceInfoOffline, ControlOnAClosedPortSendsNothing) {
  device::comPortHandle = platform::kInvalidSerialHandle;
  DeviceInfo.status = {0x02, 0x07, 0x09};
  EXPECT_EQ(device::devControl(1, 16, 0x80), device::kResultPortNotOpen);
  EXPECT_EQ(DeviceInfo.status, (std::array<uint8_t, 3>{0, 0, 0}));
  EXPECT_FALSE(device::probeStepperController());
}

TEST(DeviceInfoOffline, VariantTestsNeedBothFamilyBitsAndTheExactPrefix) {
  const struct {
    const char* name;
    uint8_t capabilities;
    bool c, cs, cx;
  } cases[] = {
      {"Ducta10c V1", 0xC0, true, false, false},   {"Ducta10cs V1", 0xC0, false, true, false},
      {"Ducta10cx V1", 0xFF, false, false, true},  {"Ducta10cx", 0xC0, false, false, false},
      {"Ducta10cs V1", 0x80, false, false, false}, {"Ducta10c V1", 0x40, false, false, false},
      {"ducta10c V1", 0xC0, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DeviceInfo.deviceName = c.name;
    DeviceInfo.capabilities = c.capabilities;
    EXPECT_EQ(device::isDucta10c(), c.c);
    EXPECT_EQ(device::isDucta10cs(), c.cs);
    EXPECT_EQ(device::isDucta10cx(), c.cx);
  }
  DeviceInfo = {};
}

// A controller played by the test itself, for answers no real controller gives.
class WithScriptedPeer : public OnLine {
 protected:
  void SetUp() override { connect(pty_.slavePath()); }
  testsupport::PtyPair pty_;
};

TEST_F(WithScriptedPeer, TextWithoutTerminatorEndsWithTheData) {
  std::thread peer([&] {
    pty_.read(7, 2000);  // the name request
    pty_.write(devsim::encodeFrame({0xE1, 2, {'D', 'u', 'c', 't', 'a'}}));
  });
  std::string name;
  EXPECT_EQ(device::devGetName(1, 16, name), 0);
  peer.join();
  EXPECT_EQ(name, "Ducta");
}

TEST_F(WithScriptedPeer, StepperProbeReadsOneLine) {
  const struct {
    std::string line;
    bool stepper;
  } cases[] = {
      {"Ducta10stp V2.03\r", true},
      {"Ducta10stp\r", true},
      {"Ducta10st\r", false},
      {"ducta10stp\r", false},
      {"Ducta10stp" + std::string(39, 'x') + "\r", true},   // 49 characters
      {"Ducta10stp" + std::string(40, 'x') + "\r", false},  // 50 characters
      {"Ducta10stp", false},                                 // no end of line
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    std::thread peer([&] {
      Bytes request = pty_.read(3, 2000);
      EXPECT_EQ(request, (Bytes{'1', '2', '\r'}));
      pty_.write(Bytes(c.line.begin(), c.line.end()));
    });
    EXPECT_EQ(device::probeStepperController(), c.stepper);
    peer.join();
    pty_.drain(50);
  }
}

struct ShortStatusCase {
  const char* name;
  devsim::Frame answer;
  bool accepted;
};

TEST_F(WithScriptedPeer, StatusAnswerTooShortForItsLevelIsAFailedRead) {
  // Each case follows a full answer of another controller (level 5, state 0x44, capabilities 0xC7,
  // bar 9), whose bytes stay behind in the answer frame: none of them may be taken for the
  // short answer's.
  const devsim::Frame full{0xE1, 1, {0x00, 0x00, 0x00, 5, 0x44, 0, 0xC7, 9}};
  const ShortStatusCase cases[] = {
      {"level 0 in the four-byte form", {0xA1, 1, {0x00, 0x01, 0x02, 0}}, true},
      {"level 3 with five bytes", {0xE1, 1, {0x00, 0x01, 0x02, 3, 0x11}}, true},
      {"level 5 with all eight bytes", {0xE1, 1, {0x00, 0x01, 0x02, 5, 0x11, 0, 0x81, 2}}, true},
      {"level 4 in the four-byte form", {0xA1, 1, {0x00, 0x01, 0x02, 4}}, false},
      {"level 2 in the four-byte form", {0xA1, 1, {0x00, 0x01, 0x02, 2}}, false},
      {"one byte", {0x61, 1, {0x00}}, false},
      {"no data", {0x21, 1, {}}, false},
      {"level 4 with five bytes", {0xE1, 1, {0x00, 0x01, 0x02, 4, 0x11}}, false},
      {"level 6 with seven bytes", {0xE1, 1, {0x00, 0x01, 0x02, 6, 0x11, 0, 0x81}}, false},
  };
  for (const ShortStatusCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::thread peer([&] {
      pty_.read(8, 2000);
      pty_.write(devsim::encodeFrame(full));
      pty_.read(8, 2000);
      pty_.write(devsim::encodeFrame(c.answer));
    });
    ASSERT_EQ(device::devGetStatus(1, 16), 0);
    ASSERT_EQ(DeviceInfo.capabilities, 0xC7);
    uint8_t state = 0xAB;
    const uint8_t result = device::devGetStatus(1, 16, nullptr, nullptr, nullptr, nullptr, &state);
    peer.join();
    pty_.drain(50);
    if (c.accepted) {
      EXPECT_EQ(result, 0);
      EXPECT_EQ(DeviceInfo.status, (std::array<uint8_t, 3>{0x00, 0x01, 0x02}));
      EXPECT_NE(DeviceInfo.capabilities, 0xC7);
      EXPECT_NE(state, 0x44);
    } else {
      EXPECT_EQ(result, device::kResultTransferError);
      EXPECT_EQ(DeviceInfo.status, (std::array<uint8_t, 3>{0, 0, 0}));
      // What was known stays; nothing of the other controller's answer is taken up.
      EXPECT_EQ(DeviceInfo.protocolLevel, 5);
      EXPECT_EQ(DeviceInfo.capabilities, 0xC7);
      EXPECT_EQ(state, 0xAB);
    }
    device::limitedMode = false;
  }
}

}  // namespace
