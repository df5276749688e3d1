// Feeds arbitrary bytes to the answer-line reader through a pipe and parses what it accepts as
// the command set does: nothing may be written outside the answer block or the value array,
// an accepted line holds no carriage return and fits, an answer taken holds nothing but one hex
// number per field, each within its field, and one refused leaves the values as they were.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "device/result.h"
#include "device/stepper_line_command.h"
#include "device/text_line.h"
#include "fuzz_check.h"

namespace {

using fuzz::all;
using fuzz::check;

constexpr std::size_t kMaxInput = 512;
constexpr uint8_t kGuard = 0xA5;
constexpr uint32_t kPreset = 0xDEADBEEF;

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The hex numbers of the text, when it holds nothing but them and white space; else -1.
int hexNumbers(std::string_view text) {
  int numbers = 0;
  bool inNumber = false;
  for (char c : text) {
    if (isHexDigit(c)) {
      if (!inNumber) ++numbers;
      inNumber = true;
    } else if (c == ' ' || (c >= '\t' && c <= '\r')) {
      inNumber = false;
    } else {
      return -1;
    }
  }
  return numbers;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size > kMaxInput) size = kMaxInput;
  // The first byte picks the field maxima, the rest is the line.
  const uint8_t selector = size ? data[0] : 0;
  if (size) {
    ++data;
    --size;
  }

  const int port = fuzz::pipeHolding(data, size);
  if (port < 0) return 0;

  fuzz::Guarded<device::LineBlock> guarded;
  std::memset(&guarded, kGuard, sizeof guarded);
  // The end of the pipe's data ends every read at once, so no input waits for a time-out.
  const int result = device::readLine(port, guarded.value, 3);
  ::close(port);

  check(fuzz::guardsIntact(guarded, kGuard));
  check(result == 0 || result == -1 || result == -2);
  const std::size_t length = strnlen(guarded.value.text, sizeof guarded.value.text);
  check(length < sizeof guarded.value.text);
  if (result != 0) check(length == 0);
  check(length <= device::kLineAnswerMax);
  check(std::memchr(guarded.value.text, '\r', length) == nullptr);

  using device::stepper::Field;
  using device::stepper::upTo;
  static constexpr std::array<Field, 4> kFieldSets[] = {
      {upTo(0xFF), upTo(0xFF), upTo(0xFF), upTo(0xFF)},
      {upTo(0xFFFF), upTo(0xFFFF), upTo(0xFFFF), upTo(0xFFFF)},
      {upTo(0xFF), upTo(0xFFFF), upTo(682), upTo(0xFFFFFFFF)},
      {upTo(7), upTo(0), Field{1, 2}, upTo(0x10)}};
  const std::array<Field, 4>& fields = kFieldSets[selector % 4];
  struct {
    uint32_t before = kPreset;
    std::array<uint32_t, 4> values{kPreset, kPreset, kPreset, kPreset};
    uint32_t after = kPreset;
  } parsed;
  device::stepper::LineCommand command{};
  std::memcpy(command.answer.text, guarded.value.text, length + 1);
  const uint8_t taken = device::stepper::takeValues(command, fields, parsed.values, fields.size());
  check(parsed.before == kPreset && parsed.after == kPreset);
  if (taken == device::kResultOk) {
    check(hexNumbers(std::string_view(guarded.value.text, length)) == static_cast<int>(fields.size()));
    for (std::size_t i = 0; i < fields.size(); ++i)
      check(parsed.values[i] >= fields[i].lowest && parsed.values[i] <= fields[i].highest);
  } else {
    check(taken == device::kResultTransferError);
    for (uint32_t value : parsed.values) check(value == kPreset);
  }
  return 0;
}
