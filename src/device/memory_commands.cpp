/*
 * Builds the memory, checksum, flash-step and check-word commands on top of runCommand. Every
 * command first waits in deviceWaitNotBusy and returns its failure unchanged. It then lays out its
 * data bytes, with addresses low byte first through putWord, and runs the command with frames only
 * it uses. Last, it checks that the answer is long enough before copying anything out. The public
 * read and write functions wrap the detail ones, which take the caller's frames and an optional
 * 0x04/0x14 exchange of the payload.
 */
#include "device/memory_commands.h"


#include "device/command.h"
#include "device/device_info.h"

namespace device {
namespace {

// Command numbers passed to runCommand as the command byte.
constexpr uint8_t kCommandReadMemory = 4;
constexpr uint8_t kCommandWriteMemory = 5;
constexpr uint8_t kCommandFlashStep = 6;
constexpr uint8_t kCommandChecksum = 7;
constexpr uint16_t kStagedCheckWord = 0xD000;

// Swaps 0x04 and 0x14 and passes every other byte through (0x05 stays 0x05). Applying it twice
// gives the byte back, so reads and writes share it.
uint8_t exchange(uint8_t byte) {
  if (byte == 0x04) return 0x14;
  if (byte == 0x14) return 0x04;
  return byte;
}

// Low byte first: 0xD000 becomes at[0]=0x00, at[1]=0xD0.
void putWord(uint8_t* at, uint16_t value) {
  at[0] = static_cast<uint8_t>(value & 0xFF);
  at[1] = static_cast<uint8_t>(value >> 8);
}

}  // namespace

namespace detail {

uint8_t readMemory(DeviceFrame& request, DeviceFrame& answer, uint8_t low, uint8_t high, uint16_t address,
                   uint8_t count, uint8_t* destination, bool exchanged) {
  // Rejected before waiting or sending anything.
  if (count > kMaxMemoryRead) return kResultReadTooLong;
  uint8_t result = deviceWaitNotBusy(low, high);
  if (result != kResultOk) return result;
  uint8_t data[3];
  putWord(data, address);
  // Data layout: address low, address high, byte count.
  data[2] = count;
  result = runCommand(low, high, kCommandReadMemory, data, sizeof data, request, answer);
  if (result != kResultOk) return result;
  // The bytes beyond a short answer would be left over from an earlier one.
  if (answer.length < count) return kResultTransferError;
  // Runs only after every check has passed, so destination is untouched on any failure.
  for (uint8_t i = 0; i < count; ++i) destination[i] = exchanged ? exchange(answer.data[i]) : answer.data[i];
  return kResultOk;
}

uint8_t writeMemory(DeviceFrame& request, DeviceFrame& answer, uint8_t low, uint8_t high, uint16_t address,
                    uint8_t count, const uint8_t* source, bool exchanged) {
  if (count > kMaxMemoryWrite) return kResultWriteTooLong;
  uint8_t result = deviceWaitNotBusy(low, high);
  if (result != kResultOk) return result;
  // Sized for the largest write. count is at most 128 here, so count + 2 fits the uint8_t length.
  uint8_t data[2 + kMaxMemoryWrite];
  putWord(data, address);
  for (uint8_t i = 0; i < count; ++i) data[2 + i] = exchanged ? exchange(source[i]) : source[i];
  return runCommand(low, high, kCommandWriteMemory, data, static_cast<uint8_t>(count + 2), request, answer);
}

}  // namespace detail

uint8_t devReadMemory(uint8_t low, uint8_t high, uint16_t address, uint8_t count, uint8_t* destination) {
  // Static frames keep their contents across calls, and each public function has its own pair.
  static DeviceFrame request, answer;
  return detail::readMemory(request, answer, low, high, address, count, destination);
}

uint8_t devWriteMemory(uint8_t low, uint8_t high, uint16_t address, uint8_t count, const uint8_t* source) {
  static DeviceFrame request, answer;
  return detail::writeMemory(request, answer, low, high, address, count, source);
}

uint8_t devReadMemoryExchanged(uint8_t low, uint8_t high, uint16_t address, uint8_t count, uint8_t* destination) {
  static DeviceFrame request, answer;
  return detail::readMemory(request, answer, low, high, address, count, destination, true);
}

uint8_t devWriteMemoryExchanged(uint8_t low, uint8_t high, uint16_t address, uint8_t count, const uint8_t* source) {
  static DeviceFrame request, answer;
  return detail::writeMemory(request, answer, low, high, address, count, source, true);
}

uint8_t devGetChecksum(uint8_t low, uint8_t high, uint16_t start, uint16_t length, uint16_t& result) {
  static DeviceFrame request, answer;
  uint8_t code = deviceWaitNotBusy(low, high);
  if (code != kResultOk) return code;
  uint8_t data[4];
  putWord(data, start);
  putWord(data + 2, length);
  code = runCommand(low, high, kCommandChecksum, data, sizeof data, request, answer);
  if (code != kResultOk) return code;
  if (answer.length < 2) return kResultTransferError;
  // Low byte first: data 0x34, 0x12 gives 0x1234.
  result = static_cast<uint16_t>(answer.data[0] | (answer.data[1] << 8));
  return kResultOk;
}

uint8_t devFlashStep(uint8_t low, uint8_t high, uint8_t value, uint16_t address, uint8_t operation, uint8_t* result) {
  static DeviceFrame request, answer;
  // Written on every path: a failure leaves 0 rather than a byte of an earlier answer.
  if (result) *result = 0;
  uint8_t code = deviceWaitNotBusy(low, high);
  if (code != kResultOk) return code;
  uint8_t data[4];
  putWord(data, address);
  data[2] = value;
  data[3] = operation;
  code = runCommand(low, high, kCommandFlashStep, data, sizeof data, request, answer);
  if (code != kResultOk) return code;
  // Controllers without capabilities answer without the byte.
  if (result && DeviceInfo.capabilities != 0) {
    if (answer.length < 1) return kResultTransferError;
    *result = answer.data[0];
  }
  return kResultOk;
}

uint8_t devWriteFirmwareWord(uint8_t low, uint8_t high, uint16_t value) {
  static DeviceFrame request, answer;
  // High byte first, unlike putWord: 0xABCD goes out as 0xAB, 0xCD. It is written plain, without
  // the exchange, at kStagedCheckWord.
  const uint8_t word[2] = {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value & 0xFF)};
  return detail::writeMemory(request, answer, low, high, kStagedCheckWord, sizeof word, word);
}

}  // namespace device
