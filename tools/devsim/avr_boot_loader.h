#pragma once
// The boot loader of the AVR-based controllers as the line shows it: STK500 protocol version 1
// (Atmel AVR061) over the controller's flash, as Optiboot-style loaders answer it. It takes what
// the program's installer sends (signature, load address, program page, read page, leave
// programming mode) and what avrdude's "arduino" programmer adds (sync, sign-on, parameters,
// device set-up, enter programming mode, universal commands, chip erase). As the real loaders
// do, a page read or write leaves the address behind the page, and a few requests in a row that
// it cannot take make it give up and start the application.
// State and faults may be read and changed from any thread while it runs.

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "devsim/device.h"

namespace devsim {

namespace stk500 {
inline constexpr uint8_t kGetSync = 0x30;
inline constexpr uint8_t kGetSignOn = 0x31;
inline constexpr uint8_t kSetParameter = 0x40;
inline constexpr uint8_t kGetParameter = 0x41;
inline constexpr uint8_t kSetDevice = 0x42;
inline constexpr uint8_t kSetDeviceExt = 0x45;
inline constexpr uint8_t kEnterProgMode = 0x50;
inline constexpr uint8_t kLeaveProgMode = 0x51;
inline constexpr uint8_t kChipErase = 0x52;
inline constexpr uint8_t kLoadAddress = 0x55;
inline constexpr uint8_t kUniversal = 0x56;
inline constexpr uint8_t kProgramPage = 0x64;
inline constexpr uint8_t kReadPage = 0x74;
inline constexpr uint8_t kReadSignature = 0x75;

inline constexpr uint8_t kEndOfRequest = 0x20;  // Sync_CRC_EOP
inline constexpr uint8_t kInSync = 0x14;
inline constexpr uint8_t kNoSync = 0x15;
inline constexpr uint8_t kOk = 0x10;
inline constexpr uint8_t kFailed = 0x11;
inline constexpr uint8_t kUnknown = 0x12;

inline constexpr uint8_t kParamHardwareVersion = 0x80;
inline constexpr uint8_t kParamSoftwareMajor = 0x81;
inline constexpr uint8_t kParamSoftwareMinor = 0x82;
}  // namespace stk500

struct AvrBootLoaderConfig {
  std::array<uint8_t, 3> signature{0x1E, 0x95, 0x0F};  // ATmega328P
  std::size_t flashSize = 32 * 1024;
  std::size_t eepromSize = 1024;
  uint8_t hardwareVersion = 2;
  uint8_t softwareMajor = 4;  // as Optiboot reports itself
  uint8_t softwareMinor = 4;
  // A request left incomplete this long is dropped, so that a client that gave up half-way
  // finds the loader ready for its next request.
  std::chrono::milliseconds gap{500};
  // Requests in a row it cannot take (no end of request, an unknown command, too long a page)
  // before it gives up and starts the application, as the ATmega loaders do when something
  // other than a programmer talks to them (0: never).
  unsigned maxErrors = 5;
};

// A page request the loader carried out: which page (its byte address), and whether its answer
// went out or was lost on the line.
struct PageRequest {
  uint8_t command = 0;  // stk500::kProgramPage or stk500::kReadPage
  uint32_t address = 0;
  bool answerLost = false;

  bool operator==(const PageRequest&) const = default;
};

class AvrBootLoader : public Device {
 public:
  explicit AvrBootLoader(AvrBootLoaderConfig config = {});

  std::vector<uint8_t> receive(std::span<const uint8_t> bytes, Clock::time_point now) override;

  // Back to the loader's start: no request pending, address 0, not left, no errors. Flash stays.
  void reset();
  // True once leave programming mode has been answered (since the start or the last reset).
  // Bytes that arrive after it are ignored: the controller is starting its application.
  bool left() const;
  // True once it has given up after maxErrors requests in a row that it could not take; the
  // answer to the last of them went out, later bytes are ignored as after leaving.
  bool gaveUp() const;
  // When the last request it could take arrived (refused and lost answers included), or the
  // clock's epoch before any since the start or the last reset.
  Clock::time_point lastTaken() const;

  std::vector<uint8_t> flash() const;
  void setFlash(std::span<const uint8_t> image);  // from address 0; the rest keeps its content
  void fillFlash(uint8_t value);
  // The version of the application in the flash, as the controller's version answer gives it
  // ("0.04"): an image names it at the end of the text line it begins with (" V00.04"), as the
  // demo's images do. Nothing for a flash that names none (erased, or another image).
  std::optional<std::string> applicationVersion() const;
  const AvrBootLoaderConfig& config() const { return config_; }

  // The command bytes of the complete requests received, oldest first (the latest few thousand).
  std::vector<uint8_t> requests() const;
  std::size_t requestCount() const;
  // The page requests carried out, oldest first (the latest few thousand); cleared with the
  // requests.
  std::vector<PageRequest> pageRequests() const;
  void clearRequests();

  // Faults. Takes requests but answers none.
  void setSilent(bool on);
  // The next `count` requests with this command are answered "not in sync" (0x15) and not
  // carried out.
  void refuse(uint8_t command, unsigned count);
  // The nth request with this command from now on (1 = the next) is carried out, but its answer
  // is lost on the line.
  void loseAnswer(uint8_t command, unsigned nth);

 private:
  // The length of the request that begins the pending bytes, cut short to what is known so far
  // (0 when more bytes are needed to know it).
  std::size_t requestLength() const;
  // Carries out one complete request (its last byte is the end of request) and answers it;
  // false for a command it does not know.
  bool execute(std::span<const uint8_t> request, std::vector<uint8_t>& answer);
  // Counts a complete request as taken or not; enough failures in a row and it gives up.
  void count(bool taken, Clock::time_point now);
  uint8_t* memory(uint8_t type, std::size_t& size);

  const AvrBootLoaderConfig config_;
  mutable std::mutex mutex_;
  std::vector<uint8_t> pending_;
  Clock::time_point lastByte_{};
  uint16_t address_ = 0;  // in words, as the protocol loads it
  bool left_ = false;
  unsigned errors_ = 0;  // requests in a row it could not take
  bool gaveUp_ = false;
  Clock::time_point lastTaken_{};
  std::vector<uint8_t> flash_;
  std::vector<uint8_t> eeprom_;
  std::map<uint8_t, uint8_t> parameters_;
  bool silent_ = false;
  std::map<uint8_t, unsigned> refusals_;
  std::map<uint8_t, unsigned> lostAnswers_;  // requests to go until the one whose answer is lost
  std::vector<uint8_t> requestLog_;
  std::size_t requestCount_ = 0;
  std::vector<PageRequest> pageLog_;
};

}  // namespace devsim
