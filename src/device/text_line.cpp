#include "device/text_line.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string_view>

#include "device/answer_deadline.h"
#include "device/comport.h"
#include "device/line_discipline.h"
#include "device/result.h"
#include "platform/system.h"

namespace device {
namespace {

constexpr uint32_t kWriteTimeoutMs = 100;
constexpr uint32_t kByteTimeoutMs = 100;
constexpr char kLineEnd = '\r';

}  // namespace

int sendLine(platform::SerialHandle handle, const LineBlock& request) {
  const auto n = static_cast<uint32_t>(strnlen(request.text, sizeof request.text));
  const auto* bytes = reinterpret_cast<const uint8_t*>(request.text);
  const int32_t written = comWriteBlock(handle, bytes, n, kWriteTimeoutMs);
  if (written > 0) noteRequestSent(handle);
  if (written != static_cast<int32_t>(n)) {
    platform::sleepMs(n);
    return -1;
  }
  return static_cast<int>(n);
}

int receiveUntil(platform::SerialHandle handle, std::span<uint8_t> buffer, uint8_t end, std::size_t endFrom,
                 uint32_t byteTimeoutMs, std::size_t& length) {
  // The first byte may take the byte time-out, the rest of the longest answer its time on the
  // line: a peer that trickles its bytes just inside the byte time-out fails at that deadline.
  const AnswerDeadline deadline(byteTimeoutMs, buffer.size() + 1);
  for (length = 0;;) {
    uint8_t byte = 0;
    if (!deadline.readByte(handle, byte, byteTimeoutMs)) {
      // A line broken off (by a gap or the deadline) may go on after it, a late one start yet.
      markLineBusy(handle, byteTimeoutMs);
      return -1;
    }
    if (length == buffer.size()) {
      markLineBusy(handle, byteTimeoutMs);
      return -2;
    }
    if (byte == end && length >= endFrom) return 0;
    buffer[length++] = byte;
  }
}

uint32_t answerSpanMs(std::size_t bufferSize, uint32_t byteTimeoutMs) {
  return AnswerDeadline::spanMs(byteTimeoutMs, bufferSize + 1);
}

int receiveLine(platform::SerialHandle handle, LineBlock& answer, uint32_t byteTimeoutMs) {
  // With kLineAnswerMax + 1 characters stored, the next byte fails even when it ends the line:
  // a line of up to kLineAnswerMax characters passes.
  std::span<uint8_t> buffer(reinterpret_cast<uint8_t*>(answer.text), kLineAnswerMax + 1);
  std::size_t length = 0;
  const int result = receiveUntil(handle, buffer, kLineEnd, 0, byteTimeoutMs, length);
  answer.text[result == 0 ? length : 0] = '\0';
  return result;
}

int readLine(platform::SerialHandle handle, LineBlock& answer, int sentCount) {
  return receiveLine(handle, answer, static_cast<uint32_t>(sentCount) + kByteTimeoutMs);
}

namespace {

// Lines beyond the owed answers that may come before the proof's answer (answers taken as lost); a
// peer that sends more is not in step.
constexpr std::size_t kMostStrayLines = 2;

using Clock = std::chrono::steady_clock;

enum class Read { Line, Nothing, Broken, Overlong };

// readLine, telling an answer that did not start (it may still come, whole) from one that came
// broken (cut off, or over-long: it will not come again). An over-long answer leaves its first
// kLineAnswerMax characters in the block, what the line carries of it.
Read readAnswer(platform::SerialHandle handle, LineBlock& answer, int sentCount) {
  std::span<uint8_t> buffer(reinterpret_cast<uint8_t*>(answer.text), kLineAnswerMax + 1);
  std::size_t length = 0;
  const int result =
      receiveUntil(handle, buffer, kLineEnd, 0, static_cast<uint32_t>(sentCount) + kByteTimeoutMs, length);
  if (result == -2) {
    answer.text[kLineAnswerMax] = '\0';
    return Read::Overlong;
  }
  answer.text[result == 0 ? length : 0] = '\0';
  if (result == 0) return Read::Line;
  return result == -1 && length == 0 ? Read::Nothing : Read::Broken;
}

// A request went out and its answer did not come: owed, unless what came was it, broken.
void noteAnswerLost(platform::SerialHandle handle, AnswerKind kind, Read read) {
  if (read == Read::Nothing)
    noteAnswerOwed(handle, kind);
  else
    noteOutOfStep(handle);
}

// Reads owed answers until a proof can be told from every answer owed, within waitMs; on a poll
// tick, which comes again soon, without waiting.
Proof settleOwedAnswers(platform::SerialHandle handle, uint32_t waitMs) {
  const Clock::time_point until = Clock::now() + std::chrono::milliseconds(waitMs);
  collectLateAnswers(handle);
  for (;;) {
    const Proof proof = usableProof(handle);
    if (proof != Proof::None) return proof;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count();
    if (busyLineSkipped() || left <= 0) return Proof::None;
    LineBlock line;
    const auto wait = static_cast<uint32_t>(std::min<long long>(left, kByteTimeoutMs));
    if (receiveLine(handle, line, wait) == 0) noteLateAnswer(handle, line.text);
  }
}

AnswerKind answerKindOf(Proof proof) { return proof == Proof::Name ? AnswerKind::Name : AnswerKind::Version; }

// On a line out of step: the proof request, the name or the firmware version, whichever no owed
// answer can be mistaken for. Its answer puts the line in step; the lines before it are owed
// answers or answers taken as lost. With mostStray 0 no line beyond the owed ones may come first.
// When the caller's own request is the name request and the name proves the line, the proof is its
// exchange: the first line after the owed ones is its answer, whatever name it gives (a device of
// another kind), and `answered` says so; only the right name puts the line in step.
uint8_t proveLineInStep(platform::SerialHandle handle, uint32_t waitMs, LineBlock& answer, bool ownNameRequest,
                        std::size_t mostStray, bool& answered) {
  answer.text[0] = '\0';
  answered = false;
  // An answer owed that leaves no proof is waited for as long as one line's first byte: a search
  // pass or a dialog that waited longer would hold the person for what is mostly a lost answer.
  const Proof proof = settleOwedAnswers(handle, static_cast<uint32_t>(kStepRequest.size()) + kByteTimeoutMs);
  if (proof == Proof::None) return kResultTransferError;
  const std::size_t owed = answersOwed(handle);
  const std::size_t mostLines = owed + mostStray;
  // The purge drops what lost requests' answers left.
  if (!clearLineForRequest(handle, waitMs)) return kResultTransferError;
  LineBlock request{};
  proofRequest(proof).copy(request.text, proofRequest(proof).size());
  const bool own = ownNameRequest && proof == Proof::Name;
  const int sent = sendLine(handle, request);
  Read read = Read::Nothing;
  for (std::size_t line = 0; sent >= 0 && line <= mostLines; ++line) {
    read = readAnswer(handle, answer, sent);
    if (read != Read::Line) break;
    const bool proved = provesLine(handle, proof, answer.text);
    if (proved) {
      noteInStep(handle);
      // Only a first line came within the proof's own time; one behind owed answers was late too.
      if (line == 0) noteAnsweredInTime(handle);
    } else {
      noteLateAnswer(handle, answer.text);
    }
    // The controller's name answers the name request whether it is the owed one's or its own.
    if (own && (proved || line >= owed)) {
      answered = true;
      return kResultOk;
    }
    if (proved) {
      answer.text[0] = '\0';
      return kResultOk;
    }
  }
  answer.text[0] = '\0';
  noteAnswerLost(handle, answerKindOf(proof), read);
  if (proof == Proof::Version) forgetVersion(handle);
  return kResultTransferError;
}

uint32_t answerSpanFor(std::size_t requestBytes) {
  return answerSpanMs(kLineAnswerMax + 1, static_cast<uint32_t>(requestBytes) + kByteTimeoutMs);
}

// exchangeLine on an open port; with `beginning`, exchangeTextLine.
uint8_t exchangeOnOpenPort(platform::SerialHandle handle, LineRequest request, bool* beginning) {
  const std::string_view text(request.request.text, strnlen(request.request.text, sizeof request.request.text));
  const uint32_t span = answerSpanFor(text.size());
  const AnswerKind kind = device::answerKindOf(text);
  noteAsked(handle);
  // A line waiting before the request came for none: an answer taken for its request's may not
  // have been.
  if (lineInStep(handle) && strayBytesWaiting(handle)) noteOutOfStep(handle);
  // The owed answers that came may put the line back in step.
  if (!lineInStep(handle)) collectLateAnswers(handle);
  if (!lineInStep(handle)) {
    // No answer can be told from another's until the line is in step again.
    bool answered = false;
    const uint8_t proof =
        proveLineInStep(handle, span, request.answer, kind == AnswerKind::Name, kMostStrayLines, answered);
    if (answered || proof != kResultOk) return proof;
  }
  if (!clearLineForRequest(handle, span)) {
    noteOutOfStep(handle);
    return kResultTransferError;
  }
  const int sent = sendLine(handle, request.request);
  if (sent < 0) {
    // A request cut short may still reach the controller whole, with the next one's bytes.
    noteAnswerOwed(handle, kind);
    return kResultTransferError;
  }
  const Read read = readAnswer(handle, request.answer, sent);
  if (read != Read::Line) {
    noteAnswerLost(handle, kind, read);
    // The rest of the line is still to come, and the line out of step: what it carried is all there is.
    if (read == Read::Overlong && beginning) {
      *beginning = true;
      return kResultOk;
    }
    request.answer.text[0] = '\0';
    return kResultTransferError;
  }
  if (!answerTellsItsRequest(handle, kind, request.answer.text)) {
    // This line is an earlier request's, this one's is owed, and may be coming now.
    noteLateAnswer(handle, request.answer.text);
    request.answer.text[0] = '\0';
    noteAnswerOwed(handle, kind);
    markLineBusy(handle);
    return kResultTransferError;
  }
  noteAnswerInStep(handle, kind, request.answer.text);
  noteAnsweredInTime(handle);
  return kResultOk;
}

}  // namespace

namespace {

uint8_t exchange(platform::SerialHandle handle, LineRequest request, bool* beginning) {
  if (handle == platform::kInvalidSerialHandle) return kResultPortNotOpen;
  const uint8_t result = exchangeOnOpenPort(handle, request, beginning);
  // Sent or not, no answer came for the controller.
  if (result != kResultOk) noteUnanswered(handle);
  return result;
}

}  // namespace

uint8_t exchangeLine(platform::SerialHandle handle, LineRequest request) { return exchange(handle, request, nullptr); }

uint8_t exchangeTextLine(platform::SerialHandle handle, LineRequest request, bool& beginning) {
  beginning = false;
  return exchange(handle, request, &beginning);
}

bool tickMaySend(platform::SerialHandle handle) {
  if (handle == platform::kInvalidSerialHandle) return true;
  noteAsked(handle);
  collectLateAnswers(handle);
  // A line busy past an answer's whole time carries no answer: the exchange fails.
  if (!lineQuietNow(handle)) return busyLongerThan(handle, answerSpanFor(kStepRequest.size()));
  return lineInStep(handle) || usableProof(handle) != Proof::None;
}

uint8_t confirmLineInStep(platform::SerialHandle handle) {
  if (handle == platform::kInvalidSerialHandle) return kResultPortNotOpen;
  noteAsked(handle);
  // The reads made just before count only if nothing came between them and the proof.
  const bool wasInStep = !strayBytesWaiting(handle) && lineInStep(handle);
  noteOutOfStep(handle);
  LineBlock answer;
  bool answered = false;
  const uint8_t proof =
      proveLineInStep(handle, answerSpanFor(kStepRequest.size()), answer, false, 0, answered);
  return wasInStep ? proof : kResultTransferError;
}

void rejectAnswer(platform::SerialHandle handle) {
  // What came was an earlier request's line: this one's may still come, or be coming now.
  takeBackAnsweredInTime(handle);
  noteAnswerOwed(handle, AnswerKind::Values);
  markLineBusy(handle);
}

bool isSendableText(std::string_view text) {
  for (char c : text)
    if (c < 0x20 || c > 0x7E) return false;
  return true;
}

}  // namespace device
