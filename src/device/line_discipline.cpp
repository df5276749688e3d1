#include "device/line_discipline.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "device/comport.h"

namespace device {
namespace {

using Clock = std::chrono::steady_clock;

struct Owed {
  Clock::time_point sent;
  AnswerKind kind;
};

// What a port keeps of its text line while it is closed.
struct Step {
  bool inStep = false;
  std::deque<Owed> owed;
  // A line came that no request accounts for, or one came broken: only a proof brings the line
  // back in step, not the owed answers coming.
  bool stray = false;
  // Changes each time the line leaves step.
  uint64_t mark = 0;
  // The firmware version read in step: a proof's answer once known.
  std::string version;
  // Since when no answer came although one was asked for, if so; and when the line was last
  // asked for anything.
  std::optional<Clock::time_point> unansweredSince;
  Clock::time_point lastUnanswered;
  Clock::time_point lastAsked = Clock::now();
  // When a request was last answered in its time, or asking began; and the time before that.
  Clock::time_point answeredInTime = Clock::now();
  Clock::time_point answeredInTimeBefore = answeredInTime;
};

struct Line {
  // When a byte last came, or the port was opened.
  Clock::time_point lastByte = Clock::now();
  bool busy = false;
  Clock::time_point busySince = Clock::now();
  Clock::duration quiet{};
  // The start of an answer line that came while answers are owed.
  std::string partial;
  uint64_t requestsSent = 0;
  Step step;
};

// More owed answers than this only come from a line that answers nothing; the oldest go.
constexpr std::size_t kMostOwed = 16;
constexpr uint8_t kLineFeed = 0x0A;
constexpr char kLineEnd = '\r';

// The search thread and the GUI thread take turns on the port, tests run lines of their own: one
// lock for all.
std::mutex linesMutex;
std::map<platform::SerialHandle, Line> openLines;
std::map<int32_t, Step> closedPorts;

thread_local int skipBusyLine = 0;

// Called with the lock held.
Line& lineOf(platform::SerialHandle handle) { return openLines[handle]; }

void dropLost(Line& line) {
  const Clock::time_point lostBefore = Clock::now() - std::chrono::milliseconds(kAnswerLostMs);
  std::deque<Owed>& owed = line.step.owed;
  while (!owed.empty() && owed.front().sent < lostBefore) owed.pop_front();
}

void leaveStep(Step& step) {
  if (step.inStep) ++step.mark;
  step.inStep = false;
}

void noteUnansweredLocked(Step& step) {
  step.lastUnanswered = Clock::now();
  if (!step.unansweredSince) step.unansweredSince = step.lastUnanswered;
}

bool owes(const Step& step, AnswerKind kind) {
  return std::any_of(step.owed.begin(), step.owed.end(), [kind](const Owed& o) { return o.kind == kind; });
}

// Hex values and blanks only: what most answers are, and what no firmware version is taken for.
bool isValueList(std::string_view line) {
  return std::all_of(line.begin(), line.end(), [](char c) {
    return c == ' ' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
  });
}

// A line that can be a firmware version and no value list nor the name.
bool isVersionLike(std::string_view line) { return !line.empty() && line != kStepAnswer && !isValueList(line); }

AnswerKind kindOfLine(std::string_view line) {
  if (line == kStepAnswer) return AnswerKind::Name;
  return isValueList(line) ? AnswerKind::Values : AnswerKind::Version;
}

// Called with the lock held. The line settles the oldest owed answer it can be, and those owed
// before it, which were lost (the controller answers in order); true when it settled one. A
// firmware version once known settles only by its text.
bool settleOwed(Step& step, std::string_view line) {
  const AnswerKind kind = kindOfLine(line);
  const bool knownVersion = !step.version.empty() && line == step.version;
  const auto answered = std::find_if(step.owed.begin(), step.owed.end(), [&](const Owed& o) {
    if (o.kind == AnswerKind::Version) return kind == AnswerKind::Version && (step.version.empty() || knownVersion);
    // A text that is no version may be the WiFi module's line.
    if (o.kind == AnswerKind::Text) return kind == AnswerKind::Version;
    return o.kind == kind;
  });
  if (answered == step.owed.end()) {
    step.stray = true;
    return false;
  }
  step.owed.erase(step.owed.begin(), answered + 1);
  step.unansweredSince.reset();
  return true;
}

// Called with the lock held: bytes that came while answers are owed are read as lines, which
// settle them; once every owed answer came so, the line is in step again and nothing more is
// coming. Other bytes are dropped. True when the line is in step again.
bool takeLateBytes(Line& line, std::string_view bytes) {
  Step& step = line.step;
  if (step.owed.empty() && line.partial.empty()) return false;
  bool settled = false;
  for (char byte : bytes) {
    if (byte == kLineEnd) {
      settled = settleOwed(step, line.partial) || settled;
      line.partial.clear();
    } else if (byte == static_cast<char>(kLineFeed) && line.partial.empty()) {
      // The line feed some firmware adds after an answer's end.
    } else if (line.partial.size() > kLineAnswerMax) {
      step.stray = true;
    } else {
      line.partial.push_back(byte);
    }
  }
  if (!settled || !step.owed.empty() || step.stray || !line.partial.empty()) return false;
  step.inStep = true;
  line.busy = false;
  return true;
}

enum class Drained { Nothing, LineFeed, Bytes, Failed };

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
    {
      std::lock_guard lock(linesMutex);
      takeLateBytes(lineOf(handle), std::string_view(reinterpret_cast<const char*>(buffer), received));
    }
    const bool lineFeed = result == Drained::Nothing && received == 1 && buffer[0] == kLineFeed;
    result = lineFeed ? Drained::LineFeed : Drained::Bytes;
  }
}

struct BusyState {
  bool busy;
  Clock::time_point quietAt;
};

BusyState busyState(platform::SerialHandle handle) {
  std::lock_guard lock(linesMutex);
  const auto it = openLines.find(handle);
  if (it == openLines.end() || !it->second.busy) return {false, {}};
  return {true, it->second.lastByte + it->second.quiet};
}

void clearBusy(platform::SerialHandle handle) {
  std::lock_guard lock(linesMutex);
  const auto it = openLines.find(handle);
  if (it != openLines.end()) it->second.busy = false;
}

}  // namespace

void openLine(platform::SerialHandle handle, int32_t portNumber) {
  std::lock_guard lock(linesMutex);
  Line line;
  if (const auto parked = closedPorts.find(portNumber); parked != closedPorts.end()) {
    line.step = std::move(parked->second);
    closedPorts.erase(parked);
  }
  // Whatever came while the port was closed is unknown: the line is proved again.
  line.step.inStep = false;
  line.step.answeredInTime = Clock::now();
  // The controller may still be answering a request made before the port was closed.
  line.busy = true;
  line.busySince = Clock::now();
  line.quiet = std::chrono::milliseconds(kLineQuietMs);
  openLines[handle] = std::move(line);
}

void closeLine(platform::SerialHandle handle, int32_t portNumber) {
  std::lock_guard lock(linesMutex);
  const auto it = openLines.find(handle);
  if (it == openLines.end()) return;
  if (portNumber > 0) closedPorts[portNumber] = std::move(it->second.step);
  openLines.erase(it);
}

void noteByteCame(platform::SerialHandle handle) {
  std::lock_guard lock(linesMutex);
  lineOf(handle).lastByte = Clock::now();
}

void noteRequestSent(platform::SerialHandle handle) {
  std::lock_guard lock(linesMutex);
  ++lineOf(handle).requestsSent;
}

uint64_t requestsSent(platform::SerialHandle handle) {
  std::lock_guard lock(linesMutex);
  const auto it = openLines.find(handle);
  return it == openLines.end() ? 0 : it->second.requestsSent;
}

void markLineBusy(platform::SerialHandle handle, uint32_t quietMs) {
  if (handle == platform::kInvalidSerialHandle) return;
  const Clock::duration quiet = std::chrono::milliseconds(quietMs);
  std::lock_guard lock(linesMutex);
  Line& line = lineOf(handle);
  // A line already busy keeps the longer of the two quiet times.
  line.quiet = line.busy ? std::max(line.quiet, quiet) : quiet;
  if (!line.busy) line.busySince = Clock::now();
  line.busy = true;
}

bool lineQuietNow(platform::SerialHandle handle) {
  if (!busyState(handle).busy) return true;
  switch (drainWaiting(handle)) {
    case Drained::Failed: return false;
    case Drained::LineFeed:
    case Drained::Bytes:
      // They came some time since the last look; now is the latest it can have been.
      noteByteCame(handle);
      // Unless they were the owed answers, whole: then nothing more is coming.
      return !busyState(handle).busy;
    case Drained::Nothing: break;
  }
  if (Clock::now() < busyState(handle).quietAt) return false;
  clearBusy(handle);
  return true;
}

bool waitLineQuiet(platform::SerialHandle handle, uint32_t maxWaitMs) {
  const Clock::time_point until = Clock::now() + std::chrono::milliseconds(maxWaitMs);
  for (;;) {
    if (lineQuietNow(handle)) return true;
    const BusyState state = busyState(handle);
    const Clock::time_point now = Clock::now();
    if (!state.busy || now >= until) return false;
    const Clock::time_point wake = std::min(state.quietAt, until);
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(wake - now).count();
    uint8_t byte = 0;
    // A byte read here is noted as it comes.
    const int32_t read = comReadByte(handle, byte, static_cast<uint32_t>(left > 0 ? left : 1));
    if (read != 1 && read != -4) return false;  // the port failed: nothing to wait for
    if (read == 1) {
      std::lock_guard lock(linesMutex);
      if (takeLateBytes(lineOf(handle), std::string_view(reinterpret_cast<const char*>(&byte), 1))) return true;
    }
  }
}

void collectLateAnswers(platform::SerialHandle handle) {
  if (handle == platform::kInvalidSerialHandle) return;
  {
    std::lock_guard lock(linesMutex);
    const Line& line = lineOf(handle);
    if (line.step.owed.empty() && line.partial.empty()) return;
  }
  switch (drainWaiting(handle)) {
    case Drained::Nothing:
    case Drained::Failed: return;
    case Drained::LineFeed:
    case Drained::Bytes: break;
  }
  noteByteCame(handle);
  // An answer still coming keeps the line busy, unless the owed ones came whole.
  if (!lineInStep(handle)) markLineBusy(handle);
}

bool busyLongerThan(platform::SerialHandle handle, uint32_t ms) {
  std::lock_guard lock(linesMutex);
  const auto it = openLines.find(handle);
  return it != openLines.end() && it->second.busy &&
         Clock::now() - it->second.busySince > std::chrono::milliseconds(ms);
}

bool clearLineForRequest(platform::SerialHandle handle, uint32_t deadlineMs) {
  const bool quiet = skipBusyLine > 0 ? lineQuietNow(handle) : waitLineQuiet(handle, deadlineMs);
  if (!quiet) return false;
  // Whatever an earlier answer left behind (the line feed some firmware adds) goes first.
  platform::serialPurge(handle);
  return true;
}

bool strayBytesWaiting(platform::SerialHandle handle) {
  // On a busy line the tail of a broken answer is expected; waiting for quiet drops it.
  if (busyState(handle).busy) return false;
  switch (drainWaiting(handle)) {
    case Drained::Nothing:
    case Drained::LineFeed: return false;
    case Drained::Failed: break;
    case Drained::Bytes: noteByteCame(handle); break;
  }
  markLineBusy(handle);
  return true;
}

SkipBusyLine::SkipBusyLine() { ++skipBusyLine; }
SkipBusyLine::~SkipBusyLine() { --skipBusyLine; }
bool busyLineSkipped() { return skipBusyLine > 0; }

AnswerKind answerKindOf(std::string_view request) {
  if (request == kStepRequest) return AnswerKind::Name;
  if (request == kVersionRequest) return AnswerKind::Version;
  // The WiFi module's line is the one other answer that is no list of values.
  if (request == kWifiReceiveRequest) return AnswerKind::Text;
  return AnswerKind::Values;
}

std::string_view proofRequest(Proof proof) {
  switch (proof) {
    case Proof::Name: return kStepRequest;
    case Proof::Version: return kVersionRequest;
    case Proof::None: break;
  }
  return {};
}

void noteAnswerOwed(platform::SerialHandle handle, AnswerKind kind) {
  if (handle == platform::kInvalidSerialHandle) return;
  std::lock_guard lock(linesMutex);
  Step& step = lineOf(handle).step;
  leaveStep(step);
  noteUnansweredLocked(step);
  step.owed.push_back({Clock::now(), kind});
  if (step.owed.size() > kMostOwed) step.owed.pop_front();
}

void noteOutOfStep(platform::SerialHandle handle) {
  if (handle == platform::kInvalidSerialHandle) return;
  std::lock_guard lock(linesMutex);
  Step& step = lineOf(handle).step;
  leaveStep(step);
  step.stray = true;
  noteUnansweredLocked(step);
}

void noteLateAnswer(platform::SerialHandle handle, std::string_view line) {
  std::lock_guard lock(linesMutex);
  settleOwed(lineOf(handle).step, line);
}

void noteUnanswered(platform::SerialHandle handle) {
  if (handle == platform::kInvalidSerialHandle) return;
  std::lock_guard lock(linesMutex);
  noteUnansweredLocked(lineOf(handle).step);
}

void noteAsked(platform::SerialHandle handle) {
  if (handle == platform::kInvalidSerialHandle) return;
  std::lock_guard lock(linesMutex);
  Step& step = lineOf(handle).step;
  const Clock::time_point now = Clock::now();
  // Nobody asked for a while (a dialog was open, say): silence and lateness are counted from now.
  if (now - step.lastAsked > std::chrono::milliseconds(kAnswerLostMs)) {
    step.unansweredSince.reset();
    step.answeredInTime = now;
  }
  step.lastAsked = now;
}

bool controllerGone(platform::SerialHandle handle) {
  if (handle == platform::kInvalidSerialHandle) return false;
  std::lock_guard lock(linesMutex);
  const Step& step = lineOf(handle).step;
  return step.unansweredSince && step.lastUnanswered - *step.unansweredSince >= std::chrono::milliseconds(kAnswerLostMs);
}

void noteAnsweredInTime(platform::SerialHandle handle) {
  if (handle == platform::kInvalidSerialHandle) return;
  std::lock_guard lock(linesMutex);
  Step& step = lineOf(handle).step;
  step.answeredInTimeBefore = std::exchange(step.answeredInTime, Clock::now());
}

void takeBackAnsweredInTime(platform::SerialHandle handle) {
  if (handle == platform::kInvalidSerialHandle) return;
  std::lock_guard lock(linesMutex);
  Step& step = lineOf(handle).step;
  step.answeredInTime = step.answeredInTimeBefore;
}

bool controllerNotAnswering(platform::SerialHandle handle) {
  if (controllerGone(handle)) return true;
  if (handle == platform::kInvalidSerialHandle) return false;
  std::lock_guard lock(linesMutex);
  const Step& step = lineOf(handle).step;
  return step.lastAsked - step.answeredInTime >= std::chrono::milliseconds(kOnlyLateMs);
}

uint64_t stepMark(platform::SerialHandle handle) {
  std::lock_guard lock(linesMutex);
  return lineOf(handle).step.mark;
}

bool stillInStepSince(platform::SerialHandle handle, uint64_t mark) {
  if (!lineInStep(handle) || stepMark(handle) != mark) return false;
  if (!strayBytesWaiting(handle)) return true;
  noteOutOfStep(handle);
  return false;
}

std::size_t answersOwed(platform::SerialHandle handle) {
  std::lock_guard lock(linesMutex);
  Line& line = lineOf(handle);
  dropLost(line);
  Step& step = line.step;
  return step.owed.size();
}

Proof usableProof(platform::SerialHandle handle) {
  std::lock_guard lock(linesMutex);
  Line& line = lineOf(handle);
  dropLost(line);
  Step& step = line.step;
  if (!owes(step, AnswerKind::Name)) return Proof::Name;
  // A version not known yet is told by its shape, which the WiFi module's line may share.
  if (!owes(step, AnswerKind::Version) && (!step.version.empty() || !owes(step, AnswerKind::Text)))
    return Proof::Version;
  return Proof::None;
}

bool provesLine(platform::SerialHandle handle, Proof proof, std::string_view line) {
  switch (proof) {
    case Proof::Name: return line == kStepAnswer;
    case Proof::Version: {
      std::lock_guard lock(linesMutex);
      const std::string& version = lineOf(handle).step.version;
      return version.empty() ? isVersionLike(line) : line == version;
    }
    case Proof::None: break;
  }
  return false;
}

void noteInStep(platform::SerialHandle handle) {
  std::lock_guard lock(linesMutex);
  Line& line = lineOf(handle);
  Step& step = line.step;
  step.owed.clear();
  step.inStep = true;
  step.stray = false;
  step.unansweredSince.reset();
  line.partial.clear();
}

bool lineInStep(platform::SerialHandle handle) {
  std::lock_guard lock(linesMutex);
  const auto it = openLines.find(handle);
  return it != openLines.end() && it->second.step.inStep;
}

bool answerTellsItsRequest(platform::SerialHandle handle, AnswerKind kind, std::string_view line) {
  std::lock_guard lock(linesMutex);
  const Step& step = lineOf(handle).step;
  const bool name = line == kStepAnswer;
  const bool version = !step.version.empty() && line == step.version;
  switch (kind) {
    // A value list is some other request's answer, however the line broke.
    case AnswerKind::Name: return !version && !isValueList(line);
    case AnswerKind::Version: return !name && !isValueList(line);
    // The command set reads the values and tells whether they fit.
    case AnswerKind::Values: return !name && !version;
    case AnswerKind::Text: return !name && !version;
  }
  return false;
}

void noteAnswerInStep(platform::SerialHandle handle, AnswerKind kind, std::string_view line) {
  std::lock_guard lock(linesMutex);
  Step& step = lineOf(handle).step;
  // An owed answer like it may be what came (a name or the firmware version, which a request of its
  // own kind cannot tell apart); else it is the request's own, and every answer owed before came.
  const AnswerKind came = kindOfLine(line);
  const auto owedLikeIt = std::find_if(step.owed.begin(), step.owed.end(), [came](const Owed& o) { return o.kind == came; });
  if (owedLikeIt == step.owed.end())
    step.owed.clear();
  else
    step.owed.erase(step.owed.begin(), owedLikeIt + 1);
  step.unansweredSince.reset();
  if (kind == AnswerKind::Version && isVersionLike(line)) step.version = line;
}

void forgetVersion(platform::SerialHandle handle) {
  std::lock_guard lock(linesMutex);
  lineOf(handle).step.version.clear();
}

}  // namespace device
