#include "device/form_service_com_port.h"

#include <cstring>

#include "app/form_main.h"
#include "app/utility.h"
#include "device/comport.h"
#include "device/device_info.h"
#include "device/result.h"
#include "dialogs/form_service_kommunikation.h"
#include "platform/process.h"
#include "platform/system.h"
#include "ui/application.h"

namespace device {

TFormServiceComPort* FormServiceComPort = nullptr;

namespace {

constexpr uint32_t kIdleSleepMs = 200;
constexpr uint32_t kStepSleepMs = 10;
constexpr uint32_t kSearchBaud = 19200;
constexpr const char* kStepperProgram = "Tampora10stp";

}  // namespace

bool isAcceptedControllerName(const std::string& name) {
  for (const char* prefix : {"Ducta", "Ducta10", "DedezivoDivido10"})
    if (name.compare(0, std::strlen(prefix), prefix) == 0) return true;
  return false;
}

TFormServiceComPort::TFormServiceComPort() : startTick_(platform::tickCount()) {
  setCaption("Kommunikation einstellen");
  setBorderStyle(ui::BorderStyle::Dialog);
  setPosition(ui::Position::DesktopCenter);
  Timer_DruckerSuchen.setEnabled(false);
  Timer_DruckerSuchen.setInterval(500);
  Timer_DruckerSuchen.onTimer = [this](ui::Component* sender) { Timer_DruckerSuchenTimer(sender); };
  try {
    thread_ = std::make_unique<ThreadDruckerSuche>();
    thread_->start();
  } catch (...) {
    platform::exitProcess(-1);
  }
}

TFormServiceComPort::~TFormServiceComPort() { formsEnding(); }

void TFormServiceComPort::formsEnding() {
  try {
    if (!thread_) return;
    thread_->terminate();
    thread_->waitFor();
    thread_.reset();
  } catch (...) {
    // The window goes in any case.
  }
}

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
  app::Form_Main->Panel_XCOM.setColor(ui::clRed);
  app::Form_Main->Panel_MaschineStatus.setCaption(textByLanguage("Gerät suchen", "Searching device") +
                                                  std::string(dots, '.'));
}

void TFormServiceComPort::markDeviceFound() {
  app::Form_Main->Panel_XCOM.setColor(ui::clGreen);
  app::Form_Main->Panel_MaschineStatus.setCaption("");
}

std::string TFormServiceComPort::textByLanguage(const std::string& german, const std::string& english) const {
  return app::Form_Main->language != 0 ? english : german;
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
  if (handedOver_) synchronize([] { app::Form_Main->close(); });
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

  if (probeStepperController()) {
    handOverToStepperProgram();
    return;
  }

  if (devGetStatus(1, 16) != kResultOk) {
    platform::sleepMs(kStepSleepMs);
    return;
  }
  platform::sleepMs(kStepSleepMs);
  std::string name;
  if (devGetName(1, 16, name) != kResultOk) {
    platform::sleepMs(kStepSleepMs);
    return;
  }
  platform::sleepMs(kStepSleepMs);
  // A controller found under link kinds the user has just changed does not count.
  if (isAcceptedControllerName(name) && !holder.closeRequested()) {
    // The last device access of this pass is done: the port goes to the GUI. The flag is cleared
    // in the same call on the GUI thread, so no tick of the search text can come between and
    // paint the found connection red again.
    synchronize([&holder] {
      holder.markDeviceFound();
      holder.Timer_DruckerSuchen.setEnabled(false);
    });
  }
}

void ThreadDruckerSuche::handOverToStepperProgram() {
  // The other program creates the same single-instance lock: let go of it first.
  synchronize([] {
    platform::namedMutexClose(app::Form_Main->instanceMutex);
    app::Form_Main->instanceMutex = nullptr;
  });
  handedOver_ = true;
  const std::string folder = app::Form_Main->folderProgram;
  const std::string program = folder + kStepperProgram + platform::executableSuffix();
  if (platform::fileExists(program))
    ui::Application::instance().interaction().startProgram(program, "", folder);
  else
    app::msgProgramPartMissing();
  terminate();
}

}  // namespace device
