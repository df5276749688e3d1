#pragma once
// A belt or stamp controller of the Ducta family as its framed protocol shows it: it takes
// request frames (control byte with bits 0xD1) and answers them with control 0xE1. It plays the
// whole command set: status, name and version, the control command, the memory commands on its
// memory (where the older controllers keep their settings), the flash step and range checksum,
// the settings that have commands of their own, the counters and the reader.
// An older controller (one without capability bit 0x80, as the older installer serves them:
// every one of levels 0 to 3, and those of level 4 and above that do not report the newer
// family) also installs firmware: it runs the application in an 8 KiB application area of its
// own, which the range checksum reports for addresses below 0x2000 (the other commands reach
// its memory there); the application waits in the staging
// area 0xE000-0xFFFF with the bytes 0x04 and 0x14 exchanged, its CRC at 0xD000 (high byte first).
// The control command 0x80 starts the installation: the controller reports the machine states
// 1 to 5 for a while and then runs the staged application, or reports 0xF1 at once when the
// check word does not match the staging area.
// Configuration, state and faults may be changed from any thread while it runs.

#include <array>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "device/controller_protocol.h"
#include "devsim/controller_memory.h"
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
  // What a level-0 controller wants in front of a total-counter reset.
  device::AccessTag accessTag = device::accessTagDefault();
  // Answers of these commands are cut, or padded with zeros, to the given number of data bytes,
  // as controllers of some levels and variants answer them (a display answer of 2, 3 or 4
  // bytes, a cycle-time answer of 2 or 6, ...).
  std::map<uint8_t, std::size_t> answerLengths = {};
  // Commands the controller takes its time over before it answers (the flash step and the
  // range checksum, say).
  std::map<uint8_t, std::chrono::milliseconds> answerDelays = {};
  // How long an installation reports the states 1 to 5, a fifth of the time each.
  std::chrono::milliseconds installationTime{2000};
  // 0xF1 or 0xF2: the installation fails halfway and reports this state from then on.
  uint8_t installationFault = 0;
  // Each state of the installation lasts until a status answer has shown it, however late the
  // status requests come (for tests that follow every state on a busy machine).
  bool installationShowsEveryState = false;
};

// The capabilities the program assigns to a controller of this configuration: below level 4
// each level has its fixed set, from level 4 on the controller reports its own.
uint8_t effectiveCapabilities(const ControllerConfig& config);
// A typical controller of a protocol level (0..4 and above).
ControllerConfig controllerOfLevel(uint8_t level);
// An older controller (level 0..3, or at level 4 and above without bit 0x80) as the firmware
// installer meets it: ready (state 0x60).
ControllerConfig olderControllerOfLevel(uint8_t level);

// The settings that have commands of their own, and the counters.
struct ControllerState {
  uint16_t startShift = 0;                   // ms
  std::array<uint16_t, 3> cycleTimes{};      // last, shortest, longest, ms
  uint32_t totalCounter = 0;
  uint32_t userBase = 0;                     // the total at the last user-counter reset
  std::array<uint8_t, 3> inputsOutputs{};    // as sent
  std::array<uint8_t, 9> reader{};           // type, state, error, identifier (4), firmware major, minor
  uint8_t optionPort = 0;                    // 1 stamping-bar reader, 0 display
  std::array<uint8_t, 4> belt{};             // forward power, backward power, backward time, fourth
  uint16_t driveTime = 0;                    // ms
  uint16_t drivePause = 0;                   // ms
  uint8_t suppressionMode = 0;
  uint8_t suppressionShift = 0;
  uint8_t offlineSeconds = 0;
  std::array<uint8_t, 4> display{};          // contrast, separator, lock, information

  bool operator==(const ControllerState&) const = default;
};

namespace command {
inline constexpr uint8_t kControl = 0;
inline constexpr uint8_t kStatus = 1;
inline constexpr uint8_t kName = 2;
inline constexpr uint8_t kFirmwareVersion = 3;
inline constexpr uint8_t kReadMemory = 4;
inline constexpr uint8_t kWriteMemory = 5;
inline constexpr uint8_t kFlashStep = 6;
inline constexpr uint8_t kChecksum = 7;
inline constexpr uint8_t kInputsOutputs = 20;
inline constexpr uint8_t kGetShift = 30;
inline constexpr uint8_t kSetShift = 31;
inline constexpr uint8_t kCycleTime = 35;
inline constexpr uint8_t kCounters = 42;
inline constexpr uint8_t kResetCounter = 43;
inline constexpr uint8_t kReader = 50;
inline constexpr uint8_t kOptionPort = 51;
inline constexpr uint8_t kGetBelt = 60;
inline constexpr uint8_t kSetBelt = 61;
inline constexpr uint8_t kGetDrive = 75;
inline constexpr uint8_t kSetDrive = 76;
inline constexpr uint8_t kGetSuppression = 80;
inline constexpr uint8_t kSetSuppression = 81;
inline constexpr uint8_t kGetOffline = 90;
inline constexpr uint8_t kSetOffline = 91;
inline constexpr uint8_t kGetDisplay = 100;
inline constexpr uint8_t kSetDisplay = 101;
}  // namespace command

// Where the controller keeps what the memory commands reach.
namespace address {
inline constexpr uint16_t kDeviceType = 0x2000;
inline constexpr uint16_t kStartEdge = 0x2080;
inline constexpr uint16_t kSleepTime = 0x2180;
inline constexpr uint16_t kCounterResetDate = 0x2880;  // year - 2000, month, day, hour, minute, second
inline constexpr uint16_t kCounterIncrement = 0x2900;
inline constexpr uint16_t kDisplayLanguage = 0x2980;   // 20 bytes
inline constexpr uint16_t kDisplayTexts = 0x2A00;      // 10 x 16 bytes
inline constexpr uint16_t kSignalLight = 0x2B80;       // 6 bytes
inline constexpr uint16_t kStopOutput = 0x2C00;        // mask XOR 0xE3
inline constexpr uint16_t kStagedCheckWord = 0xD000;   // high byte first
inline constexpr uint16_t kStagingArea = 0xE000;       // the application, 0x04 and 0x14 exchanged
inline constexpr std::size_t kApplicationSize = 0x2000;
}  // namespace address

// The control value that starts the installation of the staged application, and the machine
// states of an installation.
inline constexpr uint8_t kStartInstallation = 0x80;
inline constexpr uint8_t kStateInstallFirst = 0x01;
inline constexpr uint8_t kStateInstallFinished = 0x05;
inline constexpr uint8_t kStateSwitchedOn = 0x10;
inline constexpr uint8_t kStateReady = 0x60;
inline constexpr uint8_t kStateInstallRetry = 0xF1;
inline constexpr uint8_t kStateInstallReplace = 0xF2;

// Flash-step operations.
inline constexpr uint8_t kFlashErasePage = 11;
inline constexpr uint8_t kFlashReadByte = 12;
inline constexpr uint8_t kFlashWriteByte = 14;

inline constexpr uint8_t kRequestBits = 0xD1;
inline constexpr uint8_t kAnswerControl = 0xE1;
inline constexpr uint8_t kBusyBit = 0x02;
// Capabilities that follow the option port.
inline constexpr uint8_t kCapNewerFamilyBit = 0x80;
inline constexpr uint8_t kCapReaderBit = 0x02;
inline constexpr uint8_t kCapDisplayBit = 0x01;

class BeltController : public Device {
 public:
  explicit BeltController(ControllerConfig config = {});

  std::vector<uint8_t> receive(std::span<const uint8_t> bytes, Clock::time_point now) override;
  Clock::duration takeAnswerDelay() override;
  // The answer to one request frame; nothing for frames the controller ignores (unknown
  // commands, data of the wrong length, a counter reset it does not accept).
  std::optional<Frame> answer(const Frame& request);

  void setConfig(const ControllerConfig& config);
  ControllerConfig config() const;
  void setState(const ControllerState& state);
  ControllerState state() const;

  std::vector<uint8_t> readMemory(uint16_t address, std::size_t count) const;
  void writeMemory(uint16_t address, std::span<const uint8_t> data);

  // The values of the control commands received, oldest first.
  std::vector<uint8_t> controlValues() const;

  // The application the controller runs (8 KiB; erased, all 0xFF, at first).
  std::vector<uint8_t> application();
  void setApplication(std::span<const uint8_t> image);
  // Whether an installation is running, and how many have finished with the staged application
  // (an installation goes on by the clock, whether or not anyone asks for the state, unless it
  // shows every state).
  bool installing();
  unsigned installations();

  // Faults. A short status answer carries only status 0..2 and the level (4 data bytes).
  void setShortStatus(bool on);
  // Takes requests (they are logged) but answers none.
  void setSilent(bool on);
  // Goes silent at the first request for which `when` holds, and does not answer that one.
  void setSilentFrom(std::function<bool(const Frame&)> when);
  // The next time the controller stores a byte at address (memory write or flash write), it
  // stores it with the bits of mask flipped.
  void corruptNextStore(uint16_t address, uint8_t mask = 0x01);
  // The next answer goes out with a wrong CRC.
  void spoilNextCrc();
  // The next count status answers say busy; after them the controller is free again.
  void setBusyAnswers(unsigned count);
  unsigned busyAnswersLeft() const;

  // The command numbers of the requests received, oldest first (the latest quarter million).
  std::vector<uint8_t> requests() const;
  std::size_t requestCount() const;
  // Waits until at least count requests have arrived since the start or the last clear.
  bool waitForRequests(std::size_t count, std::chrono::milliseconds timeout) const;
  void clearRequests();

 private:
  // The data of the answer, or nothing; called with the lock held.
  std::optional<std::vector<uint8_t>> answerData(const Frame& request);
  std::vector<uint8_t> statusData();
  std::optional<std::vector<uint8_t>> resetCounter(const std::vector<uint8_t>& data);
  // The option port serves the reader (1 and above) or the display (0).
  void selectOptionPort(uint8_t use);
  void startInstallation();
  // Advances a running installation to `now`; the machine state follows it.
  void runInstallation(Clock::time_point now);
  uint16_t checksum(uint16_t start, uint16_t length) const;
  void store(uint16_t address, std::span<const uint8_t> data);
  void storeFlashByte(uint16_t address, uint8_t value);

  // Only on the line's thread.
  FrameDecoder decoder_;
  Clock::duration answerDelay_{};
  mutable std::mutex mutex_;
  mutable std::condition_variable requestArrived_;
  ControllerConfig config_;
  ControllerState state_;
  ControllerMemory memory_;
  std::vector<uint8_t> controlValues_;
  bool shortStatus_ = false;
  bool silent_ = false;
  bool spoilNextCrc_ = false;
  unsigned busyAnswers_ = 0;
  std::vector<uint8_t> application_ = std::vector<uint8_t>(address::kApplicationSize, 0xFF);
  std::optional<Clock::time_point> installationStart_;
  uint8_t installationShown_ = 0;  // the latest installation state a status answer showed
  unsigned installations_ = 0;
  std::function<bool(const Frame&)> silentFrom_;
  std::optional<std::pair<uint16_t, uint8_t>> corruptStore_;
  std::vector<uint8_t> requestLog_;
  std::size_t requestCount_ = 0;
};

}  // namespace devsim
