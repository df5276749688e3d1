#pragma once
// A belt or stamp controller of the Ducta family as its framed protocol shows it: it takes
// request frames (control byte with bits 0xD1) and answers them with control 0xE1.
// Configuration and faults may be changed from any thread while it runs.

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "devsim/device.h"
#include "devsim/frame_codec.h"

namespace devsim {

struct ControllerConfig {
  std::string name = "Ducta10 V1.00";
  std::string firmwareVersion = "1.00";
  uint8_t protocolLevel = 4;
  uint8_t capabilities = 0x0D;  // display, cycle-time measurement, signal light
  uint8_t machineState = 0;
  uint8_t barIncrement = 0xFF;  // no stamping bar
  std::array<uint8_t, 3> status{};
};

namespace command {
inline constexpr uint8_t kStatus = 1;
inline constexpr uint8_t kName = 2;
inline constexpr uint8_t kFirmwareVersion = 3;
}  // namespace command

inline constexpr uint8_t kRequestBits = 0xD1;
inline constexpr uint8_t kAnswerControl = 0xE1;

class BeltController : public Device {
 public:
  explicit BeltController(ControllerConfig config = {});

  std::vector<uint8_t> receive(std::span<const uint8_t> bytes, Clock::time_point now) override;
  // The answer to one request frame; nothing for frames the controller ignores.
  std::optional<Frame> answer(const Frame& request);

  void setConfig(const ControllerConfig& config);
  ControllerConfig config() const;

  // Faults. A short status answer carries only status 0..2 and the level (4 data bytes).
  void setShortStatus(bool on);
  // Takes requests (they are logged) but answers none.
  void setSilent(bool on);
  // The next answer goes out with a wrong CRC.
  void spoilNextCrc();

  // The command numbers of the requests received, oldest first (the latest few thousand).
  std::vector<uint8_t> requests() const;
  std::size_t requestCount() const;
  // Waits until at least count requests have arrived since the start or the last clear.
  bool waitForRequests(std::size_t count, std::chrono::milliseconds timeout) const;
  void clearRequests();

 private:
  std::vector<uint8_t> statusData(const ControllerConfig& config) const;

  FrameDecoder decoder_;  // only on the line's thread
  mutable std::mutex mutex_;
  mutable std::condition_variable requestArrived_;
  ControllerConfig config_;
  bool shortStatus_ = false;
  bool silent_ = false;
  bool spoilNextCrc_ = false;
  std::vector<uint8_t> requestLog_;
  std::size_t requestCount_ = 0;
};

}  // namespace devsim
