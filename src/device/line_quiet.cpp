#include "device/line_quiet.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>
#include <optional>

#include "device/comport.h"

namespace device {
namespace {

using Clock = std::chrono::steady_clock;

struct BusyLine {
  // When a byte last came (or when the line was marked).
  Clock::time_point lastActivity;
  Clock::duration quiet;
};

// The busy lines. The search thread and the GUI thread take turns on the port, tests run lines of
// their own: one lock for all.
std::mutex linesMutex;
std::map<platform::SerialHandle, BusyLine> busyLines;

thread_local int skipBusyLine = 0;

std::optional<BusyLine> busyLine(platform::SerialHandle handle) {
  std::lock_guard lock(linesMutex);
  const auto it = busyLines.find(handle);
  if (it == busyLines.end()) return std::nullopt;
  return it->second;
}

void noteActivity(platform::SerialHandle handle, Clock::time_point when) {
  std::lock_guard lock(linesMutex);
  const auto it = busyLines.find(handle);
  if (it != busyLines.end()) it->second.lastActivity = when;
}

enum class Drained { Nothing, Bytes, Failed };

// Reads whatever waits, without waiting for more.
Drained drainWaiting(platform::SerialHandle handle) {
  platform::SerialTimeouts immediate;
  immediate.readIntervalMs = platform::kMaxTimeout;
  if (!platform::serialSetTimeouts(handle, immediate)) return Drained::Failed;
  Drained result = Drained::Nothing;
  for (;;) {
    uint8_t buffer[64];
    std::size_t received = 0;
    if (!platform::serialRead(handle, buffer, sizeof buffer, received)) return Drained::Failed;
    if (received == 0) return result;
    result = Drained::Bytes;
  }
}

}  // namespace

void markLineBusy(platform::SerialHandle handle, uint32_t quietMs) {
  if (handle == platform::kInvalidSerialHandle) return;
  const Clock::duration quiet = std::chrono::milliseconds(quietMs);
  std::lock_guard lock(linesMutex);
  BusyLine& line = busyLines[handle];
  line.lastActivity = Clock::now();
  // A line already busy keeps the longer of the two quiet times.
  line.quiet = std::max(line.quiet, quiet);
}

void forgetLine(platform::SerialHandle handle) {
  std::lock_guard lock(linesMutex);
  busyLines.erase(handle);
}

bool lineQuietNow(platform::SerialHandle handle) {
  const std::optional<BusyLine> line = busyLine(handle);
  if (!line) return true;
  switch (drainWaiting(handle)) {
    case Drained::Failed: return false;
    case Drained::Bytes:
      // They came some time since the last look; now is the latest it can have been.
      noteActivity(handle, Clock::now());
      return false;
    case Drained::Nothing: break;
  }
  if (Clock::now() - line->lastActivity < line->quiet) return false;
  forgetLine(handle);
  return true;
}

bool waitLineQuiet(platform::SerialHandle handle, uint32_t maxWaitMs) {
  const Clock::time_point until = Clock::now() + std::chrono::milliseconds(maxWaitMs);
  for (;;) {
    if (lineQuietNow(handle)) return true;
    const std::optional<BusyLine> line = busyLine(handle);
    const Clock::time_point now = Clock::now();
    if (!line || now >= until) return false;
    const Clock::time_point wake = std::min(line->lastActivity + line->quiet, until);
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(wake - now).count();
    uint8_t byte = 0;
    const int32_t read = comReadByte(handle, byte, static_cast<uint32_t>(left > 0 ? left : 1));
    if (read == 1)
      noteActivity(handle, Clock::now());
    else if (read != -4)
      return false;  // the port failed: nothing to wait for
  }
}

bool clearLineForRequest(platform::SerialHandle handle, uint32_t deadlineMs) {
  const bool quiet = skipBusyLine > 0 ? lineQuietNow(handle) : waitLineQuiet(handle, deadlineMs);
  if (!quiet) return false;
  // Whatever an earlier answer left behind (the line feed some firmware adds) goes first.
  platform::serialPurge(handle);
  return true;
}

bool busyLineSkipped() { return skipBusyLine > 0; }

SkipBusyLine::SkipBusyLine() { ++skipBusyLine; }
SkipBusyLine::~SkipBusyLine() { --skipBusyLine; }

}  // namespace device
