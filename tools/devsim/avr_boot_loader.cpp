/*
 * Simulates an AVR boot loader that speaks STK500 over a serial line, keeping flash and EEPROM
 * images in memory. receive() collects bytes into pending_, asks requestLength() when a request is
 * complete, checks its end byte and any configured refusal, and lets execute() build the answer
 * from the memories and the word address in address_. count() tracks consecutive failed requests
 * and sets gaveUp_ once maxErrors is reached; after that, or after leaving programming mode,
 * receive() answers nothing until reset(). Every public method takes mutex_, and the logs are
 * returned by value. setSilent, refuse and loseAnswer let tests disturb the answers.
 */
#include "devsim/avr_boot_loader.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace devsim {
namespace {

// Cap for both the command log and the page log; once full, the oldest entry is dropped for each
// new one.
constexpr std::size_t kRequestLogLimit = 4096;
// The loader's page buffer; a longer page request cannot be taken.
constexpr std::size_t kMaxBlock = 256;
// Returned by requestLength() for a request that can never be taken; receive() answers it with
// kNoSync.
constexpr std::size_t kInvalid = std::numeric_limits<std::size_t>::max();
constexpr uint8_t kMemoryFlash = 'F';
constexpr uint8_t kMemoryEeprom = 'E';
constexpr uint8_t kReadSignatureUniversal = 0x30;  // the ISP instruction the universal command may carry

// How far into an image its first line may end and still name a version.
constexpr std::size_t kMaxVersionLine = 128;

// An empty string is not a number, so an empty major or minor part rejects the version.
bool allDigits(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// " V05.03" at the end of the image's first line gives "5.03".
std::optional<std::string> versionNamedBy(std::span<const uint8_t> image) {
  // Only the first 128 bytes are searched; an image with no newline there names no version.
  const auto searched = image.begin() + static_cast<std::ptrdiff_t>(std::min(image.size(), kMaxVersionLine));
  const auto lineEnd = std::find(image.begin(), searched, '\n');
  if (lineEnd == searched) return std::nullopt;
  const std::string line(image.begin(), lineEnd);
  const std::size_t word = line.rfind(" V");
  const std::size_t dot = line.find('.', word);
  // If " V" is missing, find from npos also yields npos, so this one test covers both cases.
  if (word == std::string::npos || dot == std::string::npos) return std::nullopt;
  const std::string major = line.substr(word + 2, dot - word - 2);
  const std::string minor = line.substr(dot + 1);
  if (!allDigits(major) || !allDigits(minor)) return std::nullopt;
  // Leading zeros are dropped but one digit is always kept: "05" gives index 1 and "5", while "00"
  // gives npos, capped at 1, and "0".
  const std::size_t significant = std::min(major.find_first_not_of('0'), major.size() - 1);
  return major.substr(significant) + "." + minor;
}

}  // namespace

// Both memories start erased, every byte 0xFF.
AvrBootLoader::AvrBootLoader(AvrBootLoaderConfig config)
    : config_(config), flash_(config.flashSize, 0xFF), eeprom_(config.eepromSize, 0xFF) {}

// Only the session state is cleared; memories, logs, parameters, refusals, lost answers and
// silence are kept.
void AvrBootLoader::reset() {
  std::lock_guard lock(mutex_);
  pending_.clear();
  address_ = 0;
  left_ = false;
  errors_ = 0;
  gaveUp_ = false;
  lastTaken_ = {};
}

bool AvrBootLoader::left() const {
  std::lock_guard lock(mutex_);
  return left_;
}

bool AvrBootLoader::gaveUp() const {
  std::lock_guard lock(mutex_);
  return gaveUp_;
}

Clock::time_point AvrBootLoader::lastTaken() const {
  std::lock_guard lock(mutex_);
  return lastTaken_;
}

std::vector<uint8_t> AvrBootLoader::flash() const {
  std::lock_guard lock(mutex_);
  return flash_;
}

// An image longer than flash is cut off, and flash beyond a shorter image keeps its bytes.
void AvrBootLoader::setFlash(std::span<const uint8_t> image) {
  std::lock_guard lock(mutex_);
  for (std::size_t i = 0; i < image.size() && i < flash_.size(); ++i) flash_[i] = image[i];
}

void AvrBootLoader::fillFlash(uint8_t value) {
  std::lock_guard lock(mutex_);
  for (uint8_t& byte : flash_) byte = value;
}

std::optional<std::string> AvrBootLoader::applicationVersion() const {
  std::lock_guard lock(mutex_);
  return versionNamedBy(flash_);
}

std::vector<uint8_t> AvrBootLoader::requests() const {
  std::lock_guard lock(mutex_);
  return requestLog_;
}

std::size_t AvrBootLoader::requestCount() const {
  std::lock_guard lock(mutex_);
  return requestCount_;
}

std::vector<PageRequest> AvrBootLoader::pageRequests() const {
  std::lock_guard lock(mutex_);
  return pageLog_;
}

void AvrBootLoader::clearRequests() {
  std::lock_guard lock(mutex_);
  requestLog_.clear();
  requestCount_ = 0;
  pageLog_.clear();
}

void AvrBootLoader::setSilent(bool on) {
  std::lock_guard lock(mutex_);
  silent_ = on;
}

// The next count complete requests with this command get kNoSync without being executed.
void AvrBootLoader::refuse(uint8_t command, unsigned count) {
  std::lock_guard lock(mutex_);
  refusals_[command] = count;
}

// The nth executed request with this command loses its whole answer; later ones are answered
// again.
void AvrBootLoader::loseAnswer(uint8_t command, unsigned nth) {
  std::lock_guard lock(mutex_);
  lostAnswers_[command] = nth;
}

// Gives the full length including the end byte, or 0 while too few bytes have come to know it. A
// program page of 128 bytes takes 133: command, two size bytes, memory type, data and end byte.
std::size_t AvrBootLoader::requestLength() const {
  if (pending_.empty()) return 0;
  switch (pending_[0]) {
    case stk500::kGetSync:
    case stk500::kGetSignOn:
    case stk500::kEnterProgMode:
    case stk500::kLeaveProgMode:
    case stk500::kChipErase:
    case stk500::kReadSignature: return 2;
    case stk500::kGetParameter: return 3;
    case stk500::kSetParameter:
    case stk500::kLoadAddress: return 4;
    case stk500::kReadPage: return 5;
    case stk500::kUniversal: return 6;
    case stk500::kSetDevice: return 22;
    case stk500::kSetDeviceExt:
      // The byte after the command counts itself and the parameters that follow it.
      return pending_.size() < 2 ? 0 : std::size_t{pending_[1]} + 2;
    case stk500::kProgramPage: {
      if (pending_.size() < 3) return 0;
      const std::size_t size = (std::size_t{pending_[1]} << 8) | pending_[2];
      return size > kMaxBlock ? kInvalid : size + 5;
    }
    default: return 2;  // unknown: only the end of request may follow
  }
}

// Gives null, with size 0, for an unknown memory type, and null for an empty memory.
uint8_t* AvrBootLoader::memory(uint8_t type, std::size_t& size) {
  std::vector<uint8_t>* memory = type == kMemoryFlash ? &flash_ : type == kMemoryEeprom ? &eeprom_ : nullptr;
  size = memory ? memory->size() : 0;
  return memory && !memory->empty() ? memory->data() : nullptr;
}

// Expects a complete request; it returns false only for an unknown command, which counts as a
// failure.
bool AvrBootLoader::execute(std::span<const uint8_t> request, std::vector<uint8_t>& answer) {
  using namespace stk500;
  const uint8_t command = request[0];
  auto ok = [&] {
    answer.push_back(kInSync);
    answer.push_back(kOk);
  };
  // Pages are addressed in words, as the boot loaders of this family take them for both memories.
  const std::size_t byteAddress = std::size_t{address_} * 2;
  switch (command) {
    case kGetSync:
    case kEnterProgMode:
    case kChipErase:  // a boot loader cannot erase the chip; it rewrites pages as they come
    case kSetDevice:
    case kSetDeviceExt: ok(); return true;
    case kSetParameter:
      parameters_[request[1]] = request[2];
      ok();
      return true;
    case kGetSignOn:
      answer.push_back(kInSync);
      for (char c : {'A', 'V', 'R', ' ', 'S', 'T', 'K'}) answer.push_back(static_cast<uint8_t>(c));
      answer.push_back(kOk);
      return true;
    case kGetParameter: {
      uint8_t value = 0x03;  // what these loaders report for a parameter they do not keep
      if (request[1] == kParamHardwareVersion)
        value = config_.hardwareVersion;
      else if (request[1] == kParamSoftwareMajor)
        value = config_.softwareMajor;
      else if (request[1] == kParamSoftwareMinor)
        value = config_.softwareMinor;
      else if (auto it = parameters_.find(request[1]); it != parameters_.end())
        value = it->second;
      answer = {kInSync, value, kOk};
      return true;
    }
    case kLeaveProgMode:
      left_ = true;
      ok();
      return true;
    case kLoadAddress:
      // The load address is little-endian, while page sizes below are big-endian.
      address_ = static_cast<uint16_t>(request[1] | (request[2] << 8));
      ok();
      return true;
    case kUniversal:
      // The fourth byte picks the signature byte, taken modulo 3 so any value stays in range.
      answer = {kInSync, request[1] == kReadSignatureUniversal ? config_.signature[request[3] % 3] : uint8_t{0}, kOk};
      return true;
    case kReadSignature:
      answer = {kInSync, config_.signature[0], config_.signature[1], config_.signature[2], kOk};
      return true;
    case kProgramPage:
    case kReadPage: {
      const std::size_t count = (std::size_t{request[1]} << 8) | request[2];
      std::size_t size = 0;
      uint8_t* bytes = memory(request[3], size);
      if (!bytes) {
        answer = {kInSync, kFailed};
        return true;
      }
      // Like the real loaders, which step their pointer through the page, the address ends up
      // behind the page: a page read again without a new load address is the next one.
      const auto advance = [&] { address_ = static_cast<uint16_t>(address_ + count / 2); };
      if (command == kProgramPage) {
        // Writes wrap at the end of memory. At address 0x40 a 128-byte page fills bytes 128 to 255
        // and leaves address_ at 0x80.
        for (std::size_t i = 0; i < count; ++i) bytes[(byteAddress + i) % size] = request[4 + i];
        advance();
        ok();
        return true;
      }
      // Page reads carry no data, so requestLength() cannot bound their size; it is checked here.
      if (count > kMaxBlock) {
        answer = {kInSync, kFailed};
        return true;
      }
      answer.push_back(kInSync);
      for (std::size_t i = 0; i < count; ++i) answer.push_back(bytes[(byteAddress + i) % size]);
      advance();
      answer.push_back(kOk);
      return true;
    }
    default: answer = {kUnknown}; return false;
  }
}

// A maxErrors of 0 means the loader never gives up; each taken request restarts the run of errors.
void AvrBootLoader::count(bool taken, Clock::time_point now) {
  if (taken) {
    errors_ = 0;
    lastTaken_ = now;
  } else if (config_.maxErrors != 0 && ++errors_ >= config_.maxErrors) {
    gaveUp_ = true;
  }
}

std::vector<uint8_t> AvrBootLoader::receive(std::span<const uint8_t> bytes, Clock::time_point now) {
  std::vector<uint8_t> answers;
  std::lock_guard lock(mutex_);
  if (silent_ || left_ || gaveUp_) return answers;
  // A pause longer than the configured gap discards a partial request, so a new one starts with
  // this chunk.
  if (!pending_.empty() && now - lastByte_ > config_.gap) pending_.clear();
  lastByte_ = now;
  for (uint8_t byte : bytes) {
    // Left or given up, the application starts now; whatever follows is not the loader's.
    if (left_ || gaveUp_) break;
    pending_.push_back(byte);
    const std::size_t length = requestLength();
    if (length == kInvalid) {
      answers.push_back(stk500::kNoSync);
      pending_.clear();
      count(false, now);
      continue;
    }
    if (length == 0 || pending_.size() < length) continue;

    const uint8_t command = pending_[0];
    if (requestLog_.size() == kRequestLogLimit) requestLog_.erase(requestLog_.begin());
    requestLog_.push_back(command);
    ++requestCount_;
    std::vector<uint8_t> answer;
    bool taken = true;
    auto refusal = refusals_.find(command);
    // A request that does not end with the end byte is a failure, but a refused one still counts
    // as taken.
    if (pending_.back() != stk500::kEndOfRequest) {
      answer = {stk500::kNoSync};
      taken = false;
    } else if (refusal != refusals_.end() && refusal->second > 0) {
      --refusal->second;
      answer = {stk500::kNoSync};
    } else {
      // Taken before execute(), because a page request moves address_ past the page.
      const uint32_t pageAddress = uint32_t{address_} * 2;
      taken = execute(pending_, answer);
      const auto lost = lostAnswers_.find(command);
      // With loseAnswer(command, 2) the first execution leaves the counter at 1, the second brings
      // it to 0 and loses that answer, and at 0 it never fires again.
      const bool answerLost = lost != lostAnswers_.end() && lost->second > 0 && --lost->second == 0;
      if (answerLost) answer.clear();
      if (command == stk500::kProgramPage || command == stk500::kReadPage) {
        if (pageLog_.size() == kRequestLogLimit) pageLog_.erase(pageLog_.begin());
        pageLog_.push_back({command, pageAddress, answerLost});
      }
    }
    pending_.clear();
    count(taken, now);
    // Answers to several requests arriving in one chunk are joined in order.
    answers.insert(answers.end(), answer.begin(), answer.end());
  }
  return answers;
}

}  // namespace devsim
