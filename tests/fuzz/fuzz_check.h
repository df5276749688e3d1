#pragma once
// What the fuzz targets check with: a failed check aborts, which the fuzzer reports.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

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

}  // namespace fuzz
