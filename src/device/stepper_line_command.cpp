/*
 * Holds the three shared records and the steps every stepper command takes. runLine formats a
 * request into the command's own static block and exchanges it on comPortHandle. takeValues then
 * checks the answer's text field by field with readFields, and hands values to the caller only
 * when the whole line passes; otherwise it rejects the answer on the port. runTextLine and
 * runFreeTextLine take a whole-line answer as text instead, the second through exchangeTextLine so
 * that an answer longer than the line can come back as its beginning.
 */
#include "device/stepper_line_command.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <optional>
#include <string_view>

#include "device/comport.h"
#include "device/result.h"
#include "device/stepper_records.h"

namespace device::stepper {

StepperInfoRecord StepperInfo;
EspRecord ESP;
DeviceSettingsRecord DeviceSettings;

namespace {

// Formats the request into the command's block: false, and nothing to send, when it does not fit.
[[gnu::format(printf, 2, 0)]] bool formatRequest(LineCommand& command, const char* format, va_list arguments) {
  // vsnprintf returns the length the whole request needs, not the part that fit, so the limit is
  // checked against the full request.
  const int length = std::vsnprintf(command.request.text, sizeof command.request.text, format, arguments);
  if (length >= 0 && static_cast<std::size_t>(length) <= kLineRequestMax) return true;
  command.request.text[0] = '\0';
  return false;
}

}  // namespace

uint8_t runLine(LineCommand& command, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const bool formatted = formatRequest(command, format, arguments);
  va_end(arguments);
  if (!formatted) return kResultTransferError;
  return exchangeLine(comPortHandle, LineRequest{command.request, command.answer});
}

namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The white space a "%x" conversion skips.
bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Reads the answer's numbers into values, one per field and at least `fewest` of them: how many,
// or nothing when the text is anything else.
std::optional<std::size_t> readFields(std::string_view text, std::span<const Field> fields,
                                      std::span<uint32_t> values, std::size_t fewest) {
  std::size_t at = 0;
  const auto skipBlanks = [&] {
    while (at < text.size() && isBlank(text[at])) ++at;
  };
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const std::size_t start = at;
    skipBlanks();
    // Running out of text after at least `fewest` numbers ends the read with the count so far:
    // with four fields and fewest 0, the text "5 1" gives 2, and an empty text gives 0.
    if (at == text.size() && i >= fewest) return i;
    // Numbers are apart, or the line starts with the first.
    if (i > 0 && at == start) return std::nullopt;
    if (at == text.size() || hexDigit(text[at]) < 0) return std::nullopt;
    uint64_t value = 0;
    for (; at < text.size() && hexDigit(text[at]) >= 0; ++at) {
      value = value * 16 + static_cast<uint64_t>(hexDigit(text[at]));
      // Checked after each digit, so the 64-bit value stays below 0xFFFFFFFF * 16 + 16 and cannot
      // wrap; upTo(2) refuses "3" at its digit and "10" at its second.
      if (value > fields[i].highest) return std::nullopt;
    }
    if (value < fields[i].lowest) return std::nullopt;
    values[i] = static_cast<uint32_t>(value);
  }
  skipBlanks();
  if (at != text.size()) return std::nullopt;
  return fields.size();
}

}  // namespace

uint8_t takeValues(const LineCommand& command, std::span<const Field> fields, std::span<uint32_t> values,
                   std::size_t fewest) {
  // The answer is parsed into this scratch array, so the caller's values stay as they were unless
  // the whole line passes.
  std::array<uint32_t, kLineAnswerMax> read{};
  if (fields.size() == values.size() && fields.size() <= read.size()) {
    const std::optional<std::size_t> count =
        readFields(command.answer.text, fields, std::span(read).first(fields.size()), fewest);
    if (count) {
      // Only the count read is copied, so fields the answer left out keep the caller's values (for
      // a set command, the values sent).
      std::copy_n(read.begin(), *count, values.begin());
      return kResultOk;
    }
  }
  rejectAnswer(comPortHandle);
  return kResultTransferError;
}

uint8_t runTextLine(LineCommand& command, uint8_t number, std::string& text, std::string& field) {
  // Emptied before the exchange: a failure leaves text empty, while field keeps its old value.
  text.clear();
  const uint8_t result = runLine(command, "%02X\r", number);
  if (result != kResultOk) return result;
  text = command.answer.text;
  field = text;
  return kResultOk;
}

uint8_t runFreeTextLine(LineCommand& command, uint8_t number, std::string& text, bool& beginning) {
  text.clear();
  beginning = false;
  std::snprintf(command.request.text, sizeof command.request.text, "%02X\r", number);
  const uint8_t result = exchangeTextLine(comPortHandle, LineRequest{command.request, command.answer}, beginning);
  if (result != kResultOk) return result;
  text = command.answer.text;
  return kResultOk;
}

}  // namespace device::stepper
