// What Tampora10 costs in CPU on each page and while it searches, beside a window that does
// nothing but run a 10 ms timer (the controller page's period).
//
//   build/<flavour>/bench/cpu_bench [seconds per figure]
//
// The simulated controller runs in its own process (tampora-devsim, paced at 19200 baud), so the
// figures are this process's CPU alone: the GUI thread with its polls and the search thread.
// Goal: the controller page within 1.5 x the idle window, every other page and the search below it.
// The search figure is taken with the COM table read from /sys (no TAMPORA_COM_PORTS), as on
// a PC: the cable is pulled and the program walks every port number on every pass.
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <thread>

#include "bench_setup.h"
#include "device/comport.h"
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

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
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
    double goal;  // times the idle window
  };
  const Page pages[] = {{"printer page", main.SpeedButton_Drucker, 1.0},
                        {"controller page", main.SpeedButton_Steuerung, 1.5},
                        {"options page", main.SpeedButton_Optionen, 1.0},
                        {"PC page", main.SpeedButton_PC, 1.0}};
  for (const Page& page : pages) {
    page.button.click();
    bench::serve(application, [] { return false; }, 2s);  // settle into the page's rhythm
    const long pollsBefore = polls;
    const double cpu = measure(application, seconds);
    std::printf("%-33s %5.2f %% (%.2f x idle; goal below %.1f x), %.0f polls a second\n",
                (std::string(page.name) + ":").c_str(), cpu, idle > 0 ? cpu / idle : 0.0, page.goal,
                static_cast<double>(polls - pollsBefore) / seconds);
  }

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
