#pragma once
// What the fuzz targets check with: a failed check aborts, which the fuzzer reports.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

namespace fuzz {

inline void check(bool condition) {
  if (!condition) std::abort();
}

// True when all count bytes hold value (the guard bytes around a buffer, say).
inline bool all(const uint8_t* bytes, std::size_t count, uint8_t value) {
  for (std::size_t i = 0; i < count; ++i)
    if (bytes[i] != value) return false;
  return true;
}

// A value with guard bytes on both sides, to see writes outside it.
template <typename T>
struct Guarded {
  uint8_t before[64];
  T value;
  uint8_t after[64];
};
template <typename T>
bool guardsIntact(const Guarded<T>& guarded, uint8_t guard) {
  return all(guarded.before, sizeof guarded.before, guard) && all(guarded.after, sizeof guarded.after, guard);
}

// The read end of a non-blocking pipe that holds the bytes and then ends, so that no read waits
// for a time-out; -1 when no pipe could be made. The caller closes it.
inline int pipeHolding(const uint8_t* data, std::size_t size) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return -1;
  // The pipe holds far more than any input here, so one write takes it all.
  const ssize_t written = size ? ::write(fds[1], data, size) : 0;
  ::close(fds[1]);
  check(written == static_cast<ssize_t>(size));
  return fds[0];
}

}  // namespace fuzz
