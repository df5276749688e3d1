// Tampora10stp's device search against simulated controllers on pseudo-terminals named in the
// COM table: its own controller by its exact name, belt and stamp controllers handed over to
// Tampora10.
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <ostream>

#include "device/stepper_commands.h"
#include "devsim/simulator.h"
#include "devsim/stepper_controller.h"
#include "dialogs/form_service_kommunikation.h"
#include "search/form_service_com_port.h"
#include "support/simulated_lines.h"
#include "support/trickling_answers.h"
#include "windows_fixture.h"

namespace {

using namespace std::chrono_literals;
using device::stepper::StepperInfo;
using search::FormServiceComPort;

std::string received(const devsim::Simulator& port) {
  const std::vector<uint8_t> bytes = port.receivedBytes();
  return std::string(bytes.begin(), bytes.end());
}

// True when a name request to the port was followed by the next one with no framed request
// between them: the name that came back kept the framed request away. (A name answer that comes
// after the program's time-out, on a busy machine, is no answer, and a framed request follows.)
bool aNameKeptTheFramedRequestAway(const devsim::Simulator& port) {
  const std::string text = received(port);
  const std::string name = "12\r";
  for (std::size_t at = text.find(name); at != std::string::npos;) {
    const std::size_t next = text.find(name, at + name.size());
    if (next == std::string::npos) return false;
    if (text.find('\x02', at) > next) return true;
    at = next;
  }
  return false;
}

class DeviceSearch : public StepperWindows {
 protected:
  void startSearch() { FormServiceComPort->Timer_DruckerSuchen.setEnabled(true); }
  bool searching() const { return FormServiceComPort->Timer_DruckerSuchen.enabled(); }

  devsim::Simulator& stepperPort(devsim::StepperConfig config = {}) {
    devsim::Simulator& port = lines_.add();
    auto stepper = std::make_shared<devsim::StepperController>(std::move(config));
    steppers_.push_back(stepper);
    port.attach(stepper);
    port.start();
    return port;
  }
  void placeTampora10() {
    program_ = main().folderProgram + "Tampora10";
    testsupport::writeFile(program_, "#!/bin/sh\n");
    chmod(program_.c_str(), 0755);
  }

  // Whatever the search may still walk lives until TearDown has ended it.
  testsupport::SimulatedLines lines_{parent_.path()};
  std::vector<std::shared_ptr<devsim::StepperController>> steppers_;
  std::string program_;
};

TEST_F(DeviceSearch, FindsTheStepperControllerBehindSilentPortsAndLeavesItOpen) {
  devsim::Simulator& first = lines_.silentPort();
  devsim::Simulator& second = lines_.silentPort();
  devsim::Simulator& stepper = stepperPort();
  useComPorts("2=" + first.path() + ":Serial;5=" + second.path() + ":VCP;7=" + stepper.path() + ":VCP");
  startSearch();
  ASSERT_TRUE(serveUntil([&] { return !searching(); }, std::chrono::seconds(30)));
  ASSERT_TRUE(serveUntil([&] { return main().Panel_XCOM.color() == ui::clGreen; }));
  EXPECT_EQ(device::comPortNumber, 7);
  EXPECT_NE(device::comPortHandle, platform::kInvalidSerialHandle);
  EXPECT_EQ(StepperInfo.deviceName, "Ducta10stp");
  EXPECT_TRUE(device::stepper::isDucta10stp());
  EXPECT_EQ(main().Panel_MaschineStatus.caption(), "");
  // The silent ports were asked both ways: the name line, then the framed request.
  for (devsim::Simulator* port : {&first, &second}) {
    const std::string text = received(*port);
    EXPECT_NE(text.find("12\r"), std::string::npos);
    EXPECT_NE(text.find(std::string("\x02\xD1\x02\x00\x5A\xF8\x03", 7)), std::string::npos);
  }
  // The port is the GUI's now: the status goes straight through.
  const size_t before = steppers_[0]->requestCount();
  EXPECT_EQ(device::stepper::devGetStatus(), device::kResultOk);
  EXPECT_EQ(steppers_[0]->requestCount(), before + 1);
  EXPECT_TRUE(interaction_->calls().empty());
}

TEST_F(DeviceSearch, OnlyTheExactNameIsAcceptedAndAnotherNameGetsNoFramedRequest) {
  devsim::StepperConfig near_miss;
  near_miss.name = "Ducta10stp ";
  devsim::Simulator& stranger = stepperPort(near_miss);
  devsim::StepperConfig other;
  other.name = "Ducta10stpX";
  devsim::Simulator& another = stepperPort(other);
  useComPorts("1=" + stranger.path() + ":Serial;2=" + another.path() + ":Serial");
  startSearch();
  // Both are walked again and again and never taken.
  ASSERT_TRUE(serveUntil([&] { return steppers_[0]->requestCount() >= 3 && steppers_[1]->requestCount() >= 3; },
                         std::chrono::seconds(30)));
  // A device that answered the name line was not sent the framed request.
  for (devsim::Simulator* port : {&stranger, &another})
    EXPECT_TRUE(serveUntil([&] { return aNameKeptTheFramedRequestAway(*port); }, std::chrono::seconds(30)));
  EXPECT_TRUE(searching());
  EXPECT_EQ(main().Panel_XCOM.color(), ui::clRed);
  EXPECT_TRUE(interaction_->callsOf(Kind::StartProgram).empty());
}

struct FramedName {
  const char* name;
  uint8_t protocolLevel;
};

void PrintTo(const FramedName& framed, std::ostream* out) { *out << framed.name; }

class HandOver : public DeviceSearch, public testing::WithParamInterface<FramedName> {};

TEST_P(HandOver, AFramedControllerHandsThePcToTampora10) {
  placeTampora10();
  devsim::Simulator& first = lines_.silentPort();
  devsim::ControllerConfig config;
  config.name = GetParam().name;
  config.protocolLevel = GetParam().protocolLevel;
  devsim::Simulator& belt = lines_.add(config);
  useComPorts("1=" + first.path() + ":Serial;4=" + belt.start() + ":VCP");
  main().show();
  startSearch();
  ASSERT_TRUE(serveUntil([&] { return !main().visible(); }, std::chrono::seconds(30)));
  closed_ = true;
  auto started = interaction_->callsOf(Kind::StartProgram);
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].text, program_);
  EXPECT_EQ(started[0].folder, main().folderProgram);
  EXPECT_EQ(main().instanceMutex, nullptr);
  EXPECT_TRUE(interaction_->callsOf(Kind::MessageBox).empty());
  // The lock is free for Tampora10, and the search has let go of the port.
  bool taken = false;
  auto lock = platform::namedMutexCreate(shell::kInstanceMutexName, taken);
  EXPECT_FALSE(taken);
  platform::namedMutexClose(lock);
  ASSERT_TRUE(serveUntil([&] { return device::comPortHandle == platform::kInvalidSerialHandle; }));
}

INSTANTIATE_TEST_SUITE_P(Names, HandOver,
                         testing::Values(FramedName{"Ducta10 Band", 4}, FramedName{"Ducta10cs Stempel", 4},
                                         FramedName{"DedezivoDivido10", 1}),
                         [](const testing::TestParamInfo<FramedName>& info) {
                           std::string name = info.param.name;
                           name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
                           return name;
                         });

TEST_F(DeviceSearch, AFramedControllerOfAnotherNameIsPassedOver) {
  devsim::ControllerConfig config;
  config.name = "Jorvex 3000";
  devsim::Simulator& stranger = lines_.add(config);
  useComPorts("3=" + stranger.start() + ":VCP");
  startSearch();
  ASSERT_TRUE(serveUntil([&] { return stranger.controller().requestCount() >= 3; }, std::chrono::seconds(30)));
  EXPECT_TRUE(searching());
  EXPECT_TRUE(interaction_->calls().empty());
}

class TricklingSearch : public DeviceSearch, public testing::WithParamInterface<testsupport::TricklingAnswers> {};

TEST_P(TricklingSearch, NoRequestGoesIntoAnAnswerStillComing) {
  devsim::StepperConfig config;
  config.name = GetParam().name;
  devsim::Simulator& line = stepperPort(config);
  testsupport::paceAnswers(line, GetParam());
  useComPorts("1=" + line.path() + ":VCP");
  startSearch();
  // Pass after pass: each name request after the first follows an answer that trickled.
  ASSERT_TRUE(serveUntil([&] { return testsupport::nameRequests(*steppers_[0]) >= 4; }, 60s));
  EXPECT_TRUE(searching());
  EXPECT_EQ(line.receivedMidAnswer(), 0u) << "a request went into an answer still coming";
}

INSTANTIATE_TEST_SUITE_P(Controllers, TricklingSearch, testing::ValuesIn(testsupport::kTricklingAnswers),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(DeviceSearch, MissingTampora10IsReportedAndTheProgramCloses) {
  devsim::Simulator& belt = lines_.add();
  useComPorts("4=" + belt.start() + ":VCP");
  main().language = 1;
  main().show();
  startSearch();
  ASSERT_TRUE(serveUntil([&] { return !main().visible(); }, std::chrono::seconds(30)));
  closed_ = true;
  EXPECT_TRUE(interaction_->callsOf(Kind::StartProgram).empty());
  auto boxes = interaction_->callsOf(Kind::MessageBox);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Part of the 'Ducta10' program is not available. \n\n");
  EXPECT_EQ(boxes[0].flags, 0x1040u);
}

}  // namespace
