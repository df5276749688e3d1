#include "tampora10stp/controller_probe.h"

#include <string>

#include "device/device_info.h"
#include "device/result.h"
#include "platform/system.h"

namespace tampora10stp {
namespace {

constexpr uint32_t kStepSleepMs = 10;

bool framedControllerAnswers() {
  if (device::devGetStatus(1, 16) != device::kResultOk) return false;
  std::string name;
  if (device::devGetName(1, 16, name) != device::kResultOk) return false;
  return name.rfind("Ducta", 0) == 0 || name.rfind("DedezivoDivido10", 0) == 0;
}

}  // namespace

search::ControllerProbe::Verdict StepperControllerProbe::probe() {
  if (device::probeStepperController()) {
    platform::sleepMs(kStepSleepMs);
    return Verdict::OwnController;
  }
  const bool other = framedControllerAnswers();
  if (!other) platform::sleepMs(kStepSleepMs);
  return other ? Verdict::OtherKind : Verdict::Nothing;
}

}  // namespace tampora10stp
