// Feeds arbitrary bytes to the frame receiver through a pipe and checks that it writes only
// inside the answer frame, and of its data only the bytes the frame's length covers.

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


}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size > kMaxInput) size = kMaxInput;

  const int port = fuzz::pipeHolding(data, size);
  if (port < 0) return 0;

  fuzz::Guarded<device::DeviceFrame> guarded;
  std::memset(&guarded, kGuard, sizeof guarded);
  std::memset(&guarded.value, kUntouched, sizeof guarded.value);
  guarded.value.length = kNoLength;

  // The end of the pipe's data ends every read at once, so no input waits for a time-out.
  const int result = device::frameReceive(port, guarded.value, 0);
  ::close(port);

  check(fuzz::guardsIntact(guarded, kGuard));
  check(result <= 0 && result >= -14 && result != -6);
  const device::DeviceFrame& frame = guarded.value;
  const std::size_t length = frame.length == kNoLength ? 0 : frame.length;
  check(length <= device::kFrameMaxData);
  check(all(frame.data + length, device::kFrameMaxData - length, kUntouched));
  if (result == 0) {
    check(frame.start == device::kFrameStart && frame.end == device::kFrameEnd);
    check((frame.control & device::kAnswerControlBits) == device::kAnswerControlBits);
  }
  return 0;
}
