// The stepper commands that read and set the controller's settings.

#include "device/stepper_commands.h"
#include "device/stepper_line_command.h"

namespace device::stepper {
namespace {

// The largest step count whose millimetres still fit a byte.
constexpr uint32_t kStrokeSteps = 682;
// Contrast is clamped into this range before it is sent, so 0 goes out as 1 and 255 as 254.
constexpr uint8_t kContrastLowest = 1;
constexpr uint8_t kContrastHighest = 254;

// Takes the four values in answer order (contrast, separator, information, lock); kDisplayFields
// bounds each to a byte, so the casts keep the value.
void storeDisplay(const std::array<uint32_t, 4>& v) {
  DeviceSettings.displayContrast = static_cast<uint8_t>(v[0]);
  DeviceSettings.displaySeparator = static_cast<uint8_t>(v[1]);
  DeviceSettings.displayInformation = static_cast<uint8_t>(v[2]);
  DeviceSettings.displayLock = static_cast<uint8_t>(v[3]);
}

void storeStart(const std::array<uint32_t, 2>& v) {
  DeviceSettings.startEdge = static_cast<uint8_t>(v[0]);
  DeviceSettings.startShift = static_cast<uint16_t>(v[1]);
}

// Only the stroke and the maximum arrive in steps and are converted to mm; the pause is kept as
// the number received.
void storeDrive(const std::array<uint32_t, 3>& v) {
  DeviceSettings.stroke = static_cast<uint8_t>(stepsToMm(v[0]));
  DeviceSettings.pause = static_cast<uint8_t>(v[1]);
  DeviceSettings.maxStroke = static_cast<uint8_t>(stepsToMm(v[2]));
}

void storeCycleTimes(const std::array<uint32_t, 3>& v) {
  DeviceSettings.cycleTimeLast = static_cast<uint16_t>(v[0]);
  DeviceSettings.cycleTimeMin = static_cast<uint16_t>(v[1]);
  DeviceSettings.cycleTimeMax = static_cast<uint16_t>(v[2]);
}

// The separator is none, apostrophe or point; the information one of seven choices.
constexpr std::array<Field, 4> kDisplayFields{kByte, upTo(2), upTo(6), kByte};
// The edge is negative or positive.
constexpr std::array<Field, 2> kStartFields{upTo(1), kWord};
// 682 steps give 682 * 3 / 8 = 255 mm, the most a byte holds; 683 would give 256 and wrap in
// storeDrive, so larger step counts are refused.
constexpr std::array<Field, 3> kDriveFields{upTo(kStrokeSteps), kByte, upTo(kStrokeSteps)};
constexpr std::array<Field, 3> kCycleTimeFields{kWord, kWord, kWord};
// Six device states, one bit each.
constexpr Field kStateMask = upTo(0x3F);

// The start edge and shift as sent, refreshed from the answer; what it leaves out stays as sent.
uint8_t setStart(uint8_t edge, uint16_t shift) {
  // This block is static: runLine formats into it and the exchange answers into it, so calls of
  // one command must not overlap.
  static LineCommand command;
  // The values sent are preset here: with fewest 0, an answer of only the edge, or an empty one,
  // leaves the shift (or both) as sent when storeStart runs.
  std::array<uint32_t, 2> v{edge, shift};
  const uint8_t result =
      answerValues(runLine(command, "%02X %x %x\r", command::kStart, edge, shift), command, kStartFields, v, 0);
  if (result != kResultOk) return result;
  storeStart(v);
  return kResultOk;
}

// Shared by devGetStartMode and devGetShift: one 0x30 read refreshes both fields, and each caller
// copies out its own.
uint8_t getStart() {
  static LineCommand command;
  std::array<uint32_t, 2> v{};
  const uint8_t result = answerValues(runLine(command, "%02X\r", command::kStart), command, kStartFields, v);
  if (result != kResultOk) return result;
  storeStart(v);
  return kResultOk;
}

}  // namespace

// The outputs are copied from DeviceSettings after storeDisplay, so after a success the record and
// the outputs agree.
uint8_t devGetDisplay(uint8_t* contrast, uint8_t* separator, uint8_t* information, uint8_t* lock) {
  static LineCommand command;
  std::array<uint32_t, 4> v{};
  const uint8_t result = answerValues(runLine(command, "%02X\r", command::kDisplay), command, kDisplayFields, v);
  if (result != kResultOk) return result;
  storeDisplay(v);
  setIfGiven(contrast, DeviceSettings.displayContrast);
  setIfGiven(separator, DeviceSettings.displaySeparator);
  setIfGiven(information, DeviceSettings.displayInformation);
  setIfGiven(lock, DeviceSettings.displayLock);
  return kResultOk;
}

uint8_t devSetDisplay(uint8_t contrast, uint8_t separator, uint8_t information) {
  static LineCommand command;
  // The display takes neither end of the scale.
  if (contrast < kContrastLowest) contrast = kContrastLowest;
  if (contrast > kContrastHighest) contrast = kContrastHighest;
  // What the answer leaves out stays as sent; the lock was not sent and reads 0.
  std::array<uint32_t, 4> v{contrast, separator, information, 0};
  // Fewest 0 accepts any leading part of the four values. For example, the answer "80 1" stores
  // contrast 0x80 and separator 1, keeps the information as sent and sets the lock to 0.
  const uint8_t result = answerValues(
      runLine(command, "%02X %x %x %x\r", command::kDisplay, contrast, separator, information), command,
      kDisplayFields, v, 0);
  if (result != kResultOk) return result;
  storeDisplay(v);
  return kResultOk;
}

uint8_t devGetStartMode(uint8_t& edge) {
  const uint8_t result = getStart();
  // On failure edge is untouched, as is DeviceSettings.
  if (result == kResultOk) edge = DeviceSettings.startEdge;
  return result;
}

uint8_t devGetShift(uint16_t& shift) {
  const uint8_t result = getStart();
  if (result == kResultOk) shift = DeviceSettings.startShift;
  return result;
}

// The shift comes from the cache, which holds what the last read or set left there (0 before
// either), and that value is sent back with the new edge.
uint8_t devSetStartMode(uint8_t edge) { return setStart(edge, DeviceSettings.startShift); }

uint8_t devSetShift(uint16_t shift) { return setStart(DeviceSettings.startEdge, shift); }

uint8_t devGetSuppression(uint8_t& mode, uint8_t& shiftFlag) {
  static LineCommand command;
  // Mode off, low or high; the shift off or on.
  return readBytes<2>(command, command::kSuppression, {upTo(2), upTo(1)}, {&mode, &shiftFlag});
}

// Only the exchange's result is returned: the answer is not parsed, and no DeviceSettings field is
// written, here or in devGetSuppression.
uint8_t devSetSuppression(uint8_t mode, uint8_t shiftFlag) {
  static LineCommand command;
  return runLine(command, "%02X %x %x\r", command::kSuppression, mode, shiftFlag);
}

uint8_t devGetSignalLight(uint8_t& red, uint8_t& green) {
  static LineCommand command;
  return readBytes<2>(command, command::kSignalLight, {kStateMask, kStateMask}, {&red, &green});
}

uint8_t devSetSignalLight(uint8_t red, uint8_t green) {
  static LineCommand command;
  return runLine(command, "%02X %X %X\r", command::kSignalLight, red, green);
}

uint8_t devGetEnableOutput(uint8_t& mask) {
  static LineCommand command;
  return readBytes<1>(command, command::kEnableOutput, {kStateMask}, {&mask});
}

uint8_t devSetEnableOutput(uint8_t mask) {
  static LineCommand command;
  return runLine(command, "%02X %X\r", command::kEnableOutput, mask);
}

// The reset request is answered with the three cycle times, as a plain read is, so the record is
// refreshed by the reset itself.
uint8_t devResetCycleTime() {
  static LineCommand command;
  std::array<uint32_t, 3> v{};
  const uint8_t result = answerValues(runLine(command, "%02X %X\r", command::kCycleTime, kResetCycleTimeCode),
                                      command, kCycleTimeFields, v);
  if (result != kResultOk) return result;
  storeCycleTimes(v);
  return kResultOk;
}

uint8_t devGetCycleTime(uint16_t* last, uint16_t* shortest, uint16_t* longest) {
  static LineCommand command;
  std::array<uint32_t, 3> v{};
  const uint8_t result = answerValues(runLine(command, "%02X\r", command::kCycleTime), command, kCycleTimeFields, v);
  if (result != kResultOk) return result;
  storeCycleTimes(v);
  setIfGiven(last, DeviceSettings.cycleTimeLast);
  setIfGiven(shortest, DeviceSettings.cycleTimeMin);
  setIfGiven(longest, DeviceSettings.cycleTimeMax);
  return kResultOk;
}

uint8_t devGetDrive(uint8_t* stroke, uint8_t* pause, uint8_t* maxStroke) {
  static LineCommand command;
  std::array<uint32_t, 3> v{};
  const uint8_t result = answerValues(runLine(command, "%02X\r", command::kDrive), command, kDriveFields, v);
  if (result != kResultOk) return result;
  storeDrive(v);
  setIfGiven(stroke, DeviceSettings.stroke);
  setIfGiven(pause, DeviceSettings.pause);
  setIfGiven(maxStroke, DeviceSettings.maxStroke);
  return kResultOk;
}

uint8_t devSetDrive(uint8_t stroke, uint8_t pause) {
  static LineCommand command;
  // mmToSteps rounds up so that the stored mm reads back as asked: 5 mm becomes (40 + 2) / 3 = 14
  // steps, and storeDrive turns 14 back into 14 * 3 / 8 = 5 mm.
  const uint32_t steps = mmToSteps(stroke);
  // What the answer leaves out stays as sent; the maximum was not sent and reads 0.
  std::array<uint32_t, 3> v{steps, pause, 0};
  const uint8_t result =
      answerValues(runLine(command, "%02X %x %x\r", command::kDrive, steps, pause), command, kDriveFields, v, 0);
  if (result != kResultOk) return result;
  storeDrive(v);
  return kResultOk;
}

uint8_t devGetSpeeds(uint32_t& down, uint32_t& up, uint32_t& minimum, uint8_t& mode) {
  static LineCommand command;
  // The step mode: full step to sixteenth.
  std::array<uint32_t, 4> v{};
  const uint8_t result =
      answerValues(runLine(command, "%02X\r", command::kSpeeds), command, {kWord, kWord, kWord, upTo(4)}, v);
  if (result != kResultOk) return result;
  // The wire counts in units of kSpeedUnit, so a raw 0x18 (24) reads as 1200.
  down = v[0] * kSpeedUnit;
  up = v[1] * kSpeedUnit;
  minimum = v[2] * kSpeedUnit;
  mode = static_cast<uint8_t>(v[3]);
  return kResultOk;
}

uint8_t devSetSpeeds(uint32_t down, uint32_t up, uint32_t minimum, uint8_t mode) {
  static LineCommand command;
  // Integer division drops the remainder: 1234 goes out as 24 and reads back through devGetSpeeds
  // as 1200.
  return runLine(command, "%02X %x %x %x %x\r", command::kSpeeds, down / kSpeedUnit, up / kSpeedUnit,
                 minimum / kSpeedUnit, mode);
}

uint8_t devGetAccelerations(uint32_t& top, uint32_t& bottom) {
  static LineCommand command;
  std::array<uint32_t, 2> v{};
  const uint8_t result = answerValues(runLine(command, "%02X\r", command::kAccelerations), command, {kWord, kWord}, v);
  if (result != kResultOk) return result;
  // Scaled by kAccelerationUnit, so 2500 passed to devSetAccelerations went out as 2 and reads
  // back as 2000.
  top = v[0] * kAccelerationUnit;
  bottom = v[1] * kAccelerationUnit;
  return kResultOk;
}

uint8_t devSetAccelerations(uint32_t top, uint32_t bottom) {
  static LineCommand command;
  return runLine(command, "%02X %x %x\r", command::kAccelerations, top / kAccelerationUnit,
                 bottom / kAccelerationUnit);
}

uint8_t devGetCurrents(uint8_t& init, uint8_t& hold, uint8_t& down, uint8_t& up) {
  static LineCommand command;
  // All four currents are plain bytes, 255 meaning 100 % in currentPercent.
  return readBytes<4>(command, command::kCurrents, bytes<4>(), {&init, &hold, &down, &up});
}

uint8_t devSetCurrents(uint8_t init, uint8_t hold, uint8_t down, uint8_t up) {
  static LineCommand command;
  return runLine(command, "%02X %x %x %x %x\r", command::kCurrents, init, hold, down, up);
}

}  // namespace device::stepper
