#pragma once
// An AVR-based controller of the newer family: a belt controller on the framed protocol whose
// control command 0x82 makes it start its boot loader (STK500 version 1). Leaving programming
// mode restarts the application, which answers frames again a few seconds later. While it
// restarts either way, the line is dead: whatever arrives is lost.
// Attach it to a simulated line in place of the plain belt controller.

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>

#include "devsim/avr_boot_loader.h"
#include "devsim/belt_controller.h"
#include "devsim/frame_codec.h"

namespace devsim {

// What the newer family reports by default: the AVR bit with display, cycle time and signal light.
ControllerConfig avrControllerDefaults();

struct AvrControllerConfig {
  ControllerConfig application = avrControllerDefaults();
  AvrBootLoaderConfig bootLoader{};
  // From the control command to the boot loader's first answer.
  std::chrono::milliseconds bootLoaderStart{100};
  // From leaving the boot loader to the application's first answer.
  std::chrono::milliseconds applicationStart{3000};
};

enum class AvrMode { Application, StartingBootLoader, BootLoader, StartingApplication };
const char* avrModeName(AvrMode mode);

class AvrController : public Device {
 public:
  static constexpr uint8_t kEnterBootLoader = 0x82;

  explicit AvrController(AvrControllerConfig config = {});

  std::vector<uint8_t> receive(std::span<const uint8_t> bytes, Clock::time_point now) override;

  BeltController& application() { return *application_; }
  AvrBootLoader& bootLoader() { return *bootLoader_; }

  AvrMode mode() const;
  bool waitForMode(AvrMode mode, std::chrono::milliseconds timeout) const;
  // How often the boot loader has been started and left.
  unsigned bootLoaderStarts() const;
  unsigned bootLoaderExits() const;

 private:
  // The mode at `now`, once the restart in progress is over. Called with the lock held.
  AvrMode modeAt(Clock::time_point now) const;

  const AvrControllerConfig config_;
  std::shared_ptr<BeltController> application_;
  std::shared_ptr<AvrBootLoader> bootLoader_;
  FrameDecoder decoder_;  // only on the line's thread; spots the control command
  mutable std::mutex mutex_;
  AvrMode mode_ = AvrMode::Application;
  Clock::time_point restartDone_{};
  unsigned starts_ = 0;
  unsigned exits_ = 0;
};

}  // namespace devsim
