/*
 * Runs the AVR controller's firmware installation and check. startBootLoader loads the archive
 * into imageBuffer and asks the controller for its status. It checks the family and the variant,
 * sends the controller into its boot loader and reads the signature. Both procedures then program
 * or compare page by page through the STK500 calls, each exchange under the retry rule, and
 * leaveBootLoader waits for the firmware to start. Each step moves the progress bar, and each
 * failure shows an error box and returns 0.
 */
#include "firmware/avr_firmware_procedures.h"

#include <utility>

#include "device/device_info.h"
#include "device/stepper_commands.h"
#include "firmware/stk500.h"
#include "platform/process.h"
#include "settings/configuration.h"

namespace firmware {

enum class AvrFirmwareProcedures::Text {
  LoadFirmware,
  StartLoader,
  InstallFirmware,
  CheckFirmware,
  StartFirmware,
  InstallationDone,
  VerificationDone,
  Equal,
  Unequal,
  CannotOpen,
  WrongController,
  SwitchOffAndOn,
  ReplaceController,
};

namespace {

// Indexed by the value of AvrFirmwareProcedures::Text, so the entries must stay in the order of
// that enum's thirteen members.
Bilingual textOf(int which) {
  static const Bilingual texts[] = {
      texts::kLoadFirmware,
      {"Firmwareloader starten...", "Start firmwareloader..."},
      {"Firmware installieren...", "Install firmware..."},
      {"Firmware prüfen...", "Check firmware..."},
      {"Firmware starten...", "Start firmware..."},
      texts::kInstallationDone,
      {"Überprüfung wurde erfolgreich beendet!", "Verification completed successfully!"},
      {"Firmware ist  G L E I C H !", "Firmware is  E Q U A L !"},
      {"Firmware ist  U N G L E I C H !", "Firmware is  U N E Q U A L !"},
      texts::kCannotOpen,
      {"Falsche Steuerung, Fenster schliessen und wieder öffnen!", "Wrong controller, close window and open again!"},
      texts::kSwitchOffAndOn,
      texts::kReplaceController,
  };
  return texts[which];
}

}  // namespace

const char* avrArchiveName(AvrVariant variant) {
  switch (variant) {
    case AvrVariant::V0500: return "AP20500.B10";
    case AvrVariant::V0500c: return "AP20500c.B10";
    case AvrVariant::V0503cs: return "AP20503cs.B10";
    case AvrVariant::V0500cx: return "AP20500cx.B10";
    case AvrVariant::StpA: return "AP20004stp.B10";
    case AvrVariant::StpB: return "AP20004Bstp.B10";
    case AvrVariant::StpC: return "AP20004Cstp.B10";
    case AvrVariant::StpD: return "AP20004Dstp.B10";
  }
  return "";
}

bool isStepperVariant(AvrVariant variant) {
  switch (variant) {
    case AvrVariant::StpA:
    case AvrVariant::StpB:
    case AvrVariant::StpC:
    case AvrVariant::StpD: return true;
    default: return false;
  }
}

bool avrVariantAccepted(AvrVariant variant) {
  const bool compact = device::isDucta10c() || device::isDucta10cx();
  const bool cs = device::isDucta10cs();
  switch (variant) {
    case AvrVariant::V0500: return !compact && !cs;
    case AvrVariant::V0500c:
    case AvrVariant::V0500cx: return compact;
    case AvrVariant::V0503cs: return cs;
    case AvrVariant::StpA:
    case AvrVariant::StpB:
    case AvrVariant::StpC:
    case AvrVariant::StpD: return device::stepper::isDucta10stp();
  }
  return false;
}

AvrFirmwareProcedures::AvrFirmwareProcedures(AvrInstallerView& view, ImageSource imageSource)
    : InstallerProcedure(view, std::move(imageSource)) {}

std::string AvrFirmwareProcedures::text(Text which) const {
  return InstallerProcedure::text(textOf(static_cast<int>(which)));
}

void AvrFirmwareProcedures::fail(Text which) { view_.errorBox(text(which)); }

bool AvrFirmwareProcedures::underRetryRule(const std::function<int()>& exchange) {
  // Takes its period and pause from timing, so a caller can change both by setting that member
  // before a procedure runs.
  return retry(timing.exchange, timing.retryPause, exchange);
}

bool AvrFirmwareProcedures::startBootLoader(const std::string& archivePath, AvrVariant variant) {
  // The steps during an installation: 4 in this method, 2 in leaveBootLoader and one for each of
  // the 0x7E00 / 128 = 252 pages, which makes 258.
  startProgress(kAvrProgressMax);
  view_.setStatus(text(Text::LoadFirmware));
  // A non-zero result from the image source means the archive could not be read into the buffer.
  if (imageSource_(archivePath, imageBuffer.data(), static_cast<int32_t>(imageBuffer.size())) != 0) {
    fail(Text::CannotOpen);
    return false;
  }
  advance();
  view_.setStatus(text(Text::StartLoader));
  const bool stepper = isStepperVariant(variant);
  // The stepper controller is asked through its own status call and the others through
  // devGetStatus(1, 16); a non-zero status counts as a failed try.
  if (!underRetryRule([stepper] {
        return static_cast<int>(stepper ? device::stepper::devGetStatus() : device::devGetStatus(1, 16));
      })) {
    fail(Text::SwitchOffAndOn);
    return false;
  }
  // The stepper-drive controller has no capability bits; its name tells.
  const bool newerFamily = stepper || (device::DeviceInfo.capabilities & device::kCapNewerFamily) != 0;
  if (!newerFamily || !avrVariantAccepted(variant)) {
    fail(Text::WrongController);
    return false;
  }
  advance();
  // Whatever it answers, the controller is on its way into the boot loader or not there at
  // all; the signature tells.
  if (stepper)
    device::stepper::devRestart();
  else
    device::devControl(1, 16, kAvrStartBootLoader);
  advance();
  // If the boot loader does not answer the signature read within the exchange time, the procedure
  // stops and asks to switch the device off and on.
  if (!underRetryRule([] { return stkReadSignature(); })) {
    fail(Text::SwitchOffAndOn);
    return false;
  }
  advance();
  return true;
}

void AvrFirmwareProcedures::leaveBootLoader() {
  view_.setStatus(text(Text::StartFirmware));
  stkLeaveProgMode();
  advance();
  // Waits the full firmware start period without asking the controller, processing the window's
  // messages after each retry pause.
  setTimeout(timing.firmwareStart);
  while (!timeoutExpired()) {
    view_.processMessages();
    platform::pauseUnlessEnding(timing.retryPause);
  }
  advance();
}

int AvrFirmwareProcedures::installFirmware(const std::string& archivePath, AvrVariant variant) {
  if (!startBootLoader(archivePath, variant)) return end(0);
  view_.setStatus(text(Text::InstallFirmware));
  // Stops below the boot section, so 252 pages are written; the last address reached, 0x7E00,
  // still fits in uint16_t.
  for (uint16_t address = 0; address < kAvrBootSection; address = static_cast<uint16_t>(address + kAvrPageSize)) {
    const uint8_t* page = imageBuffer.data() + address;
    // The boot loader moves its address on with every page it takes, even when the answer got
    // lost: each try names its page anew.
    if (!underRetryRule([address, page] {
          const int loaded = stkLoadAddress(address);
          // A failed address load is the try's result; the page is programmed only after the load
          // succeeded.
          return loaded != 0 ? loaded : stkProgramPage(kAvrPageSize, page);
        })) {
      // A page that cannot be programmed within the exchange time ends the installation with a
      // request to replace the controller.
      fail(Text::ReplaceController);
      return end(0);
    }
    advance();
  }
  leaveBootLoader();
  view_.setStatus(text(Text::InstallationDone));
  view_.infoBox(text(Text::InstallationDone));
  view_.processMessages();
  return end(1);
}

int AvrFirmwareProcedures::checkFirmware(const std::string& archivePath, AvrVariant variant) {
  if (!startBootLoader(archivePath, variant)) return end(0);
  view_.setStatus(text(Text::CheckFirmware));
  bool equal = true;
  // Compares all 32768 bytes, boot section included, in 256 pages; the loop also ends after the
  // first page that differs.
  for (uint32_t address = 0; address < kAvrImageSize && equal; address += kAvrPageSize) {
    const uint8_t* page = imageBuffer.data() + address;
    // A page that differs ends the comparison; any other failure is tried again, from a new
    // load address (the boot loader's has moved on with the page it read).
    if (!underRetryRule([address, page, &equal] {
          const int loaded = stkLoadAddress(static_cast<uint16_t>(address));
          if (loaded != 0) return loaded;
          const int result = stkVerifyPage(kAvrPageSize, page);
          if (result != kStkPageDiffers) return result;
          equal = false;
          // Reports a differing page as success so that the retry stops at once, with equal now
          // false.
          return kStkOk;
        })) {
      fail(Text::SwitchOffAndOn);
      return end(0);
    }
    // The progress bar moves on only for matching pages.
    if (equal) advance();
  }
  leaveBootLoader();
  view_.setStatus(text(Text::VerificationDone));
  if (equal)
    view_.infoBox(text(Text::Equal));
  else
    view_.errorBox(text(Text::Unequal));
  view_.processMessages();
  // Returns 1 whether or not the flash matched; the result box has said which.
  return end(1);
}

}  // namespace firmware
