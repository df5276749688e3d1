/*
 * Checks how bytes become text for display. Controller bytes are read as Windows-1252, with
 * control characters turned into their visible Unicode control pictures. Module bytes are read as
 * UTF-8 where they are valid and one byte per character otherwise. UTF-8 text is counted and cut
 * by characters. Each case table is walked under SCOPED_TRACE so that a failure names its case.
 */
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
    // Whatever the input, no line-breaking character is left in the result.
    EXPECT_EQ(shown.find_first_of("\r\n\v\f"), std::string::npos);
  }
}

// The WiFi module holds whatever bytes it was given: a name in UTF-8 shows as such, one in Latin-1
// (no UTF-8) one byte a character. A beginning the module's answer line cut off loses the character
// it ends inside of, and is UTF-8 still.
TEST(ModuleText, IsUtf8WhereItsBytesAreElseOneByteACharacter) {
  const struct {
    const char* what;
    std::string bytes;
    bool beginningOnly;
    std::string shown;  // UTF-8
  } cases[] = {
      {"plain ASCII", "Workshop", false, "Workshop"},
      {"UTF-8", "B\xC3\xBCro-Nord \xE2\x82\xAC \xF0\x9F\x93\xB6", false, "Büro-Nord € \U0001F4F6"},
      {"Latin-1", "B\xFCro-Nord", false, "Büro-Nord"},
      {"Latin-1 that looks like UTF-8 at first", "\xC3\xBC \xFC", false, "Ã¼ ü"},
      {"an overlong form is no UTF-8", "a\xC0\xAF", false, "aÀ¯"},
      {"a surrogate is no UTF-8", "\xED\xA0\x80", false, "í\u00A0\u20AC"},
      {"past U+10FFFF is no UTF-8", "\xF4\x90\x80\x80", false, "ô\uFFFD€€"},
      {"control characters stay on the line", "a\rb\tc \xC3\xBC", false, "a\u240Db\u2409c ü"},
      {"a whole text ending inside a character", "T\xC3\xBCr \xC3", false, "TÃ¼r Ã"},
      {"a beginning ending inside a character", "T\xC3\xBCr \xC3", true, "Tür "},
      {"a beginning ending inside a 4-byte character", "x\xF0\x9F\x93", true, "x"},
      {"a beginning in Latin-1", "B\xFCro", true, "Büro"},
      {"nothing", "", true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(device::moduleTextForDisplay(c.bytes, c.beginningOnly), c.shown);
  }
}

TEST(ModuleText, IsCountedAndCutByCharacters) {
  const struct {
    std::string text;
    std::size_t count;
    std::size_t first;
    std::string beginning;
  } cases[] = {
      {"Workshop", 8, 4, "Work"},
      {"Büro-Nord", 9, 2, "Bü"},
      {"Büro-Nord", 9, 1, "B"},
      {"€\U0001F4F6x", 3, 2, "€\U0001F4F6"},
      {"Tür", 3, 30, "Tür"},
      {"Tür", 3, 0, ""},
      {"", 0, 5, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(device::characterCount(c.text), c.count);
    EXPECT_EQ(device::firstCharacters(c.text, c.first), c.beginning);
  }
}

}  // namespace
