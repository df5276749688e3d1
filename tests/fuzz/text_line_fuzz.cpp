// Feeds arbitrary bytes to the answer-line reader through a pipe and parses what it accepts as
// the command set does: nothing may be written outside the answer block or the value array,
// an accepted line holds no carriage return and fits, and every value read is within its field.

#include <fcntl.h>
#include <unistd.h>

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

struct Guarded {
  uint8_t before[64];
  device::LineBlock block;
  uint8_t after[64];
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size > kMaxInput) size = kMaxInput;
  // The first byte picks the field maxima, the rest is the line.
  const uint8_t selector = size ? data[0] : 0;
  if (size) {
    ++data;
    --size;
  }

  int fds[2];
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return 0;
  const ssize_t written = size ? ::write(fds[1], data, size) : 0;
  ::close(fds[1]);
  check(written == static_cast<ssize_t>(size));

  Guarded guarded;
  std::memset(&guarded, kGuard, sizeof guarded);
  // The end of the pipe's data ends every read at once, so no input waits for a time-out.
  const int result = device::readLine(fds[0], guarded.block, 3);
  ::close(fds[0]);

  check(all(guarded.before, sizeof guarded.before, kGuard));
  check(all(guarded.after, sizeof guarded.after, kGuard));
  check(result == 0 || result == -1 || result == -2);
  const std::size_t length = strnlen(guarded.block.text, sizeof guarded.block.text);
  check(length < sizeof guarded.block.text);
  if (result != 0) check(length == 0);
  check(length <= device::kLineAnswerMax);
  check(std::memchr(guarded.block.text, '\r', length) == nullptr);

  static constexpr std::array<uint32_t, 4> kMaximaSets[] = {
      {0xFF, 0xFF, 0xFF, 0xFF}, {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}, {0xFF, 0xFFFF, 682, 0xFFFFFFFF}, {7, 0, 1, 0x10}};
  const std::array<uint32_t, 4>& maxima = kMaximaSets[selector % 4];
  struct {
    uint32_t before = kPreset;
    std::array<uint32_t, 4> values{kPreset, kPreset, kPreset, kPreset};
    uint32_t after = kPreset;
  } parsed;
  const std::size_t count = device::scanHexValues(std::string_view(guarded.block.text, length), parsed.values, maxima);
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
