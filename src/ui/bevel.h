#pragma once
// A bevel: a sunken or raised line or box drawn over its area, for separating parts of a window.

#include "ui/control.h"

namespace ui {

enum class BevelShape { Box, Frame, TopLine, BottomLine, LeftLine, RightLine };

class BevelFrame : public Control {
 public:
  explicit BevelFrame(WinControl* parent);
  BevelShape shape() const { return shape_; }
  void setShape(BevelShape shape);
  // Lowered (sunken, the default) or raised.
  Bevel style() const { return style_; }
  void setStyle(Bevel style);

 private:
  BevelShape shape_ = BevelShape::Box;
  Bevel style_ = Bevel::Lowered;
};

}  // namespace ui
