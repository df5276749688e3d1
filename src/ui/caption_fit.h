#pragma once
// Whether a control's caption shows whole, measured with the control's own font the way the
// control paints it.

#include "ui/control.h"

namespace ui {

struct CaptionFit {
  bool measured = false;          // the control paints a caption of its own, and it is not empty
  int textWidth = 0, textHeight = 0;  // what the caption takes, over more lines where it wraps
  int roomWidth = 0, roomHeight = 0;  // what the control gives it
  bool fits() const { return !measured || (textWidth <= roomWidth && textHeight <= roomHeight); }
};

// Labels and panels: the caption within the area they paint it in, broken between words where
// they wrap. Speed buttons: on one line within the face. Group boxes: the title on the frame.
// Other controls are not measured.
CaptionFit captionFit(const Control& control);
// The same as if the control were drawn in the given font.
CaptionFit captionFit(const Control& control, const Font& font);

}  // namespace ui
