#include "device/text_line.h"

#include <cstring>

#include "device/answer_deadline.h"
#include "device/comport.h"
#include "device/line_quiet.h"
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
      markLineBusy(handle);
      return -1;
    }
    if (length == buffer.size()) {
      markLineBusy(handle);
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

uint8_t exchangeLine(platform::SerialHandle handle, LineRequest request) {
  if (handle == platform::kInvalidSerialHandle) return kResultPortNotOpen;
  const auto requestBytes = static_cast<uint32_t>(strnlen(request.request.text, sizeof request.request.text));
  if (!clearLineForRequest(handle, answerSpanMs(kLineAnswerMax + 1, requestBytes + kByteTimeoutMs)))
    return kResultTransferError;
  const int sent = sendLine(handle, request.request);
  if (sent < 0) return kResultTransferError;
  if (readLine(handle, request.answer, sent) != 0) return kResultTransferError;
  return kResultOk;
}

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
