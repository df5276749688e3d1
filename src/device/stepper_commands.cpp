// The stepper commands that read the controller's state, counters and WiFi module, and the probes.

#include "device/stepper_commands.h"

#include <cstring>
#include <string_view>

#include "device/command.h"
#include "device/comport.h"
#include "device/frame.h"
#include "device/line_discipline.h"
#include "device/stepper_line_command.h"
#include "device/text_line.h"
#include "device/trigger.h"
#include "platform/process.h"
#include "platform/system.h"

namespace device::stepper {
namespace {

constexpr uint32_t kResetStampPauseMs = 3000;
constexpr uint32_t kWifiPollPauseMs = 50;
// The module's answer starts with three characters that are not part of it.
constexpr std::size_t kWifiAnswerPrefix = 3;
constexpr std::size_t kWifiResultMax = 50;

constexpr uint8_t kFramedNameCommand = 2;
constexpr uint32_t kProbeByteTimeoutMs = 100;
constexpr std::size_t kProbeAnswerMax = 50;
// Start, control, command and length come before the name.
constexpr std::size_t kProbeNameAt = 4;

// The line's rules know these requests by their text: the two proofs, and the fetch of the WiFi
// module's answer, the one answer that is a free text.
constexpr bool isRequestFor(std::string_view request, uint8_t number) {
  constexpr char kHexDigits[] = "0123456789ABCDEF";
  return request.size() == 3 && request[0] == kHexDigits[number >> 4] && request[1] == kHexDigits[number & 0x0F] &&
         request[2] == '\r';
}
static_assert(isRequestFor(kWifiReceiveRequest, command::kWifiReceive));
static_assert(isRequestFor(kStepRequest, command::kName));
static_assert(isRequestFor(kVersionRequest, command::kFirmwareVersion));

uint8_t highByte(uint32_t word) { return static_cast<uint8_t>(word >> 8); }
uint8_t lowByte(uint32_t word) { return static_cast<uint8_t>(word); }
unsigned word(uint8_t high, uint8_t low) { return static_cast<unsigned>(high << 8 | low); }

}  // namespace

uint8_t devGetStatus() {
  static LineCommand command;
  // Values 2 to 4 are not used: an answer may leave them out.
  std::array<uint32_t, 4> v{};
  const uint8_t result = answerValues(runLine(command, "%02X\r", command::kStatus), command,
                                      {kByte, kAnyValue, kAnyValue, kAnyValue}, v, 1);
  if (result != kResultOk) return result;
  StepperInfo.machineState = static_cast<uint8_t>(v[0]);
  return kResultOk;
}

uint8_t devGetFault(uint8_t* group, uint8_t* number, uint16_t* driverFault) {
  static LineCommand command;
  std::array<uint32_t, 3> v{};
  const uint8_t result = answerValues(runLine(command, "%02X\r", command::kFault), command, {kByte, kByte, kWord}, v);
  if (result != kResultOk) return result;
  StepperInfo.faultGroup = static_cast<uint8_t>(v[0]);
  StepperInfo.faultNumber = static_cast<uint8_t>(v[1]);
  StepperInfo.driverFault = static_cast<uint16_t>(v[2]);
  setIfGiven(group, StepperInfo.faultGroup);
  setIfGiven(number, StepperInfo.faultNumber);
  setIfGiven(driverFault, StepperInfo.driverFault);
  return kResultOk;
}

uint8_t devGetName(std::string& text) {
  static LineCommand command;
  return runTextLine(command, command::kName, text, StepperInfo.deviceName);
}

uint8_t devGetFirmwareVersion(std::string& text) {
  static LineCommand command;
  return runTextLine(command, command::kFirmwareVersion, text, StepperInfo.firmwareVersion);
}

uint8_t devGetInputsOutputs(uint8_t* outputs, uint8_t* flags, uint8_t* inputs, uint8_t* heartbeat) {
  static LineCommand command;
  return readBytes<4>(command, command::kInputsOutputs, bytes<4>(), {outputs, flags, inputs, heartbeat});
}

uint8_t devGetPositionVoltage(uint16_t* value1, int16_t* position, uint16_t* noWifi, uint16_t* supplyVoltage) {
  static LineCommand command;
  std::array<uint32_t, 4> v{};
  const uint8_t result = answerValues(runLine(command, "%02X\r", command::kPositionVoltage), command,
                                      {kWord, kWord, kWord, kWord}, v);
  if (result != kResultOk) return result;
  StepperInfo.position = positionToMm(static_cast<uint16_t>(v[1]));
  StepperInfo.noWifi = static_cast<uint16_t>(v[2]);
  StepperInfo.supplyVoltage = static_cast<uint16_t>(v[3]);
  setIfGiven(value1, static_cast<uint16_t>(v[0]));
  setIfGiven(position, StepperInfo.position);
  setIfGiven(noWifi, StepperInfo.noWifi);
  setIfGiven(supplyVoltage, StepperInfo.supplyVoltage);
  return kResultOk;
}

uint8_t devRestart() {
  static LineCommand command;
  return runLine(command, "%02X %X\r", command::kRestart, kRestartCode);
}

uint8_t devGetEncoder(uint8_t* flags, int16_t* position) {
  static LineCommand command;
  // Value 2 is not used.
  std::array<uint32_t, 3> v{};
  const uint8_t result =
      answerValues(runLine(command, "%02X\r", command::kEncoder), command, {kByte, kAnyValue, kWord}, v);
  if (result != kResultOk) return result;
  StepperInfo.position = positionToMm(static_cast<uint16_t>(v[2]));
  setIfGiven(flags, static_cast<uint8_t>(v[0]));
  setIfGiven(position, StepperInfo.position);
  return kResultOk;
}

uint8_t devGetCounters(uint32_t& total, ResetStamp& stamp, uint32_t& userBase) {
  static LineCommand counts, stampCommand;
  std::array<uint32_t, 4> v{};
  uint8_t result = answerValues(runLine(counts, "%02X\r", command::kCounters), counts, {kWord, kWord, kWord, kWord}, v);
  if (result != kResultOk) return result;
  total = v[0] << 16 | v[1];
  userBase = v[2] << 16 | v[3];
  std::array<uint32_t, 3> words{};
  result = answerValues(runLine(stampCommand, "%02X\r", command::kResetStamp), stampCommand, {kWord, kWord, kWord},
                        words);
  if (result != kResultOk) return result;
  stamp = {highByte(words[0]), lowByte(words[0]), highByte(words[1]),
           lowByte(words[1]), highByte(words[2]), lowByte(words[2])};
  return kResultOk;
}

uint8_t devGetCounterIncrement(uint8_t& increment) {
  static LineCommand command;
  return readBytes<1>(command, command::kCounterIncrement, bytes<1>(), {&increment});
}

uint8_t devSetCounterIncrement(uint8_t increment) {
  static LineCommand command;
  return runLine(command, "%02X %X\r", command::kCounterIncrement, increment);
}

uint8_t devResetTotalCounter(const ResetStamp& stamp) {
  static LineCommand reset, stampCommand;
  // A counter reset without its stamp would sit beside the moment of the reset before: once the
  // reset went out, an end of the program waits for the stamp.
  const platform::FinishingStartedWork finishing;
  const uint8_t result = runLine(reset, "%02X %X\r", command::kResetCounter, kResetTotalCode);
  if (result != kResultOk) return result;
  // The controller needs the time to clear its counter before it takes the stamp.
  platform::sleepMs(kResetStampPauseMs);
  return runLine(stampCommand, "%02X %X %X %X\r", command::kResetStamp, word(stamp[0], stamp[1]),
                 word(stamp[2], stamp[3]), word(stamp[4], stamp[5]));
}

uint8_t devResetUserCounter() {
  static LineCommand command;
  return runLine(command, "%02X %X\r", command::kResetCounter, kResetUserCode);
}

uint8_t devWifiReceive(std::string& text, bool* beginning) {
  static LineCommand command;
  if (beginning) return runFreeTextLine(command, command::kWifiReceive, text, *beginning);
  std::string field;
  return runTextLine(command, command::kWifiReceive, text, field);
}

uint8_t devWifiSend(std::string_view text) {
  static LineCommand command;
  // A control character would end the line early and send the rest as a request of its own.
  if (!isSendableText(text)) return kResultTransferError;
  const auto length = static_cast<int>(text.size() < kWifiTextMax ? text.size() : kWifiTextMax);
  return runLine(command, "%02X %.*s\r", command::kWifiSend, length, text.data());
}

namespace {

// Passes the text to the module and polls for its answer: a line of at least `shortest`
// characters, given without the module's prefix. With `beginning`, a line longer than the line
// carries gives what it carried (devWifiReceive).
uint8_t passToWifi(std::string_view text, std::string& result, std::size_t shortest, bool* beginning) {
  result.clear();
  if (beginning) *beginning = false;
  Trigger trigger;
  if (text.empty()) return kResultOk;
  uint8_t code = devWifiSend(text);
  if (code != kResultOk) return code;
  for (;;) {
    platform::pauseUnlessEnding(kWifiPollPauseMs);
    std::string line;
    code = devWifiReceive(line, beginning);
    if (code != kResultOk) return code;
    if (line.size() >= shortest) {
      result = line.substr(kWifiAnswerPrefix, kWifiResultMax);
      return kResultOk;
    }
    if (trigger.elapsed() > kWifiAnswerTimeoutMs) return kResultWifiNoAnswer;
  }
}

}  // namespace

uint8_t wifiQuery(std::string_view text, std::string& result) {
  return passToWifi(text, result, kWifiAnswerPrefix + 1, nullptr);
}

uint8_t wifiQueryText(std::string_view text, std::string& result, bool* beginning) {
  // The module's prefix alone is its answer for an empty text.
  return passToWifi(text, result, kWifiAnswerPrefix, beginning);
}

bool isDucta10stp() { return StepperInfo.deviceName == kControllerName; }

uint8_t devConfirmInStep() { return confirmLineInStep(comPortHandle); }

bool probeFramedController() {
  if (comPortHandle == platform::kInvalidSerialHandle) return false;
  if (!clearLineForRequest(comPortHandle, answerSpanMs(kProbeAnswerMax, kProbeByteTimeoutMs))) return false;
  // The name request of the framed protocol: 02 D1 02 00 5A F8 03.
  DeviceFrame request{};
  request.control = requestControl(1, 16);
  request.command = kFramedNameCommand;
  if (frameSend(comPortHandle, request) != 7) return false;
  uint8_t answer[kProbeAnswerMax];
  std::size_t length = 0;
  if (receiveUntil(comPortHandle, answer, kFrameEnd, kProbeNameAt, kProbeByteTimeoutMs, length) != 0) return false;
  const std::string_view name(reinterpret_cast<const char*>(answer) + kProbeNameAt, length - kProbeNameAt);
  return name.starts_with("Ducta") || name.starts_with("DedezivoDivido10");
}

}  // namespace device::stepper
