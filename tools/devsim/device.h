#pragma once
// Something that sits at the far end of a simulated line: it is handed the bytes that arrive
// and gives back the bytes it answers with. Called on the line's thread only.

#include <cstdint>
#include <span>
#include <vector>

#include "devsim/frame_codec.h"

namespace devsim {

class Device {
 public:
  virtual ~Device() = default;
  virtual std::vector<uint8_t> receive(std::span<const uint8_t> bytes, Clock::time_point now) = 0;
  // How long the device thinks before the answer receive() just gave starts on the line.
  virtual Clock::duration takeAnswerDelay() { return Clock::duration::zero(); }
};

}  // namespace devsim
