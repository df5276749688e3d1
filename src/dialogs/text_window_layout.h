#pragma once
// The look of the windows that show a fixed text (info, shortcut help): a borderless, read-only
// memo on the window's face over a silver row of buttons below a top line.

#include "ui/bevel.h"
#include "ui/components.h"
#include "ui/edits.h"

namespace dialogs {

inline constexpr ui::TColor kTextWindowFace = 0xF0F0F0;

struct TextWindowParts {
  ui::Panel& main;
  ui::Memo& memo;
  ui::Panel& bottom;
  ui::BevelFrame& bottomLine;
};

// Lays the text page (width x memoHeight) over the button row (width x bottomHeight).
void layoutTextWindow(const TextWindowParts& parts, int width, int memoHeight, int bottomHeight,
                      const ui::Font& memoFont);

}  // namespace dialogs
