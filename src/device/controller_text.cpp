#include "device/controller_text.h"

#include <cstdint>

namespace device {
namespace {

constexpr char32_t kUndefined = 0xFFFD;

// Windows-1252 from 0x80 to 0x9F; above that it is Latin-1, which is Unicode's own order.
constexpr char32_t kHighControls[32] = {
    0x20AC, kUndefined, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80..87
    0x02C6, 0x2030,     0x0160, 0x2039, 0x0152, kUndefined, 0x017D, kUndefined,  // 88..8F
    kUndefined, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90..97
    0x02DC, 0x2122,     0x0161, 0x203A, 0x0153, kUndefined, 0x017E, 0x0178,  // 98..9F
};

char32_t codePoint(uint8_t byte) {
  if (byte < 0x20) return 0x2400 + byte;  // the control pictures
  if (byte == 0x7F) return 0x2421;
  if (byte < 0x80) return byte;
  if (byte < 0xA0) return kHighControls[byte - 0x80];
  return byte;
}

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::string controllerTextForDisplay(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (char byte : bytes) appendUtf8(text, codePoint(static_cast<uint8_t>(byte)));
  return text;
}

}  // namespace device
