// The PC page: program language, link kinds, user guide, remote support, e-mail, USB driver.
#include "app/form_main.h"
#include "app/utility.h"
#include "device/device_info.h"
#include "device/form_service_com_port.h"
#include "dialogs/form_schnellhilfe.h"
#include "dialogs/form_service_kommunikation.h"
#include "dialogs/form_service_sprache.h"
#include "firmware/form_firmware_loader_avr.h"
#include "ui/application.h"

namespace app {
namespace {

constexpr const char* kServiceMail = "mailto:service@veltrax.ch;support@veltrax.ch";
constexpr unsigned kAskUsbDriverBox = ui::MB_SYSTEMMODAL | ui::MB_ICONWARNING | ui::MB_OKCANCEL;

ui::Interaction& interaction() { return ui::Application::instance().interaction(); }

// Outside programs are started as the shell would: from the system drive, without parameters.
void startOutsideProgram(const std::string& file) { interaction().startProgram(file, "", platform::systemDrive()); }

}  // namespace

void TForm_Main::SpeedButton_SpracheClick(ui::Component*) {
  auto& dialog = *dialogs::FormServiceSprache;
  if (language != 0)
    dialog.SpeedButton_EnglishClick(this);
  else
    dialog.SpeedButton_DeutschClick(this);
  if (dialog.showModal() != ui::mrOk) return;
  saveSettings();
  setLanguage(this);
}

void TForm_Main::SpeedButton_KommunikationClick(ui::Component*) {
  auto& dialog = *dialogs::FormServiceKommunikation;
  if (dialog.showModal() != ui::mrOk) return;
  saveSettings();
  dialog.showKommunikation();
  // The status reads fail from now on, and the search that follows walks the new kinds.
  device::FormServiceComPort->closePort();
}

void TForm_Main::SpeedButton_FirmwareClick(ui::Component*) {
  // The newer controllers take their firmware through their boot loader; the older controllers'
  // installer is not built yet.
  if (device::DeviceInfo.capabilities & device::kCapNewerFamily) firmware::Form_FirmwareLoaderAVR->showModal();
}

void TForm_Main::SpeedButton_ShortcutsClick(ui::Component*) { dialogs::FormSchnellhilfe->showModal(); }

void TForm_Main::SpeedButton_TeamViewerClick(ui::Component*) {
  if (internetCheck() == 0) {
    msgNoInternet();
    return;
  }
  try {
    const std::string program = folderTeamViewer + "TeamViewerQS" + platform::executableSuffix();
    if (!platform::fileExists(program)) return msgNoTeamViewer();
    startOutsideProgram(program);
  } catch (...) {
    msgNoTeamViewer();
  }
}

void TForm_Main::SpeedButton_EmailClick(ui::Component*) {
  try {
    interaction().openDocument(kServiceMail);
  } catch (...) {
    ui::Application::instance().beep(ui::BEEP_ERROR);
  }
}

void TForm_Main::SpeedButton_TreiberUSBClick(ui::Component*) {
  try {
    const std::string installer = folderDriver + "CDM212364_Setup" + platform::executableSuffix();
    if (!platform::fileExists(installer)) return msgNoUsbDriver();
    const int answer = ui::Application::instance().messageBox(
        textByLanguage("Bitte das USB Kabel am PC und am Drucker ausziehen.\n\n",
                       "Please unplug the USB cable from the PC and the Printer.\n\n"),
        textByLanguage("USB Treiber installieren", "Install USB Driver"), kAskUsbDriverBox);
    if (answer == ui::IDOK) startOutsideProgram(installer);
  } catch (...) {
    msgNoUsbDriver();
  }
}

}  // namespace app
