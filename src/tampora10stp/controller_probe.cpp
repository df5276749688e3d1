#include "tampora10stp/controller_probe.h"

#include <string>

#include "device/comport.h"
#include "device/result.h"
#include "device/stepper_commands.h"
#include "platform/system.h"

namespace tampora10stp {
namespace {

constexpr uint32_t kStepSleepMs = 10;

}  // namespace

search::ControllerProbe::Verdict StepperControllerProbe::probe() {
  std::string name;
  if (device::stepper::devGetName(name) == device::kResultOk) {
    // A device that answers the line with another name is no belt controller either.
    platform::sleepMs(kStepSleepMs);
    return name == device::stepper::kControllerName ? Verdict::OwnController : Verdict::Nothing;
  }
  if (device::stepper::probeFramedController()) return Verdict::OtherKind;
  platform::sleepMs(kStepSleepMs);
  return Verdict::Nothing;
}

}  // namespace tampora10stp
