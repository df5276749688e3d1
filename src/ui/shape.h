#pragma once
// A rectangle drawn with a pen of its own colour, for framing parts of a window.

#include "ui/control.h"

namespace ui {

class Shape : public Control {
 public:
  explicit Shape(WinControl* parent);
  TColor penColor() const { return penColor_; }
  void setPenColor(TColor color);
  int penWidth() const { return penWidth_; }
  void setPenWidth(int width);
  // The inside: the control's colour, or nothing when clear (the default).
  bool brushClear() const { return brushClear_; }
  void setBrushClear(bool on);

 private:
  TColor penColor_ = clBlack;
  int penWidth_ = 1;
  bool brushClear_ = true;
};

}  // namespace ui
