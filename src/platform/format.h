#pragma once
// The process-wide number format that the programs' texts use.

#include <string>

namespace platform {

struct NumberFormat {
  char decimalSeparator = '.';
  char thousandSeparator = ',';
};

NumberFormat numberFormat();
void setNumberFormat(const NumberFormat& format);
// A number with the given decimals, written with the process-wide decimal separator.
std::string formatFixed(double value, int decimals);
// An integer with thousands separators ("1'234'567" with the apostrophe).
std::string formatThousands(long long value);

}  // namespace platform
