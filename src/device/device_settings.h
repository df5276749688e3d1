#pragma once
// Settings of the device link that a site may have to change. Each has its built-in default and
// can be replaced by an environment variable; they are never logged or shown.

#include "device/controller_protocol.h"

namespace device {

// The environment variable that replaces the counter-reset access tag: exactly four upper-case
// letters; any other value leaves the default in force.
inline constexpr const char* kAccessTagVariable = "TAMPORA_COUNTER_RESET_TAG";

// The access tag that goes in front of a total-counter reset at protocol level 0.
AccessTag counterResetAccessTag();

}  // namespace device
