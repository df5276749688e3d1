/*
 * Runs the two installation procedures for older controllers over one shared imageBuffer. Both
 * load the application and the FL image, put the application into the staging area and record its
 * CRC in the firmware word, then write the FL image's low pages byte by byte and its high range in
 * blocks. Both end in finish, which erases the counter area, writes the install date, starts the
 * installation and polls until it ends. installFirmware checks each write against checksums that
 * the controller reports. installFirmwareReadBack reads each write back into spare areas of
 * imageBuffer and compares the bytes. Every device exchange except the start command goes through
 * retry; any failure shows an error box and returns end(0).
 */
#include "firmware/older_firmware_procedures.h"

#include <utility>

#include "device/crc.h"
#include "device/device_info.h"
#include "device/memory_commands.h"

namespace firmware {
namespace {

constexpr Bilingual kCheckDevice{"Gerät überprüfen...", "Check device..."};
constexpr Bilingual kTransfer{"Firmware auf das Gerät übertragen...", "Transfer firmware to the device..."};
constexpr Bilingual kResetCounter{"Zähler zurücksetzen...", "Reset counter..."};
constexpr Bilingual kStartInstallation{"Installation auf dem Gerät starten...", "Start installation on the device..."};
constexpr Bilingual kWaiting{"Warten auf das Ende der Installation...", "Waiting for the end of the installation..."};
constexpr Bilingual kTryAgain{"Bitte nochmals versuchen!", "Please try again!"};

// One advance of this size follows each of the two image loads.
constexpr int kLoadStep = 2048;   // each image loaded
constexpr int kFinalStep = 2048;  // counter area, installation started, installation ended
constexpr uint16_t kReadBackBlock = 16;

// Both command functions take their two control values as every caller passes them.
constexpr uint8_t kLow = 1;
// Used in every device call of this file, as the comment above says.
constexpr uint8_t kHigh = 16;

// Swaps 0x04 and 0x14 and leaves every other byte unchanged; stagedCrc applies it before the CRC
// is compared with the checksum of the staging area, which is written with the exchanging call.
uint8_t exchanged(uint8_t byte) {
  if (byte == 0x04) return 0x14;
  if (byte == 0x14) return 0x04;
  return byte;
}

// The states 0x01 to 0x04; isInstalling also takes in 0x05.
bool isBusyBeforeTransfer(uint8_t state) { return state >= 0x01 && state <= 0x04; }
bool isInstalling(uint8_t state) { return state >= 0x01 && state <= 0x05; }
// The states in which the controller may take a new application.
bool acceptsTransfer(uint8_t state) { return (state >= 0x10 && state <= 0x80 && (state & 0x0F) == 0) || state == 0xF0; }

constexpr uint8_t kStateRetry = 0xF1;    // the loader failed: switch off and on
constexpr uint8_t kStateReplace = 0xF2;  // the controller must be replaced

// The PC's local time; the constructor sets it as the default of localTime.
std::tm pcLocalTime() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

}  // namespace

// The CRC of the application as it should read in the staging area, each byte passed through
// exchanged first.
uint16_t stagedCrc(const uint8_t* application, std::size_t count) {
  uint16_t crc = device::crcInit();
  for (std::size_t i = 0; i < count; ++i) crc = device::crcUpdate(crc, exchanged(application[i]));
  return crc;
}

OlderFirmwareProcedures::OlderFirmwareProcedures(InstallerView& view, ImageSource imageSource)
    : InstallerProcedure(view, std::move(imageSource)), localTime(pcLocalTime) {}

// Returns false so that callers can write `return fail(...)`, and `end(fail(...))` becomes end(0)
// after the box.
bool OlderFirmwareProcedures::fail(Bilingual which) {
  errorBox(which);
  return false;
}

// For procedure steps: tries for timing.exchange milliseconds, with timing.retryPause between
// tries.
bool OlderFirmwareProcedures::procedureRetry(const std::function<int()>& exchange) {
  return retry(timing.exchange, timing.retryPause, exchange);
}

// For single flash steps: no pause between tries, and the window's messages are processed after
// each success.
bool OlderFirmwareProcedures::deviceRetry(const std::function<int()>& exchange) {
  if (!retry(timing.exchange, 0, exchange)) return false;
  view_.processMessages();
  return true;
}

// The address is not used; a page is blank when all kOlderPageSize bytes are 0xFF.
bool OlderFirmwareProcedures::isBlankPage(uint16_t, const uint8_t* bytes) {
  for (uint16_t i = 0; i < kOlderPageSize; ++i)
    if (bytes[i] != 0xFF) return false;
  return true;
}

bool OlderFirmwareProcedures::erasePage(uint16_t address) {
  return deviceRetry([address] { return device::devFlashStep(kLow, kHigh, 0, address, kFlashErasePage); });
}

bool OlderFirmwareProcedures::writeByte(uint16_t address, uint8_t value) {
  return deviceRetry([address, value] { return device::devFlashStep(kLow, kHigh, value, address, kFlashWriteByte); });
}

// Returns false both when the read fails and when the byte differs; the caller treats both the
// same.
bool OlderFirmwareProcedures::verifyByte(uint16_t address, uint8_t expected) {
  uint8_t read = 0;
  if (!deviceRetry([address, &read] { return device::devFlashStep(kLow, kHigh, 0, address, kFlashReadByte, &read); }))
    return false;
  return read == expected;
}

bool OlderFirmwareProcedures::writeInstallDate() {
  // For the year 2024 the first byte is 2024 + 48 = 2072, and 2072 modulo 256 is 24.
  const std::tm now = localTime();
  // tm_year counts from 1900: + 1900 + 48 is the year - 2000 modulo 256.
  const uint8_t record[6] = {static_cast<uint8_t>(now.tm_year + 1900 + 48), static_cast<uint8_t>(now.tm_mon + 1),
                             static_cast<uint8_t>(now.tm_mday),             static_cast<uint8_t>(now.tm_hour),
                             static_cast<uint8_t>(now.tm_min),              static_cast<uint8_t>(now.tm_sec)};
  return deviceRetry([&record] { return device::devWriteMemory(kLow, kHigh, kOlderInstallDate, sizeof record, record); });
}

// Messages are processed after every byte, so a long CRC keeps the window alive and can throw
// ProgramEnding midway.
uint16_t OlderFirmwareProcedures::crcOf(std::size_t index, std::size_t count) {
  uint16_t crc = device::crcInit();
  for (std::size_t i = 0; i < count; ++i) {
    crc = device::crcUpdate(crc, imageBuffer[index + i]);
    view_.processMessages();
  }
  return crc;
}

// Counts every difference without stopping early, processing messages at each byte; the result is
// only whether the count is zero.
bool OlderFirmwareProcedures::sameBytes(std::size_t index, std::size_t other, std::size_t count) {
  std::size_t differences = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (imageBuffer[index + i] != imageBuffer[other + i]) ++differences;
    view_.processMessages();
  }
  return differences == 0;
}

// The application goes to offset 0 of imageBuffer and the FL image to kOlderFlImage; any nonzero
// result from the source counts as unreadable.
bool OlderFirmwareProcedures::loadImages(const std::string& flPath, const std::string& applicationPath) {
  setStatus(texts::kLoadFirmware);
  if (imageSource_(applicationPath, imageBuffer.data(), kOlderApplicationSize) != 0) return fail(texts::kCannotOpen);
  advance(kLoadStep);
  if (imageSource_(flPath, imageBuffer.data() + kOlderFlImage, kOlderFlSize) != 0) return fail(texts::kCannotOpen);
  advance(kLoadStep);
  return true;
}

// A failed status exchange ends the check. A controller with capabilities of 0 passes whatever
// state it reports.
bool OlderFirmwareProcedures::checkMachineState() {
  setStatus(kCheckDevice);
  for (;;) {
    if (!procedureRetry([] { return device::devGetStatus(kLow, kHigh); })) return fail(kTryAgain);
    if (device::DeviceInfo.capabilities == 0) return true;
    const uint8_t state = device::DeviceInfo.machineState;
    if (isBusyBeforeTransfer(state)) {
      // Polled again at once and without limit; the window stays alive meanwhile.
      view_.processMessages();
      continue;
    }
    if (acceptsTransfer(state)) return true;
    // 0xF2 asks for a new controller. Any other state outside the accepted ones, such as 0x05 or
    // 0xF1, asks for a power cycle. Accepted are 0x10 to 0x80 in steps of 16, and 0xF0, so 0x30
    // passes while 0x35 and 0x90 land here.
    return fail(state == kStateReplace ? texts::kReplaceController : texts::kSwitchOffAndOn);
  }
}

// Walks kOlderApplicationSize bytes from imageBuffer[index] to the device address, one block at a
// time. The block is cast to uint8_t, so it must fit 255. Progress grows by one block per block
// written.
bool OlderFirmwareProcedures::writeInBlocks(uint16_t address, std::size_t index, uint16_t block, bool exchanged) {
  for (uint16_t offset = 0; offset < kOlderApplicationSize; offset = static_cast<uint16_t>(offset + block)) {
    const uint16_t at = static_cast<uint16_t>(address + offset);
    const uint8_t* bytes = imageBuffer.data() + index + offset;
    const auto count = static_cast<uint8_t>(block);
    if (!procedureRetry([=] {
          return exchanged ? device::devWriteMemoryExchanged(kLow, kHigh, at, count, bytes)
                           : device::devWriteMemory(kLow, kHigh, at, count, bytes);
        }))
      return fail(kTryAgain);
    advance(block);
  }
  return true;
}

// The mirror of writeInBlocks: the read bytes overwrite imageBuffer from index, so the target must
// be a spare area.
bool OlderFirmwareProcedures::readInBlocks(uint16_t address, std::size_t index, uint16_t block, bool exchanged) {
  for (uint16_t offset = 0; offset < kOlderApplicationSize; offset = static_cast<uint16_t>(offset + block)) {
    const uint16_t at = static_cast<uint16_t>(address + offset);
    uint8_t* bytes = imageBuffer.data() + index + offset;
    const auto count = static_cast<uint8_t>(block);
    if (!procedureRetry([=] {
          return exchanged ? device::devReadMemoryExchanged(kLow, kHigh, at, count, bytes)
                           : device::devReadMemory(kLow, kHigh, at, count, bytes);
        }))
      return fail(kTryAgain);
    advance(block);
  }
  return true;
}

// Reads the staging checksum first and writes only on a mismatch; after a write the checksum must
// match or the step fails.
bool OlderFirmwareProcedures::stageApplication() {
  const uint16_t staged = stagedCrc(imageBuffer.data(), kOlderApplicationSize);
  uint16_t crc = 0;
  auto stagingCrc = [&crc] { return device::devGetChecksum(kLow, kHigh, kOlderStagingArea, kOlderApplicationSize, crc); };
  if (!procedureRetry(stagingCrc)) return fail(kTryAgain);
  // A staging area that already holds the application is left as it is.
  if (crc == staged) return true;
  if (!writeInBlocks(kOlderStagingArea, 0, kOlderPageSize, true)) return false;
  if (!procedureRetry(stagingCrc)) return fail(kTryAgain);
  if (crc != staged) return fail(kTryAgain);
  return true;
}

// Covers the first kOlderApplicationSize bytes of the FL image page by page; the page offset is
// also the device address. Blank pages are neither erased nor written. verify re-reads each
// written byte. Progress does not move here.
bool OlderFirmwareProcedures::writeFlLow(bool verify) {
  for (uint16_t page = 0; page < kOlderApplicationSize; page = static_cast<uint16_t>(page + kOlderPageSize)) {
    const uint8_t* bytes = imageBuffer.data() + kOlderFlImage + page;
    if (!isBlankPage(page, bytes)) {
      if (!erasePage(page)) return fail(kTryAgain);
      for (uint16_t i = 0; i < kOlderPageSize; ++i) {
        const auto at = static_cast<uint16_t>(page + i);
        // The erase left 0xFF there already.
        if (bytes[i] != 0xFF && (!writeByte(at, bytes[i]) || (verify && !verifyByte(at, bytes[i]))))
          return fail(kTryAgain);
        view_.processMessages();
      }
    }
    view_.processMessages();
  }
  return true;
}

// The expected CRC covers the FL image from kOlderFlHighRange, and the device checksum covers the
// same address and length.
bool OlderFirmwareProcedures::writeFlHigh() {
  const uint16_t expected = crcOf(kOlderFlImage + kOlderFlHighRange, kOlderApplicationSize);
  uint16_t crc = 0;
  auto rangeCrc = [&crc] { return device::devGetChecksum(kLow, kHigh, kOlderFlHighRange, kOlderApplicationSize, crc); };
  if (!procedureRetry(rangeCrc)) return fail(kTryAgain);
  if (crc == expected) {
    // The range already matches and nothing is written; progress still gains what the block loop
    // would have added.
    advance(kOlderApplicationSize);
    return true;
  }
  if (!writeInBlocks(kOlderFlHighRange, kOlderFlImage + kOlderFlHighRange, kOlderPageSize, false)) return false;
  if (!procedureRetry(rangeCrc)) return fail(kTryAgain);
  if (crc != expected) return fail(kTryAgain);
  return true;
}

// Repeats until the installing states end. A failed status exchange, 0xF1 or 0xF2 fails; any other
// state counts as done.
bool OlderFirmwareProcedures::waitForInstallation() {
  for (;;) {
    setStatus(kWaiting);
    if (!procedureRetry([] { return device::devGetStatus(kLow, kHigh); })) return fail(kTryAgain);
    // A controller without capabilities tells nothing of its state: the first answer ends the wait.
    if (device::DeviceInfo.capabilities == 0) return true;
    const uint8_t state = device::DeviceInfo.machineState;
    if (isInstalling(state)) {
      view_.processMessages();
      continue;
    }
    if (state == kStateRetry) return fail(texts::kSwitchOffAndOn);
    if (state == kStateReplace) return fail(texts::kReplaceController);
    return true;
  }
}

// Shared by both procedures once the images are on the device; counter pages from first to last
// inclusive, stepping by the page size.
int OlderFirmwareProcedures::finish() {
  setStatus(kResetCounter);
  for (uint16_t page = kOlderCounterAreaFirst; page <= kOlderCounterAreaLast;
       page = static_cast<uint16_t>(page + kOlderPageSize)) {
    if (!erasePage(page)) return end(fail(kTryAgain));
    view_.processMessages();
  }
  if (!writeInstallDate()) return end(fail(kTryAgain));
  view_.processMessages();
  advance(kFinalStep);

  setStatus(kStartInstallation);
  // Sent once; whether the controller took it shows in the states that follow.
  device::devControl(kLow, kHigh, kOlderStartInstallation);
  advance(kFinalStep);
  // waitForInstallation has already shown its box, so only end(0) remains.
  if (!waitForInstallation()) return end(0);
  advance(kFinalStep);

  setStatus(texts::kInstallationDone);
  view_.infoBox(text(texts::kInstallationDone));
  view_.processMessages();
  return end(1);
}

// Progress starts at kOlderProgressMax. Each failure below shows its box through fail or the step
// it calls, then returns end(0).
int OlderFirmwareProcedures::installFirmware(const std::string& flPath, const std::string& applicationPath) {
  startProgress(kOlderProgressMax);
  if (!loadImages(flPath, applicationPath) || !checkMachineState()) return end(0);

  setStatus(kCheckDevice);
  const uint16_t application = crcOf(0, kOlderApplicationSize);
  uint16_t running = 0;
  if (!procedureRetry([&running] { return device::devGetChecksum(kLow, kHigh, 0x0000, kOlderApplicationSize, running); }))
    return end(fail(kTryAgain));
  // A running application whose checksum equals the image's CRC counts as installed: the bar is
  // filled and 1 is returned.
  if (running == application) {
    // The controller already runs this application: nothing is written.
    view_.setProgress(kOlderProgressMax);
    setStatus(texts::kInstallationDone);
    view_.infoBox(text(texts::kInstallationDone));
    view_.processMessages();
    return end(1);
  }

  setStatus(kTransfer);
  // The firmware word is set to kOlderNoStagedApplication before the staging area changes, and to
  // the application's CRC only after the staged copy has matched.
  if (!procedureRetry([] { return device::devWriteFirmwareWord(kLow, kHigh, kOlderNoStagedApplication); }))
    return end(fail(kTryAgain));
  if (!stageApplication()) return end(0);
  if (!procedureRetry([application] { return device::devWriteFirmwareWord(kLow, kHigh, application); }))
    return end(fail(kTryAgain));

  setStatus(kTransfer);
  // Every FL byte written here is read back, and the high range is checked by checksum.
  if (!writeFlLow(true) || !writeFlHigh()) return end(0);
  return finish();
}

// Progress uses kOlderReadBackProgressMax, because reading back adds advances for the read blocks
// too.
int OlderFirmwareProcedures::installFirmwareReadBack(const std::string& flPath, const std::string& applicationPath) {
  startProgress(kOlderReadBackProgressMax);
  if (!loadImages(flPath, applicationPath)) return end(0);

  // The state of a controller without capabilities says nothing: only whether it answers.
  setStatus(kCheckDevice);
  // Only whether the controller answers is checked; its state is not looked at.
  if (!procedureRetry([] { return device::devGetStatus(kLow, kHigh); })) return end(fail(kTryAgain));

  setStatus(kTransfer);
  if (!procedureRetry([] { return device::devWriteFirmwareWord(kLow, kHigh, kOlderNoStagedApplication); }))
    return end(fail(kTryAgain));
  // The staging area is written and read back in 16-byte blocks with the exchanging calls, into
  // the kOlderApplicationReadBack area of imageBuffer.
  if (!writeInBlocks(kOlderStagingArea, 0, kReadBackBlock, true) ||
      !readInBlocks(kOlderStagingArea, kOlderApplicationReadBack, kReadBackBlock, true))
    return end(0);
  // The CRC is computed and recorded only after every byte read back matches the loaded
  // application.
  if (!sameBytes(0, kOlderApplicationReadBack, kOlderApplicationSize)) return end(fail(kTryAgain));
  const uint16_t application = crcOf(0, kOlderApplicationSize);
  if (!procedureRetry([application] { return device::devWriteFirmwareWord(kLow, kHigh, application); }))
    return end(fail(kTryAgain));

  setStatus(kTransfer);
  // No per-byte verify of the low pages here. The high range is written and read back in 16-byte
  // blocks into kOlderFlReadBack, then compared byte by byte.
  if (!writeFlLow(false) ||
      !writeInBlocks(kOlderFlHighRange, kOlderFlImage + kOlderFlHighRange, kReadBackBlock, false) ||
      !readInBlocks(kOlderFlHighRange, kOlderFlReadBack + kOlderFlHighRange, kReadBackBlock, false))
    return end(0);
  if (!sameBytes(kOlderFlImage + kOlderFlHighRange, kOlderFlReadBack + kOlderFlHighRange, kOlderApplicationSize))
    return end(fail(kTryAgain));
  return finish();
}

}  // namespace firmware
