/*
 * Plays the stepper-drive controller's text-line protocol behind a restartable boot loader.
 * receive() collects printable bytes into a request line, and at each carriage return parses it
 * with parseRequestLine and passes it to answer(), which logs it, counts it and runs the handler
 * that addHandlers registered for its command. The reply then passes through the configured faults
 * (a flipped digit, a spoilt line, a split, repeated, lost or late answer, a dropped carriage
 * return) before it is returned as bytes. takeAnswerDelay() then hands out the delay for that
 * answer. Settings and counters share one mutex, so tests may change them from any thread while
 * the line's thread calls receive().
 */
#include "devsim/stepper_controller.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <initializer_list>
#include <utility>

namespace devsim {
namespace {

namespace sc = stepper_command;

// Once the log reaches this size, its oldest half is dropped, so it keeps between 2048 and 4096
// requests.
constexpr std::size_t kRequestLogLimit = 4096;
// Eight hex digits are 32 bits, so every accepted argument fits a uint32_t.
constexpr std::size_t kMaxArgumentDigits = 8;
using device::stepper::kResetCycleTimeCode;
using device::stepper::kResetTotalCode;
using device::stepper::kResetUserCode;
using device::stepper::kRestartCode;
// What the controller says to a request that only acts.
const std::string kDone = "0";

bool isHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// Only called on characters that passed isHex, so anything above '9' is a letter from a to f in
// either case.
unsigned hexValue(char c) {
  return c <= '9' ? static_cast<unsigned>(c - '0') : static_cast<unsigned>(std::tolower(c) - 'a' + 10);
}

// Two tables, so a flipped digit keeps the case of the digit it replaces.
constexpr char kLowerDigits[] = "0123456789abcdef";
constexpr char kUpperDigits[] = "0123456789ABCDEF";

// Lowercase hex without leading zeros, blank-separated: {0x30, 0, 0, 0} gives "30 0 0 0".
std::string hexLine(std::initializer_list<uint32_t> values) {
  std::string line;
  for (uint32_t value : values) {
    char text[16];
    std::snprintf(text, sizeof text, "%x", value);
    if (!line.empty()) line += ' ';
    line += text;
  }
  return line;
}

uint16_t high(uint32_t value) { return static_cast<uint16_t>(value >> 16); }
uint16_t low(uint32_t value) { return static_cast<uint16_t>(value & 0xFFFF); }

std::string spoil(std::string line, LineFault fault) {
  switch (fault) {
    case LineFault::None:
    case LineFault::NoLineEnd: return line;
    // At least ten characters beyond kMaxLine, so the line is longer than the longest one this
    // controller accepts.
    case LineFault::Overlong: return line + std::string(StepperController::kMaxLine + 10, '0');
    case LineFault::NotHex: return "x" + line;
    // Cuts at the first blank, so "1 0 1f4" becomes "1"; with no blank, find gives npos and the
    // whole line is kept.
    case LineFault::Short: return line.substr(0, line.find(' '));
    case LineFault::ExtraValues: return line + " 1 2 3";
    case LineFault::OutOfRange: {
      // As many values as the line had, each too big for any field.
      std::string out = "100000000";
      for (char c : line)
        if (c == ' ') out += " 100000000";
      return out;
    }
  }
  // Reached only for a value outside the listed enumerators.
  return line;
}

}  // namespace

// "30 1 1f4" gives command 0x30 with arguments {1, 500}. A trailing blank, a double blank or a
// non-hex character makes a zero-length or broken argument, and the whole line is rejected.
std::optional<LineRequest> parseRequestLine(const std::string& line) {
  if (line.size() < 2 || !isHex(line[0]) || !isHex(line[1])) return std::nullopt;
  LineRequest request;
  request.command = static_cast<uint8_t>(std::stoul(line.substr(0, 2), nullptr, 16));
  if (request.command == sc::kWifiSend) {
    // "E1" alone is rejected, while "E1 " passes an empty text.
    if (line.size() < 3 || line[2] != ' ') return std::nullopt;
    request.text = line.substr(3);
    return request;
  }
  std::size_t at = 2;
  while (at < line.size()) {
    if (line[at] != ' ') return std::nullopt;
    const std::size_t begin = ++at;
    while (at < line.size() && isHex(line[at])) ++at;
    const std::size_t digits = at - begin;
    if (digits == 0 || digits > kMaxArgumentDigits) return std::nullopt;
    request.arguments.push_back(static_cast<uint32_t>(std::stoul(line.substr(begin, digits), nullptr, 16)));
  }
  return request;
}

// Exact, case-sensitive match on the names listed in the header.
std::optional<LineFault> lineFaultByName(const std::string& name) {
  static const std::map<std::string, LineFault> kNames = {
      {"none", LineFault::None},       {"no-line-end", LineFault::NoLineEnd}, {"overlong", LineFault::Overlong},
      {"not-hex", LineFault::NotHex},  {"short", LineFault::Short},           {"extra", LineFault::ExtraValues},
      {"out-of-range", LineFault::OutOfRange}};
  auto found = kNames.find(name);
  if (found == kNames.end()) return std::nullopt;
  return found->second;
}

// bootSwitch_ is declared before config_, so it is built from the parameter before the move
// empties it. The boot-loader timings are therefore fixed here, and setConfig later leaves them
// unchanged.
StepperController::StepperController(StepperConfig config)
    : bootSwitch_(AvrBootLoaderConfig{}, config.bootLoaderStart, config.applicationStart, config.bootLoaderIdleExit), config_(std::move(config)) {
  addHandlers();
}

// Every handler captures this or a reference to state_, which is why the controller cannot be
// copied. All handlers run inside answer() with mutex_ held.
void StepperController::addHandlers() {
  using Arguments = std::vector<uint32_t>;
  StepperState& s = state_;
  // A command that only reads.
  auto reading = [this](uint8_t command, std::function<std::string()> read) {
    handlers_[command] = [read](const LineRequest& request, Clock::time_point) -> std::optional<std::string> {
      // A read that comes with arguments gets no answer at all.
      if (!request.arguments.empty()) return std::nullopt;
      return read();
    };
  };
  // A setting: read without arguments, set with `count` of them; both answer with what it holds.
  auto setting = [this](uint8_t command, std::size_t count, std::function<void(const Arguments&)> store,
                        std::function<std::string()> read) {
    handlers_[command] = [=](const LineRequest& request, Clock::time_point) -> std::optional<std::string> {
      // With exactly `count` arguments the value is stored and echoed back; with none it is only
      // read; any other number gets no answer.
      if (request.arguments.size() == count)
        store(request.arguments);
      else if (!request.arguments.empty())
        return std::nullopt;
      return read();
    };
  };
  // A command that acts on one code argument.
  auto acting = [this](uint8_t command, std::map<uint32_t, std::function<std::string()>> actions) {
    handlers_[command] = [actions](const LineRequest& request, Clock::time_point) -> std::optional<std::string> {
      // Needs exactly one argument, and it must be one of the listed codes; anything else goes
      // unanswered.
      if (request.arguments.size() != 1) return std::nullopt;
      auto action = actions.find(request.arguments[0]);
      if (action == actions.end()) return std::nullopt;
      return action->second();
    };
  };

  reading(sc::kStatus, [&s] { return hexLine({s.machineState, 0, 0, 0}); });
  reading(sc::kFault, [&s] { return hexLine({s.faultGroup, s.faultNumber, s.driverFault}); });
  reading(sc::kName, [this] { return config_.name; });
  // A firmware installed through the boot loader names its own version.
  reading(sc::kFirmwareVersion, [this] {
    return bootSwitch_.bootLoader().applicationVersion().value_or(config_.firmwareVersion);
  });
  reading(sc::kInputsOutputs, [this, &s] {
    // The heartbeat flips on every read, so successive reads report 1, 0, 1, and so on, starting
    // with 1.
    heartbeat_ = !heartbeat_;
    return hexLine({s.inputsOutputs[0], s.inputsOutputs[1], s.inputsOutputs[2], heartbeat_ ? 1u : 0u});
  });
  reading(sc::kPositionVoltage, [&s] { return hexLine({0, s.position, s.noWifi, s.supplyVoltage}); });
  acting(sc::kRestart, {{kRestartCode, [&s] {
                           ++s.restarts;
                           return kDone;
                         }}});
  setting(sc::kDisplay, 3,
          [&s](const Arguments& a) {
            for (std::size_t i = 0; i < 3; ++i) s.display[i] = static_cast<uint8_t>(a[i]);
          },
          [&s] { return hexLine({s.display[0], s.display[1], s.display[2], s.display[3]}); });
  setting(sc::kStart, 2,
          [&s](const Arguments& a) {
            s.startEdge = static_cast<uint8_t>(a[0]);
            s.startShift = static_cast<uint16_t>(a[1]);
          },
          [&s] { return hexLine({s.startEdge, s.startShift}); });
  setting(sc::kSuppression, 2,
          [&s](const Arguments& a) {
            s.suppressionMode = static_cast<uint8_t>(a[0]);
            s.suppressionShift = static_cast<uint8_t>(a[1]);
          },
          [&s] { return hexLine({s.suppressionMode, s.suppressionShift}); });
  reading(sc::kEncoder, [&s] { return hexLine({s.encoderFlags, 0, s.position}); });
  setting(sc::kSignalLight, 2,
          [&s](const Arguments& a) {
            s.signalRed = static_cast<uint8_t>(a[0]);
            s.signalGreen = static_cast<uint8_t>(a[1]);
          },
          [&s] { return hexLine({s.signalRed, s.signalGreen}); });
  setting(sc::kEnableOutput, 1, [&s](const Arguments& a) { s.enableOutput = static_cast<uint8_t>(a[0]); },
          [&s] { return hexLine({s.enableOutput}); });
  reading(sc::kCounters,
          [&s] { return hexLine({high(s.totalCounter), low(s.totalCounter), high(s.userBase), low(s.userBase)}); });
  setting(sc::kCounterIncrement, 1, [&s](const Arguments& a) { s.counterIncrement = static_cast<uint8_t>(a[0]); },
          [&s] { return hexLine({s.counterIncrement}); });
  acting(sc::kResetCounter, {{kResetTotalCode,
                              [&s] {
                                s.totalCounter = 0;
                                s.userBase = 0;
                                return kDone;
                              }},
                             {kResetUserCode, [&s] {
                                // The user count is measured from this base, so setting it to the
                                // total starts the user count again from zero.
                                s.userBase = s.totalCounter;
                                return kDone;
                              }}});
  setting(sc::kResetStamp, 3,
          [&s](const Arguments& a) {
            for (std::size_t i = 0; i < 3; ++i) s.resetStamp[i] = static_cast<uint16_t>(a[i]);
          },
          [&s] { return hexLine({s.resetStamp[0], s.resetStamp[1], s.resetStamp[2]}); });
  auto cycleTimes = [&s] { return hexLine({s.cycleTimes[0], s.cycleTimes[1], s.cycleTimes[2]}); };
  // A reset code clears all three times before they are read back; any other argument list with
  // values gets no answer.
  handlers_[sc::kCycleTime] = [&s, cycleTimes](const LineRequest& request, Clock::time_point) -> std::optional<std::string> {
    if (request.arguments == Arguments{kResetCycleTimeCode})
      s.cycleTimes = {};
    else if (!request.arguments.empty())
      return std::nullopt;
    return cycleTimes();
  };
  setting(sc::kDrive, 2,
          [&s](const Arguments& a) {
            // The stroke is clamped to maxStroke: with the default of 160, asking for 200 stores
            // 160.
            s.stroke = static_cast<uint16_t>(std::min<uint32_t>(a[0], s.maxStroke));
            s.pause = static_cast<uint8_t>(a[1]);
          },
          [&s] { return hexLine({s.stroke, s.pause, s.maxStroke}); });
  setting(sc::kSpeeds, 4,
          [&s](const Arguments& a) {
            for (std::size_t i = 0; i < 3; ++i) s.speeds[i] = static_cast<uint16_t>(a[i]);
            s.stepMode = static_cast<uint8_t>(a[3]);
          },
          [&s] { return hexLine({s.speeds[0], s.speeds[1], s.speeds[2], s.stepMode}); });
  setting(sc::kAccelerations, 2,
          [&s](const Arguments& a) {
            for (std::size_t i = 0; i < 2; ++i) s.accelerations[i] = static_cast<uint16_t>(a[i]);
          },
          [&s] { return hexLine({s.accelerations[0], s.accelerations[1]}); });
  setting(sc::kCurrents, 4,
          [&s](const Arguments& a) {
            for (std::size_t i = 0; i < 4; ++i) s.currents[i] = static_cast<uint8_t>(a[i]);
          },
          [&s] { return hexLine({s.currents[0], s.currents[1], s.currents[2], s.currents[3]}); });

  // The WiFi pass-through: the text goes to the module, whose answer waits to be fetched.
  handlers_[sc::kWifiSend] = [this](const LineRequest& request, Clock::time_point now) -> std::optional<std::string> {
    // A new keyword throws away any module answer not yet fetched. When no module is fitted, the
    // module is silent, or the keyword is unknown, nothing stays pending.
    wifiPending_.reset();
    if (state_.noWifi == 0 && !wifiSilent_) {
      wifiPending_ = wifiAnswer(request.text);
      wifiReadyAt_ = now + wifiAnswerDelay_;
    }
    return kDone;
  };
  handlers_[sc::kWifiReceive] = [this](const LineRequest& request, Clock::time_point now) -> std::optional<std::string> {
    if (!request.arguments.empty()) return std::nullopt;
    // Until the module's answer is ready the reply is an empty line, not silence. std::exchange
    // makes each module answer fetchable only once.
    if (!wifiPending_ || now < wifiReadyAt_) return std::string();
    return *std::exchange(wifiPending_, std::nullopt);
  };
}

std::optional<std::string> StepperController::wifiAnswer(const std::string& text) {
  const std::size_t blank = text.find(' ');
  const std::string keyword = text.substr(0, blank);
  // Any blank makes a setting, even with nothing after it, so "ST.SSID0 " stores an empty network
  // name.
  const bool setting = blank != std::string::npos;
  const std::string value = setting ? text.substr(blank + 1) : std::string();
  StepperState& s = state_;
  const std::string& ok = config_.wifiPrefix;
  // ST.SSID reports the network the module is on, which only changes when ST.RES copies slot 0
  // into it.
  if (keyword == "ST.SSID" && !setting) return ok + s.wifiName;
  if (keyword == "ST.SSID0") {
    if (setting) s.wifiSsid = value;
    return ok + s.wifiSsid;
  }
  if (keyword == "ST.KEY0") {
    if (setting) s.wifiKey = value;
    return ok + s.wifiKey;
  }
  if (keyword == "ST.SAVE" && !setting) {
    s.wifiSaved = true;
    return ok + "SAVED";
  }
  if (keyword == "ST.RES" && !setting) {
    // The module starts again on the network of station slot 0.
    s.wifiName = s.wifiSsid;
    return ok + "RESTART";
  }
  return std::nullopt;
}

std::vector<uint8_t> StepperController::receive(std::span<const uint8_t> bytes, Clock::time_point now) {
  // Reset on every call, so only an answer given by the boot loader in this very call skips the
  // answer delay.
  loaderAnswered_ = false;
  switch (bootSwitch_.settle(now)) {
    case AvrMode::StartingBootLoader:
    // Bytes that arrive while the controller restarts are thrown away, not kept for later.
    case AvrMode::StartingApplication: return {};  // restarting: nothing listens
    case AvrMode::BootLoader: loaderAnswered_ = true; return bootSwitch_.receiveInBootLoader(bytes, now);
    case AvrMode::Application: break;
  }
  std::vector<uint8_t> out;
  for (uint8_t byte : bytes) {
    if (byte == '\r') {
      // A repeated answer comes just after the next request line went out, before its answer.
      out.insert(out.end(), repeatLine_.begin(), repeatLine_.end());
      repeatLine_.clear();
      const bool dropped = lineTooLong_;
      std::string line;
      line.swap(line_);
      lineTooLong_ = false;
      // An over-long line is still counted as dropped when its carriage return comes, just like a
      // line that fails to parse.
      std::optional<LineRequest> request = dropped ? std::nullopt : parseRequestLine(line);
      if (!request) {
        std::lock_guard lock(mutex_);
        ++droppedLines_;
        continue;
      }
      std::optional<std::string> reply = answer(*request, now);
      // Unknown commands, bad arguments and a silent controller all end here: the request is
      // logged, but nothing is sent.
      if (!reply) continue;
      {
        std::lock_guard lock(mutex_);
        // The order matters: the digit is flipped in the clean reply, the line fault spoils it
        // next, then a split is added, and the line end comes last.
        std::string spoilt = spoil(flipDigit(*reply, request->command), lineFault_);
        const std::optional<AnswerFault> struck = takeAnswerFault(request->command);
        // A split puts a carriage return before the reply's last character, so "1f4" arrives as
        // the two lines "1f" and "4".
        if (struck == AnswerFault::Split) spoilt.insert(spoilt.empty() ? 0 : spoilt.size() - 1, "\r");
        if (lineFault_ != LineFault::NoLineEnd) spoilt += lineEnd();
        // A repeat keeps the line with its end, since it is sent again as it was, at the next
        // carriage return.
        if (struck == AnswerFault::Repeat) repeatLine_ = spoilt;
        // Set on every answered request, so a late hold-back applies only if takeAnswerDelay runs
        // before the next answer replaces it.
        heldBack_ = struck == AnswerFault::Late ? lateAnswerDelay_ : randomLateness();
        // A lost answer still used up its fault, its hold-back and its repeat line; it just never
        // goes out.
        if (struck != AnswerFault::Lost) out.insert(out.end(), spoilt.begin(), spoilt.end());
      }
      if (request->command == sc::kRestart) {
        // Answered, it resets into its boot loader; what follows on the line is lost.
        bootSwitch_.start(now);
        // The rest of this chunk is dropped, since from now on the boot loader gets the line.
        break;
      }
    } else if (byte < 0x20 || byte > 0x7E) {
      // Any non-printable byte but the carriage return throws away the partial line without
      // counting it as dropped.
      line_.clear();
      lineTooLong_ = false;
    } else if (line_.size() >= kMaxLine) {
      // A line of exactly kMaxLine characters is still accepted; the next printable byte marks it
      // too long, and later bytes are ignored until the carriage return.
      lineTooLong_ = true;
    } else {
      line_.push_back(static_cast<char>(byte));
    }
  }
  return out;
}

std::optional<AnswerFault> StepperController::takeAnswerFault(uint8_t command) {
  // requestCount_ was raised in answer() for this request, so the first request after a clear is
  // number 1. A numbered fault takes precedence, and a command fault waiting alongside it stays
  // for a later answer.
  if (const auto fault = answerFaults_.find(requestCount_); fault != answerFaults_.end()) {
    const AnswerFault struck = fault->second;
    answerFaults_.erase(fault);
    return struck;
  }
  if (const auto fault = commandFaults_.find(command); fault != commandFaults_.end()) {
    const AnswerFault struck = fault->second;
    commandFaults_.erase(fault);
    return struck;
  }
  return std::nullopt;
}

std::string StepperController::lineEnd() {
  std::string end = config_.lineEnd;
  // A percent of 30 drops the carriage return when the dice gives a remainder of 0 to 29 modulo
  // 100.
  if (lineEndDropPercent_ == 0 || lineEndDice_() % 100 >= lineEndDropPercent_) return end;
  // A line feed some firmware adds still goes out.
  end.erase(std::remove(end.begin(), end.end(), '\r'), end.end());
  ++lineEndsDropped_;
  return end;
}

std::string StepperController::flipDigit(std::string line, uint8_t command) {
  if (flipPercent_ == 0) return line;
  if (!flipCommands_.empty() && std::find(flipCommands_.begin(), flipCommands_.end(), command) == flipCommands_.end())
    return line;
  if (flipDice_() % 100 >= flipPercent_) return line;
  std::vector<std::size_t> digits;
  for (std::size_t i = 0; i < line.size(); ++i)
    if (isHex(line[i])) digits.push_back(i);
  if (digits.empty()) return line;
  // Only hex digits are candidates, so blanks and letters outside a to f are never touched.
  char& digit = line[digits[flipDice_() % digits.size()]];
  const char* set = std::isupper(static_cast<unsigned char>(digit)) ? kUpperDigits : kLowerDigits;
  // Any of the fifteen others.
  digit = set[(hexValue(digit) + 1 + flipDice_() % 15) % 16];
  ++digitsFlipped_;
  return line;
}

Clock::duration StepperController::randomLateness() {
  if (latePercent_ == 0 || lateDice_() % 100 >= latePercent_) return Clock::duration::zero();
  ++lateAnswers_;
  // Counted in milliseconds: with least 100 and most 300 the span is 200, and the hold-back comes
  // out from 100 to 300 ms inclusive.
  const auto span = static_cast<unsigned long>((mostLate_ - leastLate_).count());
  return leastLate_ + std::chrono::milliseconds(lateDice_() % (span + 1));
}

Clock::duration StepperController::takeAnswerDelay() {
  if (loaderAnswered_) return Clock::duration::zero();
  std::lock_guard lock(mutex_);
  // The hold-back is taken once and then zeroed, so it adds to a single answer only.
  return answerDelay_ + std::exchange(heldBack_, Clock::duration::zero());
}


std::optional<std::string> StepperController::answer(const LineRequest& request, Clock::time_point now) {
  std::lock_guard lock(mutex_);
  // Trimming here keeps the log from growing without limit on a long run.
  if (requestLog_.size() == kRequestLogLimit) requestLog_.erase(requestLog_.begin(), requestLog_.begin() + kRequestLogLimit / 2);
  requestLog_.push_back(request);
  ++requestCount_;
  // Wakes waitForRequests even when the request then goes unanswered.
  requestArrived_.notify_all();
  if (silent_) return std::nullopt;
  auto handler = handlers_.find(request.command);
  if (handler == handlers_.end()) return std::nullopt;
  return handler->second(request, now);
}

void StepperController::setConfig(const StepperConfig& config) {
  std::lock_guard lock(mutex_);
  config_ = config;
}

StepperConfig StepperController::config() const {
  std::lock_guard lock(mutex_);
  return config_;
}

void StepperController::setState(const StepperState& state) {
  std::lock_guard lock(mutex_);
  state_ = state;
}

StepperState StepperController::state() const {
  std::lock_guard lock(mutex_);
  return state_;
}

void StepperController::setSilent(bool on) {
  std::lock_guard lock(mutex_);
  silent_ = on;
}

void StepperController::setAnswerDelay(std::chrono::milliseconds delay) {
  std::lock_guard lock(mutex_);
  answerDelay_ = delay;
}

void StepperController::setLateAnswerDelay(std::chrono::milliseconds delay) {
  std::lock_guard lock(mutex_);
  lateAnswerDelay_ = delay;
}

void StepperController::setLineFault(LineFault fault) {
  std::lock_guard lock(mutex_);
  lineFault_ = fault;
}

void StepperController::spoilAnswer(std::size_t request, AnswerFault fault) {
  std::lock_guard lock(mutex_);
  answerFaults_[request] = fault;
}

void StepperController::spoilNextAnswerTo(uint8_t command, AnswerFault fault) {
  std::lock_guard lock(mutex_);
  commandFaults_[command] = fault;
}

std::size_t StepperController::answerFaultsPending() const {
  std::lock_guard lock(mutex_);
  return answerFaults_.size() + commandFaults_.size();
}

void StepperController::setDroppedLineEnds(unsigned percent, uint32_t seed) {
  std::lock_guard lock(mutex_);
  // Percentages above 100 are capped, so the dice test stays meaningful.
  lineEndDropPercent_ = std::min(percent, 100u);
  lineEndDice_.seed(seed);
}

std::size_t StepperController::lineEndsDropped() const {
  std::lock_guard lock(mutex_);
  return lineEndsDropped_;
}

void StepperController::setFlippedDigits(unsigned percent, std::vector<uint8_t> commands, uint32_t seed) {
  std::lock_guard lock(mutex_);
  flipPercent_ = std::min(percent, 100u);
  flipCommands_ = std::move(commands);
  flipDice_.seed(seed);
}

void StepperController::setLateAnswers(unsigned percent, std::chrono::milliseconds least,
                                       std::chrono::milliseconds most, uint32_t seed) {
  std::lock_guard lock(mutex_);
  latePercent_ = std::min(percent, 100u);
  leastLate_ = least;
  // A `most` below `least` is raised to it, which keeps the span in randomLateness from going
  // negative.
  mostLate_ = std::max(least, most);
  lateDice_.seed(seed);
}

std::size_t StepperController::lateAnswers() const {
  std::lock_guard lock(mutex_);
  return lateAnswers_;
}

std::size_t StepperController::digitsFlipped() const {
  std::lock_guard lock(mutex_);
  return digitsFlipped_;
}

void StepperController::setWifiAnswerDelay(std::chrono::milliseconds delay) {
  std::lock_guard lock(mutex_);
  wifiAnswerDelay_ = delay;
}

void StepperController::setWifiSilent(bool on) {
  std::lock_guard lock(mutex_);
  wifiSilent_ = on;
}

std::vector<LineRequest> StepperController::requests() const {
  std::lock_guard lock(mutex_);
  return requestLog_;
}

std::size_t StepperController::requestCount() const {
  std::lock_guard lock(mutex_);
  return requestCount_;
}

std::size_t StepperController::droppedLines() const {
  std::lock_guard lock(mutex_);
  return droppedLines_;
}

bool StepperController::waitForRequests(std::size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  // Returns false if the count is still not reached when the time-out ends.
  return requestArrived_.wait_for(lock, timeout, [&] { return requestCount_ >= count; });
}

void StepperController::clearRequests() {
  std::lock_guard lock(mutex_);
  requestLog_.clear();
  // Pending faults set with spoilAnswer are kept, but request numbering starts again from this
  // point.
  requestCount_ = 0;
  droppedLines_ = 0;
}

}  // namespace devsim
