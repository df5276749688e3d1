#include "device/controller_text.h"

#include <gtest/gtest.h>

namespace {

struct TextCase {
  const char* what;
  std::string bytes;
  std::string shown;  // UTF-8
};

TEST(ControllerText, IsDecodedAsWindows1252WithVisibleControlCharacters) {
  const TextCase cases[] = {
      {"plain ASCII", "Ducta10cs V5", "Ducta10cs V5"},
      {"Latin-1 letters", "Z\xE4hler \xD6l \xDF", "Zähler Öl ß"},
      {"the code page's own range", "\x80 \x8A \x9F \x85 \x96", "€ Š Ÿ … –"},
      {"bytes the code page leaves undefined", "\x81\x8D\x8F\x90\x9D", "\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"line breaks and tabs stay on the line", "a\r\nb\tc", "a\u240D\u240Ab\u2409c"},
      {"NUL, ESC and DEL", std::string("x\0y\x1B\x7F", 5), "x\u2400y\u241B\u2421"},
      {"the top of the range", "\xA0\xFF", "\u00A0ÿ"},
      {"nothing", "", ""},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string shown = device::controllerTextForDisplay(c.bytes);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(shown.find_first_of("\r\n\v\f"), std::string::npos);
  }
}

}  // namespace
