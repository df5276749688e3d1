#include "devsim/belt_controller.h"

#include <algorithm>

namespace devsim {
namespace {

constexpr std::size_t kRequestLogLimit = 4096;

std::vector<uint8_t> textData(const std::string& text) {
  // The terminator has to fit in the frame as well.
  std::vector<uint8_t> data(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(std::min(text.size(), kMaxFrameData - 1)));
  data.push_back(0);
  return data;
}

}  // namespace

BeltController::BeltController(ControllerConfig config) : config_(std::move(config)) {}

std::vector<uint8_t> BeltController::receive(std::span<const uint8_t> bytes, Clock::time_point now) {
  std::vector<uint8_t> out;
  for (const Frame& request : decoder_.feed(bytes, now)) {
    std::optional<Frame> reply = answer(request);
    if (!reply) continue;
    std::vector<uint8_t> wire = encodeFrame(*reply);
    {
      std::lock_guard lock(mutex_);
      if (spoilNextCrc_) {
        spoilNextCrc_ = false;
        wire[wire.size() - 3] ^= 0xFF;
        wire[wire.size() - 2] ^= 0xFF;
      }
    }
    out.insert(out.end(), wire.begin(), wire.end());
  }
  return out;
}

std::optional<Frame> BeltController::answer(const Frame& request) {
  if ((request.control & kRequestBits) != kRequestBits) return std::nullopt;
  std::lock_guard lock(mutex_);
  if (requestLog_.size() == kRequestLogLimit) requestLog_.erase(requestLog_.begin(), requestLog_.begin() + kRequestLogLimit / 2);
  requestLog_.push_back(request.command);
  ++requestCount_;
  requestArrived_.notify_all();
  if (silent_) return std::nullopt;

  switch (request.command) {
    case command::kStatus: {
      std::vector<uint8_t> data = statusData(config_);
      if (shortStatus_) data.resize(4);
      return Frame{kAnswerControl, request.command, std::move(data)};
    }
    case command::kName:
      return Frame{kAnswerControl, request.command, textData(config_.name)};
    case command::kFirmwareVersion:
      return Frame{kAnswerControl, request.command, textData(config_.firmwareVersion)};
    default:
      return std::nullopt;
  }
}

std::vector<uint8_t> BeltController::statusData(const ControllerConfig& config) const {
  std::vector<uint8_t> data{config.status[0], config.status[1], config.status[2], config.protocolLevel, config.machineState};
  // Capabilities and the bar increment came with level 4; older controllers stop after the
  // machine state.
  if (config.protocolLevel >= 4) data.insert(data.end(), {0, config.capabilities, config.barIncrement});
  return data;
}

void BeltController::setConfig(const ControllerConfig& config) {
  std::lock_guard lock(mutex_);
  config_ = config;
}

ControllerConfig BeltController::config() const {
  std::lock_guard lock(mutex_);
  return config_;
}

void BeltController::setShortStatus(bool on) {
  std::lock_guard lock(mutex_);
  shortStatus_ = on;
}

void BeltController::setSilent(bool on) {
  std::lock_guard lock(mutex_);
  silent_ = on;
}

void BeltController::spoilNextCrc() {
  std::lock_guard lock(mutex_);
  spoilNextCrc_ = true;
}

std::vector<uint8_t> BeltController::requests() const {
  std::lock_guard lock(mutex_);
  return requestLog_;
}

std::size_t BeltController::requestCount() const {
  std::lock_guard lock(mutex_);
  return requestCount_;
}

bool BeltController::waitForRequests(std::size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  return requestArrived_.wait_for(lock, timeout, [&] { return requestCount_ >= count; });
}

void BeltController::clearRequests() {
  std::lock_guard lock(mutex_);
  requestLog_.clear();
  requestCount_ = 0;
}

}  // namespace devsim
