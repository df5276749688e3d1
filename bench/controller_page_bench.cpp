// How close the controller page's poll comes to what its 10 ms timer and a 19200 baud line allow.
//
//   build/<flavour>/bench/controller_page_bench [seconds]
//
// The program's windows run in this process against a simulated controller paced at 19200 baud.
// Each exchange of the controller page takes at least the longer of the timer's period and its
// own wire time (request and answer bytes x 10 bits / 19200); the limit is one cycle of those,
// and the figure is the exchanges per second seen on the line against it. CPU is the GUI
// thread's, where all polling runs.
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "bench_setup.h"
#include "device/comport.h"
#include "devsim/simulator.h"
#include "search/form_service_com_port.h"
#include "tampora10/form_main.h"
#include "tampora10/program.h"
#include "ui/application.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kBaud = 19200;
constexpr double kTimerMs = 10;

double wireMs(double bytes) { return bytes * 10 * 1000 / kBaud; }

double threadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  const auto root = bench::prepareFolder("tampora-bench");
  std::filesystem::current_path(root / "Veltrax/Tampora10");

  devsim::ControllerConfig config;
  config.name = "Ducta10 V2.00";
  config.capabilities = 0x8D;
  devsim::Simulator simulator(config);
  simulator.setBaudRate(static_cast<uint32_t>(kBaud));
  setenv("TAMPORA_COM_PORTS", ("3=" + simulator.start() + ":VCP").c_str(), 1);

  ui::Application application(argc, argv);
  application.setInteraction(std::make_unique<ui::ScriptedInteraction>());
  tampora10::createWindows(application);
  tampora10::Form_Main->show();
  if (!bench::serve(application, [] { return tampora10::Form_Main->Panel_XCOM.color() == ui::clGreen; }, std::chrono::seconds(60))) {
    std::printf("the controller was not found\n");
    return 1;
  }
  tampora10::Form_Main->SpeedButton_Steuerung.click();
  // Settle into the page's rhythm before measuring.
  bench::serve(application, [] { return false; }, std::chrono::seconds(1));

  auto& controller = simulator.controller();
  controller.clearRequests();
  const double cpu_before = threadCpuSeconds();
  const auto started = Clock::now();
  // The program's own message loop, ended from outside after the measuring time.
  std::thread stopper([&] {
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    application.terminate();
  });
  application.run();
  stopper.join();
  const double elapsed = std::chrono::duration<double>(Clock::now() - started).count();
  const double cpu = threadCpuSeconds() - cpu_before;
  const auto requests = controller.requests();
  // The controller page asks name, firmware, cycle times and inputs/outputs.
  const double exchanges = static_cast<double>(std::count_if(requests.begin(), requests.end(), [](uint8_t command) {
    return command == 2 || command == 3 || command == 35 || command == 20;
  }));

  // One controller-page cycle: name, firmware, cycle times and inputs/outputs, each one exchange,
  // then a tick that ends the cycle. The simulated line paces the answers (7 bytes of frame and
  // their data); the program's 7-byte requests cross the pseudo-terminal at once.
  const double name_bytes = 7 + static_cast<double>(config.name.size()) + 1;
  const double firmware_bytes = 7 + static_cast<double>(config.firmwareVersion.size()) + 1;
  const double exchange_ms[] = {wireMs(name_bytes), wireMs(firmware_bytes), wireMs(7 + 6), wireMs(7 + 3)};
  double cycle_ms = kTimerMs;  // the closing tick without traffic
  for (double ms : exchange_ms) cycle_ms += std::max(kTimerMs, ms);
  const double limit = 4 * 1000 / cycle_ms;
  const double rate = exchanges / elapsed;
  std::printf("controller page: %.0f of its exchanges in %.1f s = %.1f per second (%zu exchanges on the line in all)\n",
              exchanges, elapsed, rate, requests.size());
  std::printf("  limit of a 10 ms timer on a 19200 baud line: %.1f per second (cycle %.1f ms); %.0f %% of it\n", limit,
              cycle_ms, 100 * rate / limit);
  std::printf("  (the printer and options polls share the line at 200 and 500 ms)\n");
  std::printf("GUI thread CPU while polling: %.2f %% of one core\n", 100 * cpu / elapsed);

  application.destroyForms();
  device::comPortClose(device::comPortHandle);
  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);
  return 0;
}
