#pragma once
// The stepper-drive controller Ducta10stp as its text-line protocol shows it. A request is one
// line ended by a carriage return: the command number as two hex digits, then each argument
// after a blank, in hex ("30 1 1f4\r"). The answer is one line ended the same way (some
// firmware adds a line feed): blank-separated hex values or a plain text.
//
// It answers only well-formed request lines of commands it knows. Bytes that cannot be part
// of a request line (everything outside printable ASCII but the carriage return) drop the line
// collected so far, so a binary frame of the other protocol, which always ends in 0x03, is
// never taken for a request. Configuration and faults may be changed from any thread.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "devsim/device.h"

namespace devsim {

struct StepperConfig {
  // The name line; the programs accept exactly "Ducta10stp" (Tampora10 only its prefix).
  std::string name = "Ducta10stp";
  std::string lineEnd = "\r";
};

namespace stepper_command {
inline constexpr uint8_t kName = 0x12;
}

// One request line taken apart.
struct LineRequest {
  uint8_t command = 0;
  std::vector<uint32_t> arguments;
  bool operator==(const LineRequest&) const = default;
};
// Two hex digits, then hex arguments of up to eight digits, each after one blank; nothing else.
std::optional<LineRequest> parseRequestLine(const std::string& line);

class StepperController : public Device {
 public:
  // Longest request line the controller takes; a longer one is dropped whole.
  static constexpr std::size_t kMaxLine = 50;

  explicit StepperController(StepperConfig config = {});

  std::vector<uint8_t> receive(std::span<const uint8_t> bytes, Clock::time_point now) override;
  // The answer line (without its end) to one request; nothing for requests it does not know.
  std::optional<std::string> answer(const LineRequest& request);

  void setConfig(const StepperConfig& config);
  StepperConfig config() const;

  // Takes requests (they are logged) but answers none.
  void setSilent(bool on);

  // The well-formed requests received, oldest first (the latest few thousand), and the lines
  // that were dropped as malformed.
  std::vector<LineRequest> requests() const;
  std::size_t requestCount() const;
  std::size_t droppedLines() const;
  bool waitForRequests(std::size_t count, std::chrono::milliseconds timeout) const;
  void clearRequests();

 private:
  using Handler = std::function<std::optional<std::string>(const LineRequest&)>;

  // Only on the line's thread.
  std::string line_;
  bool lineTooLong_ = false;

  mutable std::mutex mutex_;
  mutable std::condition_variable requestArrived_;
  StepperConfig config_;
  bool silent_ = false;
  // The commands it knows; each runs with the lock held.
  std::map<uint8_t, Handler> handlers_;
  std::vector<LineRequest> requestLog_;
  std::size_t requestCount_ = 0;
  std::size_t droppedLines_ = 0;
};

}  // namespace devsim
