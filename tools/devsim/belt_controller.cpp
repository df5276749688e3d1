/*
 * Simulates a belt controller on the framed protocol. receive decodes frames, answer logs each
 * request and applies the silence faults, and answerData dispatches by command onto the state, the
 * memory and the configuration; receive then encodes each reply, possibly spoiling it and
 * recording an answer delay. The protocol level fixes the capability byte and the length of the
 * status answer. A firmware installation is staged in memory: a control request with
 * kStartInstallation checks the staged image's CRC, and runInstallation advances the machine state
 * with elapsed time only when status or the installation getters are read, finally copying the
 * staged image into the application. The public accessors and answer take the mutex, and
 * answerData and its helpers run with it held.
 */
#include "devsim/belt_controller.h"

#include <algorithm>
#include <utility>

#include "device/crc.h"

namespace devsim {
namespace {

// Enough for a whole firmware installation.
constexpr std::size_t kRequestLogLimit = 1 << 18;
constexpr std::size_t kControlLogLimit = 1024;
constexpr std::size_t kMaxReadCount = 130;
constexpr std::size_t kResetDateSize = 6;

// A text longer than a frame allows is cut to kMaxFrameData - 1 bytes so the added zero still
// fits.
std::vector<uint8_t> textData(const std::string& text) {
  // The terminator has to fit in the frame as well.
  std::vector<uint8_t> data(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(std::min(text.size(), kMaxFrameData - 1)));
  data.push_back(0);
  return data;
}

// Little-endian: bytes 0x34, 0x12 give 0x1234. Callers check the data length first, so at + 1 is
// in range.
uint16_t word(const std::vector<uint8_t>& data, std::size_t at) {
  return static_cast<uint16_t>(data[at] | (data[at + 1] << 8));
}

// Low byte first, the order word reads back.
void putWord(std::vector<uint8_t>& data, uint16_t value) {
  data.push_back(static_cast<uint8_t>(value & 0xFF));
  data.push_back(static_cast<uint8_t>(value >> 8));
}

void putLong(std::vector<uint8_t>& data, uint32_t value) {
  // Little-endian: 0x01020304 goes out as 04 03 02 01.
  for (int shift = 0; shift < 32; shift += 8) data.push_back(static_cast<uint8_t>(value >> shift));
}

// An empty answer acknowledges a request; nullopt instead means no answer at all.
const std::vector<uint8_t> kNoData;

}  // namespace

// Levels 0 to 3 report a fixed capability byte whatever the configuration holds; level 4 and above
// report the configured one.
uint8_t effectiveCapabilities(const ControllerConfig& config) {
  switch (config.protocolLevel) {
    case 0: return 0x00;
    case 1: return 0x09;
    case 2: return 0x0D;
    case 3: return 0x1D;
    default: return config.capabilities;
  }
}

// Level 3, for example, gives firmware "3.00", capabilities 0x1D and bar increment 1.
ControllerConfig controllerOfLevel(uint8_t level) {
  ControllerConfig config;
  config.protocolLevel = level;
  config.name = "Ducta10 V" + std::to_string(level) + ".00";
  config.firmwareVersion = std::to_string(level) + ".00";
  config.capabilities = effectiveCapabilities(config);
  if (level < 4) config.barIncrement = 1;
  return config;
}

ControllerConfig olderControllerOfLevel(uint8_t level) {
  ControllerConfig config = controllerOfLevel(level);
  config.machineState = kStateReady;
  return config;
}

BeltController::BeltController(ControllerConfig config) : config_(std::move(config)) {}

std::vector<uint8_t> BeltController::receive(std::span<const uint8_t> bytes, Clock::time_point now) {
  std::vector<uint8_t> out;
  // One chunk can complete several frames; their answers are appended in order, and a frame with
  // no answer adds nothing.
  for (const Frame& request : decoder_.feed(bytes, now)) {
    std::optional<Frame> reply = answer(request);
    if (!reply) continue;
    std::vector<uint8_t> wire = encodeFrame(*reply);
    {
      std::lock_guard lock(mutex_);
      // The longest delay among the commands answered builds up until takeAnswerDelay collects it.
      if (auto delay = config_.answerDelays.find(reply->command); delay != config_.answerDelays.end())
        answerDelay_ = std::max(answerDelay_, Clock::duration(delay->second));
      if (spoilNextCrc_) {
        // The flag is cleared first, so only one answer is spoiled: the second and third bytes
        // from its end are inverted.
        spoilNextCrc_ = false;
        wire[wire.size() - 3] ^= 0xFF;
        wire[wire.size() - 2] ^= 0xFF;
      }
    }
    out.insert(out.end(), wire.begin(), wire.end());
  }
  return out;
}

Clock::duration BeltController::takeAnswerDelay() { return std::exchange(answerDelay_, Clock::duration::zero()); }

std::optional<Frame> BeltController::answer(const Frame& request) {
  // Only frames with all request bits set are taken; any others are neither logged nor answered.
  if ((request.control & kRequestBits) != kRequestBits) return std::nullopt;
  std::lock_guard lock(mutex_);
  // A full log drops its oldest half, so it holds between half and all of the limit, while
  // requestCount_ keeps counting every request.
  if (requestLog_.size() == kRequestLogLimit) requestLog_.erase(requestLog_.begin(), requestLog_.begin() + kRequestLogLimit / 2);
  requestLog_.push_back(request.command);
  ++requestCount_;
  requestArrived_.notify_all();
  // The predicate sees each request after it is logged; the one that matches goes unanswered, the
  // predicate is cleared, and silence lasts until setSilent(false).
  if (silentFrom_ && silentFrom_(request)) {
    silentFrom_ = nullptr;
    silent_ = true;
  }
  if (silent_) return std::nullopt;

  std::optional<std::vector<uint8_t>> data = answerData(request);
  if (!data) return std::nullopt;
  if (auto cut = config_.answerLengths.find(request.command); cut != config_.answerLengths.end())
    data->resize(std::min(cut->second, kMaxFrameData), 0);
  return Frame{kAnswerControl, request.command, std::move(*data)};
}

// nullopt means no answer (a wrong data length or an unknown command); kNoData means an empty
// acknowledgement.
std::optional<std::vector<uint8_t>> BeltController::answerData(const Frame& request) {
  const std::vector<uint8_t>& in = request.data;
  const std::size_t n = in.size();
  std::vector<uint8_t> out;
  switch (request.command) {
    case command::kControl:
      if (n != 1) return std::nullopt;
      // Past the limit the oldest single value is dropped.
      if (controlValues_.size() == kControlLogLimit) controlValues_.erase(controlValues_.begin());
      controlValues_.push_back(in[0]);
      // The newer family's control values belong to its boot loader.
      if (in[0] == kStartInstallation && !(effectiveCapabilities(config_) & kCapNewerFamilyBit))
        startInstallation();
      return kNoData;
    case command::kStatus:
      return statusData();
    case command::kName:
      return textData(config_.name);
    case command::kFirmwareVersion:
      return textData(config_.firmwareVersion);

    case command::kReadMemory:
      // Bytes 0 and 1 hold the address and byte 2 the count, which may be at most 130.
      if (n != 3 || in[2] > kMaxReadCount) return std::nullopt;
      return memory_.read(word(in, 0), in[2]);
    case command::kWriteMemory:
      if (n < 2) return std::nullopt;
      // An address followed by any number of data bytes, none included.
      store(word(in, 0), std::span(in).subspan(2));
      return kNoData;
    case command::kFlashStep: {
      if (n != 4) return std::nullopt;
      const uint16_t at = word(in, 0);
      // Byte 3 picks the step and byte 2 is the value to write.
      switch (in[3]) {
        case kFlashErasePage: memory_.erasePage(at); break;
        case kFlashWriteByte: storeFlashByte(at, in[2]); break;
        case kFlashReadByte: break;
        default: return std::nullopt;
      }
      // Controllers without capabilities give no read-back byte.
      if (effectiveCapabilities(config_) != 0) out.push_back(memory_.at(at));
      return out;
    }
    case command::kChecksum:
      if (n != 4) return std::nullopt;
      // The two words are the start address and the length.
      putWord(out, checksum(word(in, 0), word(in, 2)));
      return out;

    case command::kInputsOutputs:
      return std::vector<uint8_t>(state_.inputsOutputs.begin(), state_.inputsOutputs.end());
    case command::kGetShift:
      putWord(out, state_.startShift);
      return out;
    case command::kSetShift:
      if (n != 2) return std::nullopt;
      state_.startShift = word(in, 0);
      return kNoData;
    case command::kCycleTime:
      // Counted in half milliseconds.
      for (uint16_t ms : state_.cycleTimes) putWord(out, static_cast<uint16_t>(ms * 2));
      return out;

    case command::kCounters: {
      putLong(out, state_.totalCounter);
      // The reset date comes from memory, where level 0's counter reset writes it.
      for (std::size_t i = 0; i < kResetDateSize; ++i) out.push_back(memory_.at(static_cast<uint16_t>(address::kCounterResetDate + i)));
      // The user counter came with the capabilities.
      if (effectiveCapabilities(config_) != 0) putLong(out, state_.userBase);
      return out;
    }
    case command::kResetCounter:
      return resetCounter(in);

    case command::kReader:
      return std::vector<uint8_t>(state_.reader.begin(), state_.reader.end());
    case command::kOptionPort:
      if (n != 1) return std::nullopt;
      selectOptionPort(in[0]);
      return kNoData;
    case command::kGetBelt:
      return std::vector<uint8_t>(state_.belt.begin(), state_.belt.end());
    case command::kSetBelt:
      // Without a fourth value the controller keeps its own.
      if (n != 3 && n != 4) return std::nullopt;
      // With three values only the first three entries change.
      std::copy(in.begin(), in.end(), state_.belt.begin());
      return kNoData;
    case command::kGetDrive:
      putWord(out, state_.driveTime);
      putWord(out, state_.drivePause);
      return out;
    case command::kSetDrive:
      if (n != 4) return std::nullopt;
      state_.driveTime = word(in, 0);
      state_.drivePause = word(in, 2);
      return kNoData;
    case command::kGetSuppression:
      return std::vector<uint8_t>{state_.suppressionMode, state_.suppressionShift};
    case command::kSetSuppression:
      if (n != 2) return std::nullopt;
      state_.suppressionMode = in[0];
      state_.suppressionShift = in[1];
      return kNoData;
    case command::kGetOffline:
      return std::vector<uint8_t>{state_.offlineSeconds};
    case command::kSetOffline:
      if (n != 1) return std::nullopt;
      state_.offlineSeconds = in[0];
      return kNoData;
    case command::kGetDisplay:
      return std::vector<uint8_t>(state_.display.begin(), state_.display.end());
    case command::kSetDisplay:
      // Contrast, separator and information; the lock is the controller's own.
      if (n != 3) return std::nullopt;
      state_.display[0] = in[0];
      state_.display[1] = in[1];
      // The third value goes to entry 3, leaving entry 2 as it was.
      state_.display[3] = in[2];
      return kNoData;
    default:
      return std::nullopt;
  }
}

void BeltController::selectOptionPort(uint8_t use) {
  state_.optionPort = use;
  // A newer controller with an option port reports what it now serves in its capabilities, so
  // the next status read shows the switch.
  uint8_t& caps = config_.capabilities;
  // Only a newer-family controller that already reports a reader or a display bit is changed.
  if (!(caps & kCapNewerFamilyBit) || !(caps & (kCapReaderBit | kCapDisplayBit))) return;
  // A nonzero use sets the reader bit and clears the display bit; zero does the opposite. Other
  // bits stay.
  caps = static_cast<uint8_t>((caps & ~(kCapReaderBit | kCapDisplayBit)) | (use != 0 ? kCapReaderBit : kCapDisplayBit));
}

std::vector<uint8_t> BeltController::statusData() {
  // Brings the installation up to date first, so the status shows its current state.
  runInstallation(Clock::now());
  // Records the state a full status actually showed; with installationShowsEveryState the
  // installation then moves at most one state past it.
  if (installationStart_ && !shortStatus_) installationShown_ = config_.machineState;
  std::vector<uint8_t> data{config_.status[0], config_.status[1], config_.status[2], config_.protocolLevel, config_.machineState};
  // Each status answered while busy answers remain carries the busy bit and uses one of them.
  if (busyAnswers_ > 0) {
    --busyAnswers_;
    data[0] |= kBusyBit;
  }
  // Capabilities and the bar increment came with level 4; older controllers stop after the
  // machine state.
  if (config_.protocolLevel >= 4) {
    data.push_back(0);
    data.push_back(config_.capabilities);
    data.push_back(config_.barIncrement);
  }
  // A short status stops after the protocol level, dropping the machine state too.
  if (shortStatus_) data.resize(4);
  return data;
}

std::optional<std::vector<uint8_t>> BeltController::resetCounter(const std::vector<uint8_t>& data) {
  const uint8_t level = config_.protocolLevel;
  if (level >= 4) {
    // At level 4 and above, 'T' clears both the total and the user counter, and 'U' sets the user
    // base to the total so the user counter starts again from zero.
    if (data == std::vector<uint8_t>{'T'}) {
      state_.totalCounter = 0;
      state_.userBase = 0;
    } else if (data == std::vector<uint8_t>{'U'}) {
      state_.userBase = state_.totalCounter;
    } else {
      return std::nullopt;
    }
    return kNoData;
  }
  if (level >= 1) {
    if (!data.empty()) return std::nullopt;
    state_.totalCounter = 0;
    state_.userBase = 0;
    return kNoData;
  }
  // Level 0 takes the reset date along, behind its access tag.
  const auto& tag = config_.accessTag;
  // With a 2-byte tag, for example, the request must be exactly 8 bytes and begin with the tag.
  if (data.size() != tag.size() + kResetDateSize || !std::equal(tag.begin(), tag.end(), data.begin())) return std::nullopt;
  state_.totalCounter = 0;
  state_.userBase = 0;
  memory_.write(address::kCounterResetDate, std::span(data).subspan(tag.size()));
  return kNoData;
}

// Addresses below kApplicationSize are read from the application image and the rest from memory;
// the address wraps at 16 bits, and a zero length gives crcInit.
uint16_t BeltController::checksum(uint16_t start, uint16_t length) const {
  uint16_t crc = device::crcInit();
  for (std::size_t i = 0; i < length; ++i) {
    const auto at = static_cast<uint16_t>(start + i);
    crc = device::crcUpdate(crc, at < address::kApplicationSize ? application_[at] : memory_.at(at));
  }
  return crc;
}

void BeltController::store(uint16_t at, std::span<const uint8_t> data) {
  memory_.write(at, data);
  // The unsigned 16-bit difference is below the size only if the target lies inside the written
  // range: at 0x100 with 16 bytes, target 0x105 gives 5 and is hit, while target 0x0FF gives
  // 0xFFFF and is missed.
  if (corruptStore_ && static_cast<uint16_t>(corruptStore_->first - at) < data.size()) {
    const uint16_t target = corruptStore_->first;
    const uint8_t spoiled = static_cast<uint8_t>(memory_.at(target) ^ corruptStore_->second);
    // Applied after the write, once; a store that misses the target leaves the fault armed.
    memory_.write(target, std::span(&spoiled, 1));
    corruptStore_.reset();
  }
}

void BeltController::storeFlashByte(uint16_t at, uint8_t value) {
  // The mask spoils the value before it is programmed, once, and only at exactly that address.
  if (corruptStore_ && corruptStore_->first == at) {
    value ^= corruptStore_->second;
    corruptStore_.reset();
  }
  memory_.program(at, value);
}

void BeltController::startInstallation() {
  const std::vector<uint8_t> word = memory_.read(address::kStagedCheckWord, 2);
  // The check word is stored high byte first, unlike the little-endian words in frames.
  const auto checkWord = static_cast<uint16_t>(word[0] << 8 | word[1]);
  uint16_t crc = device::crcInit();
  for (uint8_t byte : memory_.read(address::kStagingArea, address::kApplicationSize))
    crc = device::crcUpdate(crc, byte == 0x04 ? 0x14 : byte == 0x14 ? 0x04 : byte);
  if (checkWord != crc) {
    // The loader finds no valid application to install.
    config_.machineState = kStateInstallRetry;
    return;
  }
  installationStart_ = Clock::now();
  installationShown_ = 0;
  config_.machineState = kStateInstallFirst;
}

void BeltController::runInstallation(Clock::time_point now) {
  if (!installationStart_) return;
  // At least 1 ms, so the division below never divides by zero.
  const auto total = std::max(config_.installationTime, std::chrono::milliseconds(1));
  const auto elapsed = now - *installationStart_;
  const bool faulty = config_.installationFault != 0;
  // A faulty installation stops at half its time with the fault as machine state, and nothing is
  // copied.
  if (faulty && elapsed * 2 >= total) {
    config_.machineState = config_.installationFault;
    installationStart_.reset();
    return;
  }
  const bool everyStateShown = !config_.installationShowsEveryState || installationShown_ == kStateInstallFinished;
  if (elapsed < total || !everyStateShown) {
    // Five steps over the total time: with 1000 ms and 450 elapsed, 450*5/1000 = 2 gives
    // kStateInstallFirst + 2; the step is capped at 4.
    int state = kStateInstallFirst + static_cast<int>(std::min<int64_t>(elapsed * 5 / total, 4));
    if (config_.installationShowsEveryState) state = std::min(state, installationShown_ + 1);
    config_.machineState = static_cast<uint8_t>(state);
    return;
  }
  // Reached only once the time is up and, with installationShowsEveryState, once
  // kStateInstallFinished has been shown.
  const std::vector<uint8_t> staged = memory_.read(address::kStagingArea, address::kApplicationSize);
  for (std::size_t i = 0; i < staged.size(); ++i)
    application_[i] = staged[i] == 0x04 ? 0x14 : staged[i] == 0x14 ? 0x04 : staged[i];
  installationStart_.reset();
  ++installations_;
  config_.machineState = kStateSwitchedOn;
}

std::vector<uint8_t> BeltController::application() {
  std::lock_guard lock(mutex_);
  // Finishes a due installation first, so the image returned includes it.
  runInstallation(Clock::now());
  return application_;
}

void BeltController::setApplication(std::span<const uint8_t> image) {
  std::lock_guard lock(mutex_);
  // The part of the application the image does not cover reads 0xFF, and a longer image is cut to
  // the application's size.
  std::fill(application_.begin(), application_.end(), 0xFF);
  std::copy_n(image.begin(), std::min(image.size(), application_.size()), application_.begin());
}

bool BeltController::installing() {
  std::lock_guard lock(mutex_);
  runInstallation(Clock::now());
  return installationStart_.has_value();
}

unsigned BeltController::installations() {
  std::lock_guard lock(mutex_);
  runInstallation(Clock::now());
  return installations_;
}

void BeltController::setSilentFrom(std::function<bool(const Frame&)> when) {
  std::lock_guard lock(mutex_);
  silentFrom_ = std::move(when);
}

void BeltController::corruptNextStore(uint16_t at, uint8_t mask) {
  std::lock_guard lock(mutex_);
  corruptStore_ = std::make_pair(at, mask);
}

void BeltController::setConfig(const ControllerConfig& config) {
  std::lock_guard lock(mutex_);
  config_ = config;
}

ControllerConfig BeltController::config() const {
  std::lock_guard lock(mutex_);
  return config_;
}

void BeltController::setState(const ControllerState& state) {
  std::lock_guard lock(mutex_);
  state_ = state;
}

ControllerState BeltController::state() const {
  std::lock_guard lock(mutex_);
  return state_;
}

std::vector<uint8_t> BeltController::readMemory(uint16_t address, std::size_t count) const {
  std::lock_guard lock(mutex_);
  return memory_.read(address, count);
}

void BeltController::writeMemory(uint16_t address, std::span<const uint8_t> data) {
  std::lock_guard lock(mutex_);
  memory_.write(address, data);
}

std::vector<uint8_t> BeltController::controlValues() const {
  std::lock_guard lock(mutex_);
  return controlValues_;
}

void BeltController::setShortStatus(bool on) {
  std::lock_guard lock(mutex_);
  shortStatus_ = on;
}

void BeltController::setSilent(bool on) {
  std::lock_guard lock(mutex_);
  silent_ = on;
}

void BeltController::spoilNextCrc() {
  std::lock_guard lock(mutex_);
  spoilNextCrc_ = true;
}

void BeltController::setBusyAnswers(unsigned count) {
  std::lock_guard lock(mutex_);
  busyAnswers_ = count;
}

unsigned BeltController::busyAnswersLeft() const {
  std::lock_guard lock(mutex_);
  return busyAnswers_;
}

std::vector<uint8_t> BeltController::requests() const {
  std::lock_guard lock(mutex_);
  return requestLog_;
}

std::size_t BeltController::requestCount() const {
  std::lock_guard lock(mutex_);
  return requestCount_;
}

bool BeltController::waitForRequests(std::size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  // Waits on the total count, which clearRequests resets to zero.
  return requestArrived_.wait_for(lock, timeout, [&] { return requestCount_ >= count; });
}

void BeltController::clearRequests() {
  std::lock_guard lock(mutex_);
  requestLog_.clear();
  requestCount_ = 0;
}

}  // namespace devsim
