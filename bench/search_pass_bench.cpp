// How long one pass of the device search takes over a port where nothing answers: the port
// closed, opened and set up, then each probe of the pass.
//
//   build/<flavour>/bench/search_pass_bench [stp|belt] [seconds]
//   build/<flavour>/bench/search_pass_bench lost
//
// The program's windows (Tampora10stp's, or with "belt" Tampora10's) run in this process and
// search one silent simulated line. Each pass sends the one framed request of its probes (in
// Tampora10 the status request, in Tampora10stp the framed name probe), so the time between
// them is the time of a pass.
// With "lost", Tampora10stp finds its controller, which then falls silent: the figure is the time
// from then until the search starts again (six failed status reads).
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_setup.h"
#include "device/comport.h"
#include "devsim/simulator.h"
#include "devsim/stepper_controller.h"
#include "search/form_service_com_port.h"
#include "tampora10/program.h"
#include "tampora10stp/form_main.h"
#include "tampora10stp/program.h"
#include "ui/application.h"

namespace {

// The first bytes of the framed request a pass sends once.
std::vector<uint8_t> passMark(bool stepperProgram) {
  if (stepperProgram) return {0x02, 0xD1, 0x02, 0x00};  // the framed name probe
  return {0x02, 0xD1, 0x01};                             // the status request
}

std::size_t countOf(const std::vector<uint8_t>& bytes, const std::vector<uint8_t>& mark) {
  std::size_t count = 0;
  for (auto at = bytes.begin();; ++at) {
    at = std::search(at, bytes.end(), mark.begin(), mark.end());
    if (at == bytes.end()) return count;
    ++count;
  }
}

}  // namespace

// Tampora10stp's time from the controller's silence to the search.
int lostController(ui::Application& application) {
  auto stepper = std::make_shared<devsim::StepperController>();
  devsim::Simulator line;
  line.attach(stepper);
  setenv("TAMPORA_COM_PORTS", ("1=" + line.start() + ":VCP").c_str(), 1);
  tampora10stp::createWindows(application);
  const auto& searchTimer = search::FormServiceComPort->Timer_DruckerSuchen;
  tampora10stp::Form_Main->show();
  if (!bench::serve(application, [&] { return !searchTimer.enabled() && stepper->requestCount() > 20; },
                    std::chrono::seconds(60))) {
    std::printf("the controller was not found\n");
    return 1;
  }
  using Clock = std::chrono::steady_clock;
  stepper->setSilent(true);
  const Clock::time_point silent = Clock::now();
  bench::serve(application, [&] { return searchTimer.enabled(); }, std::chrono::seconds(30));
  std::printf("Tampora10stp: the search started %.0f ms after the controller fell silent\n",
              std::chrono::duration<double, std::milli>(Clock::now() - silent).count());
  application.destroyForms();
  device::comPortClose(device::comPortHandle);
  return 0;
}

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "lost") {
    const auto root = bench::prepareFolder("tampora-search-bench");
    std::filesystem::current_path(root / "Veltrax/Tampora10");
    ui::Application application(argc, argv);
    application.setInteraction(std::make_unique<ui::ScriptedInteraction>());
    const int result = lostController(application);
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    return result;
  }
  const bool stepperProgram = !(argc > 1 && std::string(argv[1]) == "belt");
  const int seconds = argc > 2 ? std::max(2, std::atoi(argv[2])) : 10;
  const auto root = bench::prepareFolder("tampora-search-bench");
  std::filesystem::current_path(root / "Veltrax/Tampora10");

  devsim::Simulator silent;
  silent.controller().setSilent(true);
  setenv("TAMPORA_COM_PORTS", ("1=" + silent.start() + ":VCP").c_str(), 1);

  ui::Application application(argc, argv);
  application.setInteraction(std::make_unique<ui::ScriptedInteraction>());
  if (stepperProgram)
    tampora10stp::createWindows(application);
  else
    tampora10::createWindows(application);
  search::FormServiceComPort->Timer_DruckerSuchen.setEnabled(true);

  // A few passes to settle, then the passes of the measured time.
  using Clock = std::chrono::steady_clock;
  const std::vector<uint8_t> mark = passMark(stepperProgram);
  bench::serve(application, [&] { return countOf(silent.receivedBytes(), mark) >= 3; }, std::chrono::seconds(30));
  const std::size_t before = countOf(silent.receivedBytes(), mark);
  const Clock::time_point start = Clock::now();
  bench::serve(application, [&] { return Clock::now() - start >= std::chrono::seconds(seconds); },
               std::chrono::seconds(seconds + 5));
  const std::size_t passes = countOf(silent.receivedBytes(), mark) - before;
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  std::printf("%s: %zu passes over a silent port in %.0f ms: %.0f ms a pass\n",
              stepperProgram ? "Tampora10stp" : "Tampora10", passes, ms, passes ? ms / passes : 0.0);
  application.destroyForms();
  device::comPortClose(device::comPortHandle);
  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);
  return passes > 0 ? 0 : 1;
}
