#pragma once
// Text from a controller (names, firmware versions, display-language names) as the program
// shows it. The controllers send one byte per character in the Windows-1252 code page; the
// program's display text is UTF-8.

#include <string>
#include <string_view>

namespace device {

// Decodes the bytes as Windows-1252 into UTF-8. Cut a text by bytes before decoding it, never
// after. Control characters become their visible pictures (CR as U+240D, DEL as U+2421), so
// that a text cannot break a one-line panel; the five byte values the code page leaves
// undefined become U+FFFD.
std::string controllerTextForDisplay(std::string_view bytes);

}  // namespace device
