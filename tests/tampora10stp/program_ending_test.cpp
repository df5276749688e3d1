// Tampora10stp ended by a log-out or a shutdown as a whole process, against the simulated
// stepper-drive controller: the GUI thread's waits break off at the signal and the process is
// gone at once, but for a counter reset that went out, which is completed first.
#include <net/if.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "devsim/simulator.h"
#include "devsim/stepper_controller.h"
#include "device/stepper_commands.h"
#include "dialogs/form_info.h"
#include "dialogs/form_zaehler.h"
#include "driven_program.h"
#include "settings/configuration.h"
#include "shell/program_run.h"
#include "support/child_process.h"
#include "support/state_driver.h"
#include "tampora10stp/form_main.h"
#include "tampora10stp/program.h"
#include "ui/application.h"

namespace stptest {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// The states the program is driven into: the total counter reset, started from its button once
// the counters have been polled, and the internet check of the remote-support button and of the
// Info window's internet button.
constexpr const char* kResetTotalCounter = "reset-total-counter";
constexpr const char* kRemoteSupportCheck = "remote-support-internet-check";
constexpr const char* kInfoWindowCheck = "info-window-internet-check";

constexpr uint32_t kTotalCounter = 900;
// The test's own counter-reset password, given to the program through its setting.
constexpr const char* kResetPassword = "ending-test-reset";
// The controller's time between the reset and its stamp.
constexpr auto kResetPause = 3s;
// An internet check that nobody answers: a second for each of the two hosts.
constexpr auto kUnansweredCheck = 2s;
// Where the driver notes the moment (of the steady clock, which all processes share) just before
// it starts the internet check.
constexpr const char* kCheckStartVariable = "STPTEST_CHECK_STARTED_FILE";
// The exit code of a driven program that could not be cut off from the network.
constexpr int kNoSilentNetwork = 3;

testsupport::StateDriver* Driver = nullptr;

bool resetTotalCounter() {
  auto& main = *tampora10stp::Form_Main;
  // Found and polled: the counter shows the controller's count.
  if (main.Panel_Zaehler.caption() != " " + std::to_string(kTotalCounter)) return false;
  const char* password = std::getenv(settings::settingVariable(settings::Setting::CounterResetPassword));
  ui::Application::instance().setModalHook([typed = std::string(password ? password : "")](ui::Form&) {
    dialogs::FormZaehler->Edit_Passwort.setText(typed);
    dialogs::FormZaehler->SpeedButton_OK.click();
  });
  main.SpeedButton_ZaehlerClick(nullptr);
  return true;
}

void noteCheckStarting() {
  const char* path = std::getenv(kCheckStartVariable);
  if (!path) return;
  std::ofstream(path) << Clock::now().time_since_epoch().count();
}

bool checkFromRemoteSupport() {
  noteCheckStarting();
  tampora10stp::Form_Main->SpeedButton_TeamViewer.click();
  return true;
}

bool checkFromInfoWindow() {
  ui::Application::instance().setModalHook([](ui::Form&) {
    noteCheckStarting();
    dialogs::Form_Info->SpeedButtonInternet.click();
  });
  tampora10stp::Form_Main->SpeedButton_Version.click();
  return true;
}

// Puts this process alone into a network namespace of its own whose loopback is up and drops
// every echo request: hosts on loopback never answer, and nothing can leave the machine.
bool enterSilentNetwork() {
  if (unshare(CLONE_NEWNET) != 0) return false;
  const int socket_fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (socket_fd < 0) return false;
  ifreq loopback{};
  std::strncpy(loopback.ifr_name, "lo", IFNAMSIZ - 1);
  bool up = ioctl(socket_fd, SIOCGIFFLAGS, &loopback) == 0;
  loopback.ifr_flags = static_cast<short>(loopback.ifr_flags | IFF_UP);
  up = up && ioctl(socket_fd, SIOCSIFFLAGS, &loopback) == 0;
  close(socket_fd);
  std::ofstream ignore_echoes("/proc/sys/net/ipv4/icmp_echo_ignore_all");
  ignore_echoes << "1";
  ignore_echoes.close();
  return up && ignore_echoes.good();
}

// A process of the program in a start folder of its own, with the simulated controller on COM3,
// the boxes it is asked to show logged and the counters as the controller starts with them.
class WholeProgram : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* folder : {"run", "Veltrax/Tampora10"}) fs::create_directories(root_.path() + folder);
    fs::permissions(root_.path() + "run", fs::perms::owner_all, fs::perm_options::replace);
    line_.setLinkPath(root_.path() + "COM3");
    devsim::StepperState counters;
    counters.totalCounter = kTotalCounter;
    stepper_->setState(counters);
    line_.attach(stepper_);
    line_.start();
  }

  std::unique_ptr<testsupport::ChildProcess> start(const char* state, std::map<std::string, std::string> extra = {}) {
    std::map<std::string, std::string> env{
        {"XDG_RUNTIME_DIR", root_.path() + "run"},
        {"TAMPORA_SYSTEM_DRIVE", root_.path() + "C"},
        {"TAMPORA_INTERACTION_LOG", boxes()},
        {"TAMPORA_COM_PORTS", "3=" + line_.path() + ":VCP"},
    };
    env.merge(extra);
    return std::make_unique<testsupport::ChildProcess>("/proc/self/exe", std::vector<std::string>{kDrivenProgram, state},
                                                       env, root_.path() + "Veltrax/Tampora10");
  }
  std::string boxes() const { return root_.path() + "boxes.log"; }
  std::string receivedSince(std::size_t count) const {
    const std::vector<uint8_t> received = line_.receivedBytes();
    return std::string(received.begin() + static_cast<std::ptrdiff_t>(std::min(count, received.size())),
                       received.end());
  }

  testsupport::TempFolder root_;
  devsim::Simulator line_;
  std::shared_ptr<devsim::StepperController> stepper_ = std::make_shared<devsim::StepperController>();
};

// The local moment a reset stamp names (year - 2000 and month, day and hour, minute and second).
std::time_t stampedMoment(const std::array<uint16_t, 3>& words) {
  std::tm local{};
  local.tm_year = (words[0] >> 8) + 100;
  local.tm_mon = (words[0] & 0xFF) - 1;
  local.tm_mday = words[1] >> 8;
  local.tm_hour = words[1] & 0xFF;
  local.tm_min = words[2] >> 8;
  local.tm_sec = words[2] & 0xFF;
  local.tm_isdst = -1;
  return std::mktime(&local);
}

// A log-out a moment into the 3 s pause between the total counter's reset and the stamp of its
// moment: the reset is completed (the pause waited out, the stamp of the reset's moment sent),
// then the process ends; nothing goes out after the stamp, and nobody is told anything.
TEST_F(WholeProgram, ATerminationSignalDuringTheCounterResetsPauseWaitsForTheStampAndSendsNothingMore) {
  const std::time_t before = std::time(nullptr);
  auto program =
      start(kResetTotalCounter, {{settings::settingVariable(settings::Setting::CounterResetPassword), kResetPassword}});
  ASSERT_TRUE(program->started());
  // The counter is reset and its answer has left: the program's GUI thread sleeps in the pause.
  ASSERT_TRUE(testsupport::waitUntil(
      [&] {
        return stepper_->state().totalCounter == 0 && line_.pendingBytes() == 0 &&
               testsupport::threadSleeps(program->pid());
      },
      120s))
      << "the reset did not come";
  const std::time_t after = std::time(nullptr);
  const std::size_t receivedBefore = line_.receivedCount();
  program->signal(SIGTERM);
  // The pause's rest, the stamp's exchange and the end.
  const auto code = program->waitForExit(kResetPause + 5s);
  ASSERT_TRUE(code.has_value()) << "still running after the pause and the stamp";
  EXPECT_EQ(*code, 0);
  const devsim::StepperState state = stepper_->state();
  EXPECT_EQ(state.totalCounter, 0u);
  ASSERT_NE(state.resetStamp, (std::array<uint16_t, 3>{})) << "the stamp was not written";
  const std::time_t stamped = stampedMoment(state.resetStamp);
  EXPECT_GE(stamped, before);
  EXPECT_LE(stamped, after);
  // After the signal the stamp went out, and nothing else.
  char stampLine[32];
  std::snprintf(stampLine, sizeof stampLine, "%02X %X %X %X\r", device::stepper::command::kResetStamp,
                state.resetStamp[0], state.resetStamp[1], state.resetStamp[2]);
  EXPECT_FALSE(testsupport::waitUntil([&] { return receivedSince(receivedBefore) != stampLine; }, 500ms))
      << "the line received after the signal: " << receivedSince(receivedBefore);
  EXPECT_EQ(testsupport::readFile(boxes()), "");
}

// A log-out during the internet check of the remote-support button and of the Info window's
// internet button, with both web hosts silent: the process is gone before the check alone would
// have ended, and nobody is told anything (neither that there is no internet nor the web page).
TEST_F(WholeProgram, ATerminationSignalDuringTheInternetCheckEndsTheProgramWithoutWaitingForTheHosts) {
  for (const char* state : {kRemoteSupportCheck, kInfoWindowCheck}) {
    SCOPED_TRACE(state);
    const std::string checkStarted = root_.path() + state;
    auto program = start(state, {{settings::settingVariable(settings::Setting::MakerWebHost), "127.0.0.1"},
                                 {settings::settingVariable(settings::Setting::PublicWebHost), "127.0.0.2"},
                                 {kCheckStartVariable, checkStarted}});
    ASSERT_TRUE(program->started());
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return !testsupport::readFile(checkStarted).empty() || program->waitForExit(0ms).has_value(); }, 120s))
        << "the check did not start";
    if (const auto early = program->waitForExit(0ms); early == kNoSilentNetwork)
      GTEST_SKIP() << "this system gives the process no network namespace of its own";
    // The GUI thread waits for the hosts.
    ASSERT_TRUE(testsupport::waitUntil([&] { return testsupport::threadSleeps(program->pid()); }, 60s));
    program->signal(SIGTERM);
    const auto code = program->waitForExit(60s);
    const Clock::time_point gone = Clock::now();
    ASSERT_TRUE(code.has_value()) << "still running a minute after the signal";
    EXPECT_EQ(*code, 0);
    const Clock::time_point started{Clock::duration{std::stoll(testsupport::readFile(checkStarted))}};
    EXPECT_LT(gone - started, kUnansweredCheck) << "the end waited for the hosts";
    EXPECT_EQ(testsupport::readFile(boxes()), "");
  }
}

}  // namespace

int runDrivenProgram(const std::string& state, int argc, char** argv) {
  const std::map<std::string, std::function<bool()>> steps{
      {kResetTotalCounter, resetTotalCounter},
      {kRemoteSupportCheck, checkFromRemoteSupport},
      {kInfoWindowCheck, checkFromInfoWindow},
  };
  const auto step = steps.find(state);
  if (step == steps.end()) return 2;
  if (state != kResetTotalCounter && !enterSilentNetwork()) return kNoSilentNetwork;
  return shell::runProgram(argc, argv, [&step](ui::Application& application) {
    tampora10stp::createWindows(application);
    application.createForm(Driver, step->second);
  });
}

}  // namespace stptest
