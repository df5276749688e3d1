#include "shell/program_run.h"

#include <cstdlib>
#include <exception>
#include <memory>

#include "platform/process.h"
#include "shell/program_window.h"
#include "ui/application.h"

namespace shell {

int runProgram(int argc, char** argv, const std::function<void(ui::Application&)>& createWindows) {
  ui::Application application(argc, argv);
  // A termination signal that comes while the windows are still being created waits for the
  // message loop instead of ending the process outright.
  platform::terminationSignalDescriptor();
  // Unattended runs (tests, the demo's checks) answer every box by default and log it.
  if (const char* log = std::getenv("TAMPORA_INTERACTION_LOG"); log && *log) {
    auto scripted = std::make_unique<ui::ScriptedInteraction>();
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
