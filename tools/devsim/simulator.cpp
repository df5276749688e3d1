#include "devsim/simulator.h"

namespace devsim {
namespace {
constexpr std::size_t kReceivedLimit = 64 * 1024;
}

Simulator::Simulator(ControllerConfig config) : controller_(std::move(config)) {}

Simulator::~Simulator() { stop(); }

std::string Simulator::start() {
  return port_.start([this](std::span<const uint8_t> bytes, Clock::time_point now) { onReceive(bytes, now); });
}

void Simulator::stop() { port_.stop(); }

void Simulator::injectStrayByte(uint8_t value) {
  std::lock_guard lock(mutex_);
  strayByte_ = value;
}

std::vector<uint8_t> Simulator::receivedBytes() const {
  std::lock_guard lock(mutex_);
  return received_;
}

std::size_t Simulator::receivedCount() const {
  std::lock_guard lock(mutex_);
  return receivedCount_;
}

void Simulator::onReceive(std::span<const uint8_t> bytes, Clock::time_point now) {
  {
    std::lock_guard lock(mutex_);
    if (received_.size() + bytes.size() > kReceivedLimit)
      received_.erase(received_.begin(), received_.begin() + static_cast<std::ptrdiff_t>(std::min(received_.size(), kReceivedLimit / 2 + bytes.size())));
    received_.insert(received_.end(), bytes.begin(), bytes.end());
    receivedCount_ += bytes.size();
  }
  std::vector<uint8_t> answer = controller_.receive(bytes, now);
  if (answer.empty()) return;
  {
    std::lock_guard lock(mutex_);
    if (strayByte_) {
      answer.insert(answer.begin(), *strayByte_);
      strayByte_.reset();
    }
  }
  port_.send(answer);
}

}  // namespace devsim
