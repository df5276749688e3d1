// The device search against simulated controllers on pseudo-terminals named in the COM table.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <thread>

#include "device/comport.h"
#include "device/device_info.h"
#include "device/frame.h"
#include "devsim/simulator.h"
#include "dialogs/form_service_kommunikation.h"
#include "search/form_service_com_port.h"
#include "support/pty_pair.h"
#include "support/simulated_lines.h"
#include "support/trickling_answers.h"
#include "ui/detail/gui_call.h"
#include "windows_fixture.h"

namespace {

using namespace std::chrono_literals;
using device::DeviceInfo;
using search::FormServiceComPort;
using dialogs::FormServiceKommunikation;
using Kind = ui::ScriptedInteraction::Kind;

// A stepper-drive controller played on the line: it answers the text name request.
class StepperOnLine {
 public:
  StepperOnLine() {
    peer_ = std::thread([this] {
      while (!stop_) {
        testsupport::Bytes request = pty_.read(3, 100);
        if (request == testsupport::Bytes{'1', '2', '\r'}) {
          const std::string line = "Ducta10stp V1.07\r";
          pty_.write(testsupport::Bytes(line.begin(), line.end()));
          ++answered_;
        }
      }
    });
  }
  ~StepperOnLine() {
    stop_ = true;
    peer_.join();
  }
  const std::string& path() const { return pty_.slavePath(); }
  int answered() const { return answered_; }

 private:
  testsupport::PtyPair pty_;
  std::atomic<bool> stop_{false};
  std::atomic<int> answered_{0};
  std::thread peer_;
};

class DeviceSearch : public MainWindow {
 protected:
  void useComPorts(const std::string& table) { setenv("TAMPORA_COM_PORTS", table.c_str(), 1); }
  void startSearch() { FormServiceComPort->Timer_DruckerSuchen.setEnabled(true); }
  bool searching() const { return FormServiceComPort->Timer_DruckerSuchen.enabled(); }

  StepperOnLine& stepperOnLine() { return *steppers_.emplace_back(std::make_unique<StepperOnLine>()); }

  // Whatever the search may still walk lives until TearDown has ended it.
  testsupport::SimulatedLines lines_{parent_.path()};
  std::vector<std::unique_ptr<StepperOnLine>> steppers_;
};

TEST_F(DeviceSearch, FindsTheControllerOnTheSecondOfThreePortsAndLeavesItOpen) {
  devsim::ControllerConfig config;
  config.name = "Ducta10cs Stempel";
  config.capabilities = 0xC7;
  config.machineState = 0x11;
  devsim::Simulator& first = lines_.silentPort();
  devsim::Simulator& controller = lines_.add(config);
  controller.start();
  devsim::Simulator& third = lines_.silentPort();
  useComPorts("2=" + first.path() + ":Serial;5=" + controller.path() + ":VCP;9=" + third.path() + ":Serial");

  startSearch();
  ASSERT_TRUE(serveUntil([&] { return !searching(); }));
  ASSERT_TRUE(serveUntil([&] { return tampora10::Form_Main->Panel_XCOM.color() == ui::clGreen; }));
  EXPECT_EQ(device::comPortNumber, 5);
  EXPECT_NE(device::comPortHandle, platform::kInvalidSerialHandle);
  EXPECT_EQ(DeviceInfo.deviceName, "Ducta10cs Stempel");
  EXPECT_EQ(DeviceInfo.capabilities, 0xC7);
  EXPECT_EQ(DeviceInfo.machineState, 0x11);
  EXPECT_EQ(tampora10::Form_Main->Panel_MaschineStatus.caption(), "");
  EXPECT_FALSE(device::limitedMode);
  // The first port was asked and passed over.
  EXPECT_GT(first.receivedCount(), 0u);

  // The port belongs to the GUI now: a status request goes straight through.
  const size_t before = controller.controller().requestCount();
  EXPECT_EQ(device::devGetStatus(1, 16), 0);
  EXPECT_EQ(controller.controller().requestCount(), before + 1);
}

TEST_F(DeviceSearch, TheFoundConnectionStaysGreenWhileTheSearchTextTicks) {
  // Search-text ticks as fast as they come: none may fall between the find and the end of the
  // search and paint the connection red again.
  devsim::Simulator& controller = lines_.add();
  useComPorts("1=" + controller.start() + ":Serial");
  for (int round = 0; round < 5; ++round) {
    device::comPortClose(device::comPortHandle);
    FormServiceComPort->Timer_DruckerSuchen.setInterval(1);
    startSearch();
    ASSERT_TRUE(serveUntil([&] { return !searching(); }));
    auto settle = std::chrono::steady_clock::now() + 100ms;
    while (std::chrono::steady_clock::now() < settle) ui::Application::instance().processMessages();
    EXPECT_EQ(tampora10::Form_Main->Panel_XCOM.color(), ui::clGreen) << round;
    EXPECT_EQ(tampora10::Form_Main->Panel_MaschineStatus.caption(), "") << round;
  }
}

TEST_F(DeviceSearch, ALinkKindChangeWhileTheFindIsHandedToTheGuiIsNotLost) {
  devsim::Simulator& controller = lines_.add();
  useComPorts("1=" + controller.start() + ":Serial");
  startSearch();
  // Without serving the GUI thread: the search finds the controller and waits in the call that
  // marks it found.
  const auto limit = std::chrono::steady_clock::now() + 20s;
  while (ui::detail::queuedGuiCalls() == 0 && std::chrono::steady_clock::now() < limit)
    std::this_thread::sleep_for(1ms);
  ASSERT_GT(ui::detail::queuedGuiCalls(), 0u);
  // Just then the person confirms new link kinds, which asks the search to start over.
  FormServiceComPort->closePort();
  ui::detail::serveGuiCalls();
  EXPECT_TRUE(searching()) << "the find counted although a new search was asked for";
  EXPECT_NE(tampora10::Form_Main->Panel_XCOM.color(), ui::clGreen);
  // The next pass starts on a closed port and finds the controller again.
  ASSERT_TRUE(serveUntil([&] { return !searching(); }));
  EXPECT_EQ(device::comPortNumber, 1);
  EXPECT_EQ(tampora10::Form_Main->Panel_XCOM.color(), ui::clGreen);
}

TEST_F(DeviceSearch, AcceptsTheFirmwareLoaderName) {
  devsim::ControllerConfig config;
  config.name = "DedezivoDivido10";
  config.protocolLevel = 1;
  devsim::Simulator& loader = lines_.add(config);
  useComPorts("1=" + loader.start() + ":Serial");
  startSearch();
  ASSERT_TRUE(serveUntil([&] { return !searching(); }));
  EXPECT_EQ(DeviceInfo.deviceName, "DedezivoDivido10");
  EXPECT_EQ(device::comPortNumber, 1);
}

TEST_F(DeviceSearch, PassesOverControllersOfOtherNamesAndUnwantedKinds) {
  devsim::ControllerConfig config;
  config.name = "Jorvex 3000";
  devsim::Simulator& stranger = lines_.add(config);
  devsim::Simulator& bluetooth = lines_.add();
  useComPorts("3=" + stranger.start() + ":VCP;4=" + bluetooth.start() + ":BthModem");
  startSearch();
  // Both ports are walked again and again; the stranger is asked its name each time.
  ASSERT_TRUE(serveUntil([&] { return stranger.controller().requestCount() >= 6; }));
  EXPECT_TRUE(searching());
  EXPECT_EQ(bluetooth.receivedCount(), 0u);
  EXPECT_EQ(tampora10::Form_Main->Panel_XCOM.color(), ui::clRed);

  // With Bluetooth wanted too, the controller behind it is found.
  FormServiceKommunikation->searchBluetooth = 1;
  ASSERT_TRUE(serveUntil([&] { return !searching(); }));
  EXPECT_EQ(device::comPortNumber, 4);
}

TEST_F(DeviceSearch, WithoutWantedKindsTheSearchKeepsRunning) {
  devsim::Simulator& controller = lines_.add();
  useComPorts("1=" + controller.start() + ":VCP");
  FormServiceKommunikation->searchRS232USB = 0;
  FormServiceKommunikation->searchBluetooth = 0;
  startSearch();
  // The search text runs while nothing is found.
  ASSERT_TRUE(serveUntil(
      [&] { return tampora10::Form_Main->Panel_MaschineStatus.caption().rfind("Gerät suchen", 0) == 0; }));
  std::this_thread::sleep_for(300ms);
  ui::Application::instance().processMessages();
  EXPECT_TRUE(searching());
  EXPECT_EQ(controller.receivedCount(), 0u);
  EXPECT_EQ(device::comPortHandle, platform::kInvalidSerialHandle);
}

TEST_F(DeviceSearch, SearchTextCountsItsDotsEveryHalfSecond) {
  tampora10::Form_Main->language = 1;
  std::vector<std::string> seen;
  ASSERT_TRUE(serveUntil(
      [&] {
        FormServiceComPort->showSearchText();
        const std::string text = tampora10::Form_Main->Panel_MaschineStatus.caption();
        if (seen.empty() || seen.back() != text) seen.push_back(text);
        return seen.size() >= 6;
      },
      30s));
  EXPECT_EQ(tampora10::Form_Main->Panel_XCOM.color(), ui::clRed);
  const std::vector<std::string> cycle = {"Searching device", "Searching device.", "Searching device..",
                                          "Searching device..."};
  size_t start = 0;
  while (start < cycle.size() && cycle[start] != seen[0]) ++start;
  ASSERT_LT(start, cycle.size()) << seen[0];
  for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], cycle[(start + i) % cycle.size()]);
}


TEST_F(DeviceSearch, StepperControllerHandsOverToTheOtherProgram) {
  const std::string program = tampora10::Form_Main->folderProgram + "Tampora10stp";
  testsupport::writeFile(program, "#!/bin/sh\n");
  chmod(program.c_str(), 0755);
  StepperOnLine& stepper = stepperOnLine();
  useComPorts("4=" + stepper.path() + ":VCP");
  tampora10::Form_Main->show();
  startSearch();

  ASSERT_TRUE(serveUntil([&] { return !tampora10::Form_Main->visible(); }));
  closed_ = true;
  auto started = interaction_->callsOf(Kind::StartProgram);
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].text, program);
  EXPECT_EQ(started[0].folder, tampora10::Form_Main->folderProgram);
  EXPECT_EQ(tampora10::Form_Main->instanceMutex, nullptr);
  EXPECT_TRUE(interaction_->callsOf(Kind::MessageBox).empty());
  // The lock is free for the other program, and the search has let go of the port.
  bool taken = false;
  auto lock = platform::namedMutexCreate(shell::kInstanceMutexName, taken);
  EXPECT_FALSE(taken);
  platform::namedMutexClose(lock);
  ASSERT_TRUE(serveUntil([&] { return device::comPortHandle == platform::kInvalidSerialHandle; }));
}

TEST_F(DeviceSearch, AfterTheMainWindowClosedNoHandOverTouchesTheLock) {
  // The person closes the window: the search ends with it, its port closed, before the lock
  // goes. So no hand-over can follow and let go of the lock again (a double free), nor of one
  // that someone else took meanwhile.
  const std::string program = tampora10::Form_Main->folderProgram + "Tampora10stp";
  testsupport::writeFile(program, "#!/bin/sh\n");
  chmod(program.c_str(), 0755);
  StepperOnLine& stepper = stepperOnLine();
  useComPorts("4=" + stepper.path() + ":VCP");
  tampora10::Form_Main->show();
  tampora10::Form_Main->close();
  closed_ = true;
  EXPECT_EQ(tampora10::Form_Main->instanceMutex, nullptr);
  EXPECT_EQ(device::comPortHandle, platform::kInvalidSerialHandle);
  // Someone else takes the lock meanwhile; nothing of this program may touch it.
  bool taken = false;
  auto other = platform::namedMutexCreate(shell::kInstanceMutexName, taken);
  ASSERT_NE(other, nullptr);
  EXPECT_FALSE(taken);
  startSearch();
  // Several passes' time: the search thread has gone, so nothing is started.
  EXPECT_FALSE(serveUntil([&] { return !interaction_->callsOf(Kind::StartProgram).empty(); }, 2s));
  EXPECT_EQ(device::comPortHandle, platform::kInvalidSerialHandle);
  EXPECT_EQ(tampora10::Form_Main->instanceMutex, nullptr);
  bool again_taken = false;
  auto again = platform::namedMutexCreate(shell::kInstanceMutexName, again_taken);
  EXPECT_TRUE(again_taken);
  platform::namedMutexClose(again);
  platform::namedMutexClose(other);
}

TEST_F(DeviceSearch, MissingStepperProgramIsReportedAndTheProgramCloses) {
  StepperOnLine& stepper = stepperOnLine();
  useComPorts("4=" + stepper.path() + ":VCP");
  tampora10::Form_Main->show();
  startSearch();
  ASSERT_TRUE(serveUntil([&] { return !tampora10::Form_Main->visible(); }));
  closed_ = true;
  EXPECT_TRUE(interaction_->callsOf(Kind::StartProgram).empty());
  auto boxes = interaction_->callsOf(Kind::MessageBox);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Ein Teil des Programms 'Ducta10' ist nicht vorhanden. \n\n");
  EXPECT_EQ(boxes[0].flags, 0x1040u);
}

class TricklingSearch : public DeviceSearch, public testing::WithParamInterface<testsupport::TricklingAnswers> {};

// The name line goes first, then the framed requests: neither into the name answer's tail.
TEST_P(TricklingSearch, NoRequestGoesIntoAnAnswerStillComing) {
  devsim::StepperConfig config;
  config.name = GetParam().name;
  auto stepper = std::make_shared<devsim::StepperController>(config);
  devsim::Simulator& line = lines_.add();
  line.attach(stepper);
  testsupport::paceAnswers(line, GetParam());
  useComPorts("1=" + line.start() + ":VCP");
  startSearch();
  // Pass after pass: each name request after the first follows an answer that trickled.
  ASSERT_TRUE(serveUntil([&] { return testsupport::nameRequests(*stepper) >= 4; }, 60s));
  EXPECT_TRUE(searching());
  EXPECT_EQ(line.receivedMidAnswer(), 0u) << "a request went into an answer still coming";
}

INSTANTIATE_TEST_SUITE_P(Controllers, TricklingSearch, testing::ValuesIn(testsupport::kTricklingAnswers),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(DeviceSearch, EndingTheProgramDuringASearchEndsTheThreadAndClosesThePort) {
  devsim::Simulator& a = lines_.silentPort();
  devsim::Simulator& b = lines_.silentPort();
  useComPorts("1=" + a.path() + ":Serial;2=" + b.path() + ":Serial");
  startSearch();
  ASSERT_TRUE(serveUntil([&] { return a.receivedCount() > 0 || b.receivedCount() > 0; }));
  auto started = std::chrono::steady_clock::now();
  MainWindow::TearDown();  // destroys the holder window, which ends its thread
  EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
  EXPECT_EQ(device::comPortHandle, platform::kInvalidSerialHandle);
  EXPECT_EQ(device::comPortNumber, -1);
}

}  // namespace
