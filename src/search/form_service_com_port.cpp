#include "search/form_service_com_port.h"

#include "device/comport.h"
#include "dialogs/form_service_kommunikation.h"
#include "platform/process.h"
#include "platform/system.h"
#include "shell/program_window.h"
#include "shell/utility.h"
#include "ui/application.h"

namespace search {

using namespace device;

TFormServiceComPort* FormServiceComPort = nullptr;

namespace {

constexpr uint32_t kIdleSleepMs = 200;
constexpr uint32_t kStepSleepMs = 10;
constexpr uint32_t kSearchBaud = 19200;

}  // namespace

TFormServiceComPort::TFormServiceComPort(std::unique_ptr<ControllerProbe> probe)
    : startTick_(platform::tickCount()), probe_(std::move(probe)) {
  setCaption("Kommunikation einstellen");
  setBorderStyle(ui::BorderStyle::Dialog);
  setPosition(ui::Position::DesktopCenter);
  Timer_DruckerSuchen.setEnabled(false);
  Timer_DruckerSuchen.setInterval(500);
  Timer_DruckerSuchen.onTimer = [this](ui::Component* sender) { Timer_DruckerSuchenTimer(sender); };
  try {
    thread_ = std::make_unique<ThreadDruckerSuche>(*probe_);
    thread_->start();
  } catch (...) {
    platform::exitProcess(-1);
  }
}

TFormServiceComPort::~TFormServiceComPort() { formsEnding(); }

void TFormServiceComPort::formsEnding() { ui::endWorkerThread(thread_); }

void TFormServiceComPort::closePort() {
  if (Timer_DruckerSuchen.enabled()) {
    closeRequested_.store(true, std::memory_order_release);
    return;
  }
  // The thread idles while the search timer is off: the port is the GUI's to close.
  comPortClose(comPortHandle);
}

void TFormServiceComPort::Timer_DruckerSuchenTimer(ui::Component*) { showSearchText(); }

void TFormServiceComPort::showSearchText() {
  const uint32_t dots = (platform::tickCount() - startTick_) / 500 % 4;
  shell::ProgramWindow& program = *shell::programWindow();
  program.connectionPanel().setColor(ui::clRed);
  program.machineStatePanel().setCaption(textByLanguage("Gerät suchen", "Searching device") +
                                                  std::string(dots, '.'));
}

void TFormServiceComPort::markDeviceFound() {
  shell::ProgramWindow& program = *shell::programWindow();
  program.connectionPanel().setColor(ui::clGreen);
  program.machineStatePanel().setCaption("");
}

std::string TFormServiceComPort::textByLanguage(const std::string& german, const std::string& english) const {
  return shell::textByLanguage(german, english);
}

ThreadDruckerSuche::~ThreadDruckerSuche() {
  terminate();
  waitFor();
}

void ThreadDruckerSuche::execute() {
  setName("ThreadDruckerSuche");
  uint32_t last_port = 0;
  try {
    while (!terminated()) searchPass(last_port);
  } catch (...) {
    // An escaped failure ends the search.
  }
  try {
    comPortClose(comPortHandle);
  } catch (...) {
  }
  if (handedOver_) synchronize([] { shell::programWindow()->window().close(); });
}

void ThreadDruckerSuche::searchPass(uint32_t& lastPort) {
  TFormServiceComPort& holder = *FormServiceComPort;
  if (!holder.Timer_DruckerSuchen.enabled()) {
    platform::sleepMs(kIdleSleepMs);
    return;
  }
  // Every pass starts on a closed port, which also answers a close the GUI asked for.
  holder.takeCloseRequest();
  comPortClose(comPortHandle);
  platform::sleepMs(kStepSleepMs);

  auto& links = *dialogs::FormServiceKommunikation;
  lastPort = comPortFindNext(lastPort, links.searchRS232USB, links.searchBluetooth);
  if (lastPort != 0) {
    comPortHandle = comPortOpen(lastPort);
    if (comPortHandle == platform::kInvalidSerialHandle) {
      platform::sleepMs(kStepSleepMs);
      return;
    }
    platform::sleepMs(kStepSleepMs);
    if (comPortSetup(comPortHandle, kSearchBaud) != 0) {
      platform::sleepMs(kStepSleepMs);
      return;
    }
    platform::sleepMs(kStepSleepMs);
  }

  switch (probe_.probe()) {
    case ControllerProbe::Verdict::OtherKind:
      handOverToOtherProgram();
      return;
    case ControllerProbe::Verdict::Nothing:
      return;
    case ControllerProbe::Verdict::OwnController:
      break;
  }
  // The last device access of this pass is done: the port goes to the GUI. The flag is cleared
  // in the same call on the GUI thread, so no tick of the search text can come between and paint
  // the found connection red again. A controller found under link kinds the user changed while
  // this pass ran does not count: that test belongs in the same call, where no change can slip
  // in after it.
  synchronize([&holder] {
    if (holder.closeRequested()) return;
    holder.markDeviceFound();
    holder.Timer_DruckerSuchen.setEnabled(false);
  });
}

void ThreadDruckerSuche::handOverToOtherProgram() {
  // The other program creates the same single-instance lock: let go of it first.
  synchronize([] {
    shell::ProgramWindow& program = *shell::programWindow();
    platform::namedMutexClose(program.instanceMutex);
    program.instanceMutex = nullptr;
  });
  handedOver_ = true;
  const std::string folder = shell::programWindow()->folderProgram;
  const std::string program = folder + probe_.otherProgram() + platform::executableSuffix();
  if (platform::fileExists(program))
    ui::Application::instance().interaction().startProgram(program, "", folder);
  else
    shell::msgProgramPartMissing();
  terminate();
}

}  // namespace search
