#include "devsim/stepper_controller.h"

#include <cctype>

namespace devsim {
namespace {

constexpr std::size_t kRequestLogLimit = 4096;
constexpr std::size_t kMaxArgumentDigits = 8;

bool isHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

}  // namespace

std::optional<LineRequest> parseRequestLine(const std::string& line) {
  if (line.size() < 2 || !isHex(line[0]) || !isHex(line[1])) return std::nullopt;
  LineRequest request;
  request.command = static_cast<uint8_t>(std::stoul(line.substr(0, 2), nullptr, 16));
  std::size_t at = 2;
  while (at < line.size()) {
    if (line[at] != ' ') return std::nullopt;
    const std::size_t begin = ++at;
    while (at < line.size() && isHex(line[at])) ++at;
    const std::size_t digits = at - begin;
    if (digits == 0 || digits > kMaxArgumentDigits) return std::nullopt;
    request.arguments.push_back(static_cast<uint32_t>(std::stoul(line.substr(begin, digits), nullptr, 16)));
  }
  return request;
}

StepperController::StepperController(StepperConfig config) : config_(std::move(config)) {
  handlers_[stepper_command::kName] = [this](const LineRequest& request) -> std::optional<std::string> {
    if (!request.arguments.empty()) return std::nullopt;
    return config_.name;
  };
}

std::vector<uint8_t> StepperController::receive(std::span<const uint8_t> bytes, Clock::time_point) {
  std::vector<uint8_t> out;
  for (uint8_t byte : bytes) {
    if (byte == '\r') {
      const bool dropped = lineTooLong_;
      std::string line;
      line.swap(line_);
      lineTooLong_ = false;
      std::optional<LineRequest> request = dropped ? std::nullopt : parseRequestLine(line);
      if (!request) {
        std::lock_guard lock(mutex_);
        ++droppedLines_;
        continue;
      }
      if (std::optional<std::string> reply = answer(*request)) {
        const std::string end = config().lineEnd;
        out.insert(out.end(), reply->begin(), reply->end());
        out.insert(out.end(), end.begin(), end.end());
      }
    } else if (byte < 0x20 || byte > 0x7E) {
      line_.clear();
      lineTooLong_ = false;
    } else if (line_.size() >= kMaxLine) {
      lineTooLong_ = true;
    } else {
      line_.push_back(static_cast<char>(byte));
    }
  }
  return out;
}

std::optional<std::string> StepperController::answer(const LineRequest& request) {
  std::lock_guard lock(mutex_);
  if (requestLog_.size() == kRequestLogLimit) requestLog_.erase(requestLog_.begin(), requestLog_.begin() + kRequestLogLimit / 2);
  requestLog_.push_back(request);
  ++requestCount_;
  requestArrived_.notify_all();
  if (silent_) return std::nullopt;
  auto handler = handlers_.find(request.command);
  if (handler == handlers_.end()) return std::nullopt;
  return handler->second(request);
}

void StepperController::setConfig(const StepperConfig& config) {
  std::lock_guard lock(mutex_);
  config_ = config;
}

StepperConfig StepperController::config() const {
  std::lock_guard lock(mutex_);
  return config_;
}

void StepperController::setSilent(bool on) {
  std::lock_guard lock(mutex_);
  silent_ = on;
}

std::vector<LineRequest> StepperController::requests() const {
  std::lock_guard lock(mutex_);
  return requestLog_;
}

std::size_t StepperController::requestCount() const {
  std::lock_guard lock(mutex_);
  return requestCount_;
}

std::size_t StepperController::droppedLines() const {
  std::lock_guard lock(mutex_);
  return droppedLines_;
}

bool StepperController::waitForRequests(std::size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  return requestArrived_.wait_for(lock, timeout, [&] { return requestCount_ >= count; });
}

void StepperController::clearRequests() {
  std::lock_guard lock(mutex_);
  requestLog_.clear();
  requestCount_ = 0;
  droppedLines_ = 0;
}

}  // namespace devsim
