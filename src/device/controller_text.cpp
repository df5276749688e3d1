#include "device/controller_text.h"

#include <cstdint>
#include <optional>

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

bool isContinuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

// A well-formed UTF-8 sequence at the start of bytes: its length; 0 when the bytes are none;
// kEndsInside when they end inside one that is well-formed so far.
constexpr int kEndsInside = -1;
int utf8Sequence(std::string_view bytes) {
  const auto at = [&](std::size_t i) { return static_cast<uint8_t>(bytes[i]); };
  const uint8_t lead = at(0);
  if (lead < 0x80) return 1;
  int length = 0;
  // The second byte's range rules out overlong forms, surrogates and code points past U+10FFFF.
  uint8_t low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  for (int i = 1; i < length; ++i) {
    if (static_cast<std::size_t>(i) == bytes.size()) return kEndsInside;
    const uint8_t byte = at(static_cast<std::size_t>(i));
    if (i == 1 ? byte < low || byte > high : !isContinuation(byte)) return 0;
  }
  return length;
}

// The bytes as UTF-8 for display, or nothing when they are not UTF-8.
std::optional<std::string> utf8ForDisplay(std::string_view bytes, bool beginningOnly) {
  std::string text;
  text.reserve(bytes.size());
  for (std::size_t at = 0; at < bytes.size();) {
    const int length = utf8Sequence(bytes.substr(at));
    if (length == kEndsInside && beginningOnly) break;
    if (length <= 0) return std::nullopt;
    if (length == 1)
      appendUtf8(text, codePoint(static_cast<uint8_t>(bytes[at])));
    else
      text.append(bytes.substr(at, static_cast<std::size_t>(length)));
    at += static_cast<std::size_t>(length);
  }
  return text;
}

}  // namespace

std::string controllerTextForDisplay(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (char byte : bytes) appendUtf8(text, codePoint(static_cast<uint8_t>(byte)));
  return text;
}

std::string moduleTextForDisplay(std::string_view bytes, bool beginningOnly) {
  if (std::optional<std::string> text = utf8ForDisplay(bytes, beginningOnly)) return *text;
  return controllerTextForDisplay(bytes);
}

std::size_t characterCount(std::string_view utf8) {
  std::size_t count = 0;
  for (char byte : utf8) count += isContinuation(static_cast<uint8_t>(byte)) ? 0 : 1;
  return count;
}

std::string firstCharacters(std::string_view utf8, std::size_t count) {
  std::size_t at = 0;
  for (std::size_t seen = 0; at < utf8.size(); ++at) {
    if (isContinuation(static_cast<uint8_t>(utf8[at]))) continue;
    if (seen++ == count) break;
  }
  return std::string(utf8.substr(0, at));
}

}  // namespace device
