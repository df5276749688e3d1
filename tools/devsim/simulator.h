#pragma once
// One simulated controller on its own pseudo-terminal: what a test or the demo plugs a
// program into. The line adds its own faults (pacing, stray bytes) on top of the
// controller's.

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "devsim/belt_controller.h"
#include "devsim/pty_port.h"

namespace devsim {

class Simulator {
 public:
  explicit Simulator(ControllerConfig config = {});
  ~Simulator();
  Simulator(const Simulator&) = delete;
  Simulator& operator=(const Simulator&) = delete;

  // Starts serving; returns the path a client opens as its serial port.
  std::string start();
  void stop();
  const std::string& path() const { return port_.path(); }

  BeltController& controller() { return controller_; }
  const BeltController& controller() const { return controller_; }

  // Line faults, settable at any time.
  // 0 = bytes leave at once; otherwise at baud / 10 bytes per second.
  void setBaudRate(uint32_t baud) { port_.setBaudRate(baud); }
  // One garbage byte goes out in front of the next answer.
  void injectStrayByte(uint8_t value = 0x55);

  // Everything the client sent (the latest 64 KiB), and the total count.
  std::vector<uint8_t> receivedBytes() const;
  std::size_t receivedCount() const;

 private:
  void onReceive(std::span<const uint8_t> bytes, Clock::time_point now);

  BeltController controller_;
  PtyPort port_;
  mutable std::mutex mutex_;
  std::optional<uint8_t> strayByte_;
  std::vector<uint8_t> received_;
  std::size_t receivedCount_ = 0;
};

}  // namespace devsim
