#pragma once
// An AVR-based controller of the newer family: a belt controller on the framed protocol whose
// control command 0x82 makes it start its boot loader (STK500 version 1). Leaving programming
// mode restarts the application, which answers frames again a few seconds later; so does a
// loader that no programmer talks to (see BootLoaderSwitch). While it restarts either way, the
// line is dead: whatever arrives is lost.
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
  // A loader that takes no request for this long starts the application (zero: never).
  std::chrono::milliseconds bootLoaderIdleExit{1000};
};

enum class AvrMode { Application, StartingBootLoader, BootLoader, StartingApplication };
const char* avrModeName(AvrMode mode);

// The boot loader of an AVR-based controller and the two restarts around it, whatever protocol
// its application speaks: the application asks for the loader (start()), the line is dead for
// the loader's start time, then the loader has it until leave programming mode is answered, or
// until it gives up on requests it cannot take (AvrBootLoaderConfig::maxErrors); then the line
// is dead again until the application is back. Thread-safe.
class BootLoaderSwitch {
 public:
  // A loader that takes no request for idleExit after its start or the last request it took
  // (zero: never) starts the application too, as a real one's watchdog does when no programmer
  // talks to it after a plain restart.
  BootLoaderSwitch(AvrBootLoaderConfig config, std::chrono::milliseconds bootLoaderStart,
                   std::chrono::milliseconds applicationStart,
                   std::chrono::milliseconds idleExit = std::chrono::milliseconds::zero());

  // The mode at `now`, a restart that is over taken as done.
  AvrMode settle(Clock::time_point now);
  // The application restarts into the boot loader, which starts afresh (its flash kept).
  void start(Clock::time_point now);
  // Bytes for the loader (in BootLoader mode); after its leave answer, or once it has given up,
  // the application restarts.
  std::vector<uint8_t> receiveInBootLoader(std::span<const uint8_t> bytes, Clock::time_point now);

  AvrBootLoader& bootLoader() { return *bootLoader_; }
  AvrMode mode() const;
  bool waitForMode(AvrMode mode, std::chrono::milliseconds timeout) const;
  unsigned starts() const;
  // How often leave programming mode ended the loader (not counting its giving up).
  unsigned exits() const;

 private:
  struct Phase {
    AvrMode mode;
    Clock::time_point restartDone;
  };
  Phase phaseAt(Clock::time_point now) const;  // with the lock held

  const std::chrono::milliseconds bootLoaderStart_;
  const std::chrono::milliseconds applicationStart_;
  const std::chrono::milliseconds idleExit_;
  std::shared_ptr<AvrBootLoader> bootLoader_;
  mutable std::mutex mutex_;
  AvrMode mode_ = AvrMode::Application;
  Clock::time_point restartDone_{};
  // The loader's start or the last request it took: the idle exit counts from there.
  Clock::time_point lastTaken_{};
  unsigned starts_ = 0;
  unsigned exits_ = 0;
};

class AvrController : public Device {
 public:
  static constexpr uint8_t kEnterBootLoader = 0x82;

  explicit AvrController(AvrControllerConfig config = {});

  std::vector<uint8_t> receive(std::span<const uint8_t> bytes, Clock::time_point now) override;

  BeltController& application() { return *application_; }
  AvrBootLoader& bootLoader() { return switch_.bootLoader(); }

  AvrMode mode() const { return switch_.mode(); }
  bool waitForMode(AvrMode mode, std::chrono::milliseconds timeout) const { return switch_.waitForMode(mode, timeout); }
  // How often the boot loader has been started and left.
  unsigned bootLoaderStarts() const { return switch_.starts(); }
  unsigned bootLoaderExits() const { return switch_.exits(); }

 private:
  const AvrControllerConfig config_;
  std::shared_ptr<BeltController> application_;
  BootLoaderSwitch switch_;
  FrameDecoder decoder_;  // only on the line's thread; spots the control command
};

}  // namespace devsim
