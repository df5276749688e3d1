// How long Tampora10 takes to end on a termination signal (a log-out, a shutdown; the same road
// as closing its window) in each state that used to hold the end up. The target is 2 s.
//
//   build/<flavour>/bench/shutdown_bench [rounds]          every state, rounds each (default 3)
//   build/<flavour>/bench/shutdown_bench STATE [rounds]    one state
//
// States:
//   update     its update trickles in from a server that sends three bytes a second, the
//              controller's port open; also the time until the lock is free, and whether the
//              port was still open then
//   box        a second instance's "already running" box, before any window exists
//   presence   the presence check of a sender reads the name of a controller that fell silent
//   installer  the older installer waits 10.1 s for the first byte of a flash step from a
//              controller that fell silent
//   report     the 7-page report prints to a PDF file at 600 dpi, one copy
//   report5    the same with five copies
//
// Each round starts a fresh process and measures from the signal to the process's end (waitpid).
// presence, installer and report run Tampora10 itself (its main function and windows) inside a
// child of this benchmark, driven into the state; the child sends itself SIGTERM as the state is
// reached and notes the moment on the shared monotonic clock. What the end left behind is checked
// too: a PDF or part file, a box shown after the signal.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "devsim/simulator.h"
#include "dialogs/form_start.h"
#include "firmware/form_dedezivo_divido10.h"
#include "firmware/form_zip_unzip.h"
#include "firmware/older_firmware_procedures.h"
#include "shell/program_run.h"
#include "support/child_process.h"
#include "support/offline.h"
#include "support/state_driver.h"
#include "tampora10/form_main.h"
#include "tampora10/program.h"
#include "ui/application.h"
#include "ui/components.h"
#include "ui/form.h"
#include "ui/interaction.h"
#include "update/updating_program.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The benchmark's own archive password, given to the program through its setting.
constexpr const char* kArchivePassword = "shutdown-bench-archives";

double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

long long nowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// One measured end: the time in ms (negative: not measured) and what it left behind.
struct Round {
  double ms = -1;
  std::string note;
};

// ---- update ----

Round updateRound() {
  auto server = testsupport::UpdatingProgram::tricklingServer();
  if (!server->running()) return {-1, "the FTP server did not start"};
  testsupport::UpdatingProgram program(*server);
  if (!testsupport::waitUntil([&] { return program.polling(); }, 60s) ||
      !testsupport::waitUntil([&] { return server->requested("SLOW /Tampora10/setup.exe"); }, 60s))
    return {-1, "the program did not poll or fetch"};
  const auto signalled = Clock::now();
  program.process().signal(SIGTERM);
  double lock_free_ms = -1;
  bool port_held_without_lock = false;
  while (!program.process().waitForExit(0ms).has_value()) {
    if (lock_free_ms < 0 && program.lockFree()) {
      lock_free_ms = msSince(signalled);
      port_held_without_lock = program.holdsPort();
    }
    if (msSince(signalled) > 60000) return {-1, "still running 60 s after the signal"};
    std::this_thread::sleep_for(1ms);
  }
  const double ended_ms = msSince(signalled);
  char note[160];
  std::snprintf(note, sizeof note, "lock free after %.0f ms%s, exit code %d", lock_free_ms < 0 ? ended_ms : lock_free_ms,
                port_held_without_lock ? " WITH THE PORT STILL OPEN" : "", *program.process().waitForExit(0ms));
  return {ended_ms, note};
}

// ---- the processes of the other states ----

std::map<std::string, std::string> programEnvironment(const std::string& root) {
  return {{"QT_QPA_PLATFORM", "offscreen"},
          {"XDG_RUNTIME_DIR", root + "run"},
          {"TAMPORA_SYSTEM_DRIVE", root + "C"},
          {"TAMPORA_INTERACTION_LOG", root + "boxes.log"},
          {"TAMPORA_COM_PORTS", ""},
          {"TAMPORA_FTP_HOST", testsupport::kClosedFtpHost},
          {"TAMPORA_MAKER_WEB_HOST", " "},
          {"TAMPORA_PUBLIC_WEB_HOST", " "},
          {"TAMPORA_ARCHIVE_PASSWORD", kArchivePassword},
          {"TAMPORA_PRINT_FILE", root + "print/report.pdf"}};
}

void prepareRoot(const std::string& root) {
  for (const char* folder : {"run", "Veltrax/Tampora10", "Veltrax/HEX", "print"}) fs::create_directories(root + folder);
  fs::permissions(root + "run", fs::perms::owner_all, fs::perm_options::replace);
}

// Waits for the process's end after the signal; the round with its time.
Round awaitEnd(testsupport::ChildProcess& process, long long signalledNs) {
  std::optional<int> code;
  while (!(code = process.waitForExit(0ms))) {
    if (nowNs() - signalledNs > 60'000'000'000LL) return {-1, "still running 60 s after the signal"};
    std::this_thread::sleep_for(1ms);
  }
  Round round;
  round.ms = (nowNs() - signalledNs) / 1e6;
  round.note = "exit code " + std::to_string(*code);
  return round;
}

// What a round left: PDF and part files of the print, and the message boxes after the given ones.
std::string leftBehind(const std::string& root, std::size_t expectedBoxes) {
  std::string left;
  for (const auto& entry : fs::directory_iterator(root + "print")) left += " " + entry.path().filename().string();
  std::ifstream log(root + "boxes.log");
  std::string line;
  std::size_t boxes = 0;
  while (std::getline(log, line))
    if (line.rfind("messageBox|", 0) == 0 && ++boxes > expectedBoxes) left += " box \"" + line + "\"";
  return left.empty() ? "nothing left behind" : "LEFT:" + left;
}

Round boxRound() {
  testsupport::TempFolder folder;
  const std::string root = folder.path();
  prepareRoot(root);
  const std::string start = root + "Veltrax/Tampora10";
  testsupport::ChildProcess first(TAMPORA10_PROGRAM, {}, programEnvironment(root), start);
  const std::string lock = fs::canonical(root + "run").string() + "/Tampora10.lock";
  auto opened = [&](pid_t pid) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
      std::error_code unreadable;
      if (fs::read_symlink(entry.path(), unreadable).string() == lock) return true;
    }
    return false;
  };
  if (!testsupport::waitUntil([&] { return opened(first.pid()); }, 60s)) return {-1, "the first program did not start"};
  // A real box: no interaction log.
  auto environment = programEnvironment(root);
  environment["TAMPORA_INTERACTION_LOG"] = "";
  testsupport::ChildProcess second(TAMPORA10_PROGRAM, {}, environment, start);
  if (!testsupport::waitUntil([&] { return opened(second.pid()); }, 60s)) return {-1, "the second program did not start"};
  const long long signalled = nowNs();
  second.signal(SIGTERM);
  Round round = awaitEnd(second, signalled);
  round.note += first.waitForExit(0ms) ? ", the first program ENDED" : ", the first program runs on";
  first.signal(SIGTERM);
  first.waitForExit(20s);
  return round;
}

// presence, installer, report, report5: this benchmark as a child in the state.
Round childRound(const std::string& state) {
  testsupport::TempFolder folder;
  const std::string root = folder.path();
  prepareRoot(root);
  testsupport::ChildProcess child("/proc/self/exe", {"--in-state", state, root}, programEnvironment(root),
                                  root + "Veltrax/Tampora10");
  const std::string mark = root + "signalled";
  if (!testsupport::waitUntil([&] { return fs::exists(mark) || child.waitForExit(0ms).has_value(); }, 180s) ||
      !fs::exists(mark))
    return {-1, "the state was not reached"};
  long long signalled = 0;
  while (!(std::ifstream(mark) >> signalled)) std::this_thread::sleep_for(1ms);
  Round round = awaitEnd(child, signalled);
  // The installer's general warning comes before the signal.
  round.note += ", " + leftBehind(root, state == "installer" ? 1 : 0);
  return round;
}

// ---- inside the child: Tampora10 driven into a state ----

testsupport::StateDriver* Driver = nullptr;

// The program polls the controller: its name was read, then statuses.
bool polled(devsim::BeltController& controller) {
  const std::vector<uint8_t> log = controller.requests();
  const auto name = std::find(log.begin(), log.end(), uint8_t{2});
  return name != log.end() && std::count(name, log.end(), uint8_t{1}) >= 2;
}

std::size_t countOf(devsim::BeltController& controller, uint8_t command) {
  const std::vector<uint8_t> log = controller.requests();
  return static_cast<std::size_t>(std::count(log.begin(), log.end(), command));
}

void makeArchive(const std::string& archive, const std::vector<uint8_t>& content) {
  testsupport::TempFolder scratch;
  const std::string entry = firmware::TForm_ZipUnzip::entryNameFor(archive);
  testsupport::writeFile(scratch.path() + entry, std::string(content.begin(), content.end()));
  testsupport::ChildProcess zip("/usr/bin/7zz",
                                {"a", "-tzip", "-mem=AES256", std::string("-p") + kArchivePassword, "-bso0", "-bsp0",
                                 archive, entry},
                                {}, scratch.path());
  zip.waitForExit(120s);
}

std::vector<uint8_t> noisy(std::size_t size, uint32_t seed) {
  std::vector<uint8_t> bytes(size);
  uint32_t x = seed;
  for (auto& b : bytes) {
    x = x * 1664525u + 1013904223u;
    b = static_cast<uint8_t>(x >> 24);
  }
  return bytes;
}

// Notes the moment and sends the process SIGTERM, once the condition holds.
std::thread logOutWhen(std::function<bool()> reached, const std::string& root) {
  return std::thread([reached = std::move(reached), root] {
    if (!testsupport::waitUntil(reached, 120s)) return;
    std::ofstream(root + "signalled.part") << nowNs() << "\n";
    fs::rename(root + "signalled.part", root + "signalled");
    kill(getpid(), SIGTERM);
  });
}

int runInState(const std::string& state, const std::string& root, int argc, char** argv) {
  devsim::ControllerConfig config;
  if (state == "installer") config = devsim::olderControllerOfLevel(3);
  else config.name = "Ducta10 Band";
  devsim::Simulator line(config);
  setenv("TAMPORA_COM_PORTS", ("3=" + line.start() + ":VCP").c_str(), 1);
  devsim::BeltController& controller = line.controller();

  std::function<bool()> step;
  std::function<bool()> reached;
  std::atomic<bool> silent{false};
  if (state == "presence") {
    step = [&] {
      if (!polled(controller)) return false;
      controller.setSilent(true);
      silent = true;
      ui::Application::instance().setModalHook([](ui::Form&) { dialogs::FormStart->SpeedButton_OK.click(); });
      tampora10::Form_Main->SpeedButton_StartClick(nullptr);
      return true;
    };
    reached = [&] { return silent && countOf(controller, 2) >= 2; };
  } else if (state == "installer") {
    std::vector<uint8_t> fl(firmware::kOlderFlSize, 0xFF);
    const std::vector<uint8_t> used = noisy(0x1000, 3);
    std::copy(used.begin(), used.end(), fl.begin() + 0x80);
    makeArchive(root + "Veltrax/HEX/FL.B10", fl);
    makeArchive(root + "Veltrax/HEX/" + firmware::olderArchiveName(firmware::OlderVersion::V0100),
                noisy(firmware::kOlderApplicationSize, 7));
    step = [&] {
      if (!polled(controller)) return false;
      auto seen = std::make_shared<std::size_t>(0);
      controller.setSilentFrom([seen](const devsim::Frame& frame) { return frame.command == 6 && ++*seen == 20; });
      silent = true;
      ui::Application::instance().setModalHook(
          [](ui::Form&) { firmware::Form_DedezivoDivido10->SpeedButton_OK.click(); });
      firmware::Form_DedezivoDivido10->showModal();
      return true;
    };
    reached = [&] { return silent && countOf(controller, 6) >= 20; };
  } else if (state == "report" || state == "report5") {
    const int copies = state == "report5" ? 5 : 1;
    step = [copies] {
      auto* scripted = dynamic_cast<ui::ScriptedInteraction*>(&ui::Application::instance().interaction());
      if (scripted) scripted->queuePrintAnswer(true, copies);
      tampora10::Form_Main->SpeedButton_SignalleuchteEinstellungen.setEnabled(true);
      tampora10::Form_Main->SpeedButton_EnableAusgangEinstellungen.setEnabled(true);
      tampora10::Form_Main->printReport();
      return true;
    };
    // A page or two into the job.
    reached = [root] {
      std::error_code error;
      return fs::file_size(root + "print/report-1.pdf.part", error) > 0 && !error;
    };
  } else {
    std::fprintf(stderr, "unknown state %s\n", state.c_str());
    return 2;
  }
  std::thread logOut = logOutWhen(reached, root);
  const int code = shell::runProgram(argc, argv, [&](ui::Application& application) {
    tampora10::createWindows(application);
    application.createForm(Driver, step);
  });
  logOut.join();
  return code;
}

// ---- the benchmark ----

const std::vector<std::string> kStates = {"update", "box", "presence", "installer", "report", "report5"};

Round measure(const std::string& state) {
  if (state == "update") return updateRound();
  if (state == "box") return boxRound();
  return childRound(state);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 4 && std::string(argv[1]) == "--in-state") return runInState(argv[2], argv[3], argc, argv);

  std::vector<std::string> states = kStates;
  int rounds = 3;
  int next = 1;
  if (argc > next && std::find(kStates.begin(), kStates.end(), argv[next]) != kStates.end())
    states = {argv[next++]};
  if (argc > next) rounds = std::max(1, std::atoi(argv[next]));

  bool within = true;
  for (const std::string& state : states) {
    double worst = 0;
    for (int i = 1; i <= rounds; ++i) {
      const Round round = measure(state);
      if (round.ms < 0) {
        std::printf("%s round %d: %s\n", state.c_str(), i, round.note.c_str());
        return 1;
      }
      std::printf("%s round %d: ended %.0f ms after the signal (%s)\n", state.c_str(), i, round.ms, round.note.c_str());
      std::fflush(stdout);
      worst = std::max(worst, round.ms);
    }
    std::printf("%s: worst of %d rounds %.0f ms from the signal to the end (target 2000 ms)\n", state.c_str(), rounds,
                worst);
    within = within && worst <= 2000;
  }
  return within ? 0 : 1;
}
