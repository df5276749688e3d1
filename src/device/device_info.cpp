/*
 * Implements the controller commands that fill the shared DeviceInfo record. Each command function
 * keeps its own static request and answer frames and goes through runCommand on the shared port.
 * devGetStatus decodes the status answer according to the protocol level it reports.
 * deviceWaitNotBusy polls that status until the busy bit clears, and devControl runs this wait
 * before sending its command. The variant tests read only what earlier status and name calls
 * stored. probeStepperController speaks the text-line protocol directly on the port.
 */
#include "device/device_info.h"

#include <cstring>

#include "device/command.h"
#include "device/comport.h"
#include "device/line_discipline.h"
#include "device/text_line.h"
#include "platform/system.h"

namespace device {

DeviceInfoRecord DeviceInfo;

namespace {

constexpr uint8_t kCommandControl = 0;
constexpr uint8_t kCommandName = 2;
constexpr uint8_t kCommandFirmwareVersion = 3;
// The 52nd busy answer in a row gives kResultBusy, after 51 sleeps of 1 ms plus the transactions.
constexpr int kBusyAnswersBeforeGivingUp = 51;
// Texts are cut to 129 bytes whatever the answer's length.
constexpr size_t kTextMax = 129;
constexpr uint32_t kProbeTimeoutMs = 100;

bool startsWith(const std::string& text, const char* prefix) { return text.compare(0, std::strlen(prefix), prefix) == 0; }

// The answer's text up to its terminator, cut at the end of the data when there is none.
std::string answerText(const DeviceFrame& answer) {
  const char* data = reinterpret_cast<const char*>(answer.data);
  // strnlen stops at the first NUL or at the answer length, so an unterminated text takes all the
  // data bytes; e.g. length 20 with a NUL at 7 gives 7 bytes.
  size_t length = strnlen(data, answer.length);
  return std::string(data, length < kTextMax ? length : kTextMax);
}

// The protocol level sits at data byte 3, after the three status bytes.
constexpr size_t kStatusLevelByte = 3;

// The data bytes a status answer of the protocol level carries up to the last one read from it.
size_t statusAnswerLength(uint8_t protocolLevel) {
  if (protocolLevel == 0) return 4;  // status and level
  if (protocolLevel <= 3) return 5;  // ... and the machine state
  return 8;                          // ... and capabilities and bar increment
}

void setIfGiven(uint8_t* out, uint8_t value) {
  if (out) *out = value;
}

uint8_t readText(uint8_t low, uint8_t high, uint8_t command, DeviceFrame& request, DeviceFrame& answer,
                 std::string& text, std::string& field) {
  uint8_t result = runCommand(low, high, command, nullptr, 0, request, answer);
  if (result != kResultOk) return result;
  text = answerText(answer);
  field = text;
  return kResultOk;
}

bool isVariant(const char* prefix) {
  const uint8_t both = kCapNewerFamily | kCapDrive;
  // Needs both the newer-family and drive bits as well as the name prefix. The prefixes end in a
  // space, so "Ducta10c " does not match a "Ducta10cs" name.
  return (DeviceInfo.capabilities & both) == both && startsWith(DeviceInfo.deviceName, prefix);
}

}  // namespace

uint8_t devGetStatus(uint8_t low, uint8_t high, uint8_t* status0, uint8_t* status1, uint8_t* status2,
                     uint8_t* protocolLevel, uint8_t* machineState, uint8_t* capabilities, uint8_t* barIncrement) {
  static DeviceFrame request, answer;
  const uint8_t data = 0;
  uint8_t result = runCommand(low, high, kCommandStatus, &data, 1, request, answer);
  if (result != kResultOk) {
    // Only the status bytes are zeroed; the other fields keep their earlier values.
    DeviceInfo.status = {0, 0, 0};
    return result;
  }
  // Bytes beyond the answer's length are left over from an earlier answer (perhaps another
  // controller's): an answer too short for its own protocol level is a failed read.
  const uint8_t* bytes = answer.data;
  // The first test makes sure byte 3 exists before it is read as the level. E.g. level 2 with
  // length 4 passes the first test but fails the second, which needs 5.
  if (answer.length < kStatusLevelByte + 1 || answer.length < statusAnswerLength(bytes[kStatusLevelByte])) {
    DeviceInfo.status = {0, 0, 0};
    return kResultTransferError;
  }
  DeviceInfo.status = {bytes[0], bytes[1], bytes[2]};
  DeviceInfo.protocolLevel = bytes[3];
  // Older controllers report no capabilities; each level has its fixed set.
  switch (DeviceInfo.protocolLevel) {
    case 0: DeviceInfo.machineState = 0; DeviceInfo.capabilities = 0x00; DeviceInfo.barIncrement = 1; break;
    // 0x09 is display and signal light. Level 2 adds cycle time (0x0D), and level 3 adds the stop
    // input (0x1D).
    case 1: DeviceInfo.machineState = bytes[4]; DeviceInfo.capabilities = 0x09; DeviceInfo.barIncrement = 1; break;
    case 2: DeviceInfo.machineState = bytes[4]; DeviceInfo.capabilities = 0x0D; DeviceInfo.barIncrement = 1; break;
    case 3: DeviceInfo.machineState = bytes[4]; DeviceInfo.capabilities = 0x1D; DeviceInfo.barIncrement = 1; break;
    default:
      DeviceInfo.machineState = bytes[4];
      DeviceInfo.capabilities = bytes[6];
      DeviceInfo.barIncrement = bytes[7];
      break;
  }
  // The out-bytes are written only after DeviceInfo is complete, so a failure leaves the caller's
  // bytes untouched.
  setIfGiven(status0, DeviceInfo.status[0]);
  setIfGiven(status1, DeviceInfo.status[1]);
  setIfGiven(status2, DeviceInfo.status[2]);
  setIfGiven(protocolLevel, DeviceInfo.protocolLevel);
  setIfGiven(machineState, DeviceInfo.machineState);
  setIfGiven(capabilities, DeviceInfo.capabilities);
  setIfGiven(barIncrement, DeviceInfo.barIncrement);
  return kResultOk;
}

uint8_t deviceWaitNotBusy(uint8_t low, uint8_t high) {
  for (int busy = 0;; ++busy) {
    uint8_t result = devGetStatus(low, high);
    if (result != kResultOk) return result;
    if (!(DeviceInfo.status[0] & kStatusBusy)) return kResultOk;
    if (busy >= kBusyAnswersBeforeGivingUp) return kResultBusy;
    platform::sleepMs(1);
  }
}

uint8_t devControl(uint8_t low, uint8_t high, uint8_t value) {
  static DeviceFrame request, answer;
  uint8_t result = deviceWaitNotBusy(low, high);
  if (result != kResultOk) return result;
  result = runCommand(low, high, kCommandControl, &value, 1, request, answer);
  // Cleared after the command whatever its result, so the busy bit read during the wait does not
  // survive.
  DeviceInfo.status[0] = 0;
  return result;
}

uint8_t devGetName(uint8_t low, uint8_t high, std::string& text) {
  static DeviceFrame request, answer;
  return readText(low, high, kCommandName, request, answer, text, DeviceInfo.deviceName);
}

uint8_t devGetFirmwareVersion(uint8_t low, uint8_t high, std::string& text) {
  static DeviceFrame request, answer;
  return readText(low, high, kCommandFirmwareVersion, request, answer, text, DeviceInfo.firmwareVersion);
}

bool isDucta10c() { return isVariant("Ducta10c "); }
bool isDucta10cs() { return isVariant("Ducta10cs "); }
bool isDucta10cx() { return isVariant("Ducta10cx "); }

bool probeStepperController() {
  if (comPortHandle == platform::kInvalidSerialHandle) return false;
  // The line is first cleared for as long as a full text-line answer could take; a line that
  // cannot be cleared fails the probe.
  if (!clearLineForRequest(comPortHandle, answerSpanMs(kLineAnswerMax + 1, kProbeTimeoutMs))) return false;
  static const uint8_t kNameRequest[] = {'1', '2', '\r'};
  // A short write fails the probe, as does any non-zero result of receiveLine.
  if (comWriteBlock(comPortHandle, kNameRequest, sizeof kNameRequest, kProbeTimeoutMs) != sizeof kNameRequest)
    return false;
  LineBlock line;
  if (receiveLine(comPortHandle, line, kProbeTimeoutMs) != 0) return false;
  // Only a reply that begins with "Ducta10stp" counts.
  return std::string_view(line.text).starts_with("Ducta10stp");
}

}  // namespace device
