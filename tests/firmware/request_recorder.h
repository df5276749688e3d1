#pragma once
// The requests a simulated controller was given, whole: a device in front of it on the line
// hands every byte on and keeps each complete request frame. It can lose the answer to a
// request on the line (the controller has carried the request out all the same); the procedure
// then asks for it again, and that try is its only request not asked for on purpose.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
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
    bool lose = false;
    {
      std::lock_guard lock(mutex_);
      for (devsim::Frame& frame : decoder_.feed(bytes, now)) {
        auto lost = toLose_.find(frame.command);
        const bool answerLost = lost != toLose_.end() && lost->second > 0 && --lost->second == 0;
        lose = lose || answerLost;
        requests_.push_back({std::move(frame), answerLost});
      }
    }
    std::vector<uint8_t> answer = controller_.receive(bytes, now);
    if (lose) answer.clear();
    return answer;
  }
  devsim::Clock::duration takeAnswerDelay() override { return controller_.takeAnswerDelay(); }

  // The nth request with this command from now on (1 = the next) is carried out, but its answer
  // is lost on the line.
  void loseAnswer(uint8_t command, unsigned nth) {
    std::lock_guard lock(mutex_);
    toLose_[command] = nth;
  }

  // The requests with this command that the procedure asked for: every one, repeats on purpose
  // included, but for the try again right after a lost answer.
  std::size_t askedFor(uint8_t command) const {
    std::lock_guard lock(mutex_);
    std::size_t count = 0;
    for (std::size_t i = 0; i < requests_.size(); ++i)
      if (requests_[i].frame.command == command && !triedAgain(i)) ++count;
    return count;
  }
  // All requests with this command that reached the controller.
  std::size_t received(uint8_t command) const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(std::count_if(
        requests_.begin(), requests_.end(), [&](const Request& request) { return request.frame.command == command; }));
  }
  void clear() {
    std::lock_guard lock(mutex_);
    requests_.clear();
  }

 private:
  struct Request {
    devsim::Frame frame;
    bool answerLost = false;
  };

  // The request at i repeats the one before it with its command, whose answer was lost (a
  // command's own wait for a controller that is not busy may come in between).
  bool triedAgain(std::size_t i) const {
    for (std::size_t before = i; before-- > 0;)
      if (requests_[before].frame.command == requests_[i].frame.command)
        return requests_[before].answerLost && requests_[before].frame == requests_[i].frame;
    return false;
  }

  devsim::Device& controller_;
  mutable std::mutex mutex_;
  devsim::FrameDecoder decoder_;
  std::vector<Request> requests_;
  std::map<uint8_t, unsigned> toLose_;  // requests to go until the one whose answer is lost
};

}  // namespace firmware::test
