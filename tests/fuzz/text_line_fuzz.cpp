// Feeds arbitrary bytes to the answer-line reader through a pipe and parses what it accepts as
// the command set does: nothing may be written outside the answer block or the value array,
// an accepted line holds no carriage return and fits, and every value read is within its field.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "device/text_line.h"
#include "fuzz_check.h"

namespace {

using fuzz::all;
using fuzz::check;

constexpr std::size_t kMaxInput = 512;
constexpr uint8_t kGuard = 0xA5;
constexpr uint32_t kPreset = 0xDEADBEEF;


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

  static constexpr std::array<uint32_t, 4> kMaximaSets[] = {
      {0xFF, 0xFF, 0xFF, 0xFF}, {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}, {0xFF, 0xFFFF, 682, 0xFFFFFFFF}, {7, 0, 1, 0x10}};
  const std::array<uint32_t, 4>& maxima = kMaximaSets[selector % 4];
  struct {
    uint32_t before = kPreset;
    std::array<uint32_t, 4> values{kPreset, kPreset, kPreset, kPreset};
    uint32_t after = kPreset;
  } parsed;
  const std::size_t count = device::scanHexValues(std::string_view(guarded.value.text, length), parsed.values, maxima);
  check(parsed.before == kPreset && parsed.after == kPreset);
  check(count <= parsed.values.size());
  for (std::size_t i = 0; i < parsed.values.size(); ++i) {
    if (i < count)
      check(parsed.values[i] <= maxima[i]);
    else
      check(parsed.values[i] == kPreset);
  }
  return 0;
}
