/*
 * Registers every window of Tampora10 with the application and starts the program by handing that
 * registration routine to shell::runProgram. createWindows makes one createForm call per window in
 * a fixed order, with the main window first. runTampora10 forwards argc and argv unchanged and
 * returns what runProgram returns; when createWindows runs is left to runProgram. The COM-port
 * search form is the only one given an extra object: a FramedControllerProbe, passed through a
 * unique_ptr.
 */
#include "tampora10/program.h"

#include <memory>

#include "dialogs/form_band.h"
#include "dialogs/form_display_sprache.h"
#include "dialogs/form_enable_ausgang_einstellungen.h"
#include "dialogs/form_festo.h"
#include "dialogs/form_geraet_typ.h"
#include "dialogs/form_info.h"
#include "dialogs/form_message.h"
#include "dialogs/form_offline.h"
#include "dialogs/form_oled.h"
#include "dialogs/form_option.h"
#include "dialogs/form_schnellhilfe.h"
#include "dialogs/form_schrittgroesse.h"
#include "dialogs/form_service_kommunikation.h"
#include "dialogs/form_service_sprache.h"
#include "dialogs/form_shift.h"
#include "dialogs/form_signalleuchte_einstellungen.h"
#include "dialogs/form_start.h"
#include "dialogs/form_tools.h"
#include "dialogs/form_unterdrueckung.h"
#include "dialogs/form_unterdrueckung_shift.h"
#include "dialogs/form_zaehler.h"
#include "dialogs/form_zaehler_user.h"
#include "firmware/form_dedezivo_divido10.h"
#include "firmware/form_firmware_loader_avr.h"
#include "firmware/form_zip_unzip.h"
#include "search/form_service_com_port.h"
#include "shell/program_run.h"
#include "tampora10/controller_probe.h"
#include "tampora10/form_main.h"
#include "ui/application.h"
#include "update/form_browser.h"
#include "update/form_update.h"

namespace tampora10 {

void createWindows(ui::Application& application) {
  // Form_Main comes first. The poll and launcher code dereferences these globals directly, for
  // example dialogs::FormZaehler in the counter step, so every dialog it touches has to be created
  // here.
  application.createForm(Form_Main);
  application.createForm(dialogs::FormZaehlerUser);
  application.createForm(dialogs::FormEnableAusgangEinstellungen);
  application.createForm(dialogs::Form_Info);
  // The probe is moved into createForm through the unique_ptr, so the caller keeps no handle to it
  // afterwards.
  application.createForm(search::FormServiceComPort, std::make_unique<FramedControllerProbe>());
  application.createForm(dialogs::FormServiceKommunikation);
  application.createForm(dialogs::FormOffline);
  application.createForm(dialogs::FormShift);
  application.createForm(dialogs::FormOLED);
  application.createForm(dialogs::FormDisplaySprache);
  application.createForm(dialogs::FormGeraetTyp);
  application.createForm(firmware::Form_FirmwareLoaderAVR);
  application.createForm(firmware::Form_ZipUnzip);
  application.createForm(dialogs::FormTools);
  application.createForm(update::FormBrowser);
  application.createForm(update::Form_Update);
  application.createForm(dialogs::FormMessage);
  application.createForm(dialogs::FormSchnellhilfe);
  application.createForm(dialogs::FormServiceSprache);
  application.createForm(dialogs::FormSignalleuchteEinstellungen);
  application.createForm(dialogs::FormZaehler);
  application.createForm(dialogs::FormOption);
  application.createForm(dialogs::FormUnterdrueckungShift);
  application.createForm(dialogs::FormSchrittgroesse);
  application.createForm(dialogs::FormUnterdrueckung);
  application.createForm(dialogs::FormStart);
  application.createForm(firmware::Form_DedezivoDivido10);
  application.createForm(dialogs::FormBand);
  application.createForm(dialogs::FormFESTO);
}

// createWindows is passed as a callback rather than called here; the exit code is whatever
// runProgram returns.
int runTampora10(int argc, char** argv) { return shell::runProgram(argc, argv, createWindows); }

}  // namespace tampora10
