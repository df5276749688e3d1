/*
 * Simulates a controller that runs a belt-controller application until a framed control request
 * with value kEnterBootLoader arrives, then hands the line to an STK500 boot loader for a while.
 * BootLoaderSwitch times the two restarts around the loader. It keeps the mode, the end of the
 * current restart and the loader's last taken request under its mutex, and phaseAt derives the
 * mode at any moment from these without storing it. AvrController::receive first settles the
 * switch at the bytes' arrival time, then routes the bytes: they are dropped while restarting, go
 * to the loader in BootLoader mode, and otherwise go to the application while a second decoder
 * watches the same bytes for the control request.
 */
#include "devsim/avr_controller.h"

#include <algorithm>
#include <thread>

namespace devsim {

// Protocol level 4 makes effectiveCapabilities pass the configured capability byte through
// unchanged.
ControllerConfig avrControllerDefaults() {
  ControllerConfig config;
  config.name = "Ducta10 V5.00";
  config.firmwareVersion = "5.00";
  config.protocolLevel = 4;
  config.capabilities = 0x8D;
  return config;
}

const char* avrModeName(AvrMode mode) {
  switch (mode) {
    case AvrMode::Application: return "application";
    case AvrMode::StartingBootLoader: return "starting boot loader";
    case AvrMode::BootLoader: return "boot loader";
    case AvrMode::StartingApplication: return "starting application";
  }
  // Reached only for a value outside the four enumerators.
  return "?";
}

BootLoaderSwitch::BootLoaderSwitch(AvrBootLoaderConfig config, std::chrono::milliseconds bootLoaderStart,
                                   std::chrono::milliseconds applicationStart, std::chrono::milliseconds idleExit)
    : bootLoaderStart_(bootLoaderStart),
      applicationStart_(applicationStart),
      idleExit_(idleExit),
      bootLoader_(std::make_shared<AvrBootLoader>(config)) {}

// The checks run in order, so one call can pass several phases. Example with bootLoaderStart 100
// ms, idleExit 1000 ms and applicationStart 3000 ms, started at t=0 and given no request: at
// t=1200 it is past 100, so BootLoader; 100+1000 is not after 1200, so StartingApplication with
// restartDone 4100; at t≥4100 it is Application.
BootLoaderSwitch::Phase BootLoaderSwitch::phaseAt(Clock::time_point now) const {
  Phase phase{mode_, restartDone_};
  if (phase.mode == AvrMode::StartingBootLoader && now >= phase.restartDone) phase.mode = AvrMode::BootLoader;
  if (phase.mode == AvrMode::BootLoader && idleExit_ > std::chrono::milliseconds::zero() &&
      now >= lastTaken_ + idleExit_) {
    phase = {AvrMode::StartingApplication, lastTaken_ + idleExit_ + applicationStart_};
  }
  if (phase.mode == AvrMode::StartingApplication && now >= phase.restartDone) phase.mode = AvrMode::Application;
  return phase;
}

AvrMode BootLoaderSwitch::settle(Clock::time_point now) {
  std::lock_guard lock(mutex_);
  const Phase phase = phaseAt(now);
  mode_ = phase.mode;
  restartDone_ = phase.restartDone;
  return mode_;
}

void BootLoaderSwitch::start(Clock::time_point now) {
  // The loader is reset before this object's lock is taken, so the two locks are never held
  // together here.
  bootLoader_->reset();
  std::lock_guard lock(mutex_);
  mode_ = AvrMode::StartingBootLoader;
  restartDone_ = now + bootLoaderStart_;
  // The idle exit counts from the loader's start, not from the control command.
  lastTaken_ = restartDone_;
  ++starts_;
}

std::vector<uint8_t> BootLoaderSwitch::receiveInBootLoader(std::span<const uint8_t> bytes, Clock::time_point now) {
  std::vector<uint8_t> answer = bootLoader_->receive(bytes, now);
  std::lock_guard lock(mutex_);
  // A reset loader reports the clock's epoch until it takes a request, so max keeps the start time
  // as the floor.
  lastTaken_ = std::max(lastTaken_, bootLoader_->lastTaken());
  const bool left = bootLoader_->left();
  if (left || bootLoader_->gaveUp()) {
    mode_ = AvrMode::StartingApplication;
    // The application restart counts from these bytes' arrival, whether the loader left or gave
    // up.
    restartDone_ = now + applicationStart_;
    if (left) ++exits_;
  }
  return answer;
}

AvrMode BootLoaderSwitch::mode() const {
  std::lock_guard lock(mutex_);
  // Reads the mode at the current clock without storing it; only settle moves the stored phase on.
  return phaseAt(Clock::now()).mode;
}

bool BootLoaderSwitch::waitForMode(AvrMode mode, std::chrono::milliseconds timeout) const {
  const auto deadline = Clock::now() + timeout;
  while (this->mode() != mode) {
    if (Clock::now() >= deadline) return false;
    // Polls every millisecond because a mode change is driven by the clock, not signalled.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

unsigned BootLoaderSwitch::starts() const {
  std::lock_guard lock(mutex_);
  return starts_;
}

unsigned BootLoaderSwitch::exits() const {
  std::lock_guard lock(mutex_);
  return exits_;
}

AvrController::AvrController(AvrControllerConfig config)
    : config_(config),
      application_(std::make_shared<BeltController>(config.application)),
      switch_(config.bootLoader, config.bootLoaderStart, config.applicationStart, config.bootLoaderIdleExit) {}

std::vector<uint8_t> AvrController::receive(std::span<const uint8_t> bytes, Clock::time_point now) {
  switch (switch_.settle(now)) {
    case AvrMode::StartingBootLoader:
    case AvrMode::StartingApplication: return {};  // restarting: nothing listens
    case AvrMode::BootLoader: return switch_.receiveInBootLoader(bytes, now);
    case AvrMode::Application: break;
  }

  // The application gets the bytes first, so its answer to the control request is returned before
  // the switch starts the loader.
  std::vector<uint8_t> answer = application_->receive(bytes, now);
  for (const Frame& frame : decoder_.feed(bytes, now)) {
    const bool request = (frame.control & kRequestBits) == kRequestBits;
    if (request && frame.command == command::kControl && frame.data.size() == 1 && frame.data[0] == kEnterBootLoader) {
      // The controller answers the command, then resets into its boot loader.
      decoder_.reset();
      switch_.start(now);
      break;
    }
  }
  return answer;
}

}  // namespace devsim
