#pragma once
// The stepper-drive controller Ducta10stp as its text-line protocol shows it. A request is one
// line ended by a carriage return: the command number as two hex digits, then each argument
// after a blank, in hex ("30 1 1f4\r"); the WiFi pass-through (E1) carries a text instead. The
// answer is one line ended the same way (some firmware adds a line feed): blank-separated hex
// values or a plain text. It plays the whole command set, keeps what is set so that a later read
// shows it, and has a WiFi module behind it that takes the module keywords.
//
// It answers only well-formed request lines of commands it knows. Bytes that cannot be part
// of a request line (everything outside printable ASCII but the carriage return) drop the line
// collected so far, so a binary frame of the other protocol, which always ends in 0x03, is
// never taken for a request. Configuration, state and faults may be changed from any thread.
//
// Its restart request (17 82) restarts it into its STK500 boot loader, as the AVR controller's
// control command does (see avr_controller.h): the line is dead while it restarts, the loader
// takes the flash page by page, and leaving programming mode brings the text lines back; so
// does a loader that nothing talks to for a while, or that hears a few requests it cannot take
// (the program's name line, say).

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "device/stepper_commands.h"
#include "devsim/avr_controller.h"
#include "devsim/device.h"

namespace devsim {

struct StepperConfig {
  // The name line; the programs accept exactly "Ducta10stp" (Tampora10 only its prefix).
  std::string name = "Ducta10stp";
  std::string lineEnd = "\r";
  // Answered until a firmware installed through the boot loader names its own version.
  std::string firmwareVersion = "1.00";
  // The boot loader's restarts, taken when the controller is made: from the restart request to
  // the loader's first answer, and from leaving the loader to the first answer line.
  std::chrono::milliseconds bootLoaderStart{100};
  std::chrono::milliseconds applicationStart{3000};
  // A loader that takes no request for this long starts the application (zero: never).
  std::chrono::milliseconds bootLoaderIdleExit{1000};
  // The three characters the WiFi module puts in front of each of its answers.
  std::string wifiPrefix = "OK ";
};

// The command numbers are the program's: one table for both ends of the line.
namespace stepper_command = device::stepper::command;

// One request line taken apart.
struct LineRequest {
  LineRequest(uint8_t command = 0, std::vector<uint32_t> arguments = {}, std::string text = {})
      : command(command), arguments(std::move(arguments)), text(std::move(text)) {}
  uint8_t command;
  std::vector<uint32_t> arguments;
  std::string text;  // the WiFi pass-through's text
  bool operator==(const LineRequest&) const = default;
};
// Two hex digits, then hex arguments of up to eight digits, each after one blank; nothing else.
// The WiFi pass-through (E1) takes, after one blank, any text instead.
std::optional<LineRequest> parseRequestLine(const std::string& line);

// What the controller keeps, in its own units: lengths in motor steps of 3/8 mm, speeds divided
// by 50, accelerations by 1000, currents 0..255.
struct StepperState {
  uint8_t machineState = 0x30;
  uint8_t faultGroup = 0;
  uint8_t faultNumber = 0;
  uint16_t driverFault = 0;
  std::array<uint8_t, 3> inputsOutputs{};  // outputs, flags, inputs; the heartbeat toggles by itself
  uint16_t position = 0;                   // steps, signed 16-bit
  uint16_t noWifi = 0;                     // non-zero: no WiFi module fitted
  uint16_t supplyVoltage = 24000;          // mV
  std::array<uint8_t, 4> display{128, 1, 0, 0};  // contrast, separator, information, lock
  uint8_t startEdge = 1;
  uint16_t startShift = 0;                 // ms
  uint8_t suppressionMode = 0;
  uint8_t suppressionShift = 0;
  uint8_t encoderFlags = 0;
  uint8_t signalRed = 0x23;
  uint8_t signalGreen = 0x08;
  uint8_t enableOutput = 28;
  uint32_t totalCounter = 0;
  uint32_t userBase = 0;
  std::array<uint16_t, 3> resetStamp{};    // year-2000 and month, day and hour, minute and second
  uint8_t counterIncrement = 1;
  std::array<uint16_t, 3> cycleTimes{};    // last, shortest, longest, ms
  uint16_t stroke = 120;                   // steps (45 mm); a stroke set above maxStroke is cut to it
  uint8_t pause = 16;                      // ms
  uint16_t maxStroke = 160;                // steps (60 mm)
  std::array<uint16_t, 3> speeds{20, 20, 1};  // down, up, minimum
  uint8_t stepMode = 2;
  std::array<uint16_t, 2> accelerations{29, 29};  // top, bottom
  std::array<uint8_t, 4> currents{20, 5, 35, 35};  // init, hold, down, up
  unsigned restarts = 0;                   // restarts into the boot loader asked for
  // The WiFi module: the network it is on and station slot 0 as last saved or set.
  std::string wifiName = "Workshop";
  std::string wifiSsid = "Workshop";
  std::string wifiKey;
  bool wifiSaved = false;

  bool operator==(const StepperState&) const = default;
};

// Ways to spoil every answer line while set.
enum class LineFault {
  None,
  NoLineEnd,    // the line never ends
  Overlong,     // longer than the program takes
  NotHex,       // a letter that is no hex digit in front
  Short,        // only the first value
  ExtraValues,  // more values than asked for
  OutOfRange,   // every value above 32 bits
};
// "no-line-end", "overlong", "not-hex", "short", "extra", "out-of-range" (and "none").
std::optional<LineFault> lineFaultByName(const std::string& name);

// Ways to spoil one answer line, as a noisy or stuttering line does.
enum class AnswerFault {
  Repeat,  // sent once more when the next request line has come, before that one's answer
  Split,   // a carriage return before its last character: two lines
  Lost,    // never sent, as if lost on the line
  Late,    // held back (setLateAnswerDelay); the answers after it queue behind it
};

class StepperController : public Device {
 public:
  // Longest request line the controller takes; a longer one is dropped whole.
  static constexpr std::size_t kMaxLine = 50;

  explicit StepperController(StepperConfig config = {});
  // Its command handlers refer to its members.
  StepperController(const StepperController&) = delete;
  StepperController& operator=(const StepperController&) = delete;

  std::vector<uint8_t> receive(std::span<const uint8_t> bytes, Clock::time_point now) override;
  Clock::duration takeAnswerDelay() override;
  // The answer line (without its end) to one request; nothing for requests it does not know.
  std::optional<std::string> answer(const LineRequest& request, Clock::time_point now = Clock::now());

  void setConfig(const StepperConfig& config);
  StepperConfig config() const;
  void setState(const StepperState& state);
  StepperState state() const;

  // The boot loader behind the restart request, with its flash, faults and requests.
  AvrBootLoader& bootLoader() { return bootSwitch_.bootLoader(); }
  AvrMode mode() const { return bootSwitch_.mode(); }
  bool waitForMode(AvrMode mode, std::chrono::milliseconds timeout) const {
    return bootSwitch_.waitForMode(mode, timeout);
  }
  unsigned bootLoaderStarts() const { return bootSwitch_.starts(); }
  unsigned bootLoaderExits() const { return bootSwitch_.exits(); }

  // Faults. Takes requests (they are logged) but answers none.
  void setSilent(bool on);
  // Every answer starts this long after its request.
  void setAnswerDelay(std::chrono::milliseconds delay);
  // How long an answer struck by AnswerFault::Late is held back (default 1000 ms).
  void setLateAnswerDelay(std::chrono::milliseconds delay);
  void setLineFault(LineFault fault);
  // The answer to the request numbered `request` (the count requestCount reaches with it) is
  // spoilt so; each such fault strikes once.
  void spoilAnswer(std::size_t request, AnswerFault fault);
  // The next answer to a request of that command is spoilt so, once.
  void spoilNextAnswerTo(uint8_t command, AnswerFault fault);
  // The faults set for one answer that have not struck yet.
  std::size_t answerFaultsPending() const;
  // The carriage return that ends an answer line is left out of about `percent` in a hundred of
  // them, as on a noisy line; the rest of the line goes out. Which lines, follows a pseudo-random
  // sequence from the seed, the same each time. 0 leaves every line whole.
  void setDroppedLineEnds(unsigned percent, uint32_t seed = 1);
  // How many answer lines went out without their carriage return.
  std::size_t lineEndsDropped() const;
  // One hex digit of about `percent` in a hundred answer lines is turned into another hex digit,
  // as noise may do without breaking the line ("1f4" comes as "1fe" or "154"): of the answers to
  // the commands given, or of every answer when none are. Which lines, which digit and into what
  // follow a pseudo-random sequence from the seed, the same each time. 0 flips none.
  void setFlippedDigits(unsigned percent, std::vector<uint8_t> commands = {}, uint32_t seed = 1);
  // How many answer lines went out with a digit flipped.
  std::size_t digitsFlipped() const;
  // About `percent` in a hundred answers are held back, each for a time from `least` to `most`, the
  // answers after it queued behind it. Which answers and how long follow a pseudo-random sequence
  // from the seed, the same each time. 0 holds none back.
  void setLateAnswers(unsigned percent, std::chrono::milliseconds least, std::chrono::milliseconds most,
                      uint32_t seed = 1);
  // How many answers were held back so.
  std::size_t lateAnswers() const;
  // The WiFi module answers a keyword this long after it was passed on (default 100 ms) ...
  void setWifiAnswerDelay(std::chrono::milliseconds delay);
  // ... or never.
  void setWifiSilent(bool on);

  // The well-formed requests received, oldest first (the latest few thousand), and the lines
  // that were dropped as malformed.
  std::vector<LineRequest> requests() const;
  std::size_t requestCount() const;
  std::size_t droppedLines() const;
  bool waitForRequests(std::size_t count, std::chrono::milliseconds timeout) const;
  void clearRequests();

 private:
  using Handler = std::function<std::optional<std::string>(const LineRequest&, Clock::time_point)>;
  void addHandlers();
  // The module's answer to one keyword line; nothing for keywords it does not know.
  std::optional<std::string> wifiAnswer(const std::string& text);
  // With the lock held: the fault that strikes the answer to the request just counted, if any.
  std::optional<AnswerFault> takeAnswerFault(uint8_t command);
  // With the lock held: the end of the next answer line, its carriage return perhaps dropped.
  std::string lineEnd();
  // With the lock held: the answer line to a request of that command, a digit perhaps flipped.
  std::string flipDigit(std::string line, uint8_t command);
  // The hold-back of an answer late at random, or zero.
  Clock::duration randomLateness();

  // Only on the line's thread.
  std::string line_;
  std::string repeatLine_;  // an answer line to send again, with its end
  bool lineTooLong_ = false;
  bool loaderAnswered_ = false;  // the last answer was the boot loader's: no answer delay
  BootLoaderSwitch bootSwitch_;

  mutable std::mutex mutex_;
  mutable std::condition_variable requestArrived_;
  StepperConfig config_;
  StepperState state_;
  bool silent_ = false;
  Clock::duration answerDelay_{};
  Clock::duration lateAnswerDelay_ = std::chrono::milliseconds(1000);
  // The hold-back of the answer receive() just gave, taken by takeAnswerDelay.
  Clock::duration heldBack_{};
  LineFault lineFault_ = LineFault::None;
  std::map<std::size_t, AnswerFault> answerFaults_;
  std::map<uint8_t, AnswerFault> commandFaults_;
  unsigned lineEndDropPercent_ = 0;
  std::minstd_rand lineEndDice_;
  std::size_t lineEndsDropped_ = 0;
  unsigned flipPercent_ = 0;
  std::vector<uint8_t> flipCommands_;
  std::minstd_rand flipDice_;
  std::size_t digitsFlipped_ = 0;
  unsigned latePercent_ = 0;
  std::chrono::milliseconds leastLate_{}, mostLate_{};
  std::minstd_rand lateDice_;
  std::size_t lateAnswers_ = 0;
  Clock::duration wifiAnswerDelay_ = std::chrono::milliseconds(100);
  bool wifiSilent_ = false;
  bool heartbeat_ = false;
  // The module's answer line and when it is ready to be fetched.
  std::optional<std::string> wifiPending_;
  Clock::time_point wifiReadyAt_{};
  // The commands it knows; each runs with the lock held.
  std::map<uint8_t, Handler> handlers_;
  std::vector<LineRequest> requestLog_;
  std::size_t requestCount_ = 0;
  std::size_t droppedLines_ = 0;
};

}  // namespace devsim
