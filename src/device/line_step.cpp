#include "device/line_step.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <map>
#include <mutex>

namespace device {
namespace {

using Clock = std::chrono::steady_clock;

struct Owed {
  Clock::time_point sent;
  bool stepRequest;
};

struct LineStep {
  // A handle that was never opened as a port (a test's own line) starts in step.
  bool inStep = true;
  std::deque<Owed> owed;
};

// More owed answers than this only come from a line that answers nothing; the oldest go.
constexpr std::size_t kMostOwed = 16;

// The search thread and the GUI thread take turns on the port, tests run lines of their own:
// one lock for all.
std::mutex stepsMutex;
std::map<platform::SerialHandle, LineStep> openLines;
std::map<int32_t, LineStep> closedPorts;

LineStep& lineOf(platform::SerialHandle handle) { return openLines[handle]; }

void dropLost(LineStep& line) {
  const Clock::time_point lostBefore = Clock::now() - std::chrono::milliseconds(kAnswerLostMs);
  while (!line.owed.empty() && line.owed.front().sent < lostBefore) line.owed.pop_front();
}

}  // namespace

void noteAnswerOwed(platform::SerialHandle handle, bool stepRequest) {
  if (handle == platform::kInvalidSerialHandle) return;
  std::lock_guard lock(stepsMutex);
  LineStep& line = lineOf(handle);
  line.inStep = false;
  line.owed.push_back({Clock::now(), stepRequest});
  if (line.owed.size() > kMostOwed) line.owed.pop_front();
}

void noteOutOfStep(platform::SerialHandle handle) {
  if (handle == platform::kInvalidSerialHandle) return;
  std::lock_guard lock(stepsMutex);
  lineOf(handle).inStep = false;
}

void noteLateAnswer(platform::SerialHandle handle, std::string_view text) {
  std::lock_guard lock(stepsMutex);
  std::deque<Owed>& owed = lineOf(handle).owed;
  if (text == kStepAnswer) {
    const auto name = std::find_if(owed.begin(), owed.end(), [](const Owed& o) { return o.stepRequest; });
    // The controller answers in order: the requests before that name request were lost.
    if (name != owed.end()) owed.erase(owed.begin(), name + 1);
    return;
  }
  // No other line answers a name request; one that no owed request accounts for is dropped.
  if (!owed.empty() && !owed.front().stepRequest) owed.pop_front();
}

bool nameAnswerOwed(platform::SerialHandle handle) {
  std::lock_guard lock(stepsMutex);
  LineStep& line = lineOf(handle);
  dropLost(line);
  return std::any_of(line.owed.begin(), line.owed.end(), [](const Owed& o) { return o.stepRequest; });
}

std::size_t answersOwed(platform::SerialHandle handle) {
  std::lock_guard lock(stepsMutex);
  LineStep& line = lineOf(handle);
  dropLost(line);
  return line.owed.size();
}

void noteInStep(platform::SerialHandle handle) {
  std::lock_guard lock(stepsMutex);
  LineStep& line = lineOf(handle);
  line.owed.clear();
  line.inStep = true;
}

bool lineInStep(platform::SerialHandle handle) {
  std::lock_guard lock(stepsMutex);
  const auto it = openLines.find(handle);
  return it != openLines.end() && it->second.inStep;
}

void resumeLineStep(platform::SerialHandle handle, int32_t portNumber) {
  std::lock_guard lock(stepsMutex);
  LineStep line;
  if (const auto parked = closedPorts.find(portNumber); parked != closedPorts.end()) {
    line = std::move(parked->second);
    closedPorts.erase(parked);
  }
  // Whatever came while the port was closed is unknown: the name proves the line again.
  line.inStep = false;
  openLines[handle] = std::move(line);
}

void parkLineStep(platform::SerialHandle handle, int32_t portNumber) {
  std::lock_guard lock(stepsMutex);
  const auto it = openLines.find(handle);
  if (it == openLines.end()) return;
  if (portNumber > 0) closedPorts[portNumber] = std::move(it->second);
  openLines.erase(it);
}

}  // namespace device
