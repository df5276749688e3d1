#pragma once
// Elapsed milliseconds from the system's tick count, firing once per period. The low 32 bits of
// the tick count are used and all arithmetic wraps, so a period across the wrap measures right.

#include <cstdint>

namespace device {

struct Trigger {
  uint32_t now = 0;    // the tick count read by the last elapsed()
  uint32_t start;      // the tick count at which the current period began

  Trigger();
  // Reads the tick count into now; now - start.
  uint32_t elapsed();
  // False below the period; otherwise starts a new period from now and returns true.
  bool expired(uint32_t periodMs);

  // The same with the tick count given (for elapsed() and expired(), and for tests).
  uint32_t elapsedAt(uint32_t tick);
  bool expiredAt(uint32_t periodMs, uint32_t tick);
};

}  // namespace device
