// How fast the AVR installer writes and compares a 32 KiB image over a line paced at 19200 baud,
// measured against the line's limit and against avrdude over the same simulated line.
//
//   build/<flavour>/bench/firmware_bench
//
// 1. installFirmware and then checkFirmware through the installer's procedures against the
//    simulated AVR controller; each phase is timed from the status line the procedure shows.
//    A page phase's limit is the wire time of its exchanges: request and answer bytes x 10 bits
//    / 19200. The simulator paces both directions, requests and answers alike.
// 2. avrdude -c arduino -p m328p -b 19200 writing and verifying the same image over the same
//    paced line, with its own times of both phases.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "device/comport.h"
#include "device/device_info.h"
#include "device/frame.h"
#include "devsim/avr_controller.h"
#include "devsim/simulator.h"
#include "firmware/avr_firmware_procedures.h"
#include "support/child_process.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;
using firmware::AvrVariant;

constexpr uint32_t kBaud = 19200;
constexpr double kMsPerByte = 10.0 * 1000.0 / kBaud;

// Bytes on the wire of one page exchange pair (load address, then the page).
constexpr double kLoadAddressBytes = 4 + 2;
constexpr double kProgramPageBytes = 4 + 128 + 1 + 2;
constexpr double kReadPageBytes = 5 + 1 + 128 + 1;
constexpr double kProgramPageAnswer = 2 + 2;
constexpr double kReadPageAnswer = 2 + 130;
constexpr int kInstallPages = firmware::kAvrBootSection / firmware::kAvrPageSize;  // 252
constexpr int kCheckPages = firmware::kAvrImageSize / firmware::kAvrPageSize;      // 256

double msBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

Bytes noisyImage(uint32_t seed) {
  Bytes bytes(firmware::kAvrImageSize);
  uint32_t x = seed;
  for (auto& b : bytes) {
    x = x * 1664525u + 1013904223u;
    b = static_cast<uint8_t>(x >> 24);
  }
  return bytes;
}

// The window as the benchmark needs it: when each status came up, and the boxes.
class TimingView : public firmware::AvrInstallerView {
 public:
  uint8_t language() const override { return 1; }
  void setStatus(const std::string& text) override { statuses.push_back({text, Clock::now()}); }
  void setProgressMax(int) override {}
  void setProgress(int position) override { position_ = position; }
  int progress() const override { return position_; }
  void processMessages() override {}
  void infoBox(const std::string& text) override { boxes.push_back(text); }
  void errorBox(const std::string& text) override { boxes.push_back("error: " + text); }

  // When the status first showed this text.
  Clock::time_point at(const std::string& text) const {
    for (const auto& [shown, when] : statuses)
      if (shown == text) return when;
    return Clock::time_point{};
  }

  std::vector<std::pair<std::string, Clock::time_point>> statuses;
  std::vector<std::string> boxes;

 private:
  int position_ = 0;
};

struct Phases {
  double start = 0;  // status, start command, first signature answer
  double pages = 0;
  double leave = 0;  // leaving the boot loader and waiting for the new firmware
  bool ok = false;
};

Phases phasesOf(const TimingView& view, const char* pagesStatus) {
  Phases phases;
  phases.start = msBetween(view.at("Start firmwareloader..."), view.at(pagesStatus));
  phases.pages = msBetween(view.at(pagesStatus), view.at("Start firmware..."));
  phases.leave = msBetween(view.at("Start firmware..."), view.statuses.back().second);
  return phases;
}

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

struct Procedures {
  Phases install, check;
};

bool runProcedures(const Bytes& image, Procedures& result) {
  devsim::AvrControllerConfig config;
  auto avr = std::make_shared<devsim::AvrController>(config);
  // Old content, but the boot section as the image has it, so that the check finds it equal.
  Bytes old(image.size(), 0x00);
  std::copy(image.begin() + firmware::kAvrBootSection, image.end(), old.begin() + firmware::kAvrBootSection);
  avr->bootLoader().setFlash(old);
  devsim::Simulator line;
  line.setBaudRate(kBaud);
  line.attach(avr);
  line.start();
  if (!connect(line)) {
    std::printf("the simulated controller did not answer\n");
    return false;
  }

  auto fromMemory = [&image](const std::string&, uint8_t* buffer, int32_t count) {
    std::memcpy(buffer, image.data(), static_cast<std::size_t>(count));
    return 0;
  };
  TimingView installView;
  firmware::AvrFirmwareProcedures installer(installView, fromMemory);
  const int installed = installer.installFirmware("AP20500.B10", AvrVariant::V0500);
  result.install = phasesOf(installView, "Install firmware...");
  result.install.ok = installed == 1 && avr->bootLoader().flash() == image;

  TimingView checkView;
  firmware::AvrFirmwareProcedures checker(checkView, fromMemory);
  const int checked = checker.checkFirmware("AP20500.B10", AvrVariant::V0500);
  result.check = phasesOf(checkView, "Check firmware...");
  result.check.ok = checked == 1 && checkView.boxes == std::vector<std::string>{"Firmware is  E Q U A L !"};
  device::comPortClose(device::comPortHandle);
  if (!result.install.ok || !result.check.ok) {
    std::printf("the procedures failed: install %d, check %d%s%s\n", installed, checked,
                installView.boxes.empty() ? "" : ("; " + installView.boxes.back()).c_str(),
                checkView.boxes.empty() ? "" : ("; " + checkView.boxes.back()).c_str());
    return false;
  }
  return true;
}

struct Avrdude {
  double total = 0;
  double writing = -1;  // its own figures, from its log
  double reading = -1;
  bool ok = false;
};

// avrdude's progress lines end in the seconds the phase took: "Writing | ### | 100% 12.34s".
double phaseSeconds(const std::string& log, const std::string& phase) {
  const std::regex line(phase + R"( \|[^|]*\| 100% ([0-9.]+)s)");
  double seconds = -1;
  for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it)
    seconds = std::stod((*it)[1]);
  return seconds;
}

bool runAvrdude(const Bytes& image, Avrdude& result) {
  auto avr = std::make_shared<devsim::AvrController>();
  avr->bootLoader().fillFlash(0x00);  // not erased: avrdude must write every byte it verifies
  devsim::Simulator line;
  line.setBaudRate(kBaud);
  line.attach(avr);
  line.start();
  if (!connect(line)) {
    std::printf("the simulated controller did not answer\n");
    return false;
  }
  // avrdude finds the boot loader already running, as after the installer's start command.
  device::devControl(1, 16, devsim::AvrController::kEnterBootLoader);
  device::comPortClose(device::comPortHandle);
  if (!avr->waitForMode(devsim::AvrMode::BootLoader, 10s)) {
    std::printf("the boot loader did not start\n");
    return false;
  }

  testsupport::TempFolder folder;
  const std::string file = folder.path() + "image.bin";
  testsupport::writeFile(file, std::string(image.begin(), image.end()));
  const std::string log = folder.path() + "avrdude.log";
  const auto started = Clock::now();
  testsupport::ChildProcess avrdude("/usr/bin/avrdude",
                                    {"-c", "arduino", "-p", "m328p", "-b", std::to_string(kBaud), "-P", line.path(),
                                     "-l", log, "-U", "flash:w:" + file + ":r"},
                                    {}, folder.path());
  if (!avrdude.started()) {
    std::printf("avrdude did not start\n");
    return false;
  }
  const auto code = avrdude.waitForExit(600s);
  result.total = msBetween(started, Clock::now());
  const std::string text = testsupport::readFile(log);
  result.writing = phaseSeconds(text, "Writing") * 1000;
  result.reading = phaseSeconds(text, "Reading") * 1000;
  result.ok = code && *code == 0 && avr->bootLoader().flash() == image;
  if (!result.ok) std::printf("avrdude failed (exit %d):\n%s\n", code ? *code : -1, text.c_str());
  return result.ok;
}

void report(const char* what, double ms, double limit, double floor, double avrdude, int avrdudePages, int pages) {
  std::printf("  %-15s %9.0f ms  %6.1f ms/page  limit %8.0f ms (x %.3f)  paced answers %8.0f ms", what, ms,
              ms / pages, limit, ms / limit, floor);
  if (avrdude > 0)
    std::printf("  avrdude %8.0f ms, %6.1f ms/page (ours / avrdude per page %.3f)", avrdude,
                avrdude / avrdudePages, (ms / pages) / (avrdude / avrdudePages));
  std::printf("\n");
}

}  // namespace

int main() {
  const Bytes image = noisyImage(32);
  Procedures ours;
  if (!runProcedures(image, ours)) return 1;
  Avrdude theirs;
  runAvrdude(image, theirs);

  const double installLimit = kInstallPages * (kLoadAddressBytes + kProgramPageBytes) * kMsPerByte;
  const double checkLimit = kCheckPages * (kLoadAddressBytes + kReadPageBytes) * kMsPerByte;
  std::printf("32 KiB image, line paced at %u baud (%.3f ms a byte)\n", kBaud, kMsPerByte);
  std::printf("installer procedures:\n");
  std::printf("  %-15s %9.0f ms (status, start command, boot loader start of the simulator 100 ms, signature)\n",
              "install start", ours.install.start);
  report("install pages", ours.install.pages, installLimit, kInstallPages * kProgramPageAnswer * kMsPerByte,
         theirs.writing, kCheckPages, kInstallPages);
  std::printf("  %-15s %9.0f ms (leave, then the fixed 5000 ms for the new firmware)\n", "install leave",
              ours.install.leave);
  std::printf("  %-15s %9.0f ms\n", "check start", ours.check.start);
  report("check pages", ours.check.pages, checkLimit, kCheckPages * kReadPageAnswer * kMsPerByte, theirs.reading,
         kCheckPages, kCheckPages);
  std::printf("  %-15s %9.0f ms\n", "check leave", ours.check.leave);
  std::printf("  %-15s %9.0f ms (both page phases)\n", "pages together", ours.install.pages + ours.check.pages);
  if (theirs.ok)
    std::printf("avrdude (256 pages written, 256 verified): %.0f ms in all, writing %.0f ms, verifying %.0f ms,"
                " together %.0f ms\n",
                theirs.total, theirs.writing, theirs.reading, theirs.writing + theirs.reading);
  return 0;
}
