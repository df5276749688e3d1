#include "device/controller_protocol.h"

namespace device {

AccessTag accessTagDefault() {
  // Read through a volatile view so that the compiler cannot fold the letters back into the
  // program file as a constant.
  const volatile uint8_t* masked = kAccessTagMasked.data();
  AccessTag tag{};
  for (std::size_t i = 0; i < tag.size(); ++i) tag[i] = static_cast<uint8_t>(masked[i] ^ accessTagMask(i));
  return tag;
}

}  // namespace device
