#pragma once
// Stepper-drive controllers whose answers trickle, so that a read gives up while the rest of an
// answer is still coming: one at 90 ms a byte, whose name line breaks off at the read's deadline
// with most of it to come, and one that starts 90 ms late and then sends 12 ms a byte, whose
// longer answers (the counters; a name line that carries the firmware's version) outlast their
// deadline. Both programs search for them; Tampora10stp also polls them on its pages.

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <ostream>
#include <string>

#include "device/stepper_commands.h"
#include "devsim/simulator.h"
#include "devsim/stepper_controller.h"

namespace testsupport {

struct TricklingAnswers {
  const char* what;
  std::chrono::milliseconds late;
  std::chrono::milliseconds byteGap;
  // The name line the controller answers the search with.
  std::string name;
};

inline void PrintTo(const TricklingAnswers& answers, std::ostream* out) { *out << answers.what; }

inline const TricklingAnswers kTricklingAnswers[] = {
    {"NinetyMsAByte", std::chrono::milliseconds(0), std::chrono::milliseconds(90), "Ducta10stp"},
    {"NinetyMsLateAtTwelveMsAByte", std::chrono::milliseconds(90), std::chrono::milliseconds(12),
     "Ducta10stp V1.07"},
};

// The line sends every answer of its controller at that pace.
inline void paceAnswers(devsim::Simulator& line, const TricklingAnswers& answers) {
  line.setFirstByteDelay(answers.late);
  line.setAnswerByteGap(answers.byteGap);
}

// How many name requests the controller has taken.
inline std::size_t nameRequests(const devsim::StepperController& controller) {
  const auto requests = controller.requests();
  return static_cast<std::size_t>(std::count_if(requests.begin(), requests.end(), [](const devsim::LineRequest& r) {
    return r.command == device::stepper::command::kName;
  }));
}

}  // namespace testsupport
