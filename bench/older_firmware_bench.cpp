// How fast the older controllers' installer puts a full image on a controller over a line paced
// at 19200 baud in both directions, phase by phase, against the line's limit.
//
//   build/<flavour>/bench/older_firmware_bench [used FL pages 0..64, default 64]
//
// installFirmware on a simulated controller of level 3, then installFirmwareReadBack on one of
// level 0, each with an 8 KiB application and an FL image whose range 0x0000-0x1FFF has the
// given number of used 128-byte pages (noisy bytes, a few of them 0xFF) and the rest blank.
// A phase runs from one status line to the next ("Transfer firmware to the device..." is shown
// twice: staging, then the FL ranges). Its limit is the wire time of what crossed the line in
// it: request and answer bytes x 10 bits / 19200. Every exchange is one request and one answer,
// so the line is never busy both ways at once and the limit adds both directions. The
// installation phase includes the simulator's own 2 s of installing, filled with status polls.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "device/comport.h"
#include "device/device_info.h"
#include "device/frame.h"
#include "devsim/simulator.h"
#include "firmware/older_firmware_procedures.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;

constexpr uint32_t kBaud = 19200;
constexpr double kMsPerByte = 10.0 * 1000.0 / kBaud;

Bytes noisy(std::size_t size, uint32_t seed) {
  Bytes bytes(size);
  uint32_t x = seed;
  for (auto& b : bytes) {
    x = x * 1664525u + 1013904223u;
    b = static_cast<uint8_t>(x >> 24);
  }
  return bytes;
}

struct Mark {
  std::string status;
  Clock::time_point at;
  std::size_t toDevice, fromDevice, requests, flashSteps;
};

// The window as the benchmark needs it: the line's counters at every new status.
class MarkingView : public firmware::InstallerView {
 public:
  explicit MarkingView(devsim::Simulator& line) : line_(line) {}
  uint8_t language() const override { return 1; }
  void setStatus(const std::string& text) override {
    // The wait sets its status before every poll; one phase all the same.
    if (!marks.empty() && marks.back().status == text && text != "Transfer firmware to the device...") return;
    const Bytes log = line_.controller().requests();
    marks.push_back({text, Clock::now(), line_.receivedCount(), line_.sentCount(), line_.controller().requestCount(),
                     static_cast<std::size_t>(std::count(log.begin(), log.end(), uint8_t{6}))});
  }
  void setProgressMax(int) override {}
  void setProgress(int position) override { position_ = position; }
  int progress() const override { return position_; }
  void processMessages() override {}
  void infoBox(const std::string& text) override { boxes.push_back(text); }
  void errorBox(const std::string& text) override { boxes.push_back("error: " + text); }

  std::vector<Mark> marks;
  std::vector<std::string> boxes;

 private:
  devsim::Simulator& line_;
  int position_ = 0;
};

bool connect(devsim::Simulator& line) {
  device::comPortClose(device::comPortHandle);
  device::comPortHandle = platform::serialOpen(line.path());
  if (device::comPortHandle == platform::kInvalidSerialHandle) return false;
  if (device::comPortSetup(device::comPortHandle, kBaud) != 0) return false;
  device::limitedMode = true;
  std::string name;
  for (auto until = Clock::now() + 20s; Clock::now() < until;)
    if (device::devGetStatus(1, 16) == device::kResultOk && device::devGetName(1, 16, name) == device::kResultOk)
      return true;
  return false;
}

bool runOne(const char* what, uint8_t level, bool readBack, const Bytes& app, const Bytes& fl) {
  devsim::ControllerConfig config = devsim::olderControllerOfLevel(level);
  devsim::Simulator line(config);
  line.setBaudRate(kBaud);
  line.start();
  if (!connect(line)) {
    std::printf("the simulated controller did not answer\n");
    return false;
  }
  line.controller().clearRequests();
  MarkingView view(line);
  firmware::OlderFirmwareProcedures procedures(view, [&](const std::string& path, uint8_t* buffer, int32_t count) {
    const Bytes& image = path == "FL.B10" ? fl : app;
    std::memcpy(buffer, image.data(), static_cast<std::size_t>(count));
    return 0;
  });
  const auto started = Clock::now();
  const int result = readBack ? procedures.installFirmwareReadBack("FL.B10", "AP0300.B10")
                              : procedures.installFirmware("FL.B10", "AP0300.B10");
  const double total = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
  device::comPortClose(device::comPortHandle);
  // A controller without capabilities says nothing of its installation; it goes on after the wait.
  for (auto until = Clock::now() + 20s; result == 1 && line.controller().installing() && Clock::now() < until;)
    std::this_thread::sleep_for(10ms);
  const bool installed = result == 1 && line.controller().application() == app;
  std::printf("%s: %s in %.1f s\n", what, installed ? "installed" : "FAILED", total / 1000);
  if (!installed) {
    for (const std::string& box : view.boxes) std::printf("  %s\n", box.c_str());
    return false;
  }

  std::printf("  %-40s %9s %9s %9s %7s %9s %8s\n", "phase (from its status)", "ms", "limit ms", "ratio", "bytes",
              "exchanges", "cmd 6");
  bool secondTransfer = false;
  for (std::size_t i = 0; i + 1 < view.marks.size(); ++i) {
    const Mark& from = view.marks[i];
    const Mark& to = view.marks[i + 1];
    std::string name = from.status;
    if (name == "Transfer firmware to the device...") {
      name = secondTransfer ? "Transfer: FL ranges" : "Transfer: check word and staging";
      secondTransfer = true;
    }
    const double ms = std::chrono::duration<double, std::milli>(to.at - from.at).count();
    const std::size_t bytes = (to.toDevice - from.toDevice) + (to.fromDevice - from.fromDevice);
    const double limit = static_cast<double>(bytes) * kMsPerByte;
    std::printf("  %-40s %9.0f %9.0f %9s %7zu %9zu %8zu\n", name.c_str(), ms, limit,
                bytes ? (std::to_string(ms / limit).substr(0, 5)).c_str() : "-", bytes, to.requests - from.requests,
                to.flashSteps - from.flashSteps);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int usedPages = 64;
  if (argc > 1) usedPages = std::atoi(argv[1]);
  if (usedPages < 0 || usedPages > 64) {
    std::fprintf(stderr, "used FL pages: 0..64\n");
    return 2;
  }
  const Bytes app = noisy(firmware::kOlderApplicationSize, 3);
  Bytes fl(firmware::kOlderFlSize, 0xFF);
  const Bytes low = noisy(static_cast<std::size_t>(usedPages) * 128, 5);
  std::copy(low.begin(), low.end(), fl.begin());
  const Bytes high = noisy(0x2000, 9);
  std::copy(high.begin(), high.end(), fl.begin() + 0xB000);
  const auto usedBytes = static_cast<std::size_t>(low.size() - std::count(low.begin(), low.end(), uint8_t{0xFF}));
  std::printf("line paced at %u baud both ways (%.3f ms a byte); FL range 0x0000-0x1FFF: %d used pages, %zu bytes"
              " other than 0xFF\n",
              kBaud, kMsPerByte, usedPages, usedBytes);
  const bool ok = runOne("installFirmware, level 3", 3, false, app, fl) &&
                  runOne("installFirmwareReadBack, level 0", 0, true, app, fl);
  return ok ? 0 : 1;
}
