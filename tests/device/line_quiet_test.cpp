// A line that may still carry the tail of an answer: no request goes out on it until it has been
// quiet, and no answer is taken from it. Against the simulated controllers, which start their
// answers late and trickle them, on a pseudo-terminal opened as the program's COM5.

#include "device/line_discipline.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "device/comport.h"
#include "device/device_info.h"
#include "device/frame.h"
#include "device/result.h"
#include "device/stepper_commands.h"
#include "device/stepper_records.h"
#include "devsim/simulator.h"
#include "devsim/stepper_controller.h"
#include "support/child_process.h"
#include "support/pty_pair.h"

namespace {

using namespace std::chrono_literals;

constexpr uint8_t kBeltState = 0x60;
constexpr uint8_t kStepperState = 0x50;

// One protocol as the test drives it: a request whose answer outlasts its deadline, and a short
// request whose answer tells by its content that it is its own.
struct Protocol {
  const char* name;
  // The pace of the slow answers: a framed answer must also fit the deadline its length gives.
  std::chrono::milliseconds byteGap;
  std::function<void(devsim::Simulator&)> attach;
  std::function<uint8_t()> longAnswer;
  std::function<uint8_t()> shortAnswer;
  std::function<bool()> shortAnswerIsItsOwn;
};

Protocol framed() {
  return {"framed", 4ms,
          [](devsim::Simulator& sim) {
            devsim::ControllerConfig config;
            config.name = "Ducta10 " + std::string(100, 'N');
            config.machineState = kBeltState;
            sim.controller().setConfig(config);
          },
          [] {
            std::string name;
            return device::devGetName(1, 16, name);
          },
          [] {
            device::DeviceInfo.machineState = 0;
            return device::devGetStatus(1, 16);
          },
          [] { return device::DeviceInfo.machineState == kBeltState && device::DeviceInfo.protocolLevel == 4; }};
}

Protocol textLine() {
  return {"text line", 12ms,
          [](devsim::Simulator& sim) {
            devsim::StepperConfig config;
            config.firmwareVersion = std::string(45, 'S');
            auto stepper = std::make_shared<devsim::StepperController>(config);
            devsim::StepperState state;
            state.machineState = kStepperState;
            stepper->setState(state);
            sim.attach(stepper);
          },
          [] {
            std::string version;
            return device::stepper::devGetFirmwareVersion(version);
          },
          [] {
            device::stepper::StepperInfo.machineState = 0;
            return device::stepper::devGetStatus();
          },
          [] { return device::stepper::StepperInfo.machineState == kStepperState; }};
}

enum class Kind { Framed, TextLine };
void PrintTo(Kind kind, std::ostream* out) { *out << (kind == Kind::Framed ? "framed" : "text line"); }

class LineQuiet : public ::testing::TestWithParam<Kind> {
 protected:
  void SetUp() override {
    protocol_ = GetParam() == Kind::Framed ? framed() : textLine();
    protocol_.attach(sim_);
    env_ = std::make_unique<testsupport::ScopedEnv>("TAMPORA_COM_PORTS", "5=" + sim_.start() + ":VCP");
    device::limitedMode = true;
    ASSERT_TRUE(open());
    // At full speed first: the controller answers, and the long answer fits its deadline.
    ASSERT_TRUE(testsupport::waitUntil([&] { return protocol_.shortAnswer() == device::kResultOk; }, 30s));
    ASSERT_TRUE(testsupport::waitUntil([&] { return protocol_.longAnswer() == device::kResultOk; }, 30s));
    ASSERT_TRUE(device::waitLineQuiet(device::comPortHandle, 30000));
    sim_.clearReceived();
    // Then slow: answers start 90 ms late and trickle, so the long one is still coming when its
    // deadline ends the exchange.
    sim_.setFirstByteDelay(90ms);
    sim_.setAnswerByteGap(protocol_.byteGap);
  }
  void TearDown() override {
    device::comPortClose(device::comPortHandle);
    device::limitedMode = true;
  }
  bool open() {
    device::comPortHandle = device::comPortOpen(5);
    return device::comPortHandle != platform::kInvalidSerialHandle &&
           device::comPortSetup(device::comPortHandle, 19200) == 0;
  }
  // The long answer's exchange, ended by its deadline with the tail still to come. On a loaded
  // machine the reader may wake only after the tail has passed: then the line is waited out and
  // the exchange tried again.
  void breakOffLongAnswer() {
    for (int attempt = 0; attempt < 20; ++attempt) {
      if (protocol_.longAnswer() == device::kResultTransferError && sim_.pendingBytes() > 0) return;
      ASSERT_TRUE(device::waitLineQuiet(device::comPortHandle, 30000));
    }
    FAIL() << "the long answer's tail was never still on its way when its exchange ended";
  }
  // Short exchanges until one succeeds (a busy line fails them without sending); that one must
  // carry its own answer.
  void expectOwnAnswerOnceQuiet() {
    ASSERT_TRUE(testsupport::waitUntil([&] { return protocol_.shortAnswer() == device::kResultOk; }, 30s));
    EXPECT_TRUE(protocol_.shortAnswerIsItsOwn());
    EXPECT_EQ(sim_.receivedWhileSending(), 0u) << "a request went out while the controller was still sending";
  }

  devsim::Simulator sim_;
  std::unique_ptr<testsupport::ScopedEnv> env_;
  Protocol protocol_;
};

// The quiet time counts from the last byte that came: a line silent through the reader's whole
// wait is quiet at once, one whose answer is still coming is busy until the tail has passed.
TEST_P(LineQuiet, OnlyATailStillComingKeepsTheLineBusy) {
  // A complete answer leaves nothing on the line: the next request may go at once.
  ASSERT_EQ(protocol_.shortAnswer(), device::kResultOk);
  EXPECT_TRUE(device::lineQuietNow(device::comPortHandle)) << "after a complete answer";

  const std::shared_ptr<devsim::Device> controller = sim_.attached();
  sim_.attach(nullptr);
  EXPECT_EQ(protocol_.shortAnswer(), device::kResultTransferError);
  EXPECT_TRUE(device::lineQuietNow(device::comPortHandle)) << "after no answer";
  sim_.attach(controller);

  ASSERT_NO_FATAL_FAILURE(breakOffLongAnswer());
  EXPECT_FALSE(device::lineQuietNow(device::comPortHandle)) << "with the tail still coming";
  EXPECT_TRUE(device::waitLineQuiet(device::comPortHandle, 30000));
  EXPECT_EQ(sim_.pendingBytes(), 0u);
}

// An answer that starts after its reader gave up cannot be waited for; it is told from the next
// request's by its command (framed) or as an owed line (text line).
TEST_P(LineQuiet, AnAnswerThatComesTooLateIsNotTakenForTheNextOne) {
  // The long answer starts a little after the first byte's time-out (about 110 ms).
  sim_.setAnswerByteGap(0ms);
  sim_.setFirstByteDelay(160ms);
  ASSERT_EQ(protocol_.longAnswer(), device::kResultTransferError);
  sim_.setFirstByteDelay(0ms);
  ASSERT_TRUE(testsupport::waitUntil([&] { return protocol_.shortAnswer() == device::kResultOk; }, 30s));
  EXPECT_TRUE(protocol_.shortAnswerIsItsOwn());
}

TEST_P(LineQuiet, APollTickSkipsItsRequestWhileTheTailComes) {
  ASSERT_NO_FATAL_FAILURE(breakOffLongAnswer());
  const std::size_t received = sim_.receivedCount();
  {
    const device::SkipBusyLine tick;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(protocol_.shortAnswer(), device::kResultTransferError);
    // A tick that waited for the line would have seen it quiet for this long, or given up later.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(device::kLineQuietMs))
        << "the tick waited for the line";
  }
  EXPECT_EQ(sim_.receivedCount(), received) << "nothing may be sent on a busy line";
  expectOwnAnswerOnceQuiet();
}

TEST_P(LineQuiet, ASenderWaitsForTheTailAndGetsItsOwnAnswer) {
  ASSERT_NO_FATAL_FAILURE(breakOffLongAnswer());
  expectOwnAnswerOnceQuiet();
}

TEST_P(LineQuiet, APortJustOpenedWaitsForTheAnswerToARequestBeforeItWasClosed) {
  ASSERT_NO_FATAL_FAILURE(breakOffLongAnswer());
  device::comPortClose(device::comPortHandle);
  ASSERT_TRUE(open());
  expectOwnAnswerOnceQuiet();
}

INSTANTIATE_TEST_SUITE_P(BothProtocols, LineQuiet, ::testing::Values(Kind::Framed, Kind::TextLine),
                         [](const auto& info) { return info.param == Kind::Framed ? "Framed" : "TextLine"; });

}  // namespace
