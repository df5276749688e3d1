#include "ui/control.h"

#include <QWidget>
#include <algorithm>

#include "ui/detail/guard.h"
#include "ui/detail/widgets.h"
#include "ui/form.h"

namespace ui {

namespace {
// Stacking grows with each control made or brought to the front (GUI thread only).
uint64_t nextStackOrder = 0;
}  // namespace

Control::Control(WinControl* parent, QWidget* widget)
    : parent_(parent), widget_(widget), widgetAlive_(std::make_shared<bool>(true)), stackOrder_(++nextStackOrder) {
  // A parent's widget may be destroyed first; then this control must not delete its own.
  std::weak_ptr<bool> alive = widgetAlive_;
  QObject::connect(widget_, &QObject::destroyed, [this, alive] {
    if (!alive.expired()) widget_ = nullptr;
  });
  if (parent_) {
    parent_->children_.push_back(this);
    font_ = parent_->font();
    // A child widget is only shown with its parent when it is not hidden explicitly; one made
    // after the parent was shown is hidden until shown.
    widget_->setVisible(true);
  }
  widget_->setFont(detail::toQFont(font_));
}

Control::~Control() {
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  widgetAlive_.reset();
  delete widget_;
}

Form* Control::form() const {
  const Control* control = this;
  while (control->parent_) control = control->parent_;
  return dynamic_cast<Form*>(const_cast<Control*>(control));
}

void Control::setBounds(int left, int top, int width, int height) {
  // Polls place parts of their view on every read; only a change costs a relayout.
  if (left == left_ && top == top_ && std::max(0, width) == width_ && std::max(0, height) == height_ &&
      explicitWidth_ == width_ && explicitHeight_ == height_)
    return;
  bool size_changed = width != width_ || height != height_;
  left_ = left;
  top_ = top;
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  explicitWidth_ = width_;
  explicitHeight_ = height_;
  applyGeometry();
  if (size_changed) resized();
  if (parent_ && align_ != Align::None) parent_->realign();
  if (parent_) parent_->childrenChanged();
}

void Control::applyGeometry() {
  if (!widget_) return;
  widget_->setGeometry(left_, top_, width_, height_);
}

void Control::setAlign(Align align) {
  align_ = align;
  if (parent_) {
    parent_->realign();
    parent_->childrenChanged();
  }
}

void Control::setVisible(bool visible) {
  // Polls set visibility on every read; only a change costs a relayout.
  if (visible == visible_ && widget_ && widget_->isHidden() == !visible) return;
  visible_ = visible;
  if (widget_) widget_->setVisible(visible);
  if (parent_ && align_ != Align::None) parent_->realign();
  if (parent_) parent_->childrenChanged();
}

void Control::setEnabled(bool enabled) {
  if (enabled == enabled_ && widget_ && widget_->isEnabledTo(widget_->parentWidget()) == enabled) return;
  enabled_ = enabled;
  if (widget_) widget_->setEnabled(enabled);
  propertiesChanged();
}

void Control::setCaption(const std::string& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  propertiesChanged();
}

void Control::setColor(TColor color) {
  if (color == color_) return;
  color_ = color;
  propertiesChanged();
}

void Control::setFont(const Font& font) {
  font_ = font;
  if (widget_) widget_->setFont(detail::toQFont(font_));
  propertiesChanged();
}

void Control::setFontColor(TColor color) {
  Font font = font_;
  font.color = color;
  setFont(font);
}

void Control::setFontStyle(unsigned style) {
  Font font = font_;
  font.style = style;
  setFont(font);
}

void Control::setFontSize(int size) {
  Font font = font_;
  font.size = size;
  setFont(font);
}

void Control::setHint(const std::string& hint) {
  hint_ = hint;
  if (widget_) widget_->setToolTip(detail::toQString(hint));
}

void Control::setCursor(Cursor cursor) {
  cursor_ = cursor;
  if (!widget_) return;
  switch (cursor) {
    case Cursor::Default: widget_->unsetCursor(); break;
    case Cursor::HourGlass: widget_->setCursor(Qt::WaitCursor); break;
    case Cursor::HandPoint: widget_->setCursor(Qt::PointingHandCursor); break;
    case Cursor::Help: widget_->setCursor(Qt::WhatsThisCursor); break;
  }
}

void Control::repaint() {
  if (!widget_) return;
  // A window shown a moment ago is painted once the window system has it, or never.
  if (widget_->isVisible()) detail::awaitShown(widget_);
  widget_->repaint();
}

void Control::bringToFront() {
  stackOrder_ = ++nextStackOrder;
  if (widget_) widget_->raise();
}

void Control::setFocus() {
  if (widget_) widget_->setFocus(Qt::OtherFocusReason);
}

bool Control::focused() const { return widget_ && widget_->hasFocus(); }

void Control::click() {
  if (enabled_ && visible_ && onClick) detail::guarded([&] { onClick(this); });
}

void Control::dblClick() {
  if (enabled_ && visible_ && onDblClick) detail::guarded([&] { onDblClick(this); });
}

void Control::propertiesChanged() {
  if (widget_) widget_->update();
}

WinControl::WinControl(WinControl* parent, QWidget* widget) : Control(parent, widget) {}

WinControl::~WinControl() {
  // Children that outlive their parent must not reach back to it.
  for (Control* child : children_) child->parent_ = nullptr;
}

void WinControl::setBounds(int left, int top, int width, int height) {
  Control::setBounds(left, top, width, height);
  realign();
}

void WinControl::realign() {
  int area_left = 0, area_top = 0, area_right = width(), area_bottom = height();
  auto place = [](Control* child, int l, int t, int w, int h) {
    child->left_ = l;
    child->top_ = t;
    bool size_changed = child->width_ != std::max(0, w) || child->height_ != std::max(0, h);
    child->width_ = std::max(0, w);
    child->height_ = std::max(0, h);
    child->applyGeometry();
    if (size_changed) {
      child->resized();
      if (auto* container = dynamic_cast<WinControl*>(child)) container->realign();
    }
  };
  for (Align pass : {Align::Top, Align::Bottom, Align::Left, Align::Right, Align::Client}) {
    for (Control* child : children_) {
      if (child->align_ != pass || !child->visible_) continue;
      switch (pass) {
        case Align::Top:
          place(child, area_left, area_top, area_right - area_left, child->height_);
          area_top += child->height_;
          break;
        case Align::Bottom:
          place(child, area_left, area_bottom - child->height_, area_right - area_left, child->height_);
          area_bottom -= child->height_;
          break;
        case Align::Left:
          place(child, area_left, area_top, child->width_, area_bottom - area_top);
          area_left += child->width_;
          break;
        case Align::Right:
          place(child, area_right - child->width_, area_top, child->width_, area_bottom - area_top);
          area_right -= child->width_;
          break;
        case Align::Client:
          place(child, area_left, area_top, area_right - area_left, area_bottom - area_top);
          break;
        case Align::None:
          break;
      }
    }
  }
}

void WinControl::contentSize(int& width, int& height) const {
  // Loose children count by their far edges. Aligned ones count by the size they were given,
  // also in the direction the alignment stretches them: that size is what the area is made for.
  int free_width = 0, free_height = 0;
  int band_heights = 0, widest_band = 0;      // top and bottom
  int side_widths = 0, tallest_side = 0;      // left and right
  int widest_client = 0, tallest_client = 0;  // client children lie on top of each other
  for (const Control* child : children_) {
    if (!child->visible_) continue;
    switch (child->align_) {
      case Align::None:
        free_width = std::max(free_width, child->left_ + child->width_);
        free_height = std::max(free_height, child->top_ + child->height_);
        break;
      case Align::Top:
      case Align::Bottom:
        band_heights += child->height_;
        widest_band = std::max(widest_band, child->explicitWidth_);
        break;
      case Align::Left:
      case Align::Right:
        side_widths += child->width_;
        tallest_side = std::max(tallest_side, child->explicitHeight_);
        break;
      case Align::Client:
        widest_client = std::max(widest_client, child->explicitWidth_);
        tallest_client = std::max(tallest_client, child->explicitHeight_);
        break;
    }
  }
  width = std::max({free_width, widest_band, side_widths + widest_client});
  height = std::max(free_height, band_heights + std::max(tallest_side, tallest_client));
}

}  // namespace ui
