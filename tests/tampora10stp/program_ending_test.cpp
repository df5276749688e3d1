// Tampora10stp ended by a log-out or a shutdown as a whole process, against the simulated
// stepper-drive controller: the GUI thread's pauses break off at the signal, the process is gone
// at once, and nothing more goes out on the line.
#include <signal.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "devsim/simulator.h"
#include "devsim/stepper_controller.h"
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

// The total counter reset, started from its button once the counters have been polled.
constexpr const char* kResetTotalCounter = "reset-total-counter";
constexpr uint32_t kTotalCounter = 900;
// The test's own counter-reset password, given to the program through its setting.
constexpr const char* kResetPassword = "ending-test-reset";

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

// A log-out a moment into the 3 s pause between the total counter's reset and the stamp of its
// moment: the process is gone within 2 s of the signal, the stamp never goes out, and nobody is
// told anything.
TEST(WholeProgram, ATerminationSignalDuringTheCounterResetsPauseEndsItAtOnceAndSendsNothingMore) {
  testsupport::TempFolder root;
  for (const char* folder : {"run", "Veltrax/Tampora10"}) fs::create_directories(root.path() + folder);
  fs::permissions(root.path() + "run", fs::perms::owner_all, fs::perm_options::replace);
  devsim::Simulator line;
  line.setLinkPath(root.path() + "COM3");
  auto stepper = std::make_shared<devsim::StepperController>();
  devsim::StepperState counters;
  counters.totalCounter = kTotalCounter;
  stepper->setState(counters);
  line.attach(stepper);
  line.start();
  const std::string boxes = root.path() + "boxes.log";
  const std::map<std::string, std::string> env{
      {"XDG_RUNTIME_DIR", root.path() + "run"},
      {"TAMPORA_SYSTEM_DRIVE", root.path() + "C"},
      {"TAMPORA_INTERACTION_LOG", boxes},
      {"TAMPORA_COM_PORTS", "3=" + line.path() + ":VCP"},
      {settings::settingVariable(settings::Setting::CounterResetPassword), kResetPassword},
  };
  testsupport::ChildProcess program("/proc/self/exe", {kDrivenProgram, kResetTotalCounter}, env,
                                    root.path() + "Veltrax/Tampora10");
  ASSERT_TRUE(program.started());
  // The counter is reset and its answer has left: the program's GUI thread sleeps in the pause.
  ASSERT_TRUE(testsupport::waitUntil(
      [&] {
        return stepper->state().totalCounter == 0 && line.pendingBytes() == 0 &&
               testsupport::threadSleeps(program.pid());
      },
      120s))
      << "the reset did not come";
  const std::size_t receivedBefore = line.receivedCount();
  program.signal(SIGTERM);
  const auto code = program.waitForExit(2s);
  ASSERT_TRUE(code.has_value()) << "still running 2 s after the signal";
  EXPECT_EQ(*code, 0);
  // The process is gone; whatever it wrote reaches the controller at once.
  EXPECT_FALSE(testsupport::waitUntil([&] { return line.receivedCount() > receivedBefore; }, 500ms))
      << "the line received after the signal: "
      << [&] {
           const std::vector<uint8_t> received = line.receivedBytes();
           return std::string(received.end() - static_cast<std::ptrdiff_t>(std::min(
                                                    received.size(), line.receivedCount() - receivedBefore)),
                              received.end());
         }();
  EXPECT_EQ(stepper->state().resetStamp, (std::array<uint16_t, 3>{})) << "the stamp was written";
  EXPECT_EQ(testsupport::readFile(boxes), "");
}

}  // namespace

int runDrivenProgram(const std::string& state, int argc, char** argv) {
  if (state != kResetTotalCounter) return 2;
  return shell::runProgram(argc, argv, [](ui::Application& application) {
    tampora10stp::createWindows(application);
    application.createForm(Driver, resetTotalCounter);
  });
}

}  // namespace stptest
