/*
 * Holds the update thread and the user's answers about an update. Constructing it disables the
 * main window's update button when that window exists and starts the thread at lower priority,
 * ending the process if this fails. formsEnding() ends the thread. confirmUpdate() asks until a
 * Yes is recorded, and runInstaller() starts the fetched installer only after checking the local
 * description.
 */
#include "update/form_update.h"

#include "platform/process.h"
#include "platform/system.h"
#include "shell/program_window.h"
#include "shell/utility.h"
#include "ui/application.h"
#include "ui/components.h"
#include "update/update_info.h"

namespace update {

TForm_Update* Form_Update = nullptr;

TForm_Update::TForm_Update(UpdateClock clock) {
  setCaption("Form_Update");
  if (shell::ProgramWindow* program = shell::programWindow()) program->updateButton().setEnabled(false);
  try {
    thread_ = std::make_unique<ThreadUpdate>(*this, true, std::move(clock));
    thread_->setPriority(ui::Thread::Priority::Lower);
    thread_->start();
  } catch (...) {
    platform::exitProcess(-1);
  }
}

TForm_Update::~TForm_Update() {
  formsEnding();
  if (Form_Update == this) Form_Update = nullptr;
}

void TForm_Update::formsEnding() { ui::endWorkerThread(thread_); }

void TForm_Update::confirmUpdate() {
  // After a Yes the user is never asked again. Any other answer leaves the flag at 0, so a later
  // call asks again.
  if (updateConfirmed == 1) return;
  if (shell::askExpressInstall() == 1) updateConfirmed = 1;
}

void TForm_Update::runInstaller() {
  try {
    const shell::ProgramWindow* program = shell::programWindow();
    if (!program) return;
    const std::string folder = program->folderUpdate;
    std::vector<std::string> lines;
    loadLines(folder + kInfoFileName, lines);
    ui::Application& application = ui::Application::instance();
    // The description needs at least four lines with "1" first, and its fourth line names the
    // installer. Anything else beeps an error and returns.
    if (lines.size() < 4 || lines[0] != "1") return application.beep(ui::BEEP_ERROR);
    // Only the installer the update fetched is started: a plain name in UPDATE, a regular file
    // of the size the server announced.
    const std::string& name = lines[3];
    if (!isPlainFileName(name) || !installerMatchesRecord(folder, name)) return application.beep(ui::BEEP_ERROR);
    // The installer starts with no arguments, in the system drive's working folder.
    application.interaction().startProgram(folder + name, "", platform::systemDriveWorkingFolder());
  } catch (...) {
    // Silently, without a beep.
  }
}

}  // namespace update
