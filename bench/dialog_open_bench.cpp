// How long a setting dialog of Tampora10stp takes to open: from the click on its button to the
// dialog shown, against a simulated stepper-drive controller on a line paced at 19200 baud in both
// directions.
//
//   build/<flavour>/bench/dialog_open_bench [openings per dialog, default 20]
//
// The program's windows run in this process, their polls stopped once the controller is found,
// so that every opening starts on a quiet line. Each dialog is opened and cancelled at once; the
// figure is the median and the longest opening, against the wire time of what crossed the line
// for it (request and answer bytes x 10 bits / 19200: every exchange is one request and one
// answer, so the line is never busy both ways at once). The WiFi dialog's reads also wait for
// the module behind the controller, which answers 100 ms after each keyword.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "bench_setup.h"
#include "stepper_program.h"
#include "device/comport.h"
#include "devsim/simulator.h"
#include "devsim/stepper_controller.h"
#include "tampora10stp/form_main.h"
#include "ui/application.h"

namespace {

using Clock = std::chrono::steady_clock;
using tampora10stp::TForm_Main;

constexpr double kBaud = 19200;

double ms(Clock::duration duration) { return std::chrono::duration<double, std::milli>(duration).count(); }
double wireMs(std::size_t bytes) { return static_cast<double>(bytes) * 10 * 1000 / kBaud; }

struct Dialog {
  const char* name;
  void (TForm_Main::*open)(ui::Component*);
};

const Dialog kDialogs[] = {
    {"start mode", &TForm_Main::SpeedButton_StartClick},
    {"start shift", &TForm_Main::SpeedButton_ShiftClick},
    {"suppression", &TForm_Main::SpeedButton_UnterdrueckungClick},
    {"counter increment", &TForm_Main::SpeedButton_ZaehlerStepClick},
    {"stamping", &TForm_Main::SpeedButton_StempelungClick},
    {"signal light", &TForm_Main::SpeedButton_SignalleuchteEinstellungenClick},
    {"stop output", &TForm_Main::SpeedButton_EnableAusgangEinstellungenClick},
    {"display", &TForm_Main::SpeedButton_OLEDClick},
    {"WiFi", &TForm_Main::SpeedButton_NetzwerkWiFiClick},
};

}  // namespace

int main(int argc, char** argv) {
  const int openings = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  const auto root = bench::prepareFolder("tampora-bench");
  std::filesystem::current_path(root / "Veltrax/Tampora10");

  auto stepper = std::make_shared<devsim::StepperController>();
  // A module with a key, so that the WiFi dialog opens on programs that cannot read an empty one.
  devsim::StepperState state = stepper->state();
  state.wifiKey = "bench-key";
  stepper->setState(state);
  devsim::Simulator simulator;
  simulator.attach(stepper);
  simulator.setBaudRate(static_cast<uint32_t>(kBaud));

  ui::Application application(argc, argv);
  if (!bench::startStepperProgram(application, simulator)) {
    std::printf("the controller was not found\n");
    return 1;
  }
  auto& main = *tampora10stp::Form_Main;
  // Let the polls read a first round, then stop them: the openings alone use the line.
  bench::serve(application, [] { return false; }, std::chrono::seconds(2));
  for (ui::Timer* timer : {&main.Timer_Jorvex, &main.Timer_Ducta, &main.Timer_Optionen}) timer->setEnabled(false);
  bench::serve(application, [] { return false; }, std::chrono::seconds(1));

  std::printf("click to dialog shown, %d openings each, line paced at %.0f baud\n", openings, kBaud);
  for (const Dialog& dialog : kDialogs) {
    std::vector<double> times;
    std::size_t bytes = 0, shown = 0;
    for (int i = 0; i < openings; ++i) {
      Clock::time_point opened{};
      application.setModalHook([&](ui::Form& form) {
        opened = Clock::now();
        form.setModalResult(ui::mrCancel);
      });
      const std::size_t before = simulator.receivedCount() + simulator.sentCount();
      const auto clicked = Clock::now();
      (main.*dialog.open)(nullptr);
      application.setModalHook(nullptr);
      bytes += simulator.receivedCount() + simulator.sentCount() - before;
      if (opened == Clock::time_point{}) continue;
      ++shown;
      times.push_back(ms(opened - clicked));
    }
    if (times.empty()) {
      std::printf("  %-18s never opened\n", dialog.name);
      continue;
    }
    std::sort(times.begin(), times.end());
    std::printf("  %-18s median %6.1f ms  longest %6.1f ms  wire time %5.1f ms (%zu bytes an opening)%s\n",
                dialog.name, times[times.size() / 2], times.back(), wireMs(bytes / openings), bytes / openings,
                shown < static_cast<std::size_t>(openings) ? "  (not every time shown)" : "");
  }

  application.destroyForms();
  device::comPortClose(device::comPortHandle);
  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);
  return 0;
}
