#include "firmware/avr_firmware_procedures.h"

#include <utility>

#include "device/comport.h"
#include "device/device_info.h"
#include "firmware/form_zip_unzip.h"
#include "firmware/stk500.h"
#include "platform/serial.h"
#include "platform/system.h"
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
  Ready,
  CannotOpen,
  WrongController,
  SwitchOffAndOn,
  ReplaceController,
};

namespace {

struct Bilingual {
  const char* german;
  const char* english;
};

Bilingual textOf(int which) {
  static const Bilingual texts[] = {
      {"Firmware laden...", "Load firmware..."},
      {"Firmwareloader starten...", "Start firmwareloader..."},
      {"Firmware installieren...", "Install firmware..."},
      {"Firmware prüfen...", "Check firmware..."},
      {"Firmware starten...", "Start firmware..."},
      {"Installation wurde erfolgreich beendet!", "Installation has been completed successfully!"},
      {"Überprüfung wurde erfolgreich beendet!", "Verification completed successfully!"},
      {"Firmware ist  G L E I C H !", "Firmware is  E Q U A L !"},
      {"Firmware ist  U N G L E I C H !", "Firmware is  U N E Q U A L !"},
      {"Bereit für die Installation...", "Ready for installation..."},
      {"Firmware kann nicht geöffnet werden!", "Firmware can not be opened!"},
      {"Falsche Steuerung, Fenster schliessen und wieder öffnen!", "Wrong controller, close window and open again!"},
      {"Gerät aus- und wieder einschalten und nochmals versuchen!",
       "Switch the device off and on again and try again!"},
      {"Die Steuerung muss ersetzt werden!", "The controller must be replaced!"},
  };
  return texts[which];
}

// Where the clock of the waiting periods starts.
const uint32_t kProgramStart = platform::tickCount();

}  // namespace

const char* avrArchiveName(AvrVariant variant) {
  switch (variant) {
    case AvrVariant::V0500: return "AP20500.B10";
    case AvrVariant::V0500c: return "AP20500c.B10";
    case AvrVariant::V0503cs: return "AP20503cs.B10";
    case AvrVariant::V0500cx: return "AP20500cx.B10";
  }
  return "";
}

bool avrVariantAccepted(AvrVariant variant) {
  const bool compact = device::isDucta10c() || device::isDucta10cx();
  const bool cs = device::isDucta10cs();
  switch (variant) {
    case AvrVariant::V0500: return !compact && !cs;
    case AvrVariant::V0500c:
    case AvrVariant::V0500cx: return compact;
    case AvrVariant::V0503cs: return cs;
  }
  return false;
}

AvrFirmwareProcedures::AvrFirmwareProcedures(AvrInstallerView& view, ImageSource imageSource)
    : view_(view), imageSource_(std::move(imageSource)) {}

int32_t AvrFirmwareProcedures::milliseconds() { return static_cast<int32_t>(platform::tickCount() - kProgramStart); }

void AvrFirmwareProcedures::setTimeout(uint32_t ms) { deadline = static_cast<int32_t>(static_cast<uint32_t>(milliseconds()) + ms); }

bool AvrFirmwareProcedures::timeoutExpired() const {
  // By the difference, so that the answer stays right when the clock wraps.
  return static_cast<int32_t>(static_cast<uint32_t>(milliseconds()) - static_cast<uint32_t>(deadline)) >= 0;
}

std::string AvrFirmwareProcedures::text(Text which) const {
  const Bilingual pair = textOf(static_cast<int>(which));
  return view_.language() == 0 ? pair.german : pair.english;
}

void AvrFirmwareProcedures::advance() {
  view_.setProgress(view_.progress() + 1);
  view_.processMessages();
}

void AvrFirmwareProcedures::fail(Text which) { view_.errorBox(text(which)); }

bool AvrFirmwareProcedures::underRetryRule(const std::function<int()>& exchange) {
  setTimeout(timing.exchange);
  for (;;) {
    if (exchange() == 0) return true;
    if (timeoutExpired()) return false;
    view_.processMessages();
    platform::sleepMs(timing.retryPause);
    // What is left of a failed answer, or arrived late, would be taken for the answer of the
    // next try and put every later exchange one answer behind.
    platform::serialPurge(device::comPortHandle);
  }
}

bool AvrFirmwareProcedures::startBootLoader(const std::string& archivePath, AvrVariant variant) {
  view_.setProgressMax(kAvrProgressMax);
  view_.setProgress(0);
  view_.processMessages();
  view_.setStatus(text(Text::LoadFirmware));
  if (imageSource_(archivePath, imageBuffer.data(), static_cast<int32_t>(imageBuffer.size())) != 0) {
    fail(Text::CannotOpen);
    return false;
  }
  advance();
  view_.setStatus(text(Text::StartLoader));
  if (!underRetryRule([] { return static_cast<int>(device::devGetStatus(1, 16)); })) {
    fail(Text::SwitchOffAndOn);
    return false;
  }
  if ((device::DeviceInfo.capabilities & device::kCapNewerFamily) == 0 || !avrVariantAccepted(variant)) {
    fail(Text::WrongController);
    return false;
  }
  advance();
  // Whatever it answers, the controller is on its way into the boot loader or not there at
  // all; the signature tells.
  device::devControl(1, 16, kAvrStartBootLoader);
  advance();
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
  setTimeout(timing.firmwareStart);
  while (!timeoutExpired()) {
    view_.processMessages();
    platform::sleepMs(timing.retryPause);
  }
  advance();
}

int AvrFirmwareProcedures::end(int result) {
  view_.setStatus(text(Text::Ready));
  view_.setProgress(0);
  view_.processMessages();
  return result;
}

int AvrFirmwareProcedures::installFirmware(const std::string& archivePath, AvrVariant variant) {
  if (!startBootLoader(archivePath, variant)) return end(0);
  view_.setStatus(text(Text::InstallFirmware));
  for (uint16_t address = 0; address < kAvrBootSection; address = static_cast<uint16_t>(address + kAvrPageSize)) {
    const uint8_t* page = imageBuffer.data() + address;
    // The boot loader moves its address on with every page it takes, even when the answer got
    // lost: each try names its page anew.
    if (!underRetryRule([address, page] {
          const int loaded = stkLoadAddress(address);
          return loaded != 0 ? loaded : stkProgramPage(kAvrPageSize, page);
        })) {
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
          return kStkOk;
        })) {
      fail(Text::SwitchOffAndOn);
      return end(0);
    }
    if (equal) advance();
  }
  leaveBootLoader();
  view_.setStatus(text(Text::VerificationDone));
  if (equal)
    view_.infoBox(text(Text::Equal));
  else
    view_.errorBox(text(Text::Unequal));
  view_.processMessages();
  return end(1);
}

AvrFirmwareProcedures::ImageSource archiveWindowImageSource(TForm_ZipUnzip& archiveWindow, std::string tmpFolder) {
  return [&archiveWindow, tmpFolder = std::move(tmpFolder)](const std::string& archivePath, uint8_t* buffer,
                                                            int32_t count) {
    archiveWindow.setTempDir(tmpFolder + "FL10" + platform::kPathSeparator);
    return archiveWindow.extractToMemory(archivePath, buffer, settings::setting(settings::Setting::ArchivePassword), count);
  };
}

}  // namespace firmware
