/*
 * Draws a bevel with a widget of its own that reads shape and style from its BevelFrame at each
 * paint, so the widget keeps no copy of either. The setters store the new value and call
 * propertiesChanged, which asks the widget to repaint with it.
 */
#include "ui/bevel.h"

#include <QPainter>
#include <QWidget>
#include <utility>

namespace ui {
namespace {

class BevelWidget : public QWidget {
 public:
  BevelWidget(const BevelFrame* owner, QWidget* parent) : QWidget(parent), owner_(owner) {
    // Only drawn: clicks reach whatever lies below.
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QRect area = rect();
    QColor shadow(128, 128, 128), light(255, 255, 255);
    // Lowered puts the grey on the top or left and the white beside it, which looks sunken; raised
    // swaps the two colours, so the same drawing looks raised.
    if (owner_->style() == Bevel::Raised) std::swap(shadow, light);
    // A line is two pixels: the shadow and the light one beside it.
    auto line = [&](QPoint from, QPoint to, QPoint offset) {
      painter.setPen(shadow);
      painter.drawLine(from, to);
      painter.setPen(light);
      painter.drawLine(from + offset, to + offset);
    };
    switch (owner_->shape()) {
      case BevelShape::TopLine: line(area.topLeft(), area.topRight(), {0, 1}); break;
      // Drawn one row up, so that the light line, offset one row down, falls on the widget's last
      // row instead of outside it.
      case BevelShape::BottomLine: line(area.bottomLeft() - QPoint(0, 1), area.bottomRight() - QPoint(0, 1), {0, 1}); break;
      case BevelShape::LeftLine: line(area.topLeft(), area.bottomLeft(), {1, 0}); break;
      case BevelShape::RightLine: line(area.topRight() - QPoint(1, 0), area.bottomRight() - QPoint(1, 0), {1, 0}); break;
      case BevelShape::Box:
        painter.setPen(shadow);
        painter.drawLine(area.topLeft(), area.topRight());
        painter.drawLine(area.topLeft(), area.bottomLeft());
        painter.setPen(light);
        painter.drawLine(area.bottomLeft(), area.bottomRight());
        painter.drawLine(area.topRight(), area.bottomRight());
        break;
      case BevelShape::Frame:
        painter.setPen(shadow);
        // The shadow rectangle is shrunk by two, so that the light copy, one pixel right and down,
        // still fits inside the area.
        painter.drawRect(area.adjusted(0, 0, -2, -2));
        painter.setPen(light);
        painter.drawRect(area.adjusted(1, 1, -1, -1));
        break;
    }
  }

 private:
  const BevelFrame* owner_;
};

}  // namespace

BevelFrame::BevelFrame(WinControl* parent)
    : Control(parent, new BevelWidget(this, parent ? parent->widget() : nullptr)) {
  // New bevels start at 50 by 50 pixels.
  setBounds(0, 0, 50, 50);
}

void BevelFrame::setShape(BevelShape shape) {
  shape_ = shape;
  propertiesChanged();
}

void BevelFrame::setStyle(Bevel style) {
  style_ = style;
  propertiesChanged();
}

}  // namespace ui
