#pragma once
// The common shape of the stepper command functions (internal to the command set): each owns a
// static request and answer block, formats its request line, runs one exchange on the program's
// port and takes its answer's hex values.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "device/result.h"
#include "device/text_line.h"

namespace device::stepper {

struct LineCommand {
  LineBlock request;
  LineBlock answer;
};

// The values one field of an answer may take: the controller's choices where it has a few, else
// whatever the field's width holds.
struct Field {
  uint32_t lowest;
  uint32_t highest;
};
inline constexpr Field kByte{0, 0xFF};
inline constexpr Field kWord{0, 0xFFFF};
inline constexpr Field kAnyValue{0, 0xFFFFFFFF};
constexpr Field upTo(uint32_t highest) { return {0, highest}; }
template <std::size_t N>
constexpr std::array<Field, N> bytes() {
  std::array<Field, N> fields{};
  fields.fill(kByte);
  return fields;
}

// Formats the request into the command's block and exchanges it on comPortHandle. A request
// that does not fit its block is not sent (kResultTransferError).
[[gnu::format(printf, 2, 3)]] uint8_t runLine(LineCommand& command, const char* format, ...);

// The answer's values, when it holds one hex number per field, each within its field,
// blank-separated and nothing else; the last fields may be missing, as long as `fewest` are there,
// and keep what values held (a set answer's, the values sent). Any other answer cannot be this
// request's own (a line of another request's, or one broken on the way): the exchange failed, the
// answer is rejected (text_line.h) and the values keep what they held. kResultOk or
// kResultTransferError.
uint8_t takeValues(const LineCommand& command, std::span<const Field> fields, std::span<uint32_t> values,
                   std::size_t fewest);

// The exchange's result (runLine) and, when it went through, takeValues: every field given, or at
// least `fewest`.
template <std::size_t N>
uint8_t answerValues(uint8_t exchanged, const LineCommand& command, const std::array<Field, N>& fields,
                     std::array<uint32_t, N>& values, std::size_t fewest = N) {
  if (exchanged != kResultOk) return exchanged;
  return takeValues(command, fields, values, fewest);
}

// Runs a command whose answer is a whole line: text is emptied first and on success holds the
// line, as does field.
uint8_t runTextLine(LineCommand& command, uint8_t number, std::string& text, std::string& field);
// Runs a command whose answer is a free text that may be longer than a line carries
// (exchangeTextLine): text is emptied first and on success holds the line, or only what the line
// carried of it, with `beginning` set.
uint8_t runFreeTextLine(LineCommand& command, uint8_t number, std::string& text, bool& beginning);

template <typename T>
void setIfGiven(T* out, T value) {
  if (out) *out = value;
}

// Runs a reading command (no arguments) whose answer is byte values, one for each output
// (nullptr: not wanted).
template <std::size_t N>
uint8_t readBytes(LineCommand& command, uint8_t number, const std::array<Field, N>& fields,
                  const std::array<uint8_t*, N>& outputs) {
  std::array<uint32_t, N> values{};
  const uint8_t result = answerValues(runLine(command, "%02X\r", number), command, fields, values);
  if (result != kResultOk) return result;
  for (std::size_t i = 0; i < N; ++i) setIfGiven(outputs[i], static_cast<uint8_t>(values[i]));
  return result;
}

}  // namespace device::stepper
