// Tampora10stp ended by a log-out or a shutdown as a whole process, against the simulated
// stepper-drive controller: the GUI thread's waits break off at the signal and the process is
// gone at once, but for a counter reset that went out, which is completed first.
#include <signal.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "devsim/simulator.h"
#include "devsim/stepper_controller.h"
#include "device/stepper_commands.h"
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
namespace fs = std::filesystem;

// The states the program is driven into.
// The total counter reset, started from its button once the counters have been polled.
constexpr const char* kResetTotalCounter = "reset-total-counter";

constexpr uint32_t kTotalCounter = 900;
// The test's own counter-reset password, given to the program through its setting.
constexpr const char* kResetPassword = "ending-test-reset";
// The controller's time between the reset and its stamp.
constexpr auto kResetPause = 3s;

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

}  // namespace

int runDrivenProgram(const std::string& state, int argc, char** argv) {
  const std::map<std::string, std::function<bool()>> steps{
      {kResetTotalCounter, resetTotalCounter},
  };
  const auto step = steps.find(state);
  if (step == steps.end()) return 2;
  return shell::runProgram(argc, argv, [&step](ui::Application& application) {
    tampora10stp::createWindows(application);
    application.createForm(Driver, step->second);
  });
}

}  // namespace stptest
