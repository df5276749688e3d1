#pragma once
// The two procedures that install an application version on an older controller (the ones
// without the AVR bit) through the framed command set, apart from their window. Both read the
// application image (8 KiB) and the FL image (64 KiB) from their archives, check the
// controller, stage the application at 0xE000 (bytes 0x04 and 0x14 exchanged) with its check
// word at 0xD000, write the FL ranges 0x0000-0x1FFF (flash steps, blank pages and 0xFF bytes
// skipped) and 0xB000-0xCFFF, erase the counter area, write the date of that reset, start the
// installation (control 0x80) and wait for its end.
//   installFirmware         verifies by the controller's range CRC and by reading flash bytes back;
//   installFirmwareReadBack for controllers without capabilities: verifies by reading the
//                           written memory back, sends no CRC request and reads no flash byte.
// They run on the GUI thread and keep the window alive by processing its messages between
// exchanges; a controller that keeps reporting a busy machine state is polled without limit.

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "firmware/installer_procedure.h"

namespace firmware {

inline constexpr std::size_t kOlderApplicationSize = 0x2000;
inline constexpr std::size_t kOlderFlSize = 0x10000;
// The working area: application, its read-back, the FL image, the read-back of 0xB000-0xCFFF.
inline constexpr std::size_t kOlderImageBufferSize = 0x24000;
inline constexpr std::size_t kOlderApplicationReadBack = 0x2000;
inline constexpr std::size_t kOlderFlImage = 0x4000;
inline constexpr std::size_t kOlderFlReadBack = 0x14000;

inline constexpr int kOlderProgressMax = 26624;          // installFirmware
inline constexpr int kOlderReadBackProgressMax = 43008;  // installFirmwareReadBack

// Device addresses and values.
inline constexpr uint16_t kOlderStagingArea = 0xE000;
inline constexpr uint16_t kOlderFlHighRange = 0xB000;
inline constexpr uint16_t kOlderPageSize = 128;
inline constexpr uint16_t kOlderCounterAreaFirst = 0x2200;
inline constexpr uint16_t kOlderCounterAreaLast = 0x2880;
inline constexpr uint16_t kOlderInstallDate = 0x2880;
inline constexpr uint16_t kOlderNoStagedApplication = 0xFFFF;
// The value of the control command that makes the controller install the staged application.
inline constexpr uint8_t kOlderStartInstallation = 0x80;

// Flash-step operations.
inline constexpr uint8_t kFlashErasePage = 11;
inline constexpr uint8_t kFlashReadByte = 12;
inline constexpr uint8_t kFlashWriteByte = 14;

// The waiting periods, in ms.
struct OlderTiming {
  uint32_t exchange = 2000;  // how long one exchange or flash operation is retried
  uint32_t retryPause = 50;  // between two tries of an exchange the procedures make themselves
};

// The CRC of the application as it lies in the staging area (0x04 and 0x14 exchanged).
uint16_t stagedCrc(const uint8_t* application, std::size_t count);

class OlderFirmwareProcedures : public InstallerProcedure {
 public:
  OlderFirmwareProcedures(InstallerView& view, ImageSource imageSource);

  // Archive paths of "FL.B10" and of the application ("AP0100.B10" ..). 1 after a complete
  // installation (or when the controller already runs that application), else 0: the error box
  // has told why, and the status line keeps the step that failed until the end step.
  int installFirmware(const std::string& flPath, const std::string& applicationPath);
  int installFirmwareReadBack(const std::string& flPath, const std::string& applicationPath);

  // The small device operations: each tries its flash step (or the memory write of the date)
  // for up to 2 s, processing messages between tries and once after success.
  static bool isBlankPage(uint16_t start, const uint8_t* bytes);
  bool erasePage(uint16_t address);
  bool writeByte(uint16_t address, uint8_t value);
  // The exchange must succeed and the byte it reads back equal the expected value.
  bool verifyByte(uint16_t address, uint8_t expected);
  // Year + 48 modulo 256 (year - 2000), month, day, hour, minute, second of localTime() at 0x2880.
  bool writeInstallDate();

  std::vector<uint8_t> imageBuffer = std::vector<uint8_t>(kOlderImageBufferSize);
  OlderTiming timing;
  // The PC's local date and time (replaceable in tests).
  std::function<std::tm()> localTime;

 private:
  bool fail(Bilingual text);
  bool procedureRetry(const std::function<int()>& exchange);
  bool deviceRetry(const std::function<int()>& exchange);
  uint16_t crcOf(std::size_t index, std::size_t count);
  bool sameBytes(std::size_t index, std::size_t other, std::size_t count);
  bool loadImages(const std::string& flPath, const std::string& applicationPath);
  bool checkMachineState();
  bool stageApplication();
  bool writeFlLow(bool verify);
  bool writeFlHigh();
  bool writeInBlocks(uint16_t address, std::size_t index, uint16_t block, bool exchanged);
  bool readInBlocks(uint16_t address, std::size_t index, uint16_t block, bool exchanged);
  bool waitForInstallation();
  // Steps common to both: counter area, installation, wait, success box; then the end step.
  int finish();
};

}  // namespace firmware
