#pragma once
// Vocabulary of the form layer: colours, alignment, keys, shift states, modal results and
// message-box flags, all with the platform's own values so that windows read like their designs.

#include <cstdint>
#include <string>

namespace ui {

// Colours are 0x00BBGGRR.
using TColor = uint32_t;
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clMoneyGreen = 0xC0DCC0;
inline constexpr TColor clSkyBlue = 0xF0CAA6;
inline constexpr TColor clCream = 0xF0FBFF;
inline constexpr TColor clMedGray = 0xA4A0A0;
// The face colour of buttons and dialogs.
inline constexpr TColor clBtnFace = 0xF0F0F0;

enum class Align { None, Top, Bottom, Left, Right, Client };
enum class TextAlign { Left, Right, Center };
enum class Bevel { None, Lowered, Raised };

// Mouse pointer shown over a control.
enum class Cursor { Default, HourGlass, HandPoint, Help };

enum FontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

// Whether every character of a face is equally wide (the platform's fpFixed), as texts that line
// up in columns need. Fixed draws the named face's stand-in only where that is fixed-pitch, else
// the fixed-pitch fallback face.
enum class FontPitch { Default, Variable, Fixed };

// The windows are laid out for the platform's Arial-like face; Liberation Sans has its metrics.
// A named face this system lacks is drawn in the face fontconfig puts in for it (the
// metric-compatible Liberation Sans, Serif and Mono for Arial, Times New Roman and Courier New);
// where fontconfig has none, in the fallback of its pitch.
inline constexpr const char* kDefaultFontName = "Liberation Sans";
inline constexpr const char* kFallbackFontName = "DejaVu Sans";
inline constexpr const char* kFixedPitchFallbackFontName = "DejaVu Sans Mono";

struct Font {
  std::string name = kDefaultFontName;
  int size = 8;  // points
  TColor color = clBlack;
  unsigned style = 0;  // FontStyle bits
  FontPitch pitch = FontPitch::Default;
  bool operator==(const Font&) const = default;
};

// Shift state of a key or mouse event; handlers compare it exactly.
using ShiftState = unsigned;
inline constexpr ShiftState ssNone = 0;
inline constexpr ShiftState ssShift = 1;
inline constexpr ShiftState ssAlt = 2;
inline constexpr ShiftState ssCtrl = 4;

// Virtual key codes; letters and digits are their upper-case character codes.
inline constexpr uint16_t VK_BACK = 0x08;
inline constexpr uint16_t VK_TAB = 0x09;
inline constexpr uint16_t VK_RETURN = 0x0D;
inline constexpr uint16_t VK_ESCAPE = 0x1B;
inline constexpr uint16_t VK_SPACE = 0x20;
inline constexpr uint16_t VK_PRIOR = 0x21;
inline constexpr uint16_t VK_NEXT = 0x22;
inline constexpr uint16_t VK_END = 0x23;
inline constexpr uint16_t VK_HOME = 0x24;
inline constexpr uint16_t VK_LEFT = 0x25;
inline constexpr uint16_t VK_UP = 0x26;
inline constexpr uint16_t VK_RIGHT = 0x27;
inline constexpr uint16_t VK_DOWN = 0x28;
inline constexpr uint16_t VK_INSERT = 0x2D;
inline constexpr uint16_t VK_DELETE = 0x2E;
inline constexpr uint16_t VK_F1 = 0x70;
inline constexpr uint16_t VK_F12 = 0x7B;

// Modal results.
inline constexpr int mrNone = 0;
inline constexpr int mrOk = 1;
inline constexpr int mrCancel = 2;
inline constexpr int mrAbort = 3;
inline constexpr int mrYes = 6;
inline constexpr int mrNo = 7;

// Message-box flags and answers.
inline constexpr unsigned MB_OK = 0x0000;
inline constexpr unsigned MB_OKCANCEL = 0x0001;
inline constexpr unsigned MB_YESNO = 0x0004;
inline constexpr unsigned MB_ICONERROR = 0x0010;
inline constexpr unsigned MB_ICONQUESTION = 0x0020;
inline constexpr unsigned MB_ICONWARNING = 0x0030;
inline constexpr unsigned MB_ICONINFORMATION = 0x0040;
inline constexpr unsigned MB_SYSTEMMODAL = 0x1000;
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// Beep kinds, as the platform's message beep takes them.
inline constexpr unsigned BEEP_DEFAULT = 0x0000;
inline constexpr unsigned BEEP_ERROR = MB_ICONERROR;
inline constexpr unsigned BEEP_QUESTION = MB_ICONQUESTION;
inline constexpr unsigned BEEP_WARNING = MB_ICONWARNING;
inline constexpr unsigned BEEP_INFORMATION = MB_ICONINFORMATION;

}  // namespace ui
