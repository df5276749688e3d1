#pragma once
// The common shape of the stepper command functions (internal to the command set): each owns a
// static request and answer block, formats its request line, runs one exchange on the program's
// port and reads its answer's hex values.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "device/result.h"
#include "device/text_line.h"

namespace device::stepper {

struct LineCommand {
  LineBlock request;
  LineBlock answer;
};

// The largest value each kind of field takes.
inline constexpr uint32_t kByte = 0xFF;
inline constexpr uint32_t kWord = 0xFFFF;
inline constexpr uint32_t kAnyValue = 0xFFFFFFFF;

// Formats the request into the command's block and exchanges it on comPortHandle. A request
// that does not fit its block is not sent (kResultTransferError).
[[gnu::format(printf, 2, 3)]] uint8_t runLine(LineCommand& command, const char* format, ...);

// The answer's values: those read, the preset for the rest.
template <std::size_t N>
std::array<uint32_t, N> answerValues(const LineCommand& command, const std::array<uint32_t, N>& maxima,
                                     std::array<uint32_t, N> preset = {}) {
  scanHexValues(command.answer.text, preset, maxima);
  return preset;
}

// Runs a command whose answer is a whole line: text is emptied first and on success holds the
// line, as does field.
uint8_t runTextLine(LineCommand& command, uint8_t number, std::string& text, std::string& field);

template <typename T>
void setIfGiven(T* out, T value) {
  if (out) *out = value;
}

// Runs a reading command (no arguments) whose answer is byte values, one for each output
// (nullptr: not wanted).
template <std::size_t N>
uint8_t readBytes(LineCommand& command, uint8_t number, const std::array<uint8_t*, N>& outputs) {
  const uint8_t result = runLine(command, "%02X\r", number);
  if (result != kResultOk) return result;
  std::array<uint32_t, N> maxima;
  maxima.fill(kByte);
  const std::array<uint32_t, N> values = answerValues<N>(command, maxima);
  for (std::size_t i = 0; i < N; ++i) setIfGiven(outputs[i], static_cast<uint8_t>(values[i]));
  return result;
}

}  // namespace device::stepper
