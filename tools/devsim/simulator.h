#pragma once
// One simulated serial line on its own pseudo-terminal, with whatever is plugged into its far
// end: by default a belt controller, but any Device can be attached and swapped while the line
// runs (the loaders and the stepper-drive controller take over the same line), or none, and
// then the line stays silent. The line adds its own faults (pacing, stray bytes, a pulled cable)
// on top of the device's.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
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

  // A pseudo-terminal gets a new path each time it is made. With a link path set, the line is
  // reached through a symbolic link there, which each plug-in points at the new terminal.
  // Set it before start().
  void setLinkPath(std::string linkPath);
  const std::string& linkPath() const { return linkPath_; }

  // Plugs the line in: a new terminal (and the link re-pointed). Returns path().
  std::string start();
  // Pulls the cable: the terminal goes away, so a client that holds it open sees its reads and
  // writes fail; the link is removed, since the terminal's number may soon serve someone else,
  // unless another line has taken the path since.
  void stop();
  bool plugged() const { return port_.running(); }
  // What a client opens: the link when one is set, else the terminal (empty while pulled).
  const std::string& path() const { return linkPath_.empty() ? port_.path() : linkPath_; }
  const std::string& terminalPath() const { return port_.path(); }

  // The belt controller the line starts with. It stays available while another device is
  // attached, and can be attached again.
  BeltController& controller() { return *controller_; }
  const BeltController& controller() const { return *controller_; }
  void attachController() { attach(controller_); }
  // Puts a device at the far end; nullptr leaves the line with nothing attached.
  void attach(std::shared_ptr<Device> device);
  std::shared_ptr<Device> attached() const;

  // Line faults, settable at any time.
  // 0 = bytes leave at once; otherwise at baud / 10 bytes per second.
  void setBaudRate(uint32_t baud) { port_.setBaudRate(baud); }
  // Answer bytes not yet on the line (a slow or paced answer).
  std::size_t pendingBytes() const { return port_.pendingBytes(); }
  // One garbage byte goes out in front of the next answer.
  void injectStrayByte(uint8_t value = 0x55);
  // Every answer byte after the first leaves this long after the one before it, as from a
  // controller that trickles its answer (each byte inside the program's byte time-out); zero
  // gives the answer to the line at once.
  void setAnswerByteGap(Clock::duration gap);
  // Every answer starts this much later than the device would start it (a slow controller).
  void setFirstByteDelay(Clock::duration delay);
  // Another device talking on the line: `line` goes out every `period`, asked or not, until an
  // empty line stops it (as stop() does).
  void babble(std::string line, Clock::duration period);
  // How many lines the other device has sent since the simulator started.
  std::size_t babbledLines() const;

  // Everything the client sent (the latest 64 KiB), and the total count.
  std::vector<uint8_t> receivedBytes() const;
  std::size_t receivedCount() const;
  void clearReceived();
  // How many answer bytes have been queued for the client since the start.
  std::size_t sentCount() const;
  // How many of the client's bytes arrived while an answer was still being sent (or waited for
  // its delay to pass): a client that talks over the controller. Cleared with clearReceived().
  std::size_t receivedWhileSending() const;
  // How many of the client's bytes it wrote into an answer still coming: after the answer's first
  // byte went out and before its last did, when the line had been silent no longer than the
  // answer's pace leaves between its bytes, as they actually went out (PtyPort::Receiver). Unlike
  // the count above, not those sent before a late answer started, which no client can know of, nor
  // those after a silence this simulator, held up on a busy machine, left longer than the pace.
  // Cleared with clearReceived().
  std::size_t receivedMidAnswer() const;
  // Those bytes (the first 64 KiB of them).
  std::vector<uint8_t> receivedMidAnswerBytes() const;

 private:
  void onReceive(std::span<const uint8_t> bytes, Clock::time_point now, bool intoAnswer);
  void pointLink();
  // True while the link leads to this line's terminal (its last plug-in).
  bool linkPointsHere() const;
  void removeLink();
  void stopBabbling();

  std::shared_ptr<BeltController> controller_;
  PtyPort port_;
  std::string linkPath_;
  mutable std::mutex mutex_;
  std::shared_ptr<Device> device_;
  std::optional<uint8_t> strayByte_;
  Clock::duration answerByteGap_{};
  Clock::duration firstByteDelay_{};
  std::size_t receivedWhileSending_ = 0;
  std::size_t receivedMidAnswer_ = 0;
  std::vector<uint8_t> midAnswerBytes_;
  std::vector<uint8_t> received_;
  std::size_t receivedCount_ = 0;
  std::size_t sentCount_ = 0;
  std::mutex babbleMutex_;
  std::condition_variable babbleStopped_;
  bool babbling_ = false;
  std::thread babbler_;
  std::atomic<std::size_t> babbledLines_{0};
};

}  // namespace devsim
