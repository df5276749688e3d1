// How long one pass of the device search takes over a port where nothing answers: the port
// closed, opened and set up, then each probe of the pass.
//
//   build/<flavour>/bench/search_pass_bench [stp|belt] [seconds]
//   build/<flavour>/bench/search_pass_bench lost|babble|late [stp|belt] [rounds] [printer|controller|options]
//                                           [late-ms]
//
// The program's windows (Tampora10stp's, or with "belt" Tampora10's) run in this process and
// search one silent simulated line. Each pass sends the one framed request of its probes (in
// Tampora10 the status request, in Tampora10stp the framed name probe), so the time between
// them is the time of a pass.
// With "lost", the program finds its controller, which then falls silent; with "babble", another
// device takes the controller's place and sends a text line every 50 ms; with "late", the
// controller answers every request 500 ms late: the figures are the times from then until the
// search starts again, one for each round, sorted.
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
#include "tampora10/form_main.h"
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

enum class Going { Silent, Babble, Late };

struct Scene {
  Going going;
  int page;  // 0 printer, 1 controller, 2 options
  std::chrono::milliseconds late;
};

void showPage(bool stepperProgram, int page) {
  mainwindow::MainWindow& window = stepperProgram ? static_cast<mainwindow::MainWindow&>(*tampora10stp::Form_Main)
                                                  : static_cast<mainwindow::MainWindow&>(*tampora10::Form_Main);
  ui::SpeedButton* const buttons[] = {&window.SpeedButton_Drucker, &window.SpeedButton_Steuerung,
                                      &window.SpeedButton_Optionen};
  buttons[page]->click();
}

// The time from the controller's going (silent, another device talking on the line in its place,
// or every answer late) to the search, in either program, on the page given, the line paced at
// 19200 baud.
int lostController(ui::Application& application, bool stepperProgram, Scene scene, int rounds) {
  const Going going = scene.going;
  auto stepper = std::make_shared<devsim::StepperController>();
  devsim::Simulator line;
  line.setBaudRate(19200);
  if (stepperProgram) line.attach(stepper);
  setenv("TAMPORA_COM_PORTS", ("1=" + line.start() + ":VCP").c_str(), 1);
  if (stepperProgram)
    tampora10stp::createWindows(application);
  else
    tampora10::createWindows(application);
  auto& searchTimer = search::FormServiceComPort->Timer_DruckerSuchen;
  if (stepperProgram)
    tampora10stp::Form_Main->show();
  else
    tampora10::Form_Main->show();
  const auto requests = [&] { return stepperProgram ? stepper->requestCount() : line.receivedCount() / 7; };
  const auto comeBack = [&] {
    line.babble("", {});
    line.setFirstByteDelay({});
    if (stepperProgram)
      stepper->setSilent(false), line.attach(stepper);
    else
      line.attachController();
  };
  using Clock = std::chrono::steady_clock;
  std::vector<double> figures;
  for (int round = 0; round < rounds; ++round) {
    showPage(stepperProgram, scene.page);
    const std::size_t found = requests() + 20;
    if (!bench::serve(application, [&] { return !searchTimer.enabled() && requests() > found; },
                      std::chrono::seconds(60))) {
      std::printf("the controller was not found\n");
      return 1;
    }
    if (going == Going::Babble) {
      line.attach(nullptr);
      line.babble("Peer 1.0 ready\r\n", std::chrono::milliseconds(50));
    } else if (going == Going::Late) {
      line.setFirstByteDelay(scene.late);
    } else if (stepperProgram) {
      stepper->setSilent(true);
    } else {
      line.controller().setSilent(true);
    }
    const Clock::time_point gone = Clock::now();
    const bool searched = bench::serve(application, [&] { return searchTimer.enabled(); }, std::chrono::seconds(30));
    figures.push_back(searched ? std::chrono::duration<double, std::milli>(Clock::now() - gone).count() : -1);
    if (!stepperProgram) line.controller().setSilent(false);
    comeBack();
  }
  std::sort(figures.begin(), figures.end());
  static const char* const kGoings[] = {"the controller silent", "another device talking on the line",
                                       "every answer late"};
  static const char* const kPages[] = {"printer", "controller", "options"};
  std::printf("%s, %s page, %s", stepperProgram ? "Tampora10stp" : "Tampora10", kPages[scene.page],
              kGoings[static_cast<int>(going)]);
  if (going == Going::Late) std::printf(" by %lld ms", static_cast<long long>(scene.late.count()));
  std::printf(": the search started after (ms, -1: not within 30 s):");
  for (double figure : figures) std::printf(" %.0f", figure);
  std::printf("\n");
  application.destroyForms();
  device::comPortClose(device::comPortHandle);
  return 0;
}

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "lost" || mode == "babble" || mode == "late") {
    const bool belt = argc > 2 && std::string(argv[2]) == "belt";
    const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    const auto root = bench::prepareFolder("tampora-search-bench");
    std::filesystem::current_path(root / "Veltrax/Tampora10");
    ui::Application application(argc, argv);
    application.setInteraction(std::make_unique<ui::ScriptedInteraction>());
    Scene scene{mode == "babble" ? Going::Babble : mode == "late" ? Going::Late : Going::Silent, 0,
                std::chrono::milliseconds(500)};
    if (argc > 4) {
      const std::string page = argv[4];
      scene.page = page == "controller" ? 1 : page == "options" ? 2 : 0;
    }
    if (argc > 5) scene.late = std::chrono::milliseconds(std::max(0, std::atoi(argv[5])));
    const int result = lostController(application, !belt, scene, rounds);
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
