// The device box of the name panel and the reader button: information from what the polls last
// read, or, where the option port serves the display, the offer to switch it to the reader.
#include "device/device_info.h"
#include "device/setting_commands.h"
#include "dialogs/form_option.h"
#include "tampora10/form_main.h"
#include "tampora10/reader_report.h"
#include "ui/application.h"

namespace tampora10 {

void TForm_Main::SpeedButton_DeviceClick(ui::Component*) {
  showDeviceBox(Panel_Device.caption(), deviceId);
}

void TForm_Main::SpeedButton_RodscanClick(ui::Component*) {
  const uint8_t caps = device::DeviceInfo.capabilities;
  if ((caps & device::kCapNewerFamily) && (caps & device::kCapDisplay)) {
    auto& dialog = *dialogs::FormOption;
    dialog.SpeedButton_DSPClick(this);
    if (dialog.showModal() != ui::mrOk || dialog.use() != dialogs::OptionPortUse::Reader) return;
    // No presence check: the command's own result decides the box.
    transferred(device::devSelectOptionPort(1, 16, static_cast<uint8_t>(dialogs::OptionPortUse::Reader)),
                "Optionen - Auswahl", "Options - Selection");
    return;
  }
  const Report report = readerReport(readerInfo, language == 0);
  ui::Application::instance().messageBox(report.text, GroupBox_Rodscan.caption(), report.flags);
}

}  // namespace tampora10
