/*
 * Draws a rectangle outline, filled or clear, through a private widget that paints from its owning
 * Shape's pen colour, pen width and brush setting. The setters store the value and call
 * propertiesChanged().
 */
#include "ui/shape.h"

#include <QPainter>
#include <QWidget>

#include "ui/detail/widgets.h"

namespace ui {
namespace {

class ShapeWidget : public QWidget {
 public:
  ShapeWidget(const Shape* owner, QWidget* parent) : QWidget(parent), owner_(owner) {
    // Only drawn: clicks reach whatever lies below.
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const int pen = owner_->penWidth();
    // The pen lies inside the shape's area.
    const QRect area = rect().adjusted(pen / 2, pen / 2, -(pen + 1) / 2, -(pen + 1) / 2);
    painter.setPen(QPen(detail::toQColor(owner_->penColor()), pen));
    if (owner_->brushClear())
      painter.setBrush(Qt::NoBrush);
    else
      painter.setBrush(detail::toQColor(owner_->color()));
    painter.drawRect(area);
  }

 private:
  const Shape* owner_;
};

}  // namespace

// The widget is parented to the parent's widget when there is one, and the shape starts at 65 by
// 65.
Shape::Shape(WinControl* parent) : Control(parent, new ShapeWidget(this, parent ? parent->widget() : nullptr)) {
  setBounds(0, 0, 65, 65);
}

void Shape::setPenColor(TColor color) {
  if (color == penColor_) return;
  penColor_ = color;
  propertiesChanged();
}

void Shape::setPenWidth(int width) {
  // Widths below 1 become 1. Unlike setPenColor, an unchanged value still calls
  // propertiesChanged().
  penWidth_ = width < 1 ? 1 : width;
  propertiesChanged();
}

void Shape::setBrushClear(bool on) {
  brushClear_ = on;
  propertiesChanged();
}

}  // namespace ui
