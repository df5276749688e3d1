#pragma once
// The two procedures of the AVR installer, apart from its window: installing a firmware image
// through the controller's boot loader, and comparing the controller's flash with an image. They
// run on the GUI thread, keep the window alive by processing its messages between exchanges,
// and report through the window's status line, progress bar and message boxes.

#include <array>
#include <cstdint>
#include <string>

#include "firmware/installer_procedure.h"

namespace firmware {

// The firmware variants: four of the belt and stamp controllers of the AVR family, and four
// (A to D) of the stepper-drive controller Ducta10stp.
enum class AvrVariant { V0500, V0500c, V0503cs, V0500cx, StpA, StpB, StpC, StpD };
// The archive of a variant in the HEX folder ("AP20500.B10", ..., "AP20004stp.B10", ...).
const char* avrArchiveName(AvrVariant variant);
// A variant of the stepper-drive controller: the controller is reached through its text lines.
bool isStepperVariant(AvrVariant variant);
// Whether the connected controller takes the variant. As DeviceInfo holds it: V05.00c and
// V05.00cx the Ducta10c and Ducta10cx, V05.03cs the Ducta10cs, V05.00 every other one; by the
// name read last, every stepper variant a Ducta10stp.
bool avrVariantAccepted(AvrVariant variant);

inline constexpr std::size_t kAvrImageSize = 32768;
// The boot loader's own section starts here; installing never writes it.
inline constexpr uint16_t kAvrBootSection = 0x7E00;
inline constexpr uint16_t kAvrPageSize = 128;
inline constexpr int kAvrProgressMax = 258;
// The value of the control command that makes the controller start its boot loader (the
// stepper-drive controller takes its restart request instead).
inline constexpr uint8_t kAvrStartBootLoader = 0x82;

// What the procedures need of their window.
using AvrInstallerView = InstallerView;

// The waiting periods, in ms.
struct AvrTiming {
  uint32_t exchange = 2000;       // how long one device exchange is retried
  uint32_t retryPause = 50;       // between two tries
  uint32_t firmwareStart = 5000;  // for the controller to start its new firmware
};

class AvrFirmwareProcedures : public InstallerProcedure {
 public:
  AvrFirmwareProcedures(AvrInstallerView& view, ImageSource imageSource);

  // 1 after a complete installation, else 0 (the error box has told why).
  int installFirmware(const std::string& archivePath, AvrVariant variant);
  // 1 after a complete comparison, equal or not, else 0.
  int checkFirmware(const std::string& archivePath, AvrVariant variant);

  std::array<uint8_t, kAvrImageSize> imageBuffer{};
  AvrTiming timing;

 private:
  enum class Text;
  std::string text(Text which) const;
  void fail(Text which);
  // Tries the exchange until it gives 0 or the exchange time is up.
  bool underRetryRule(const std::function<int()>& exchange);
  // Steps shared by both procedures: image, status, controller check, boot loader start.
  bool startBootLoader(const std::string& archivePath, AvrVariant variant);
  void leaveBootLoader();
};

}  // namespace firmware
