// The programs as whole processes: started headless each creates its folders and runs until it
// is told to end; a second instance (of either program) and a refused system end with -1 after
// their box.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "devsim/bench.h"
#include "devsim/stepper_controller.h"
#include "support/child_process.h"
#include "support/offline.h"

namespace {

using namespace std::chrono_literals;
using testsupport::ChildProcess;
using testsupport::TempFolder;
namespace fs = std::filesystem;

struct ProgramFile {
  const char* name;
  const char* path;
};

void PrintTo(const ProgramFile& program, std::ostream* out) { *out << program.name; }

const ProgramFile kTampora10{"Tampora10", TAMPORA10_PROGRAM};
const ProgramFile kTampora10stp{"Tampora10stp", TAMPORA10STP_PROGRAM};

class Program : public testing::TestWithParam<ProgramFile> {
 protected:
  void SetUp() override {
    fs::create_directories(root_.path() + "run");
    fs::create_directories(root_.path() + "Veltrax/Tampora10");
    fs::permissions(root_.path() + "run", fs::perms::owner_all, fs::perm_options::replace);
  }

  std::unique_ptr<ChildProcess> start(std::map<std::string, std::string> extra = {}) {
    return start(GetParam().path, std::move(extra));
  }

  std::unique_ptr<ChildProcess> start(const char* path, std::map<std::string, std::string> extra) {
    std::map<std::string, std::string> env{
        {"QT_QPA_PLATFORM", "offscreen"},
        {"XDG_RUNTIME_DIR", root_.path() + "run"},
        {"TAMPORA_SYSTEM_DRIVE", root_.path() + "C"},
        {"TAMPORA_INTERACTION_LOG", log()},
        {"TAMPORA_COM_PORTS", ""},
        // No host outside this machine.
        {"TAMPORA_FTP_HOST", testsupport::kClosedFtpHost},
        {"TAMPORA_MAKER_WEB_HOST", " "},
        {"TAMPORA_PUBLIC_WEB_HOST", " "},
    };
    for (auto& [name, value] : extra) env[name] = value;
    return std::make_unique<ChildProcess>(path, std::vector<std::string>{}, env,
                                          root_.path() + "Veltrax/Tampora10");
  }

  std::string log() const { return root_.path() + "interaction.log"; }
  // Whether the process has the file open.
  static bool opened(pid_t pid, const std::string& file) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
      std::error_code unreadable;
      if (fs::read_symlink(entry.path(), unreadable).string() == file) return true;
    }
    return false;
  }
  bool foldersCreated() const {
    for (const char* name : {"CONFIG", "DRIVER", "TEAMVIEWER", "HELP", "TMP", "HEX", "UPDATE", "BROWSER"})
      if (!fs::is_directory(root_.path() + "Veltrax/" + name)) return false;
    return true;
  }

  TempFolder root_;
};

// What only Tampora10 does: the search for belt and stamp controllers.
class Tampora10Program : public Program {
 protected:
  std::unique_ptr<ChildProcess> start(std::map<std::string, std::string> extra = {}) {
    return Program::start(TAMPORA10_PROGRAM, std::move(extra));
  }
};

TEST_P(Program, StartsHeadlessCreatesItsFoldersAndEndsOnRequest) {
  auto program = start();
  ASSERT_TRUE(program->started());
  ASSERT_TRUE(testsupport::waitUntil([&] { return foldersCreated(); }, 20s));
  EXPECT_FALSE(program->waitForExit(200ms).has_value()) << "the program ended by itself";
  program->signal(SIGTERM);
  auto code = program->waitForExit(20s);
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(*code, 0);
  EXPECT_EQ(testsupport::readFile(log()), "");
}

TEST_P(Program, SecondInstanceIsRefusedWithItsBox) {
  auto first = start();
  ASSERT_TRUE(testsupport::waitUntil([&] { return foldersCreated(); }, 20s));
  auto second = start();
  auto code = second->waitForExit(20s);
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(*code, 255);  // exit code -1
  EXPECT_EQ(testsupport::readFile(log()),
            "messageBox|4112|Tampora10 - Veltrax AG|Das Programm 'Tampora10' wird bereits ausgeführt...     "
            "  The 'Tampora10' program is already running...       \n");
  // The first one goes on.
  EXPECT_FALSE(first->waitForExit(100ms).has_value());
  first->signal(SIGTERM);
  EXPECT_EQ(first->waitForExit(20s), 0);
}

// The box of a second instance waits for a person, before any window of the program exists; a
// log-out or shutdown ends it as it ends the program anywhere else.
TEST_P(Program, ASecondInstancesBoxEndsOnATerminationSignal) {
  auto first = start();
  ASSERT_TRUE(testsupport::waitUntil([&] { return foldersCreated(); }, 20s));
  // Without the interaction log the box is a real one, shown to nobody.
  auto second = start({{"TAMPORA_INTERACTION_LOG", ""}});
  const std::string lock = fs::canonical(root_.path() + "run").string() + "/Tampora10.lock";
  // It has tried the lock: its box is up, or about to be.
  ASSERT_TRUE(testsupport::waitUntil([&] { return opened(second->pid(), lock); }, 20s));
  second->signal(SIGTERM);
  // Far more than it takes (bench/shutdown_bench shows the time); unheard, the box waits for good.
  const auto code = second->waitForExit(15s);
  ASSERT_TRUE(code.has_value()) << "the box still waits";
  EXPECT_EQ(*code, 255);
  // The first one goes on, with its lock.
  EXPECT_FALSE(first->waitForExit(100ms).has_value());
  EXPECT_TRUE(opened(first->pid(), lock));
  first->signal(SIGTERM);
  EXPECT_EQ(first->waitForExit(20s), 0);
  EXPECT_EQ(testsupport::readFile(log()), "");
}

// Both programs take the same lock: one of the two runs at a time.
TEST_P(Program, TheOtherProgramRunningRefusesTheStart) {
  const ProgramFile& other = GetParam().path == kTampora10.path ? kTampora10stp : kTampora10;
  auto first = start(other.path, {});
  ASSERT_TRUE(testsupport::waitUntil([&] { return foldersCreated(); }, 20s));
  auto second = start();
  auto code = second->waitForExit(20s);
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(*code, 255);
  EXPECT_NE(testsupport::readFile(log()).find("The 'Tampora10' program is already running"), std::string::npos);
  first->signal(SIGTERM);
  EXPECT_EQ(first->waitForExit(20s), 0);
}

TEST_P(Program, OlderSystemFamilyIsRefusedBeforeAnythingIsCreated) {
  auto program = start({{"TAMPORA_OS_FAMILY", "win9x"}});
  auto code = program->waitForExit(20s);
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(*code, 255);
  EXPECT_EQ(testsupport::readFile(log()),
            "messageBox|4112|Tampora10 - Veltrax AG|Microsoft Windows 95/98/Me wird nicht unterstützt...     "
            "  Microsoft Windows 95/98/Me not supported...       \n");
  EXPECT_FALSE(fs::exists(root_.path() + "Veltrax/CONFIG"));
}

TEST_P(Program, FailedSystemQueryLetsTheStartContinue) {
  auto program = start({{"TAMPORA_OS_FAMILY", "unknown"}});
  ASSERT_TRUE(testsupport::waitUntil([&] { return foldersCreated(); }, 20s));
  program->signal(SIGTERM);
  EXPECT_EQ(program->waitForExit(20s), 0);
}

TEST_F(Tampora10Program, FindsTheBeltControllerOnOneOfThreePortsAndPollsIt) {
  devsim::Bench bench;
  bench.addPort(1, devsim::PortKind::Serial).controller().setSilent(true);
  devsim::ControllerConfig config;
  config.name = "Ducta10 Band";
  devsim::Simulator& controller = bench.addPort(4, devsim::PortKind::Vcp, config);
  bench.addPort(6, devsim::PortKind::BthModem);
  auto program = start({{"TAMPORA_COM_PORTS", bench.comPorts()}});
  // Found, and its printer page polled to the end of a cycle: the counters are asked.
  ASSERT_TRUE(testsupport::waitUntil(
      [&] {
        auto requests = controller.controller().requests();
        return std::count(requests.begin(), requests.end(), 42) >= 1;
      },
      60s));
  // Bluetooth is not searched by default.
  EXPECT_EQ(bench.port(6).receivedCount(), 0u);
  program->signal(SIGTERM);
  EXPECT_EQ(program->waitForExit(20s), 0);
}

TEST_F(Tampora10Program, StepperDriveControllerHandsOverToTheOtherProgram) {
  devsim::Bench bench;
  bench.addPort(3, devsim::PortKind::Vcp, std::make_shared<devsim::StepperController>());
  const std::string start_folder = fs::canonical(root_.path() + "Veltrax/Tampora10").string() + "/";
  testsupport::writeFile(start_folder + "Tampora10stp", "#!/bin/sh\n");
  fs::permissions(start_folder + "Tampora10stp", fs::perms::owner_all);
  auto program = start({{"TAMPORA_COM_PORTS", bench.comPorts()}});
  auto code = program->waitForExit(60s);
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(*code, 0);
  // The unattended run records the start instead of making it; no box on the way out.
  EXPECT_EQ(testsupport::readFile(log()), "startProgram|0||" + start_folder + "Tampora10stp\n");
}

// A program started by a hand-over is detached from the program that started it. The test takes
// such orphans as its own children, so that it can find, end and reap them.
class AdoptedPrograms {
 public:
  AdoptedPrograms() { prctl(PR_SET_CHILD_SUBREAPER, 1); }
  ~AdoptedPrograms() {
    for (pid_t pid : running("")) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    prctl(PR_SET_CHILD_SUBREAPER, 0);
  }

  // The test's child processes of that name (all with an empty name).
  static std::vector<pid_t> running(const std::string& name) {
    std::vector<pid_t> found;
    for (const auto& entry : fs::directory_iterator("/proc")) {
      const std::string pid = entry.path().filename().string();
      if (!std::all_of(pid.begin(), pid.end(), ::isdigit)) continue;
      std::ifstream stat(entry.path() / "stat");
      std::string line;
      if (!std::getline(stat, line)) continue;
      // pid (comm) state ppid ...
      const size_t open = line.find('('), close = line.rfind(')');
      if (open == std::string::npos || close == std::string::npos) continue;
      const std::string comm = line.substr(open + 1, close - open - 1);
      std::istringstream rest(line.substr(close + 2));
      std::string state;
      pid_t parent = 0;
      rest >> state >> parent;
      if (parent == getpid() && state != "Z" && (name.empty() || comm == name)) found.push_back(std::stoi(pid));
    }
    return found;
  }
};

struct HandOverCase {
  const char* name;
  const char* startedProgram;  // the program the test starts
  const char* takingOver;      // the program that takes the port
  bool stepperController;      // which controller is on the port
};

void PrintTo(const HandOverCase& c, std::ostream* out) { *out << c.name; }

class TwoWayHandOver : public testing::TestWithParam<HandOverCase> {
 protected:
  void SetUp() override {
    fs::create_directories(root_.path() + "run");
    fs::permissions(root_.path() + "run", fs::perms::owner_all, fs::perm_options::replace);
    fs::create_directories(root_.path() + "Veltrax/Tampora10");
    folder_ = fs::canonical(root_.path() + "Veltrax/Tampora10").string() + "/";
    // Both programs in one program folder, as they are installed.
    fs::create_symlink(TAMPORA10_PROGRAM, folder_ + "Tampora10");
    fs::create_symlink(TAMPORA10STP_PROGRAM, folder_ + "Tampora10stp");
  }

  std::unique_ptr<ChildProcess> start(const std::string& program, const std::string& comPorts) {
    std::map<std::string, std::string> env{
        {"QT_QPA_PLATFORM", "offscreen"},
        {"XDG_RUNTIME_DIR", root_.path() + "run"},
        {"TAMPORA_SYSTEM_DRIVE", root_.path() + "C"},
        {"TAMPORA_INTERACTION_LOG", root_.path() + "interaction.log"},
        // Unattended, but the program handed over to really starts.
        {"TAMPORA_INTERACTION_STARTS", "1"},
        {"TAMPORA_COM_PORTS", comPorts},
    };
    return std::make_unique<ChildProcess>(folder_ + program, std::vector<std::string>{}, env, folder_);
  }

  testsupport::TempFolder root_;
  std::string folder_;
};

TEST_P(TwoWayHandOver, TheOtherProgramTakesOverThePort) {
  const HandOverCase& c = GetParam();
  AdoptedPrograms adopted;
  devsim::Bench bench;
  bench.addPort(1, devsim::PortKind::Serial).controller().setSilent(true);
  std::shared_ptr<devsim::StepperController> stepper;
  devsim::Simulator* belt = nullptr;
  if (c.stepperController) {
    stepper = std::make_shared<devsim::StepperController>();
    bench.addPort(3, devsim::PortKind::Vcp, stepper);
  } else {
    devsim::ControllerConfig config;
    config.name = "Ducta10 Band";
    belt = &bench.addPort(3, devsim::PortKind::Vcp, config);
  }

  auto first = start(c.startedProgram, bench.comPorts());
  ASSERT_TRUE(first->started());
  // The first program finds the other kind, starts the other program and ends.
  auto code = first->waitForExit(60s);
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(*code, 0);
  EXPECT_EQ(testsupport::readFile(root_.path() + "interaction.log"),
            std::string("startProgram|0||") + folder_ + c.takingOver + "\n");

  // The other program runs, has taken the lock, found the controller and polls it: requests that
  // only it sends (the text status read, the framed counters of the end of a printer cycle).
  ASSERT_TRUE(testsupport::waitUntil([&] { return adopted.running(c.takingOver).size() == 1; }, 20s));
  if (stepper) {
    ASSERT_TRUE(testsupport::waitUntil(
        [&] {
          auto requests = stepper->requests();
          return std::count_if(requests.begin(), requests.end(), [](const devsim::LineRequest& r) {
                   return r.command == devsim::stepper_command::kStatus;
                 }) >= 3;
        },
        60s));
  } else {
    ASSERT_TRUE(testsupport::waitUntil(
        [&] {
          auto requests = belt->controller().requests();
          return std::count(requests.begin(), requests.end(), 42) >= 1;
        },
        60s));
  }
  auto second = start(c.startedProgram, bench.comPorts());
  auto refused = second->waitForExit(20s);
  ASSERT_TRUE(refused.has_value());
  EXPECT_EQ(*refused, 255) << "the program that took over holds the shared lock";

  const pid_t taker = adopted.running(c.takingOver).front();
  kill(taker, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(taker, &status, 0), taker);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

INSTANTIATE_TEST_SUITE_P(
    BothWays, TwoWayHandOver,
    testing::Values(HandOverCase{"Tampora10ToTampora10stp", "Tampora10", "Tampora10stp", true},
                    HandOverCase{"Tampora10stpToTampora10", "Tampora10stp", "Tampora10", false}),
    [](const testing::TestParamInfo<HandOverCase>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(BothPrograms, Program, testing::Values(kTampora10, kTampora10stp),
                         [](const testing::TestParamInfo<ProgramFile>& info) { return std::string(info.param.name); });

}  // namespace
