/*
 * Shows progress as a lowered trough panel holding a borderless coloured bar. Every setter and
 * each resize call showPosition(), which sets the bar's width from the current size, range and
 * position.
 */
#include "ui/progress_bar.h"

#include <algorithm>

namespace ui {
namespace {

constexpr int kFrame = 1;  // the lowered border around the bar
constexpr TColor kBarColour = 0xD77800;
constexpr TColor kTroughColour = 0xE6E6E6;

}  // namespace

ProgressBar::ProgressBar(WinControl* parent) : Panel(parent) {
  setBevelOuter(Bevel::Lowered);
  setColor(kTroughColour);
  bar_.setBevelOuter(Bevel::None);
  bar_.setColor(kBarColour);
  showPosition();
}

void ProgressBar::setMax(int maximum) {
  max_ = maximum;
  showPosition();
}

void ProgressBar::setPosition(int position) {
  position_ = position;
  showPosition();
}

void ProgressBar::resized() { showPosition(); }

void ProgressBar::showPosition() {
  const int inner = std::max(0, width() - 2 * kFrame);
  const int range = max_ - min_;
  // The position is clamped to min..max before scaling, so 150 of 0..100 fills the bar and a
  // negative position leaves it empty. An empty range gives width 0. The product is taken in long
  // long so it cannot overflow int. Example: a bar 202 px wide has inner 200, and position 30 of
  // 0..100 fills 200*30/100 = 60 px.
  const int done = std::clamp(position_, min_, std::max(min_, max_)) - min_;
  const int filled = range > 0 ? static_cast<int>(static_cast<long long>(inner) * done / range) : 0;
  bar_.setBounds(kFrame, kFrame, filled, std::max(0, height() - 2 * kFrame));
}

}  // namespace ui
