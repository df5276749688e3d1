#pragma once
// What the benchmarks that run Tampora10stp's windows in their own process share: the windows
// started on a simulated stepper-drive controller, which the program finds as its COM port 1.

#include <stdlib.h>

#include <chrono>
#include <memory>

#include "bench_setup.h"
#include "devsim/simulator.h"
#include "tampora10stp/form_main.h"
#include "tampora10stp/program.h"
#include "ui/application.h"

namespace bench {

// Creates and shows the windows, boxes answered by script, and serves the message loop until the
// program has found the controller on the simulator's line: false when it did not within a minute.
inline bool startStepperProgram(ui::Application& application, devsim::Simulator& simulator) {
  setenv("TAMPORA_COM_PORTS", ("1=" + simulator.start() + ":VCP").c_str(), 1);
  application.setInteraction(std::make_unique<ui::ScriptedInteraction>());
  tampora10stp::createWindows(application);
  auto& main = *tampora10stp::Form_Main;
  main.show();
  return serve(application, [&] { return main.Panel_XCOM.color() == ui::clGreen; }, std::chrono::seconds(60));
}

}  // namespace bench
