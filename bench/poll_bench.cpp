// How fast the printer page is polled over a line paced at 19200 baud, and what the program
// spends on it.
//
//   build/<flavour>/bench/poll_bench [seconds]
//
// 1. One status exchange through the program's own command function against the simulated
//    controller, compared with its wire time (request and answer bytes x 10 bits / 19200).
// 2. Tampora10 itself, started headless against the same controller: the time of one full
//    printer-page cycle (from one status request to the next), its CPU use while it polls and
//    its peak resident memory.
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "device/comport.h"
#include "device/device_info.h"
#include "device/frame.h"
#include "devsim/bench.h"
#include "devsim/simulator.h"
#include "support/child_process.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr uint32_t kBaud = 19200;
constexpr double kRequestBytes = 8;
constexpr double kAnswerBytes = 15;  // 7 + 8 data bytes
constexpr uint8_t kCountersCommand = 42;  // the last step of every printer-page cycle

double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// CPU seconds (user + system) of a process so far.
double cpuSeconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const auto close = line.rfind(')');
  std::istringstream fields(line.substr(close + 2));
  std::string field;
  long ticks = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i)
    if (i == 14 || i == 15) ticks += std::stol(field);
  return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

long peakResidentKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

void statusExchange() {
  devsim::Simulator simulator;
  simulator.setBaudRate(kBaud);
  device::comPortHandle = platform::serialOpen(simulator.start());
  device::comPortSetup(device::comPortHandle, kBaud);
  device::limitedMode = false;
  constexpr int kExchanges = 200;
  std::vector<double> times;
  for (int i = 0; i < kExchanges; ++i) {
    auto started = Clock::now();
    if (device::devGetStatus(1, 16) != 0) {
      std::printf("status exchange failed\n");
      return;
    }
    times.push_back(msSince(started));
  }
  device::comPortClose(device::comPortHandle);
  std::sort(times.begin(), times.end());
  // The simulator paces what it sends; the program's request crosses the pseudo-terminal at once.
  const double wire = (kRequestBytes + kAnswerBytes) * 10 * 1000 / kBaud;
  const double paced = kAnswerBytes * 10 * 1000 / kBaud;
  const double median = times[times.size() / 2];
  std::printf("status exchange: median %.2f ms, 95th percentile %.2f ms\n", median, times[times.size() * 95 / 100]);
  std::printf("  wire time of request and answer %.2f ms; of the paced answer alone %.2f ms (median / paced = %.3f);"
              " controller answer delay 0 ms\n",
              wire, paced, median / paced);
}

void programPolling(int seconds) {
  devsim::Bench bench;
  devsim::Simulator& line = bench.addPort(3, devsim::PortKind::Vcp);
  line.setBaudRate(kBaud);
  testsupport::TempFolder root;
  std::filesystem::create_directories(root.path() + "run");
  std::filesystem::create_directories(root.path() + "Veltrax/Tampora10");
  std::filesystem::permissions(root.path() + "run", std::filesystem::perms::owner_all);
  testsupport::ChildProcess program(TAMPORA10_PROGRAM, {},
                                    {{"QT_QPA_PLATFORM", "offscreen"},
                                     {"XDG_RUNTIME_DIR", root.path() + "run"},
                                     {"TAMPORA_SYSTEM_DRIVE", root.path() + "C"},
                                     {"TAMPORA_INTERACTION_LOG", root.path() + "boxes.log"},
                                     {"TAMPORA_COM_PORTS", bench.comPorts()}},
                                    root.path() + "Veltrax/Tampora10");
  auto& controller = line.controller();
  // Found once it asks the name; polling once the counters (the last step) come.
  if (!testsupport::waitUntil([&] {
        auto requests = controller.requests();
        return std::count(requests.begin(), requests.end(), kCountersCommand) >= 2;
      }, 60s)) {
    std::printf("the program did not start polling\n");
    return;
  }
  controller.clearRequests();
  const pid_t pid = program.pid();
  const double cpu_start = cpuSeconds(pid);
  const auto started = Clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  const double elapsed = msSince(started) / 1000;
  const double cpu = cpuSeconds(pid) - cpu_start;
  const auto requests = controller.requests();
  const auto cycles = std::count(requests.begin(), requests.end(), kCountersCommand);
  std::printf("printer page: %zu exchanges and %ld cycles in %.1f s: one cycle %.0f ms (9 ticks of 100 ms)\n",
              requests.size(), static_cast<long>(cycles), elapsed, cycles ? elapsed * 1000 / cycles : 0.0);
  std::printf("program CPU while polling: %.2f %% of one core\n", 100 * cpu / elapsed);
  std::printf("program peak resident memory: %.1f MB\n", static_cast<double>(peakResidentKb(pid)) / 1024.0);
  program.signal(SIGTERM);
  program.waitForExit(20s);
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  statusExchange();
  programPolling(seconds);
  return 0;
}
