/*
 * Builds the application object, creates every window and runs the message loop. When
 * TAMPORA_INTERACTION_LOG names a non-empty path, a scripted interaction logging to that file
 * replaces the default one before any window exists. Exceptions that escape the loop are shown by
 * the application instead of ending the program. The forms are destroyed afterwards in every case.
 */
#include "app/program.h"

#include <cstdlib>
#include <exception>

#include "app/form_main.h"
#include "device/form_service_com_port.h"
#include "dialogs/form_enable_ausgang_einstellungen.h"
#include "dialogs/form_message.h"
#include "dialogs/form_offline.h"
#include "dialogs/form_schnellhilfe.h"
#include "dialogs/form_schrittgroesse.h"
#include "dialogs/form_service_kommunikation.h"
#include "dialogs/form_service_sprache.h"
#include "dialogs/form_shift.h"
#include "dialogs/form_signalleuchte_einstellungen.h"
#include "dialogs/form_start.h"
#include "dialogs/form_unterdrueckung.h"
#include "dialogs/form_unterdrueckung_shift.h"
#include "dialogs/form_zaehler.h"
#include "dialogs/form_zaehler_user.h"
#include "firmware/form_firmware_loader_avr.h"
#include "firmware/form_zip_unzip.h"
#include "platform/process.h"
#include "ui/application.h"

namespace app {

// Creates the main window first and then each dialog in a fixed order.
void createWindows(ui::Application& application) {
  application.createForm(Form_Main);
  application.createForm(dialogs::FormZaehlerUser);
  application.createForm(dialogs::FormEnableAusgangEinstellungen);
  application.createForm(device::FormServiceComPort);
  application.createForm(dialogs::FormServiceKommunikation);
  application.createForm(dialogs::FormOffline);
  application.createForm(dialogs::FormShift);
  application.createForm(firmware::Form_FirmwareLoaderAVR);
  application.createForm(firmware::Form_ZipUnzip);
  application.createForm(dialogs::FormMessage);
  application.createForm(dialogs::FormSchnellhilfe);
  application.createForm(dialogs::FormServiceSprache);
  application.createForm(dialogs::FormSignalleuchteEinstellungen);
  application.createForm(dialogs::FormZaehler);
  application.createForm(dialogs::FormUnterdrueckungShift);
  application.createForm(dialogs::FormSchrittgroesse);
  application.createForm(dialogs::FormUnterdrueckung);
  application.createForm(dialogs::FormStart);
}

// Returns 0 whether the loop ended normally or an exception was caught.
int runTampora10(int argc, char** argv) {
  ui::Application application(argc, argv);
  // A termination signal that comes while the windows are still being created waits for the
  // message loop instead of ending the process outright.
  platform::terminationSignalDescriptor();
  // Unattended runs (tests, the demo's checks) answer every box by default and log it.
  if (const char* log = std::getenv("TAMPORA_INTERACTION_LOG"); log && *log) {
    // The scripted interaction is moved into the application; without the variable the default
    // interaction stays.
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
    // An exception of unknown type carries no message, so an empty text is shown.
    application.showException(std::string());
  }
  // Reached both after a normal end of the loop and after a caught exception.
  application.destroyForms();
  return 0;
}

}  // namespace app
