#pragma once
// The AVR installer window: four firmware variants, one per button, with their release notes;
// installs the selected variant's image through the controller's boot loader, or compares the
// controller's flash with it. The procedures themselves are in avr_firmware_procedures.h; the
// window is their status line, progress bar and message boxes.

#include <array>
#include <cstdint>
#include <string>

#include "firmware/avr_firmware_procedures.h"
#include "firmware/installer_window.h"

namespace firmware {

class TForm_FirmwareLoaderAVR : public InstallerWindow {
 public:
  TForm_FirmwareLoaderAVR();

  // Centres, re-captions, and offers the variants of the controller the last poll found.
  void FormShow(ui::Component* sender);
  void SpeedButton_V0500Click(ui::Component* sender);
  void SpeedButton_V0500cClick(ui::Component* sender);
  void SpeedButton_V0500csClick(ui::Component* sender);
  void SpeedButton_V0500cxClick(ui::Component* sender);
  // Confirmation, then the installation of the selected variant; closes after a complete one.
  void SpeedButton_OKClick(ui::Component* sender) override;
  // The comparison, only with V05.03cs selected; closes after a complete one.
  void SpeedButton_CheckClick(ui::Component* sender);

  // 1 after a complete installation (comparison), else 0; for the selected variant.
  int installFirmware(const std::string& archivePath);
  int checkFirmware(const std::string& archivePath);
  void showReleaseNotes();
  void setTimeout(uint32_t ms) { procedures.setTimeout(ms); }
  bool timeoutExpired() const { return procedures.timeoutExpired(); }

  // The variant whose panel is sky blue (the first of them, should there be more).
  AvrVariant selectedVariant() const;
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
  ui::Panel Panel_Check{&BottomPanel};
  ui::SpeedButton SpeedButton_Check{&Panel_Check};

  AvrFirmwareProcedures procedures;
  // The image of the last procedure, and the end of the current waiting period.
  std::array<uint8_t, kAvrImageSize>& imageBuffer = procedures.imageBuffer;
  int32_t& deadline = procedures.deadline;

 protected:
  // Enables the variant buttons the connected controller takes.
  void enableVersions() override;
  // The check button only for a cs controller.
  bool enabledAfter(const ui::SpeedButton& button) const override;

 private:
  void layout();
  void select(AvrVariant variant);
};

extern TForm_FirmwareLoaderAVR* Form_FirmwareLoaderAVR;

}  // namespace firmware
