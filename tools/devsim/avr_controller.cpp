#include "devsim/avr_controller.h"

#include <algorithm>
#include <thread>

namespace devsim {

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
  return "?";
}

BootLoaderSwitch::BootLoaderSwitch(AvrBootLoaderConfig config, std::chrono::milliseconds bootLoaderStart,
                                   std::chrono::milliseconds applicationStart, std::chrono::milliseconds idleExit)
    : bootLoaderStart_(bootLoaderStart),
      applicationStart_(applicationStart),
      idleExit_(idleExit),
      bootLoader_(std::make_shared<AvrBootLoader>(config)) {}

AvrMode BootLoaderSwitch::modeAt(Clock::time_point now) const {
  const bool inLoader = mode_ == AvrMode::BootLoader || (mode_ == AvrMode::StartingBootLoader && now >= restartDone_);
  if (inLoader && idleExit_ > std::chrono::milliseconds::zero() && now >= std::max(restartDone_, lastAnswer_) + idleExit_)
    return AvrMode::Application;
  if (inLoader) return AvrMode::BootLoader;
  if (mode_ == AvrMode::StartingApplication && now >= restartDone_) return AvrMode::Application;
  return mode_;
}

AvrMode BootLoaderSwitch::settle(Clock::time_point now) {
  std::lock_guard lock(mutex_);
  return mode_ = modeAt(now);
}

void BootLoaderSwitch::start(Clock::time_point now) {
  bootLoader_->reset();
  std::lock_guard lock(mutex_);
  mode_ = AvrMode::StartingBootLoader;
  restartDone_ = now + bootLoaderStart_;
  lastAnswer_ = restartDone_;
  ++starts_;
}

std::vector<uint8_t> BootLoaderSwitch::receiveInBootLoader(std::span<const uint8_t> bytes, Clock::time_point now) {
  std::vector<uint8_t> answer = bootLoader_->receive(bytes, now);
  std::lock_guard lock(mutex_);
  if (!answer.empty()) lastAnswer_ = now;
  if (bootLoader_->left()) {
    mode_ = AvrMode::StartingApplication;
    restartDone_ = now + applicationStart_;
    ++exits_;
  }
  return answer;
}

AvrMode BootLoaderSwitch::mode() const {
  std::lock_guard lock(mutex_);
  return modeAt(Clock::now());
}

bool BootLoaderSwitch::waitForMode(AvrMode mode, std::chrono::milliseconds timeout) const {
  const auto deadline = Clock::now() + timeout;
  while (this->mode() != mode) {
    if (Clock::now() >= deadline) return false;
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
      switch_(config.bootLoader, config.bootLoaderStart, config.applicationStart) {}

std::vector<uint8_t> AvrController::receive(std::span<const uint8_t> bytes, Clock::time_point now) {
  switch (switch_.settle(now)) {
    case AvrMode::StartingBootLoader:
    case AvrMode::StartingApplication: return {};  // restarting: nothing listens
    case AvrMode::BootLoader: return switch_.receiveInBootLoader(bytes, now);
    case AvrMode::Application: break;
  }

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
