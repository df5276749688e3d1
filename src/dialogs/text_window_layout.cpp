/*
 * Lays out a fixed-text window from its parts. The main panel, filled by the memo, takes the top
 * memoHeight pixels. The silver bottom panel with its top line starts right below it, at y =
 * memoHeight.
 */
#include "dialogs/text_window_layout.h"

namespace dialogs {

void layoutTextWindow(const TextWindowParts& parts, int width, int memoHeight, int bottomHeight,
                      const ui::Font& memoFont) {
  parts.main.setBevelOuter(ui::Bevel::None);
  parts.main.setColor(kTextWindowFace);
  parts.main.setBounds(0, 0, width, memoHeight);
  // The text is for reading: it takes no focus and no clicks.
  parts.main.setEnabled(false);
  parts.memo.setAlign(ui::Align::Client);
  parts.memo.setBorder(false);
  parts.memo.setReadOnly(true);
  parts.memo.setColor(kTextWindowFace);
  parts.memo.setFont(memoFont);

  parts.bottom.setBevelOuter(ui::Bevel::None);
  parts.bottom.setColor(ui::clSilver);
  parts.bottom.setBounds(0, memoHeight, width, bottomHeight);
  parts.bottomLine.setShape(ui::BevelShape::TopLine);
  parts.bottomLine.setAlign(ui::Align::Client);
}

}  // namespace dialogs
