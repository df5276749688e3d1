#include "devices.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>

#include "drawing.h"

namespace pictures {
namespace {

// Every solid is seen from the front and a little from the right and above: its depth runs
// along this vector.
const QPointF kDepth(28, -15);

// Colours stay clear of white, which the windows may leave out.
const QColor kHousing(0xc4, 0xca, 0xd3);
const QColor kDarkHousing(0x5d, 0x65, 0x70);
const QColor kBase(0x44, 0x49, 0x50);
const QColor kOutline(0x2e, 0x33, 0x3a);
const QColor kKraft(0xc8, 0xa0, 0x66);
const QColor kInk(0xc4, 0x22, 0x2a);

QPolygonF quad(QPointF a, QPointF b, QPointF c, QPointF d) { return QPolygonF({a, b, c, d}); }

// A box: front face, and the top and right faces receding along depth.
void prism(QPainter& p, QRectF front, QPointF depth, QColor color, double outline = 0.8) {
  p.save();
  p.setPen(QPen(shade(color, 55), outline, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  p.setBrush(shade(color, 118));
  p.drawPolygon(quad(front.topLeft(), front.topRight(), front.topRight() + depth, front.topLeft() + depth));
  p.setBrush(shade(color, 78));
  p.drawPolygon(quad(front.topRight(), front.bottomRight(), front.bottomRight() + depth, front.topRight() + depth));
  QLinearGradient face(front.topLeft(), front.bottomLeft());
  face.setColorAt(0, shade(color, 106));
  face.setColorAt(1, shade(color, 94));
  p.setBrush(face);
  p.drawRect(front);
  p.restore();
}

void label(QPainter& p, QPointF at, const QString& s, double px, QColor color, bool bold = true) {
  text(p, at, s, px, color, Qt::AlignCenter, bold);
}

// A dark opening in a front face, lit a little from above.
void opening(QPainter& p, QRectF r) {
  p.save();
  QLinearGradient inside(r.topLeft(), r.bottomLeft());
  inside.setColorAt(0, QColor(0x1c, 0x1f, 0x24));
  inside.setColorAt(1, QColor(0x4a, 0x50, 0x58));
  p.setPen(QPen(QColor(0x22, 0x25, 0x2a), 1));
  p.setBrush(inside);
  p.drawRect(r);
  p.restore();
}

// The stamp: plunger, stamp block and the inked die under it.
void stamp(QPainter& p, QPointF top, double length, double width) {
  p.save();
  QLinearGradient rod(top - QPointF(3, 0), top + QPointF(3, 0));
  rod.setColorAt(0, QColor(0x9a, 0xa0, 0xa8));
  rod.setColorAt(0.4, QColor(0xe0, 0xe4, 0xea));
  rod.setColorAt(1, QColor(0x70, 0x76, 0x80));
  p.setPen(Qt::NoPen);
  p.setBrush(rod);
  p.drawRect(QRectF(top.x() - 3, top.y(), 6, length));
  const QRectF block(top.x() - width / 2, top.y() + length, width, 9);
  prism(p, block, QPointF(6, -3), QColor(0x3c, 0x55, 0x78));
  p.setBrush(kInk);
  p.drawRect(QRectF(block.left() + 2, block.bottom(), block.width() - 4, 2.5));
  p.restore();
}

// A flat product (a carton lid, a card) lying on a surface.
void product(QPainter& p, QPointF frontLeft, double width, double depth, double height, bool stamped) {
  const QPointF d(depth * kDepth.x() / 28, depth * kDepth.y() / 28);
  QRectF front(frontLeft.x(), frontLeft.y() - height, width, height);
  prism(p, front, d, kKraft, 0.7);
  if (stamped) {
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    const QPointF a = front.topLeft() + QPointF(width * 0.3, 0) + d * 0.3;
    p.drawPolygon(quad(a, a + QPointF(width * 0.4, 0), a + QPointF(width * 0.4, 0) + d * 0.4, a + d * 0.4));
    p.restore();
  }
}

void led(QPainter& p, QPointF c, QColor color) {
  p.save();
  QRadialGradient glow(c - QPointF(0.8, 0.8), 3);
  glow.setColorAt(0, shade(color, 160));
  glow.setColorAt(1, color);
  p.setPen(QPen(QColor(0x30, 0x30, 0x30), 0.6));
  p.setBrush(glow);
  p.drawEllipse(c, 2.4, 2.4);
  p.restore();
}

// A small display showing a word, as on the devices' control panels.
void display(QPainter& p, QRectF r, const QString& word) {
  p.save();
  p.setPen(QPen(QColor(0x20, 0x22, 0x26), 1));
  p.setBrush(QColor(0x24, 0x28, 0x2e));
  p.drawRoundedRect(r.adjusted(-2, -2, 2, 2), 1.5, 1.5);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x10, 0x38, 0x5c));
  p.drawRect(r);
  p.restore();
  text(p, r.center(), word, r.height() * 0.62, QColor(0x9c, 0xe0, 0xff), Qt::AlignCenter, true);
}

// A rocker power switch.
void powerSwitch(QPainter& p, QRectF r) {
  p.save();
  p.setPen(QPen(QColor(0x18, 0x18, 0x18), 0.8));
  p.setBrush(QColor(0x2a, 0x2a, 0x2c));
  p.drawRoundedRect(r, 1.5, 1.5);
  QLinearGradient rocker(r.topLeft(), r.bottomLeft());
  rocker.setColorAt(0, QColor(0xd8, 0x3a, 0x30));
  rocker.setColorAt(1, QColor(0x8a, 0x1a, 0x16));
  p.setBrush(rocker);
  p.drawRect(r.adjusted(2, 2, -2, -r.height() / 2));
  p.restore();
}

// The housing of both Karvo models, on its base plate with feet and a cable at the back.
void karvoBody(QPainter& p, QColor housing, QRectF front) {
  // Cable leaving the back of the right side.
  p.save();
  p.setPen(QPen(QColor(0x26, 0x28, 0x2c), 3, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  QPainterPath cable(front.bottomRight() + kDepth * 0.8 + QPointF(0, -12));
  cable.cubicTo(front.bottomRight() + kDepth * 0.8 + QPointF(22, -8), QPointF(front.right() + 38, front.bottom() + 4),
                QPointF(front.right() + 50, front.bottom() + 14));
  p.drawPath(cable);
  p.restore();
  // Base plate with feet.
  const QRectF base(front.left() - 12, front.bottom(), front.width() + 24, 9);
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x1e, 0x20, 0x24));
  for (double x : {base.left() + 6, base.right() - 18}) p.drawRect(QRectF(x, base.bottom(), 12, 3));
  p.restore();
  prism(p, base, kDepth, kBase);
  prism(p, front, kDepth, housing);
}

}  // namespace

QImage drawKarvo() {
  Sheet sheet(290, 158);
  QPainter& p = sheet.painter;
  const QRectF front(54, 40, 164, 92);
  karvoBody(p, kHousing, front);
  // The stamp motor on top.
  prism(p, QRectF(96, 24, 58, 12), kDepth * 0.55, kDarkHousing);
  // Stamping chamber with the stamp and a product under it.
  const QRectF chamber(68, 70, 98, 54);
  opening(p, chamber);
  stamp(p, QPointF(117, chamber.top()), 14, 40);
  product(p, QPointF(90, chamber.bottom() - 2), 50, 10, 3, false);
  // The safety lid: smoked acrylic in a frame, hinged at the top, with its handle.
  p.save();
  QLinearGradient acrylic(chamber.topLeft(), chamber.bottomRight());
  acrylic.setColorAt(0, QColor(0x70, 0x9c, 0xc8, 120));
  acrylic.setColorAt(1, QColor(0x40, 0x6a, 0x98, 150));
  p.setPen(QPen(QColor(0x34, 0x3c, 0x48), 2));
  p.setBrush(acrylic);
  const QRectF lid = chamber.adjusted(-3, -2, 3, 3);
  p.drawRect(lid);
  p.setPen(QPen(QColor(0xff, 0xff, 0xff, 90), 3));
  p.drawLine(QPointF(lid.left() + 14, lid.bottom() - 4), QPointF(lid.left() + 40, lid.top() + 4));
  p.drawLine(QPointF(lid.left() + 24, lid.bottom() - 4), QPointF(lid.left() + 50, lid.top() + 4));
  p.setPen(QPen(QColor(0x22, 0x24, 0x28), 1));
  p.setBrush(QColor(0x8a, 0x90, 0x9a));
  for (double x : {lid.left() + 12, lid.right() - 24}) p.drawRoundedRect(QRectF(x, lid.top() - 3, 12, 5), 1.5, 1.5);
  p.setBrush(QColor(0x2a, 0x2c, 0x30));
  p.drawRoundedRect(QRectF(lid.center().x() - 18, lid.bottom() - 7, 36, 5), 2, 2);
  p.restore();
  label(p, QPointF(117, 55), "KARVO 1", 11, QColor(0x24, 0x34, 0x4c));
  // Control panel.
  display(p, QRectF(178, 50, 30, 12), "RDY");
  led(p, QPointF(183, 74), QColor(0x20, 0xc0, 0x30));
  led(p, QPointF(195, 74), QColor(0xf0, 0xb0, 0x10));
  powerSwitch(p, QRectF(182, 92, 18, 24));
  p.end();
  return sheet.image;
}

QImage drawZentil() {
  Sheet sheet(290, 158);
  QPainter& p = sheet.painter;
  const QRectF front(54, 40, 164, 92);
  karvoBody(p, kDarkHousing, front);
  prism(p, QRectF(96, 24, 58, 12), kDepth * 0.55, QColor(0x3a, 0x40, 0x48));
  // An open stamping slot, no lid.
  const QRectF chamber(68, 70, 98, 54);
  opening(p, chamber);
  stamp(p, QPointF(117, chamber.top()), 14, 40);
  product(p, QPointF(90, chamber.bottom() - 2), 50, 10, 3, false);
  p.save();
  p.setPen(QPen(QColor(0xe8, 0xb4, 0x20), 2));
  p.setBrush(Qt::NoBrush);
  p.drawRect(chamber.adjusted(-2, -2, 2, 2));
  p.restore();
  label(p, QPointF(117, 55), "KARVO 2", 11, QColor(0xe6, 0xea, 0xf0));
  display(p, QRectF(178, 50, 30, 12), "RDY");
  led(p, QPointF(183, 74), QColor(0x20, 0xc0, 0x30));
  led(p, QPointF(195, 74), QColor(0xf0, 0xb0, 0x10));
  // The red start button on its yellow collar.
  const QPointF button(193, 104);
  p.save();
  p.setPen(QPen(QColor(0x6a, 0x50, 0x08), 0.8));
  p.setBrush(QColor(0xf2, 0xc4, 0x1c));
  p.drawEllipse(button, 15, 15);
  QRadialGradient red(button - QPointF(4, 4), 14);
  red.setColorAt(0, QColor(0xff, 0x7a, 0x6a));
  red.setColorAt(0.5, QColor(0xd8, 0x1c, 0x18));
  red.setColorAt(1, QColor(0x80, 0x0c, 0x0a));
  p.setPen(QPen(QColor(0x50, 0x08, 0x06), 0.8));
  p.setBrush(red);
  p.drawEllipse(button, 10.5, 10.5);
  p.restore();
  p.end();
  return sheet.image;
}

QImage drawQLM() {
  Sheet sheet(290, 158);
  QPainter& p = sheet.painter;
  const QPointF d(24, -13);
  const double left = 10, right = 258, surface = 104;
  // Legs and feet, the back ones first.
  p.save();
  p.setPen(QPen(QColor(0x30, 0x34, 0x3a), 0.8));
  p.setBrush(QColor(0x7a, 0x80, 0x88));
  for (double x : {left + 22, right - 30}) p.drawRect(QRectF(x + d.x(), surface + 12 + d.y(), 7, 34));
  p.restore();
  // Back upright of the stamping portal.
  prism(p, QRectF(118 + d.x(), 44 + d.y(), 8, surface - 44), QPointF(4, -2), QColor(0x8c, 0x94, 0x9e));
  // Belt: running surface, the frame profile in front, rollers at both ends.
  p.save();
  p.setPen(QPen(QColor(0x18, 0x1a, 0x1e), 0.8));
  p.setBrush(QColor(0x34, 0x38, 0x3e));
  p.drawPolygon(quad(QPointF(left, surface), QPointF(right, surface), QPointF(right, surface) + d, QPointF(left, surface) + d));
  p.setPen(QPen(QColor(0x44, 0x49, 0x50), 0.8));
  for (double x = left + 16; x < right; x += 16) p.drawLine(QPointF(x, surface), QPointF(x, surface) + d);
  QLinearGradient profile(QPointF(0, surface), QPointF(0, surface + 12));
  profile.setColorAt(0, QColor(0xd0, 0xd5, 0xdc));
  profile.setColorAt(1, QColor(0x90, 0x96, 0xa0));
  p.setPen(QPen(QColor(0x50, 0x56, 0x60), 0.8));
  p.setBrush(profile);
  p.drawRoundedRect(QRectF(left - 4, surface, right - left + 8, 12), 5, 5);
  p.setPen(QPen(QColor(0x6a, 0x70, 0x7a), 1));
  p.drawLine(QPointF(left + 6, surface + 6), QPointF(right - 6, surface + 6));
  p.setBrush(QColor(0x60, 0x66, 0x70));
  for (double x : {left + 2, right - 2}) p.drawEllipse(QPointF(x, surface + 6), 3, 3);
  p.restore();
  // Front legs and the drive motor under the right end.
  p.save();
  p.setPen(QPen(QColor(0x30, 0x34, 0x3a), 0.8));
  p.setBrush(QColor(0x8a, 0x90, 0x98));
  for (double x : {left + 22, right - 30}) p.drawRect(QRectF(x, surface + 12, 7, 34));
  p.setBrush(QColor(0x22, 0x24, 0x28));
  for (double x : {left + 19, right - 33}) p.drawRect(QRectF(x, surface + 45, 13, 3));
  p.restore();
  prism(p, QRectF(right - 20, surface + 12, 22, 14), QPointF(8, -4), QColor(0x3c, 0x5a, 0x8c));
  // Products travel from left to right and leave stamped.
  product(p, QPointF(22, surface - 4), 30, 12, 8, false);
  product(p, QPointF(64, surface - 4), 30, 12, 8, false);
  product(p, QPointF(182, surface - 4), 30, 12, 8, true);
  product(p, QPointF(222, surface - 4), 30, 12, 8, true);
  p.save();
  p.setPen(QPen(QColor(0x2c, 0x5c, 0xa8), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawLine(QPointF(34, surface + 21), QPointF(74, surface + 21));
  p.setBrush(QColor(0x2c, 0x5c, 0xa8));
  p.drawPolygon(QPolygonF({QPointF(80, surface + 21), QPointF(72, surface + 17), QPointF(72, surface + 25)}));
  p.restore();
  // The stamp over the belt, between the uprights, behind its guard.
  product(p, QPointF(117, surface - 4), 30, 12, 8, false);
  stamp(p, QPointF(132, 50), 18, 30);
  p.save();
  QLinearGradient acrylic(QPointF(110, 58), QPointF(150, surface));
  acrylic.setColorAt(0, QColor(0x70, 0x9c, 0xc8, 110));
  acrylic.setColorAt(1, QColor(0x40, 0x6a, 0x98, 140));
  p.setPen(QPen(QColor(0x34, 0x3c, 0x48), 1.5));
  p.setBrush(acrylic);
  p.drawRect(QRectF(112, 58, 42, surface - 62));
  p.setPen(QPen(QColor(0xff, 0xff, 0xff, 90), 2.5));
  p.drawLine(QPointF(120, surface - 8), QPointF(132, 64));
  p.restore();
  // Front upright and the head housing with the stamp motor.
  prism(p, QRectF(104, 44, 8, surface - 44 + 12), QPointF(4, -2), QColor(0x8c, 0x94, 0x9e));
  prism(p, QRectF(154, 44, 8, surface - 44 + 12), QPointF(4, -2), QColor(0x8c, 0x94, 0x9e));
  prism(p, QRectF(98, 22, 70, 28), d, kHousing);
  prism(p, QRectF(118, 10, 32, 10), d * 0.5, kDarkHousing);
  label(p, QPointF(124, 36), "QLM", 12, QColor(0x24, 0x34, 0x4c));
  led(p, QPointF(152, 31), QColor(0x20, 0xc0, 0x30));
  led(p, QPointF(160, 31), QColor(0xf0, 0xb0, 0x10));
  p.end();
  return sheet.image;
}

}  // namespace pictures
