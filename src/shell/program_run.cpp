#include "shell/program_run.h"

#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

#include "platform/shell.h"
#include "shell/program_window.h"
#include "ui/application.h"

namespace shell {
namespace {

// The unattended interaction that also really starts the programs it records, so that a test
// can watch one program hand the PC over to the other. Boxes are still answered by default.
class StartingInteraction : public ui::ScriptedInteraction {
 public:
  bool startProgram(const std::string& file, const std::string& parameters, const std::string& folder) override {
    ui::ScriptedInteraction::startProgram(file, parameters, folder);
    return platform::startProgram(file, parameters, folder);
  }
};

bool environmentFlag(const char* name) {
  const char* value = std::getenv(name);
  return value && std::string(value) == "1";
}

}  // namespace

int runProgram(int argc, char** argv, const std::function<void(ui::Application&)>& createWindows) {
  ui::Application application(argc, argv);
  // Heard from the start: a box shown while the windows are still being created (a second
  // instance's) closes on it as any other, and a signal that comes before the message loop
  // ends the program there instead of the process outright.
  application.hearTerminationSignals();
  // Unattended runs (tests, the demo's checks) answer every box by default and log it. They
  // record program starts instead of making them, unless TAMPORA_INTERACTION_STARTS is "1".
  if (const char* log = std::getenv("TAMPORA_INTERACTION_LOG"); log && *log) {
    std::unique_ptr<ui::ScriptedInteraction> scripted;
    if (environmentFlag("TAMPORA_INTERACTION_STARTS"))
      scripted = std::make_unique<StartingInteraction>();
    else
      scripted = std::make_unique<ui::ScriptedInteraction>();
    scripted->setLogFile(log);
    application.setInteraction(std::move(scripted));
  }
  try {
    application.setTitle(kProgramTitle);
    createWindows(application);
    application.run();
  } catch (const std::exception& error) {
    application.showException(error);
  } catch (...) {
    application.showException(std::string());
  }
  application.destroyForms();
  return 0;
}

}  // namespace shell
