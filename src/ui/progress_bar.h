#pragma once
// A smooth progress bar made of two panels: a lowered frame and a bar inside it that grows with
// the position.

#include "ui/components.h"

namespace ui {

class ProgressBar : public Panel {
 public:
  explicit ProgressBar(WinControl* parent);

  int min() const { return min_; }
  int max() const { return max_; }
  void setMax(int maximum);
  // Any value may be set and is read back as set; the bar shows it clamped to min..max (a
  // procedure may advance beyond its maximum, and the bar then simply stays full).
  int position() const { return position_; }
  void setPosition(int position);
  // The width of the filled part, in pixels.
  int filledWidth() const { return bar_.width(); }

 protected:
  void resized() override;

 private:
  void showPosition();
  Panel bar_{this};
  int min_ = 0;
  int max_ = 100;
  int position_ = 0;
};

}  // namespace ui
