#pragma once
// The AVR installer window: four firmware variants, one per button, with their release notes;
// installs the selected variant's image through the controller's boot loader, or compares the
// controller's flash with it. The procedures themselves are in avr_firmware_procedures.h; the
// window is their status line, progress bar and message boxes.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "dialogs/dialog_frame.h"
#include "firmware/avr_firmware_procedures.h"
#include "ui/progress_bar.h"
#include "ui/edits.h"

namespace firmware {

class TForm_FirmwareLoaderAVR : public dialogs::DialogFrame, public AvrInstallerView {
 public:
  TForm_FirmwareLoaderAVR();

  // Centres, re-captions, and offers the variants of the controller the last poll found.
  void FormShow(ui::Component* sender);
  // Enter and Esc only while their buttons are enabled; F1 as every dialog.
  void FormKeyDown(ui::Component* sender, uint16_t& key, ui::ShiftState shift);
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
  std::string textByLanguage(const std::string& german, const std::string& english) const;
  // The general warning before an installation; true for Yes.
  bool confirmInstall();

  // The window as the procedures see it.
  uint8_t language() const override;
  void setStatus(const std::string& text) override;
  void setProgressMax(int maximum) override;
  void setProgress(int position) override;
  int progress() const override;
  void processMessages() override;
  void infoBox(const std::string& text) override;
  void errorBox(const std::string& text) override;

  // The variant whose panel is sky blue (the first of them, should there be more).
  AvrVariant selectedVariant() const;
  ui::Panel& panelOf(AvrVariant variant);
  ui::SpeedButton& buttonOf(AvrVariant variant);

  ui::Panel Panel_Mitte{this};
  ui::Label Label_Typ{&Panel_Mitte};
  ui::Panel Panel_V0500{&Panel_Mitte};
  ui::SpeedButton SpeedButton_V0500{&Panel_V0500};
  ui::Panel Panel_V0500c{&Panel_Mitte};
  ui::SpeedButton SpeedButton_V0500c{&Panel_V0500c};
  ui::Panel Panel_V0500cs{&Panel_Mitte};
  ui::SpeedButton SpeedButton_V0500cs{&Panel_V0500cs};
  ui::Panel Panel_V0500cx{&Panel_Mitte};
  ui::SpeedButton SpeedButton_V0500cx{&Panel_V0500cx};
  ui::Label Label_Information{&Panel_Mitte};
  ui::Memo Memo_Info{&Panel_Mitte};
  ui::Label Label_Status{&Panel_Mitte};
  ui::ProgressBar ProgressBar_Status{&Panel_Mitte};
  ui::Panel Panel_Check{&BottomPanel};
  ui::SpeedButton SpeedButton_Check{&Panel_Check};
  // Part of the window's resource, never enabled and without a handler.
  ui::Timer Timer_ToDo{this};

  AvrFirmwareProcedures procedures;
  // The image of the last procedure, and the end of the current waiting period.
  std::array<uint8_t, kAvrImageSize>& imageBuffer = procedures.imageBuffer;
  int32_t& deadline = procedures.deadline;

 private:
  void layout();
  void select(AvrVariant variant);
  // Enables the variant buttons the connected controller takes.
  void enableVariantsOfController();
  // The frame of both procedure buttons: everything locked while the procedure runs, unlocked
  // after it however it ended, and closed after a complete one.
  void runLocked(const std::function<int()>& procedure);
  // Set while a procedure runs: the window may not be closed then.
  bool busy_ = false;
};

extern TForm_FirmwareLoaderAVR* Form_FirmwareLoaderAVR;

}  // namespace firmware
