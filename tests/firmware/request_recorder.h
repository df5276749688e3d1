#pragma once
// The requests a simulated controller was given, whole: a device in front of it on the line
// hands every byte on and keeps each complete request frame. A procedure tries a request again
// at once when its answer came late, so the requests without such repeats are what it asked
// for, however many tries a busy machine caused.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

#include "devsim/device.h"
#include "devsim/frame_codec.h"

namespace firmware::test {

class RequestRecorder : public devsim::Device {
 public:
  // The controller stays the simulator's; the recorder goes on the line in front of it.
  explicit RequestRecorder(devsim::Device& controller) : controller_(controller) {}

  std::vector<uint8_t> receive(std::span<const uint8_t> bytes, devsim::Clock::time_point now) override {
    {
      std::lock_guard lock(mutex_);
      for (devsim::Frame& frame : decoder_.feed(bytes, now)) frames_.push_back(std::move(frame));
    }
    return controller_.receive(bytes, now);
  }
  devsim::Clock::duration takeAnswerDelay() override { return controller_.takeAnswerDelay(); }

  // The requests with this command, a request repeated right after itself counted once.
  std::size_t askedFor(uint8_t command) const {
    std::lock_guard lock(mutex_);
    std::vector<devsim::Frame> distinct;
    std::unique_copy(frames_.begin(), frames_.end(), std::back_inserter(distinct));
    return static_cast<std::size_t>(std::count_if(distinct.begin(), distinct.end(),
                                                  [&](const devsim::Frame& frame) { return frame.command == command; }));
  }
  void clear() {
    std::lock_guard lock(mutex_);
    frames_.clear();
  }

 private:
  devsim::Device& controller_;
  mutable std::mutex mutex_;
  devsim::FrameDecoder decoder_;
  std::vector<devsim::Frame> frames_;
};

}  // namespace firmware::test
