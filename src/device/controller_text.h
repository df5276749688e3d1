#pragma once
// Text from a controller (names, firmware versions, display-language names) as the program
// shows it. The controllers send one byte per character in the Windows-1252 code page; the
// program's display text is UTF-8.

#include <cstddef>
#include <string>
#include <string_view>

namespace device {

// Decodes the bytes as Windows-1252 into UTF-8. Cut a text by bytes before decoding it, never
// after. Control characters become their visible pictures (CR as U+240D, DEL as U+2421), so
// that a text cannot break a one-line panel; the five byte values the code page leaves
// undefined become U+FFFD.
std::string controllerTextForDisplay(std::string_view bytes);

// A text of the WiFi module (a network name, a key), which holds whatever bytes it was given:
// shown as UTF-8 when its bytes are UTF-8, else one byte a character as controllerTextForDisplay
// shows it (a Latin-1 name). Control characters become their pictures either way. With
// beginningOnly the bytes are only the beginning of a longer text: a character they end inside
// of is left out, not taken for a sign that the text is no UTF-8.
std::string moduleTextForDisplay(std::string_view bytes, bool beginningOnly);

// The characters of a UTF-8 text, counted and cut by the same measure (code points).
std::size_t characterCount(std::string_view utf8);
std::string firstCharacters(std::string_view utf8, std::size_t count);

}  // namespace device
