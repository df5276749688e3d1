#include "devsim/avr_controller.h"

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

AvrController::AvrController(AvrControllerConfig config)
    : config_(config),
      application_(std::make_shared<BeltController>(config.application)),
      bootLoader_(std::make_shared<AvrBootLoader>(config.bootLoader)) {}

AvrMode AvrController::modeAt(Clock::time_point now) const {
  if (mode_ == AvrMode::StartingBootLoader && now >= restartDone_) return AvrMode::BootLoader;
  if (mode_ == AvrMode::StartingApplication && now >= restartDone_) return AvrMode::Application;
  return mode_;
}

AvrMode AvrController::mode() const {
  std::lock_guard lock(mutex_);
  return modeAt(Clock::now());
}

bool AvrController::waitForMode(AvrMode mode, std::chrono::milliseconds timeout) const {
  const auto deadline = Clock::now() + timeout;
  while (this->mode() != mode) {
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

unsigned AvrController::bootLoaderStarts() const {
  std::lock_guard lock(mutex_);
  return starts_;
}

unsigned AvrController::bootLoaderExits() const {
  std::lock_guard lock(mutex_);
  return exits_;
}

std::vector<uint8_t> AvrController::receive(std::span<const uint8_t> bytes, Clock::time_point now) {
  AvrMode mode;
  {
    std::lock_guard lock(mutex_);
    mode = mode_ = modeAt(now);
  }
  switch (mode) {
    case AvrMode::StartingBootLoader:
    case AvrMode::StartingApplication: return {};  // restarting: nothing listens

    case AvrMode::BootLoader: {
      std::vector<uint8_t> answer = bootLoader_->receive(bytes, now);
      if (bootLoader_->left()) {
        std::lock_guard lock(mutex_);
        mode_ = AvrMode::StartingApplication;
        restartDone_ = now + config_.applicationStart;
        ++exits_;
      }
      return answer;
    }

    case AvrMode::Application: break;
  }

  std::vector<uint8_t> answer = application_->receive(bytes, now);
  for (const Frame& frame : decoder_.feed(bytes, now)) {
    const bool request = (frame.control & kRequestBits) == kRequestBits;
    if (request && frame.command == command::kControl && frame.data.size() == 1 && frame.data[0] == kEnterBootLoader) {
      // The controller answers the command, then resets into its boot loader.
      decoder_.reset();
      bootLoader_->reset();
      std::lock_guard lock(mutex_);
      mode_ = AvrMode::StartingBootLoader;
      restartDone_ = now + config_.bootLoaderStart;
      ++starts_;
      break;
    }
  }
  return answer;
}

}  // namespace devsim
