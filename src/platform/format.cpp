#include "platform/format.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {
// Set once at start on the GUI thread; read by formatting on any thread.
std::atomic<char> decimalSeparator{'.'};
std::atomic<char> thousandSeparator{','};
}  // namespace

NumberFormat numberFormat() { return {decimalSeparator.load(), thousandSeparator.load()}; }

void setNumberFormat(const NumberFormat& format) {
  decimalSeparator = format.decimalSeparator;
  thousandSeparator = format.thousandSeparator;
}

std::string formatFixed(double value, int decimals) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals < 0 ? 0 : decimals, value);
  std::string text = buffer;
  // printf writes the C locale's point; put the program's separator in its place.
  for (char& c : text)
    if (c == '.') c = decimalSeparator.load();
  return text;
}

std::string formatThousands(long long value) {
  std::string digits = std::to_string(value < 0 ? -(value + 1) + 1ULL : static_cast<unsigned long long>(value));
  std::string text;
  int count = 0;
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (count > 0 && count % 3 == 0) text.insert(text.begin(), thousandSeparator.load());
    text.insert(text.begin(), *it);
    ++count;
  }
  return value < 0 ? "-" + text : text;
}

}  // namespace platform
