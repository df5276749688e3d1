#include "device/trigger.h"

#include "platform/system.h"

namespace device {

Trigger::Trigger() : start(platform::tickCount()) {}

uint32_t Trigger::elapsedAt(uint32_t tick) {
  now = tick;
  return now - start;
}

bool Trigger::expiredAt(uint32_t periodMs, uint32_t tick) {
  if (elapsedAt(tick) < periodMs) return false;
  // From the moment of this call, so periods drift by the caller's lateness.
  start = now;
  return true;
}

uint32_t Trigger::elapsed() { return elapsedAt(platform::tickCount()); }

bool Trigger::expired(uint32_t periodMs) { return expiredAt(periodMs, platform::tickCount()); }

}  // namespace device
