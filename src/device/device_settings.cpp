/*
 * Reads the counter-reset access tag from the environment variable. The built-in default applies
 * when the variable is unset, is not four characters long or holds anything outside A to Z.
 */
#include "device/device_settings.h"

#include <cstdlib>
#include <cstring>

namespace device {

AccessTag counterResetAccessTag() {
  const char* value = std::getenv(kAccessTagVariable);
  if (!value || std::strlen(value) != 4) return accessTagDefault();
  AccessTag tag{};
  for (std::size_t i = 0; i < tag.size(); ++i) {
    if (value[i] < 'A' || value[i] > 'Z') return accessTagDefault();
    tag[i] = static_cast<uint8_t>(value[i]);
  }
  return tag;
}

}  // namespace device
