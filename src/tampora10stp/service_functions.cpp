// The service functions of the controller and options pages: the diagnostic box behind the
// board picture, the WiFi module's station settings, and the stepper-drive parameters behind a
// service code asked for on a double click of the "Driver Busy" lamp.
#include <cstdarg>
#include <cstdio>

#include "device/stepper_commands.h"
#include "device/text_line.h"
#include "dialogs/form_stepper.h"
#include "dialogs/form_tdsp.h"
#include "platform/process.h"
#include "settings/configuration.h"
#include "tampora10stp/agreed_read.h"
#include "tampora10stp/form_main.h"
#include "ui/application.h"

namespace tampora10stp {
namespace {

namespace stepper = device::stepper;
using device::kResultOk;

constexpr unsigned kInformationBox = ui::MB_SYSTEMMODAL | ui::MB_ICONINFORMATION;
constexpr unsigned kErrorBox = ui::MB_SYSTEMMODAL | ui::MB_ICONERROR;
// The controller takes the restart request only after the box has gone and a moment passed.
constexpr uint32_t kRestartDelayMs = 1000;
constexpr const char* kFailedBlock = "...\n";
constexpr const char* kPromptCaption = "Tampora10";
constexpr TForm_Main::SettingTitle kWifiTitle{"Netzwerk - WiFi", "Network - WiFi"};

// The module's text for the keyword, read until two reads agree, each proven in step; a text
// longer than its answer carries gives what the line carried, and leaves the line out of step, so
// that no proof can follow it: the read that agrees with it is its proof. When it cannot be read,
// the last text read (kept) opens the field, marked as such.
dialogs::ModuleText readWifiText(const char* keyword, std::string& kept) {
  struct Read {
    std::string bytes;
    bool beginning = false;
    bool operator==(const Read&) const = default;
  };
  const std::optional<Read> read = readAgreed<Read>([keyword](Read& taken) {
    if (stepper::wifiQueryText(keyword, taken.bytes, &taken.beginning) != kResultOk) return false;
    return taken.beginning || stepper::devConfirmInStep() == kResultOk;
  });
  using dialogs::ModuleText;
  if (!read) return {kept, ModuleText::Read::Failed};
  kept = read->bytes;
  return {kept, read->beginning ? ModuleText::Read::Beginning : ModuleText::Read::Whole};
}

std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* pattern, ...) {
  char text[128];
  va_list arguments;
  va_start(arguments, pattern);
  std::vsnprintf(text, sizeof text, pattern, arguments);
  va_end(arguments);
  return text;
}

}  // namespace

std::string TForm_Main::diagnosticText() {
  std::string text;

  text += textByLanguage("Geschwindigkeit:\n", "Speed:\n");
  uint32_t down = 0, up = 0, minimum = 0;
  uint8_t mode = 0;
  if (stepper::devGetSpeeds(down, up, minimum, mode) == kResultOk) {
    text += format("- Down\t= %3u mm/s\n", stepper::speedMmPerSecond(down));
    text += format("- Up  \t= %3u mm/s\n", stepper::speedMmPerSecond(up));
    text += format("- Min \t= %u mm/s\n", stepper::speedMmPerSecond(minimum));
    const std::string steps = textByLanguage("Schritte", "Steps");
    switch (mode) {
      case 0: text += format("- Mode\t= %s\n", textByLanguage("Vollschritte", "Full Steps").c_str()); break;
      case 1: text += format("- Mode\t= 1/2 %s\n", steps.c_str()); break;
      case 2: text += format("- Mode\t= 1/4 %s\n", steps.c_str()); break;
      case 3: text += format("- Mode\t= 1/8 %s\n", steps.c_str()); break;
      case 4: text += format("- Mode\t= 1/16 %s\n", steps.c_str()); break;
      default: text += format("- Mode\t= 1/? %s\n", steps.c_str()); break;
    }
  } else {
    text += kFailedBlock;
  }
  text += "\n";

  text += textByLanguage("Beschleunigung:\n", "Acceleration:\n");
  uint32_t top = 0, bottom = 0;
  if (stepper::devGetAccelerations(top, bottom) == kResultOk) {
    // Accelerations convert like speeds.
    text += format("- Top   \t= %5u mm/s/s\n", stepper::speedMmPerSecond(top));
    text += format("- Bottom\t= %5u mm/s/s\n", stepper::speedMmPerSecond(bottom));
  } else {
    text += kFailedBlock;
  }
  text += "\n";

  text += textByLanguage("Strom:\n", "Current:\n");
  uint8_t init = 0, hold = 0, currentDown = 0, currentUp = 0;
  if (stepper::devGetCurrents(init, hold, currentDown, currentUp) == kResultOk) {
    text += format("- Init\t= %3.1f %%\n", stepper::currentPercent(init));
    text += format("- Hold\t= %3.1f %%\n", stepper::currentPercent(hold));
    text += format("- Down\t= %3.1f %%\n", stepper::currentPercent(currentDown));
    text += format("- Up  \t= %3.1f %%\n", stepper::currentPercent(currentUp));
  } else {
    text += kFailedBlock;
  }
  text += "\n";

  text += "Encoder:\n";
  uint8_t flags = 0;
  if (stepper::devGetEncoder(&flags) == kResultOk) {
    const char* resolution = flags & 0x02 ? "500" : "1000";
    text += format("- Resolution A\t= %s ppr\n", resolution);
    text += format("- Resolution B\t= %s ppr\n", resolution);
    text += flags & 0x01 ? "- Direction\t= INVERS (-)\n" : "- Direction\t= NORMAL (+)\n";
  } else {
    text += kFailedBlock;
  }
  text += "\n";

  text += textByLanguage("Zykluszeit:\n", "Cycle Time:\n");
  uint16_t last = 0, shortest = 0, longest = 0;
  if (stepper::devGetCycleTime(&last, &shortest, &longest) == kResultOk) {
    text += format("- Min\t= %4u ms\n", unsigned{shortest});
    text += format("- Last\t= %4u ms\n", unsigned{last});
    text += format("- Max\t= %4u ms\n", unsigned{longest});
  } else {
    text += kFailedBlock;
  }
  text += "\n";

  text += "Status:\n";
  uint8_t group = 0, number = 0;
  uint16_t driver = 0;
  if (stepper::devGetFault(&group, &number, &driver) == kResultOk) {
    // Numbers below 3 of no phase are the controller's notes, not faults.
    if (group == 0 && number < 3)
      text += "- Error\t= OK\n";
    else
      text += format("- Error\t= %02u\n", unsigned{group} + number);
    if (driver == 0)
      text += "- Driver\t= OK\n";
    else
      text += format("- Driver\t= %04X\n", unsigned{driver});
  } else {
    text += kFailedBlock;
  }
  text += "\n";
  return text;
}

void TForm_Main::Image_Ducta10stpClick(ui::Component*) {
  // Read first: the caption is the name as last read, which the reads do not change.
  const std::string text = diagnosticText();
  ui::Application::instance().messageBox(text, stepper::StepperInfo.deviceName, kInformationBox);
}

void TForm_Main::SpeedButton_NetzwerkWiFiClick(ui::Component*) {
  SpeedButton_NetzwerkWiFi.repaint();
  // A text that could not be read, or only in part, opens as such, silently; applyWifi leaves it
  // alone unless the person changes it.
  const dialogs::ModuleText ssid = readWifiText("ST.SSID0", stepper::ESP.wifiSsid);
  const dialogs::ModuleText key = readWifiText("ST.KEY0", stepper::ESP.wifiKey);
  auto& dialog = *dialogs::FormTDSP;
  launch(
      dialog,
      [&] {
        dialog.presetModuleText(dialog.Edit_SSID0, ssid);
        dialog.presetModuleText(dialog.Edit_Key0, key);
      },
      &TForm_Main::applyWifi);
}

void TForm_Main::applyWifi() {
  const auto& dialog = *dialogs::FormTDSP;
  const auto failed = [&] {
    ui::Application::instance().messageBox(textByLanguage(kNotTransferredGerman, kNotTransferredEnglish),
                                           textByLanguage(kWifiTitle.german, kWifiTitle.english), kErrorBox);
  };
  std::vector<std::string> texts;
  if (const auto name = dialog.textToSend(dialog.Edit_SSID0)) texts.push_back("ST.SSID0 " + *name);
  if (const auto key = dialog.textToSend(dialog.Edit_Key0)) texts.push_back("ST.KEY0 " + *key);
  // Nothing of the module's and nothing typed: nothing to write, nor to save.
  if (texts.empty()) return;
  // A text that could end the request line early would send its rest as a command of its own:
  // neither text goes when one of them could.
  for (const std::string& text : texts)
    if (!device::isSendableText(text)) return failed();
  if (!checkController(failed)) return;
  std::string answer;
  // The module answers a text set with that text, which may be empty.
  for (const std::string& text : texts)
    if (stepper::wifiQueryText(text, answer) != kResultOk) return failed();
  for (const char* keyword : {"ST.SAVE", "ST.RES"})
    if (stepper::wifiQuery(keyword, answer) != kResultOk) return failed();
}

void TForm_Main::Panel_InBusySyncDblClick(ui::Component*) {
  std::string code;
  if (!ui::Application::instance().inputQuery(kPromptCaption, "CMD", code)) return;
  const bool granted = settings::matchesSecret(settings::Setting::ServiceCode, code);
  code.assign(code.size(), '\0');
  if (!granted) return;

  // Every value goes back on OK, and the restart is decided against these: each must be the
  // controller's own answer, agreed by two reads. Values that could not be read end the prompt
  // silently.
  const std::optional<dialogs::StepperParameters> agreed =
      readAgreed<dialogs::StepperParameters>([this](dialogs::StepperParameters& values) {
        return readProven({
            [&] {
              return stepper::devGetCurrents(values.currentInit, values.currentHold, values.currentDown,
                                             values.currentUp);
            },
            [&] { return stepper::devGetSpeeds(values.speedDown, values.speedUp, values.speedMin, values.mode); },
            [&] { return stepper::devGetAccelerations(values.accelerationTop, values.accelerationBottom); },
        });
      });
  if (!agreed) return;
  const dialogs::StepperParameters& read = *agreed;
  auto& dialog = *dialogs::FormStepper;
  dialog.preset(read);
  if (dialog.showModal() != ui::mrOk) return;
  const auto notTransferred = [&] {
    ui::Application::instance().messageBox(textByLanguage(kNotTransferredGerman, kNotTransferredEnglish),
                                           dialog.caption(), kErrorBox);
  };
  if (!checkController(notTransferred)) return;

  const dialogs::StepperParameters chosen = dialog.parameters();
  // All three groups go, whatever the one before returned.
  const uint8_t currents =
      stepper::devSetCurrents(chosen.currentInit, chosen.currentHold, chosen.currentDown, chosen.currentUp);
  const uint8_t speeds = stepper::devSetSpeeds(chosen.speedDown, chosen.speedUp, chosen.speedMin, chosen.mode);
  const uint8_t accelerations = stepper::devSetAccelerations(chosen.accelerationTop, chosen.accelerationBottom);
  if (currents != kResultOk || speeds != kResultOk || accelerations != kResultOk) return notTransferred();
  // The drive takes these only from its start: the step mode, the init and hold currents, the
  // minimum speed, and a speed below the minimum.
  const bool restart = chosen.mode != read.mode || chosen.currentInit != read.currentInit ||
                       chosen.currentHold != read.currentHold || chosen.speedMin != read.speedMin ||
                       chosen.speedDown < chosen.speedMin || chosen.speedUp < chosen.speedMin;
  if (!restart) return;
  ui::Application::instance().messageBox(textByLanguage("Das Gerät wird neu gestartet.", "The device is restarting."),
                                         dialog.caption(), kInformationBox);
  // An end of the program cuts the wait short; the restart then does not go out.
  platform::pauseUnlessEnding(kRestartDelayMs);
  stepper::devRestart();
}

}  // namespace tampora10stp
