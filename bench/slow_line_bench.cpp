// How long the window of Tampora10stp stays unanswered against a stepper-drive controller that
// trickles its answers, each byte 90 ms after the one before (inside the byte time-out).
//
//   build/<flavour>/bench/slow_line_bench [seconds]
//
// The program's windows run in this process. The controller is found at full speed, then it
// slows down; the figure is the longest single turn of the message loop while the polls run on
// each page in turn, and the longest single tick of each poll (one exchange), against the
// deadline of one answer line: the first-byte time-out, the longest line's time at 19200 baud
// and 100 ms of slack. A tick that ends within that deadline, not after seconds, is the target.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <thread>

#include "bench_setup.h"
#include "stepper_program.h"
#include "device/comport.h"
#include "devsim/simulator.h"
#include "devsim/stepper_controller.h"
#include "tampora10stp/form_main.h"
#include "ui/application.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::duration duration) { return std::chrono::duration<double, std::milli>(duration).count(); }

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::max(2, std::atoi(argv[1])) : 8;
  const auto root = bench::prepareFolder("tampora-bench");
  std::filesystem::current_path(root / "Veltrax/Tampora10");

  auto stepper = std::make_shared<devsim::StepperController>();
  devsim::Simulator simulator;
  simulator.attach(stepper);

  ui::Application application(argc, argv);
  if (!bench::startStepperProgram(application, simulator)) {
    std::printf("the controller was not found\n");
    return 1;
  }
  auto& main = *tampora10stp::Form_Main;
  simulator.setAnswerByteGap(std::chrono::milliseconds(90));

  // The longest turn of the loop on each device page, the page chosen as the person would.
  ui::SpeedButton* const pages[] = {&main.SpeedButton_Drucker, &main.SpeedButton_Steuerung,
                                    &main.SpeedButton_Optionen};
  const char* const names[] = {"printer", "controller", "options"};
  Clock::duration longest_of_all{};
  for (int page = 0; page < 3; ++page) {
    pages[page]->click();
    Clock::duration longest{};
    const auto until = Clock::now() + std::chrono::milliseconds(seconds * 1000 / 3);
    while (Clock::now() < until) {
      const auto started = Clock::now();
      application.processMessages();
      longest = std::max(longest, Clock::now() - started);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    longest_of_all = std::max(longest_of_all, longest);
    std::printf("%-10s page: longest turn of the message loop %.0f ms\n", names[page], ms(longest));
  }
  // One tick of each poll by itself, every step of its cycle: one exchange each. The status
  // failures are forgiven, so that the search does not take the line over.
  Clock::duration longest_tick{};
  for (ui::Timer* timer : {&main.Timer_Jorvex, &main.Timer_Ducta, &main.Timer_Optionen}) {
    for (int tick = 0; tick < 12; ++tick) {
      main.statusFailures = 0;
      const auto started = Clock::now();
      timer->fire();
      longest_tick = std::max(longest_tick, Clock::now() - started);
    }
  }
  // "12\r" and the like: 3 request bytes + 100 ms for the first byte, 51 bytes at 19200 baud, 100 ms.
  std::printf("one answer line's deadline: about %.0f ms; longest single tick: %.0f ms; longest turn: %.0f ms\n",
              103 + 51 * 10 * 1000 / 19200.0 + 100, ms(longest_tick), ms(longest_of_all));
  std::printf("(a turn of the loop may run the ticks of all three polls that fell due)\n");

  application.destroyForms();
  device::comPortClose(device::comPortHandle);
  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);
  return 0;
}
