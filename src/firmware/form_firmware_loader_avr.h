#pragma once
// The AVR installer window: four firmware variants, one per button, with their release notes;
// installs the selected variant's image through the controller's boot loader, or compares the
// controller's flash with it. The procedures themselves are in avr_firmware_procedures.h; the
// window is their status line, progress bar and message boxes.
//
// Both programs use it; each says at creation which program it serves. Tampora10's offers the
// variants of its controller (V05.00 ... V05.00cx) and closes after a complete procedure;
// Tampora10stp's offers the stepper-drive controller's variants A to D in its navy scheme,
// compares whichever is selected and stays open.

#include <array>
#include <cstdint>
#include <string>

#include "firmware/avr_firmware_procedures.h"
#include "firmware/installer_window.h"

namespace firmware {

class TForm_FirmwareLoaderAVR : public InstallerWindow {
 public:
  explicit TForm_FirmwareLoaderAVR(dialogs::Variant variant = dialogs::Variant::Tampora10);

  // Centres, re-captions, and offers the variants of the controller the last poll found.
  void FormShow(ui::Component* sender);
  void SpeedButton_V0500Click(ui::Component* sender);
  void SpeedButton_V0500cClick(ui::Component* sender);
  void SpeedButton_V0500csClick(ui::Component* sender);
  void SpeedButton_V0500cxClick(ui::Component* sender);
  // Tampora10stp's names of the same four buttons.
  void SpeedButton_AClick(ui::Component* sender) { SpeedButton_V0500Click(sender); }
  void SpeedButton_BClick(ui::Component* sender) { SpeedButton_V0500cClick(sender); }
  void SpeedButton_CClick(ui::Component* sender) { SpeedButton_V0500csClick(sender); }
  void SpeedButton_DClick(ui::Component* sender) { SpeedButton_V0500cxClick(sender); }
  // Confirmation, then the installation of the selected variant; Tampora10's closes after a
  // complete one.
  void SpeedButton_OKClick(ui::Component* sender) override;
  // The comparison: Tampora10's only with V05.03cs selected, and it closes after a complete one;
  // Tampora10stp's with whichever variant is selected.
  void SpeedButton_CheckClick(ui::Component* sender);

  // 1 after a complete installation (comparison), else 0; for the selected variant.
  int installFirmware(const std::string& archivePath);
  int checkFirmware(const std::string& archivePath);
  void showReleaseNotes();
  void setTimeout(uint32_t ms) { procedures.setTimeout(ms); }
  bool timeoutExpired() const { return procedures.timeoutExpired(); }

  // The variant whose panel is in the chosen colour (the first of them, should there be more).
  AvrVariant selectedVariant() const;
  // The window serves Tampora10stp.
  bool forStepper() const { return variant() == dialogs::Variant::Tampora10stp; }
  ui::Panel& panelOf(AvrVariant variant);
  ui::SpeedButton& buttonOf(AvrVariant variant);

  ui::Panel Panel_V0500{&Panel_Mitte};
  ui::SpeedButton SpeedButton_V0500{&Panel_V0500};
  ui::Panel Panel_V0500c{&Panel_Mitte};
  ui::SpeedButton SpeedButton_V0500c{&Panel_V0500c};
  ui::Panel Panel_V0500cs{&Panel_Mitte};
  ui::SpeedButton SpeedButton_V0500cs{&Panel_V0500cs};
  ui::Panel Panel_V0500cx{&Panel_Mitte};
  ui::SpeedButton SpeedButton_V0500cx{&Panel_V0500cx};
  // The same four in Tampora10stp, named by letter.
  ui::Panel& Panel_A = Panel_V0500;
  ui::SpeedButton& SpeedButton_A = SpeedButton_V0500;
  ui::Panel& Panel_B = Panel_V0500c;
  ui::SpeedButton& SpeedButton_B = SpeedButton_V0500c;
  ui::Panel& Panel_C = Panel_V0500cs;
  ui::SpeedButton& SpeedButton_C = SpeedButton_V0500cs;
  ui::Panel& Panel_D = Panel_V0500cx;
  ui::SpeedButton& SpeedButton_D = SpeedButton_V0500cx;
  ui::Panel Panel_Check{&BottomPanel};
  ui::SpeedButton SpeedButton_Check{&Panel_Check};

  AvrFirmwareProcedures procedures;
  // The image of the last procedure, and the end of the current waiting period.
  std::array<uint8_t, kAvrImageSize>& imageBuffer = procedures.imageBuffer;
  int32_t& deadline = procedures.deadline;

 protected:
  // Enables the variant buttons the connected controller takes.
  void enableVersions() override;
  // Tampora10's check button only for a cs controller; Tampora10stp's install and check buttons
  // only for a stepper-drive controller.
  bool enabledAfter(const ui::SpeedButton& button) const override;
  // Tampora10stp's window stays open whatever the procedure returned.
  bool closesAfterComplete() const override { return !forStepper(); }

 private:
  void layout();
  // The variant of a button slot (0 to 3, from the left) in this window.
  AvrVariant slotVariant(int slot) const;
  int slotOf(AvrVariant variant) const;
  void select(AvrVariant variant);
};

extern TForm_FirmwareLoaderAVR* Form_FirmwareLoaderAVR;

}  // namespace firmware
