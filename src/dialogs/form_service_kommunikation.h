#pragma once
// The link-kind dialog: which kinds of COM port the device search walks.

#include <atomic>
#include <cstdint>
#include <string>

#include "dialogs/dialog_frame.h"

namespace dialogs {

class TFormServiceKommunikation : public DialogFrame {
 public:
  explicit TFormServiceKommunikation(Variant variant = Variant::Tampora10);

  void FormShow(ui::Component* sender);
  void SpeedButton_RS232USBClick(ui::Component* sender);
  void SpeedButton_BluetoothClick(ui::Component* sender);
  void SpeedButton_LANWLANClick(ui::Component* sender);
  // Takes the chosen kinds into the flags, then modal result 1.
  void SpeedButton_OKClick(ui::Component* sender) override;
  // Writes the chosen kinds into the main window's link panel.
  void showKommunikation();
  // The text showKommunikation writes after its blank: Tampora10 names the serial kinds only;
  // Tampora10stp names the network too, and "-" when no kind is chosen.
  std::string kommunikationText() const;

  // Read by the device search thread while the GUI may write them: whole bytes, atomically.
  std::atomic<uint8_t> searchRS232USB{1};
  std::atomic<uint8_t> searchBluetooth{0};
  std::atomic<uint8_t> searchLANWLAN{0};

  ui::Panel Panel_Mitte{this};
  ui::Panel Panel_RS232USB{&Panel_Mitte};
  ui::SpeedButton SpeedButton_RS232USB{&Panel_RS232USB};
  ui::Panel Panel_Bluetooth{&Panel_Mitte};
  ui::SpeedButton SpeedButton_Bluetooth{&Panel_Bluetooth};
  ui::Panel Panel_LANWLAN{&Panel_Mitte};
  ui::SpeedButton SpeedButton_LANWLAN{&Panel_LANWLAN};

 private:
  void layout();
};

extern TFormServiceKommunikation* FormServiceKommunikation;

}  // namespace dialogs
