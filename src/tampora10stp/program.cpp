/*
 * Registers each of the program's windows with the application object in a fixed order, the main
 * window first, and hands that registration to the shared run loop. Dialogs created with kVariant
 * take this variant's colours, click defaults and rows; the others get no variant argument. The
 * COM-port search window gets a stepper controller probe, handed over through a unique_ptr.
 * runTampora10stp passes the command line and createWindows to shell::runProgram and returns
 * whatever that call returns.
 */
#include "tampora10stp/program.h"

#include <memory>

#include "dialogs/form_enable_ausgang_einstellungen.h"
#include "dialogs/form_info.h"
#include "dialogs/form_festo.h"
#include "dialogs/form_message.h"
#include "dialogs/form_oled.h"
#include "dialogs/form_option.h"
#include "dialogs/form_schnellhilfe.h"
#include "dialogs/form_schrittgroesse.h"
#include "dialogs/form_service_kommunikation.h"
#include "dialogs/form_service_sprache.h"
#include "dialogs/form_shift.h"
#include "dialogs/form_signalleuchte_einstellungen.h"
#include "dialogs/form_start.h"
#include "dialogs/form_stepper.h"
#include "dialogs/form_tdsp.h"
#include "dialogs/form_tools.h"
#include "dialogs/form_unterdrueckung.h"
#include "dialogs/form_unterdrueckung_shift.h"
#include "dialogs/form_zaehler.h"
#include "dialogs/form_zaehler_user.h"
#include "firmware/form_firmware_loader_avr.h"
#include "firmware/form_zip_unzip.h"
#include "search/form_service_com_port.h"
#include "shell/program_run.h"
#include "tampora10stp/controller_probe.h"
#include "tampora10stp/form_main.h"
#include "ui/application.h"
#include "update/form_browser.h"
#include "update/form_update.h"

namespace tampora10stp {
namespace {

// The variant's dialogs: its colours, defaults on click and its own rows.
constexpr dialogs::Variant kVariant = dialogs::Variant::Tampora10stp;

}  // namespace

// The windows in the program's order; those not built yet are left out of it.
void createWindows(ui::Application& application) {
  // Form_Main is created first so that the main window comes before every dialog, as the header's
  // contract on the order states.
  application.createForm(Form_Main);
  application.createForm(dialogs::FormZaehlerUser, kVariant);
  application.createForm(dialogs::FormEnableAusgangEinstellungen, kVariant);
  application.createForm(dialogs::Form_Info);
  // The probe is built here and moved into the call, so this file keeps no pointer to it
  // afterwards.
  application.createForm(search::FormServiceComPort, std::make_unique<StepperControllerProbe>());
  application.createForm(dialogs::FormServiceKommunikation, kVariant);
  application.createForm(dialogs::FormShift, kVariant);
  application.createForm(dialogs::FormOLED, kVariant);
  application.createForm(firmware::Form_FirmwareLoaderAVR, kVariant);
  application.createForm(firmware::Form_ZipUnzip);
  application.createForm(dialogs::FormTools);
  application.createForm(update::FormBrowser);
  application.createForm(update::Form_Update);
  application.createForm(dialogs::FormMessage);
  application.createForm(dialogs::FormSchnellhilfe);
  application.createForm(dialogs::FormServiceSprache, kVariant);
  application.createForm(dialogs::FormSignalleuchteEinstellungen, kVariant);
  application.createForm(dialogs::FormTDSP);
  application.createForm(dialogs::FormOption);
  application.createForm(dialogs::FormUnterdrueckungShift, kVariant);
  application.createForm(dialogs::FormSchrittgroesse, kVariant);
  application.createForm(dialogs::FormUnterdrueckung, kVariant);
  application.createForm(dialogs::FormStepper);
  application.createForm(dialogs::FormFESTO, kVariant);
  application.createForm(dialogs::FormZaehler);
  application.createForm(dialogs::FormStart, kVariant);
}

// createWindows is passed as a function, not called here; when the windows are built is left to
// runProgram.
int runTampora10stp(int argc, char** argv) { return shell::runProgram(argc, argv, createWindows); }

}  // namespace tampora10stp
