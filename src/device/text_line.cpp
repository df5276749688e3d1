#include "device/text_line.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string_view>

#include "device/answer_deadline.h"
#include "device/comport.h"
#include "device/line_quiet.h"
#include "device/line_step.h"
#include "device/result.h"
#include "platform/system.h"

namespace device {
namespace {

constexpr uint32_t kWriteTimeoutMs = 100;
constexpr uint32_t kByteTimeoutMs = 100;
constexpr char kLineEnd = '\r';

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

int sendLine(platform::SerialHandle handle, const LineBlock& request) {
  const auto n = static_cast<uint32_t>(strnlen(request.text, sizeof request.text));
  const auto* bytes = reinterpret_cast<const uint8_t*>(request.text);
  if (comWriteBlock(handle, bytes, n, kWriteTimeoutMs) != static_cast<int32_t>(n)) {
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

// Lines beyond the owed answers that may come before the name when the line is put in step
// (answers taken as lost); a peer that sends more is not in step.
constexpr std::size_t kMostStrayLines = 2;

using Clock = std::chrono::steady_clock;

bool isStepRequest(const LineBlock& request) { return std::string_view(request.text) == kStepRequest; }

// Reads owed answers until no name request's answer is owed, within waitMs; on a poll tick,
// which comes again soon, without waiting.
bool settleOwedNames(platform::SerialHandle handle, uint32_t waitMs) {
  const Clock::time_point until = Clock::now() + std::chrono::milliseconds(waitMs);
  while (nameAnswerOwed(handle)) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count();
    if (busyLineSkipped() || left <= 0) return false;
    LineBlock line;
    const auto wait = static_cast<uint32_t>(std::min<long long>(left, kByteTimeoutMs));
    if (receiveLine(handle, line, wait) == 0) noteLateAnswer(handle, line.text);
  }
  return true;
}

// On a line out of step, once no name request's answer is owed: the name request. The
// controller's name as its answer puts the line in step; the lines before it are owed answers or
// answers taken as lost. When the name request is the caller's own, the first line after the
// owed ones is its answer, whatever name it gives (a device of another kind); only the right
// name puts the line in step.
uint8_t proveLineInStep(platform::SerialHandle handle, uint32_t waitMs, LineBlock& answer, bool ownRequest) {
  answer.text[0] = '\0';
  // A name answer owed is waited for as long as one line's first byte: a search pass or a dialog
  // that waited longer would hold the person for what is mostly a lost answer.
  if (!settleOwedNames(handle, static_cast<uint32_t>(kStepRequest.size()) + kByteTimeoutMs))
    return kResultTransferError;
  const std::size_t owed = answersOwed(handle);
  const std::size_t mostLines = owed + kMostStrayLines;
  // The purge drops what lost requests' answers left.
  if (!clearLineForRequest(handle, waitMs)) return kResultTransferError;
  LineBlock request{};
  kStepRequest.copy(request.text, kStepRequest.size());
  const int sent = sendLine(handle, request);
  for (std::size_t line = 0; sent >= 0 && line <= mostLines; ++line) {
    if (readLine(handle, answer, sent) != 0) break;
    const bool name = std::string_view(answer.text) == kStepAnswer;
    if (name) noteInStep(handle);
    if (name || (ownRequest && line >= owed)) return kResultOk;
  }
  answer.text[0] = '\0';
  noteAnswerOwed(handle, true);
  return kResultTransferError;
}

}  // namespace

uint8_t exchangeLine(platform::SerialHandle handle, LineRequest request) {
  if (handle == platform::kInvalidSerialHandle) return kResultPortNotOpen;
  const auto requestBytes = static_cast<uint32_t>(strnlen(request.request.text, sizeof request.request.text));
  const uint32_t span = answerSpanMs(kLineAnswerMax + 1, requestBytes + kByteTimeoutMs);
  const bool stepRequest = isStepRequest(request.request);
  if (!lineInStep(handle)) {
    // No answer can be told from another's until the line is in step again.
    const uint8_t proof = proveLineInStep(handle, span, request.answer, stepRequest);
    if (stepRequest || proof != kResultOk) return proof;
  }
  if (!clearLineForRequest(handle, span)) {
    noteOutOfStep(handle);
    return kResultTransferError;
  }
  const int sent = sendLine(handle, request.request);
  // A request cut short may still reach the controller whole, with the next one's bytes.
  if (sent < 0 || readLine(handle, request.answer, sent) != 0) {
    noteAnswerOwed(handle, stepRequest);
    return kResultTransferError;
  }
  if (!stepRequest && std::string_view(request.answer.text) == kStepAnswer) {
    // The name answers only the name request: this line is an earlier one's, this one's is owed.
    request.answer.text[0] = '\0';
    noteAnswerOwed(handle, false);
    return kResultTransferError;
  }
  return kResultOk;
}

uint8_t confirmLineInStep(platform::SerialHandle handle) {
  if (handle == platform::kInvalidSerialHandle) return kResultPortNotOpen;
  noteOutOfStep(handle);
  LineBlock answer;
  const uint32_t span = answerSpanMs(kLineAnswerMax + 1, static_cast<uint32_t>(kStepRequest.size()) + kByteTimeoutMs);
  return proveLineInStep(handle, span, answer, false);
}

void rejectAnswer(platform::SerialHandle handle) { noteAnswerOwed(handle, false); }

bool isSendableText(std::string_view text) {
  for (char c : text)
    if (c < 0x20 || c > 0x7E) return false;
  return true;
}

std::size_t scanHexValues(std::string_view text, std::span<uint32_t> values, std::span<const uint32_t> maxima) {
  std::size_t at = 0;
  std::size_t count = 0;
  for (; count < values.size() && count < maxima.size(); ++count) {
    while (at < text.size() && isSpace(text[at])) ++at;
    if (at == text.size() || hexDigit(text[at]) < 0) break;
    uint64_t value = 0;
    bool tooBig = false;
    for (; at < text.size() && hexDigit(text[at]) >= 0; ++at) {
      if (tooBig) continue;  // more digits only make it bigger
      value = value * 16 + static_cast<uint64_t>(hexDigit(text[at]));
      tooBig = value > maxima[count];
    }
    if (tooBig) break;
    values[count] = static_cast<uint32_t>(value);
  }
  return count;
}

}  // namespace device
