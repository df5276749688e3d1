/*
 * Decides what answers on a port the search has opened. A stepper controller is reported as
 * another kind, for the program otherProgram names. Otherwise the probe reads status and then
 * name, pausing kStepSleepMs after each request, and accepts the port only when the name has an
 * accepted prefix.
 */
#include "tampora10/controller_probe.h"

#include <cstring>

#include "device/comport.h"
#include "device/device_info.h"
#include "device/result.h"
#include "platform/system.h"

namespace tampora10 {
namespace {

constexpr uint32_t kStepSleepMs = 10;

}  // namespace

// A prefix must match from the first character, so "Ducta10cs" passes on "Ducta", while a name
// shorter than every prefix, such as "Duct", fails each compare.
bool isAcceptedControllerName(const std::string& name) {
  for (const char* prefix : {"Ducta", "Ducta10", "DedezivoDivido10"})
    if (name.compare(0, std::strlen(prefix), prefix) == 0) return true;
  return false;
}

search::ControllerProbe::Verdict FramedControllerProbe::probe() {
  if (device::probeStepperController()) return Verdict::OtherKind;
  if (device::devGetStatus(1, 16) != device::kResultOk) {
    platform::sleepMs(kStepSleepMs);
    return Verdict::Nothing;
  }
  platform::sleepMs(kStepSleepMs);
  std::string name;
  if (device::devGetName(1, 16, name) != device::kResultOk) {
    platform::sleepMs(kStepSleepMs);
    return Verdict::Nothing;
  }
  platform::sleepMs(kStepSleepMs);
  return isAcceptedControllerName(name) ? Verdict::OwnController : Verdict::Nothing;
}

}  // namespace tampora10
