/*
 * Reads and writes the controller's settings and counters by two routes: values kept at fixed
 * addresses in the controller's memory go through detail::readMemory and detail::writeMemory, and
 * the rest through runCommand with a command number of their own. Every public function owns a
 * static request and answer frame pair, so calls to different functions never share a frame. Reads
 * that hand out answer bytes go through exchange, which turns an answer shorter than the highest
 * byte wanted into a transfer error before any out-parameter is touched. The counter functions
 * choose their request form from DeviceInfo.protocolLevel and DeviceInfo.capabilities, so the
 * answers depend on what those hold at the time of the call.
 */
#include "device/setting_commands.h"

#include <algorithm>
#include <cstring>

#include "device/command.h"
#include "device/device_info.h"
#include "device/device_settings.h"
#include "device/memory_commands.h"
#include "platform/process.h"

namespace device {
namespace {

// Command numbers of the settings that have commands of their own; where a setting can be both
// read and written, the write command is the read command plus one.
constexpr uint8_t kCommandInputsOutputs = 20;
constexpr uint8_t kCommandGetShift = 30;
constexpr uint8_t kCommandSetShift = 31;
constexpr uint8_t kCommandCycleTime = 35;
constexpr uint8_t kCommandCounters = 42;
constexpr uint8_t kCommandResetCounter = 43;
constexpr uint8_t kCommandReader = 50;
constexpr uint8_t kCommandOptionPort = 51;
constexpr uint8_t kCommandGetBelt = 60;
constexpr uint8_t kCommandSetBelt = 61;
constexpr uint8_t kCommandGetDrive = 75;
constexpr uint8_t kCommandSetDrive = 76;
constexpr uint8_t kCommandGetSuppression = 80;
constexpr uint8_t kCommandSetSuppression = 81;
constexpr uint8_t kCommandGetOffline = 90;
constexpr uint8_t kCommandSetOffline = 91;
constexpr uint8_t kCommandGetDisplay = 100;
constexpr uint8_t kCommandSetDisplay = 101;

// Addresses in the controller's memory; the byte settings among them are read and written one byte
// at a time through readByte and writeByte.
constexpr uint16_t kAddressDeviceType = 0x2000;
constexpr uint16_t kAddressStartEdge = 0x2080;
constexpr uint16_t kAddressSleepTime = 0x2180;
constexpr uint16_t kAddressResetDate = 0x2880;
constexpr uint16_t kAddressCounterIncrement = 0x2900;
constexpr uint16_t kAddressDisplayLanguage = 0x2980;
constexpr uint16_t kAddressDisplayTexts = 0x2A00;
constexpr uint16_t kAddressSignalLight = 0x2B80;
constexpr uint16_t kAddressStopOutput = 0x2C00;

// The stored language field is 20 bytes, and the text is at most 19, so at least one byte stays
// free for the terminator.
constexpr uint8_t kLanguageField = 20;
constexpr std::size_t kLanguageTextMax = 19;
constexpr std::size_t kDisplayTextLength = 16;
// With 16-byte lines, a write at position 144 covers addresses 0x2A90 through 0x2A9F.
constexpr uint16_t kDisplayTextLastPosition = 144;
// The same mask converts in both directions: a mask of 28 (0x1C) is stored as 0x1C ^ 0xE3 = 0xFF.
constexpr uint8_t kStopOutputMask = 0xE3;
constexpr uint8_t kResetDateLength = 6;
// The protocol level from which the reset command takes a one-byte selector ('T' or 'U').
constexpr uint8_t kProtocolWithUserCounter = 4;

// Little-endian, with the low byte first: data bytes 0xD0, 0x07 give 0x07D0 = 2000.
uint16_t word(const DeviceFrame& answer, std::size_t at) {
  return static_cast<uint16_t>(answer.data[at] | (answer.data[at + 1] << 8));
}

// Four bytes, little-endian: byte at is the least significant and byte at + 3 the most
// significant.
uint32_t longWord(const DeviceFrame& answer, std::size_t at) {
  return static_cast<uint32_t>(answer.data[at]) | static_cast<uint32_t>(answer.data[at + 1]) << 8 |
         static_cast<uint32_t>(answer.data[at + 2]) << 16 | static_cast<uint32_t>(answer.data[at + 3]) << 24;
}

// The inverse of word: the low byte goes first, so 2000 is written as 0xD0, 0x07.
void putWord(uint8_t* at, uint16_t value) {
  at[0] = static_cast<uint8_t>(value & 0xFF);
  at[1] = static_cast<uint8_t>(value >> 8);
}

// One exchange whose answer must carry at least `need` data bytes.
uint8_t exchange(uint8_t low, uint8_t high, uint8_t command, const uint8_t* data, uint8_t length,
                 DeviceFrame& request, DeviceFrame& answer, std::size_t need) {
  // When the command itself fails, its result is passed on and the answer length is not checked.
  const uint8_t result = runCommand(low, high, command, data, length, request, answer);
  if (result != kResultOk) return result;
  // A need of 0, when no out-parameter is given, accepts any answer, even one without data.
  return answer.length < need ? kResultTransferError : kResultOk;
}

// The answer bytes an optional out-parameter needs: up to its own when it is given.
std::size_t needFor(const void* out, std::size_t lastByte) { return out ? lastByte + 1 : 0; }

void setIfGiven(uint8_t* out, uint8_t value) {
  if (out) *out = value;
}

// The value is read into a local byte, so on any failure the caller's value stays as it was.
uint8_t readByte(DeviceFrame& request, DeviceFrame& answer, uint8_t low, uint8_t high, uint16_t address,
                 uint8_t& value) {
  uint8_t byte = 0;
  const uint8_t result = detail::readMemory(request, answer, low, high, address, 1, &byte);
  if (result == kResultOk) value = byte;
  return result;
}

uint8_t writeByte(DeviceFrame& request, DeviceFrame& answer, uint8_t low, uint8_t high, uint16_t address,
                  uint8_t value) {
  return detail::writeMemory(request, answer, low, high, address, 1, &value);
}

// The text up to its first NUL, at most max characters: what "%-.Ns" takes of it.
std::string_view textPart(std::string_view text, std::size_t max) {
  // When there is no NUL, find returns npos and max wins. For a 20-byte field whose first NUL is
  // at index 7, end is 7; for a field without a NUL, end is 19.
  const std::size_t end = std::min(text.find('\0'), max);
  return text.substr(0, std::min(end, text.size()));
}

}  // namespace

uint8_t devGetInputsOutputs(uint8_t low, uint8_t high, uint8_t* first, uint8_t* second, uint8_t* third) {
  static DeviceFrame request, answer;
  // Third comes from byte 1 and second from byte 2, so giving second alone still needs 3 data
  // bytes; giving first alone needs 1.
  const std::size_t need = std::max({needFor(first, 0), needFor(second, 2), needFor(third, 1)});
  const uint8_t result = exchange(low, high, kCommandInputsOutputs, nullptr, 0, request, answer, need);
  if (result != kResultOk) return result;
  // Answer bytes are not handed out in order: byte 2 goes to second and byte 1 goes to third.
  setIfGiven(first, answer.data[0]);
  setIfGiven(second, answer.data[2]);
  setIfGiven(third, answer.data[1]);
  return kResultOk;
}

uint8_t devGetDeviceType(uint8_t low, uint8_t high, uint8_t& type) {
  static DeviceFrame request, answer;
  return readByte(request, answer, low, high, kAddressDeviceType, type);
}

uint8_t devSetDeviceType(uint8_t low, uint8_t high, uint8_t type) {
  static DeviceFrame request, answer;
  return writeByte(request, answer, low, high, kAddressDeviceType, type);
}

uint8_t devGetStartMode(uint8_t low, uint8_t high, uint8_t& edge) {
  static DeviceFrame request, answer;
  uint8_t stored = 0;
  const uint8_t result = readByte(request, answer, low, high, kAddressStartEdge, stored);
  // Every stored value other than 1, an erased 255 among them, reads as 0.
  if (result == kResultOk) edge = stored == 1 ? 1 : 0;
  return result;
}

uint8_t devSetStartMode(uint8_t low, uint8_t high, uint8_t edge) {
  static DeviceFrame request, answer;
  return writeByte(request, answer, low, high, kAddressStartEdge, edge);
}

uint8_t devGetSleepMode(uint8_t low, uint8_t high, uint8_t& time) {
  static DeviceFrame request, answer;
  uint8_t stored = 0;
  const uint8_t result = readByte(request, answer, low, high, kAddressSleepTime, stored);
  // A stored 255 reads as 3 units, that is 30 seconds.
  if (result == kResultOk) time = stored == 255 ? 3 : stored;
  return result;
}

uint8_t devSetSleepMode(uint8_t low, uint8_t high, uint8_t time) {
  static DeviceFrame request, answer;
  return writeByte(request, answer, low, high, kAddressSleepTime, time);
}

uint8_t devGetCounterIncrement(uint8_t low, uint8_t high, uint8_t& increment) {
  static DeviceFrame request, answer;
  uint8_t stored = 0;
  const uint8_t result = readByte(request, answer, low, high, kAddressCounterIncrement, stored);
  // Both 0 and 255 read as an increment of 1, so the caller never sees an increment of zero.
  if (result == kResultOk) increment = (stored == 0 || stored == 255) ? 1 : stored;
  return result;
}

uint8_t devSetCounterIncrement(uint8_t low, uint8_t high, uint8_t increment) {
  static DeviceFrame request, answer;
  return writeByte(request, answer, low, high, kAddressCounterIncrement, increment);
}

uint8_t devGetDisplayLanguage(uint8_t low, uint8_t high, std::string& text) {
  static DeviceFrame request, answer;
  // The whole 20-byte field is read, and textPart then cuts the text at its first NUL.
  char field[kLanguageField];
  const uint8_t result = detail::readMemory(request, answer, low, high, kAddressDisplayLanguage, kLanguageField,
                                            reinterpret_cast<uint8_t*>(field));
  // The text is replaced only on success; a field without a NUL gives 19 characters.
  if (result == kResultOk) text = textPart(std::string_view(field, sizeof field), kLanguageTextMax);
  return result;
}

uint8_t devSetDisplayLanguage(uint8_t low, uint8_t high, std::string_view text) {
  static DeviceFrame request, answer;
  // What follows the terminator means nothing; zeros keep it tidy.
  uint8_t field[kLanguageField] = {};
  const std::string_view part = textPart(text, kLanguageTextMax);
  std::memcpy(field, part.data(), part.size());
  return detail::writeMemory(request, answer, low, high, kAddressDisplayLanguage, kLanguageField, field);
}

uint8_t devSetDisplayText(uint8_t low, uint8_t high, uint16_t position, std::string_view text) {
  static DeviceFrame request, answer;
  // Position is checked before anything is sent, so an out-of-range call leaves the controller's
  // memory unchanged.
  if (position > kDisplayTextLastPosition) return kResultTextPosition;
  uint8_t line[kDisplayTextLength];
  // Blank padding: the text "OK" is sent as O, K and 14 spaces, with no terminator in the 16
  // bytes.
  std::memset(line, ' ', sizeof line);
  const std::string_view part = textPart(text, kDisplayTextLength);
  std::memcpy(line, part.data(), part.size());
  // The address is the text area's base plus the position, at most 0x2A00 + 144 = 0x2A90.
  return detail::writeMemory(request, answer, low, high, static_cast<uint16_t>(kAddressDisplayTexts + position),
                             sizeof line, line);
}

uint8_t devGetSignalLight(uint8_t low, uint8_t high, std::array<uint8_t, 6>& colours) {
  static DeviceFrame request, answer;
  // The colours are read into a local array, so colours stays unchanged if the read fails.
  std::array<uint8_t, 6> read{};
  const uint8_t result =
      detail::readMemory(request, answer, low, high, kAddressSignalLight, read.size(), read.data());
  if (result == kResultOk) colours = read;
  return result;
}

uint8_t devSetSignalLight(uint8_t low, uint8_t high, const std::array<uint8_t, 6>& colours) {
  static DeviceFrame request, answer;
  return detail::writeMemory(request, answer, low, high, kAddressSignalLight, colours.size(), colours.data());
}

uint8_t devGetEnableOutput(uint8_t low, uint8_t high, uint8_t& mask) {
  static DeviceFrame request, answer;
  uint8_t stored = 0;
  const uint8_t result = readByte(request, answer, low, high, kAddressStopOutput, stored);
  // A stored 0xFF gives a mask of 0xFF ^ 0xE3 = 0x1C.
  if (result == kResultOk) mask = stored ^ kStopOutputMask;
  return result;
}

uint8_t devSetEnableOutput(uint8_t low, uint8_t high, uint8_t mask) {
  static DeviceFrame request, answer;
  // The mask is converted back with the same XOR before it is written.
  return writeByte(request, answer, low, high, kAddressStopOutput, mask ^ kStopOutputMask);
}

uint8_t devGetShift(uint8_t low, uint8_t high, uint16_t& shift) {
  static DeviceFrame request, answer;
  const uint8_t result = exchange(low, high, kCommandGetShift, nullptr, 0, request, answer, 2);
  if (result == kResultOk) shift = word(answer, 0);
  return result;
}

uint8_t devSetShift(uint8_t low, uint8_t high, uint16_t shift) {
  static DeviceFrame request, answer;
  uint8_t data[2];
  // Above 2000 it is sent as 2000; the value goes out as two bytes, low byte first.
  putWord(data, std::min<uint16_t>(shift, 2000));
  return runCommand(low, high, kCommandSetShift, data, sizeof data, request, answer);
}

uint8_t devGetCycleTime(uint8_t low, uint8_t high, uint16_t& last, uint16_t& shortest, uint16_t& longest) {
  static DeviceFrame request, answer;
  // Only the first value is required; the other two are optional.
  const uint8_t result = exchange(low, high, kCommandCycleTime, nullptr, 0, request, answer, 2);
  if (result != kResultOk) return result;
  // Counted in half milliseconds; controllers that measure only the last cycle send one value.
  const bool all = answer.length == 6;
  last = static_cast<uint16_t>(word(answer, 0) / 2);
  shortest = all ? static_cast<uint16_t>(word(answer, 2) / 2) : 0;
  longest = all ? static_cast<uint16_t>(word(answer, 4) / 2) : 0;
  return kResultOk;
}

uint8_t devGetCounters(uint8_t low, uint8_t high, uint32_t& total, uint8_t& year, uint8_t& month, uint8_t& day,
                       uint8_t& hour, uint8_t& minute, uint8_t& second, uint32_t& userBase) {
  static DeviceFrame request, answer;
  // With capabilities, the answer needs 14 bytes (a 4-byte total, 6 date bytes and a 4-byte user
  // base); without them, 10 bytes are enough.
  const bool withUserCounter = DeviceInfo.capabilities != 0;
  const uint8_t result = exchange(low, high, kCommandCounters, nullptr, 0, request, answer, withUserCounter ? 14 : 10);
  if (result != kResultOk) return result;
  total = longWord(answer, 0);
  year = answer.data[4];
  month = answer.data[5];
  day = answer.data[6];
  hour = answer.data[7];
  minute = answer.data[8];
  second = answer.data[9];
  // Without a user counter, the base equals the total, so the difference between them counts as
  // zero.
  userBase = withUserCounter ? longWord(answer, 10) : total;
  return kResultOk;
}

uint8_t devResetTotalCounter(uint8_t low, uint8_t high, uint8_t year, uint8_t month, uint8_t day, uint8_t hour,
                             uint8_t minute, uint8_t second) {
  static DeviceFrame request, answer;
  static DeviceFrame dateRequest, dateAnswer;
  const uint8_t date[kResetDateLength] = {year, month, day, hour, minute, second};
  // Level 0 sends the date inside the reset. Levels 1 to 3 send a reset without data, and level 4
  // and above send the selector 'T'. From level 1 on, a memory write of the date follows the
  // reset.
  const uint8_t level = DeviceInfo.protocolLevel;
  // A counter reset without its date would sit beside the date of the reset before: once the
  // reset went out, an end of the program waits for the date.
  const platform::FinishingStartedWork finishing;
  if (level == 0) {
    // The oldest firmware takes the date along, behind its access tag.
    uint8_t data[4 + kResetDateLength];
    // The request data is the tag's bytes followed by the six date bytes.
    const AccessTag tag = counterResetAccessTag();
    std::memcpy(data, tag.data(), tag.size());
    std::memcpy(data + tag.size(), date, sizeof date);
    const uint8_t result = runCommand(low, high, kCommandResetCounter, data, sizeof data, request, answer);
    // The static frame does not keep the tag until the next reset.
    std::memset(data, 0, sizeof data);
    std::memset(request.data, 0, tag.size());
    return result;
  }
  // 'T' selects the total counter; devResetUserCounter sends 'U' with the same command.
  const uint8_t total = 'T';
  const uint8_t result = level >= kProtocolWithUserCounter
                             ? runCommand(low, high, kCommandResetCounter, &total, 1, request, answer)
                             : runCommand(low, high, kCommandResetCounter, nullptr, 0, request, answer);
  // The date is written only after the reset succeeded, and through a frame pair of its own.
  if (result != kResultOk) return result;
  return detail::writeMemory(dateRequest, dateAnswer, low, high, kAddressResetDate, sizeof date, date);
}

uint8_t devResetUserCounter(uint8_t low, uint8_t high) {
  static DeviceFrame request, answer;
  // Below level 4 it reports success without sending anything.
  if (DeviceInfo.protocolLevel < kProtocolWithUserCounter) return kResultOk;
  const uint8_t user = 'U';
  return runCommand(low, high, kCommandResetCounter, &user, 1, request, answer);
}

uint8_t devGetReaderState(uint8_t low, uint8_t high, uint8_t* type, uint8_t* state, uint8_t* error,
                          std::array<uint8_t, 4>* identifier, uint8_t* firmwareMajor, uint8_t* firmwareMinor) {
  static DeviceFrame request, answer;
  // The identifier takes bytes 3 to 6, so asking for it needs 7 data bytes; asking for
  // firmwareMinor needs 9.
  const std::size_t need = std::max({needFor(type, 0), needFor(state, 1), needFor(error, 2), needFor(identifier, 6),
                                     needFor(firmwareMajor, 7), needFor(firmwareMinor, 8)});
  const uint8_t result = exchange(low, high, kCommandReader, nullptr, 0, request, answer, need);
  if (result != kResultOk) return result;
  setIfGiven(type, answer.data[0]);
  setIfGiven(state, answer.data[1]);
  setIfGiven(error, answer.data[2]);
  if (identifier) std::copy(answer.data + 3, answer.data + 7, identifier->begin());
  setIfGiven(firmwareMajor, answer.data[7]);
  setIfGiven(firmwareMinor, answer.data[8]);
  return kResultOk;
}

uint8_t devSelectOptionPort(uint8_t low, uint8_t high, uint8_t use) {
  static DeviceFrame request, answer;
  // The values 0 and 1 are sent as given.
  const uint8_t data = use >= 2 ? 1 : use;
  return runCommand(low, high, kCommandOptionPort, &data, 1, request, answer);
}

uint8_t devGetBelt(uint8_t low, uint8_t high, uint8_t* forwardPower, uint8_t* backwardPower, uint8_t* backwardTime,
                   uint8_t* fourth) {
  static DeviceFrame request, answer;
  const std::size_t need = std::max({needFor(forwardPower, 0), needFor(backwardPower, 1), needFor(backwardTime, 2),
                                     needFor(fourth, 3)});
  const uint8_t result = exchange(low, high, kCommandGetBelt, nullptr, 0, request, answer, need);
  if (result != kResultOk) return result;
  setIfGiven(forwardPower, answer.data[0]);
  setIfGiven(backwardPower, answer.data[1]);
  setIfGiven(backwardTime, answer.data[2]);
  setIfGiven(fourth, answer.data[3]);
  return kResultOk;
}

uint8_t devSetBelt(uint8_t low, uint8_t high, uint8_t forwardPower, uint8_t backwardPower, uint8_t backwardTime,
                   uint8_t fourth) {
  static DeviceFrame request, answer;
  // Backward time is limited to 254 and the fourth value to 7 before sending.
  const uint8_t data[4] = {forwardPower, backwardPower, std::min<uint8_t>(backwardTime, 254),
                           std::min<uint8_t>(fourth, 7)};
  // When fourth is 0, only three bytes are sent, so data[3] is never sent.
  return runCommand(low, high, kCommandSetBelt, data, fourth != 0 ? 4 : 3, request, answer);
}

uint8_t devGetDrive(uint8_t low, uint8_t high, uint16_t& outTime, uint16_t& pause) {
  static DeviceFrame request, answer;
  const uint8_t result = exchange(low, high, kCommandGetDrive, nullptr, 0, request, answer, 4);
  if (result != kResultOk) return result;
  outTime = word(answer, 0);
  pause = word(answer, 2);
  return kResultOk;
}

uint8_t devSetDrive(uint8_t low, uint8_t high, uint16_t outTime, uint16_t pause) {
  static DeviceFrame request, answer;
  uint8_t data[4];
  // Both values are limited to 999 and sent as two little-endian words, out-time first.
  putWord(data, std::min<uint16_t>(outTime, 999));
  putWord(data + 2, std::min<uint16_t>(pause, 999));
  return runCommand(low, high, kCommandSetDrive, data, sizeof data, request, answer);
}

uint8_t devGetSuppression(uint8_t low, uint8_t high, uint8_t& mode, uint8_t& shiftFlag) {
  static DeviceFrame request, answer;
  const uint8_t result = exchange(low, high, kCommandGetSuppression, nullptr, 0, request, answer, 2);
  if (result != kResultOk) return result;
  mode = answer.data[0];
  shiftFlag = answer.data[1];
  return kResultOk;
}

uint8_t devSetSuppression(uint8_t low, uint8_t high, uint8_t mode, uint8_t shiftFlag) {
  static DeviceFrame request, answer;
  // Mode is limited to 2, and any shift flag of 2 or more becomes 1.
  const uint8_t data[2] = {std::min<uint8_t>(mode, 2), static_cast<uint8_t>(shiftFlag >= 2 ? 1 : shiftFlag)};
  return runCommand(low, high, kCommandSetSuppression, data, sizeof data, request, answer);
}

uint8_t devGetOffline(uint8_t low, uint8_t high, uint8_t& seconds) {
  static DeviceFrame request, answer;
  const uint8_t result = exchange(low, high, kCommandGetOffline, nullptr, 0, request, answer, 1);
  if (result == kResultOk) seconds = answer.data[0];
  return result;
}

uint8_t devSetOffline(uint8_t low, uint8_t high, uint8_t seconds) {
  static DeviceFrame request, answer;
  // 255 is the only value that changes; it is sent as 254.
  const uint8_t data = std::min<uint8_t>(seconds, 254);
  return runCommand(low, high, kCommandSetOffline, &data, 1, request, answer);
}

uint8_t devGetDisplay(uint8_t low, uint8_t high, uint8_t& contrast, uint8_t& separator, uint8_t& third,
                      uint8_t& fourth) {
  static DeviceFrame request, answer;
  const uint8_t result = exchange(low, high, kCommandGetDisplay, nullptr, 0, request, answer, 2);
  if (result != kResultOk) return result;
  // The required length of 2 guarantees bytes 0 and 1. An answer of 5 bytes or more gives 0 for
  // both third and fourth.
  const uint8_t n = answer.length;
  contrast = answer.data[0];
  separator = answer.data[1];
  third = (n == 3 || n == 4) ? answer.data[2] : 0;
  fourth = n == 4 ? answer.data[3] : 0;
  return kResultOk;
}

uint8_t devSetDisplay(uint8_t low, uint8_t high, uint8_t contrast, uint8_t separator, uint8_t information) {
  static DeviceFrame request, answer;
  // Contrast is clamped to 1..254, while separator and information are sent unchanged.
  const uint8_t data[3] = {std::clamp<uint8_t>(contrast, 1, 254), separator, information};
  return runCommand(low, high, kCommandSetDisplay, data, sizeof data, request, answer);
}

}  // namespace device
