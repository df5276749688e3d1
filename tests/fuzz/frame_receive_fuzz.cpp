// Feeds arbitrary bytes to the frame receiver through a pipe and checks that it writes only
// inside the answer frame, and of its data only the bytes the frame's length covers.

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "device/frame.h"
#include "fuzz_check.h"

namespace {

using fuzz::all;
using fuzz::check;

constexpr std::size_t kMaxInput = 512;
constexpr uint8_t kGuard = 0xA5;
constexpr uint8_t kUntouched = 0x5C;
constexpr uint8_t kNoLength = 0xFF;  // no length the receiver may set

struct Guarded {
  uint8_t before[64];
  device::DeviceFrame frame;
  uint8_t after[64];
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size > kMaxInput) size = kMaxInput;

  int fds[2];
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return 0;
  // The pipe holds far more than the input, so one write takes it all.
  const ssize_t written = size ? ::write(fds[1], data, size) : 0;
  ::close(fds[1]);
  check(written == static_cast<ssize_t>(size));

  Guarded guarded;
  std::memset(&guarded, kGuard, sizeof guarded);
  std::memset(&guarded.frame, kUntouched, sizeof guarded.frame);
  guarded.frame.length = kNoLength;

  // The end of the pipe's data ends every read at once, so no input waits for a time-out.
  const int result = device::frameReceive(fds[0], guarded.frame, 0);
  ::close(fds[0]);

  check(all(guarded.before, sizeof guarded.before, kGuard));
  check(all(guarded.after, sizeof guarded.after, kGuard));
  check(result <= 0 && result >= -14 && result != -6);
  const device::DeviceFrame& frame = guarded.frame;
  const std::size_t length = frame.length == kNoLength ? 0 : frame.length;
  check(length <= device::kFrameMaxData);
  check(all(frame.data + length, device::kFrameMaxData - length, kUntouched));
  if (result == 0) {
    check(frame.start == device::kFrameStart && frame.end == device::kFrameEnd);
    check((frame.control & device::kAnswerControlBits) == device::kAnswerControlBits);
  }
  return 0;
}
