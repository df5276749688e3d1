// What Tampora10 costs in CPU on each page and while it searches, beside a window that does
// nothing but run a 10 ms timer (the controller page's period), and the controller page side by
// side with its floor: a bare Qt window making the same framed exchanges on its GUI thread and
// showing nothing of them.
//
//   build/<flavour>/bench/cpu_bench [seconds per figure] [rounds of the controller page and its floor]
//
// The simulated controller runs in its own process (tampora-devsim, paced at 19200 baud), so the
// figures are this process's CPU alone: the GUI thread with its polls and the search thread.
// The controller page and its floor take turns, a figure each per round, so that a machine busy
// with other work weighs on both alike.
// Goal: the controller page within 1.5 x its floor, every other page and the search below the
// idle window.
// The search figure is taken with the COM table read from /sys (no TAMPORA_COM_PORTS), as on
// a PC: the cable is pulled and the program walks every port number on every pass.
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench_setup.h"
#include "device/comport.h"
#include "device/device_info.h"
#include "device/setting_commands.h"
#include "search/form_service_com_port.h"
#include "support/child_process.h"
#include "tampora10/form_main.h"
#include "tampora10/program.h"
#include "ui/application.h"
#include "ui/components.h"
#include "ui/form.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

double processCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Per cent of one core that this process spends while it waits for events as the program's
// message loop does.
double measure(ui::Application& application, int seconds) {
  const double before = processCpuSeconds();
  const auto started = Clock::now();
  const auto end = started + std::chrono::seconds(seconds);
  while (Clock::now() < end) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    application.processMessages();
  }
  const double elapsed = std::chrono::duration<double>(Clock::now() - started).count();
  return 100 * (processCpuSeconds() - before) / elapsed;
}

// The controller page's floor, on the port the program opened: its cycle every 10 ms (name,
// firmware, cycle times, inputs and outputs, then a tick without traffic that closes the cycle,
// as on a controller without display and drive), and a status read for each tick of the printer
// and options polls, which share the line at 200 and 500 ms.
class FloorWindow {
 public:
  FloorWindow() {
    window_.resize(200, 100);
    addTimer(10, [this] { controllerStep(); });
    addTimer(200, [] { device::devGetStatus(1, 16); });
    addTimer(500, [] { device::devGetStatus(1, 16); });
  }
  void start() {
    window_.show();
    for (auto& timer : timers_) timer->start();
  }
  void stop() {
    for (auto& timer : timers_) timer->stop();
    window_.hide();
  }
  long ticks() const { return ticks_; }

 private:
  void addTimer(int intervalMs, std::function<void()> exchange) {
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(intervalMs);
    QObject::connect(timer.get(), &QTimer::timeout, [this, exchange] {
      ++ticks_;
      exchange();
    });
    timers_.push_back(std::move(timer));
  }
  void controllerStep() {
    std::string text;
    uint16_t last = 0, shortest = 0, longest = 0;
    uint8_t io[3] = {};
    switch (step_) {
      case 0: device::devGetName(1, 16, text); break;
      case 1: device::devGetFirmwareVersion(1, 16, text); break;
      case 2: device::devGetCycleTime(1, 16, last, shortest, longest); break;
      case 3: device::devGetInputsOutputs(1, 16, &io[0], &io[1], &io[2]); break;
      default: break;
    }
    step_ = (step_ + 1) % 5;
  }

  QWidget window_;
  std::vector<std::unique_ptr<QTimer>> timers_;
  int step_ = 0;
  long ticks_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  const auto root = bench::prepareFolder("tampora-cpu-bench");
  const std::string line = (root / "line").string();
  testsupport::ChildProcess simulator(TAMPORA_DEVSIM_PROGRAM,
                                      {"--baud", "19200", "--link", line, "--name", "Ducta10 V2.00", "--caps", "0x8D"},
                                      {}, root.string());
  if (!testsupport::waitUntil([&] { return std::filesystem::exists(line); }, 20s)) {
    std::printf("the simulator did not start\n");
    return 1;
  }
  setenv("TAMPORA_COM_PORTS", ("3=" + line + ":VCP").c_str(), 1);
  std::filesystem::current_path(root / "Veltrax/Tampora10");

  ui::Application application(argc, argv);
  application.setInteraction(std::make_unique<ui::ScriptedInteraction>());

  // The yardstick: a window and a 10 ms timer that does nothing.
  double idle = 0;
  {
    ui::Form window;
    window.setCaption("idle");
    ui::Timer timer(&window);
    timer.setInterval(10);
    timer.onTimer = [](ui::Component*) {};
    window.show();
    bench::serve(application, [] { return false; }, 1s);
    idle = measure(application, seconds);
    timer.setEnabled(false);
  }
  std::printf("idle window with a 10 ms timer:   %5.2f %% of one core\n", idle);

  tampora10::createWindows(application);
  auto& main = *tampora10::Form_Main;
  main.show();
  if (!bench::serve(application, [&] { return main.Panel_XCOM.color() == ui::clGreen; }, 60s)) {
    std::printf("the controller was not found\n");
    return 1;
  }
  // The polls that ran, so that a cheaper figure is not just fewer exchanges.
  long polls = 0;
  for (ui::Timer* timer : {&main.Timer_Jorvex, &main.Timer_Ducta, &main.Timer_Optionen}) {
    timer->onTimer = [&polls, poll = timer->onTimer](ui::Component* sender) {
      ++polls;
      poll(sender);
    };
  }
  struct Page {
    const char* name;
    ui::SpeedButton& button;
  };
  const Page pages[] = {{"printer page", main.SpeedButton_Drucker},
                        {"options page", main.SpeedButton_Optionen},
                        {"PC page", main.SpeedButton_PC}};
  for (const Page& page : pages) {
    page.button.click();
    bench::serve(application, [] { return false; }, 2s);  // settle into the page's rhythm
    const long pollsBefore = polls;
    const double cpu = measure(application, seconds);
    std::printf("%-33s %5.2f %% (%.2f x idle; goal below 1.0 x), %.0f polls a second\n",
                (std::string(page.name) + ":").c_str(), cpu, idle > 0 ? cpu / idle : 0.0,
                static_cast<double>(polls - pollsBefore) / seconds);
  }

  // The controller page and its floor by turns; the program's polls stop while the floor runs.
  std::printf("controller page beside its floor, a bare window making the same exchanges:\n");
  FloorWindow floor;
  double floorSum = 0, pageSum = 0;
  for (int round = 1; round <= rounds; ++round) {
    for (ui::Timer* timer : {&main.Timer_Jorvex, &main.Timer_Ducta, &main.Timer_Optionen}) timer->setEnabled(false);
    floor.start();
    bench::serve(application, [] { return false; }, 2s);
    const long floorTicksBefore = floor.ticks();
    const double floorCpu = measure(application, seconds);
    const long floorTicks = floor.ticks() - floorTicksBefore;
    floor.stop();

    main.SpeedButton_Steuerung.click();
    bench::serve(application, [] { return false; }, 2s);
    const long pollsBefore = polls;
    const double pageCpu = measure(application, seconds);
    std::printf("  round %d: floor %5.2f %% (%.0f polls a second), controller page %5.2f %% (%.0f polls a second): "
                "%.2f x the floor, %.2f x idle\n",
                round, floorCpu, static_cast<double>(floorTicks) / seconds, pageCpu,
                static_cast<double>(polls - pollsBefore) / seconds, floorCpu > 0 ? pageCpu / floorCpu : 0.0,
                idle > 0 ? pageCpu / idle : 0.0);
    floorSum += floorCpu;
    pageSum += pageCpu;
  }
  std::printf("%-33s %5.2f %% (%.2f x its floor of %.2f %%; goal at most 1.5 x)\n", "controller page:", pageSum / rounds,
              floorSum > 0 ? pageSum / floorSum : 0.0, floorSum / rounds);

  // Searching: back on the printer page, the cable pulled, the COM table from /sys.
  main.SpeedButton_Drucker.click();
  unsetenv("TAMPORA_COM_PORTS");
  simulator.signal(SIGUSR1);
  auto& holder = *search::FormServiceComPort;
  if (!bench::serve(application, [&] { return holder.Timer_DruckerSuchen.enabled(); }, 60s)) {
    std::printf("the search did not start\n");
    return 1;
  }
  bench::serve(application, [] { return false; }, 2s);
  const double searching = measure(application, seconds);
  std::printf("%-33s %5.2f %% (%.2f x idle; goal below 1.0 x)\n", "searching (COM table from /sys):", searching,
              idle > 0 ? searching / idle : 0.0);

  application.destroyForms();
  device::comPortClose(device::comPortHandle);
  simulator.signal(SIGTERM);
  simulator.waitForExit(20s);
  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);
  return 0;
}
