/*
 * Draws top-down pictures of several controller boards and one small supply module into images
 * with QPainter. Small helpers each draw one kind of part at given picture-pixel coordinates, and
 * every helper except silk and inputLabel wraps its own drawing in save and restore, so the pen
 * and brush they set do not carry over to the next call. Each public draw function makes a Sheet
 * of fixed size and paints through its painter: board first, then traces, then the parts over
 * them, then labels. Later calls cover earlier ones, so this order decides what shows. The two
 * large boards share largeBoardCommon, and every draw function ends the painter before returning
 * the sheet's image.
 */
#include "boards.h"

#include <QPainterPath>
#include <algorithm>
#include <QString>
#include <vector>

#include "drawing.h"

namespace pictures {
namespace {

// Shared palette: kSolderMask is the default board fill, kTrace the copper lines, kSilk the
// printed labels, and kPin the metal of pins, end caps and LED bodies.
const QColor kSolderMask(0x1d, 0x6b, 0x3a);
const QColor kTrace(0x2f, 0x88, 0x4f);
const QColor kSilk(0xf6, 0xf6, 0xf0);
const QColor kCopper(0xd4, 0xae, 0x52);
const QColor kBlock(0x3a, 0x3d, 0x42);     // screw terminal housings
const QColor kScrew(0xb8, 0xbc, 0xc2);
const QColor kChip(0x26, 0x26, 0x28);
const QColor kPin(0xc8, 0xc8, 0xcc);

// Fills a rounded rectangle with the mask colour and outlines it with a shade of that same colour,
// so a board passed a different mask still gets a matching edge.
void board(QPainter& p, QRectF area, QColor mask = kSolderMask) {
  p.save();
  p.setPen(QPen(shade(mask, 60), 1));
  p.setBrush(mask);
  p.drawRoundedRect(area, 4, 4);
  p.restore();
}

void mountingHole(QPainter& p, QPointF c) {
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(kCopper);
  p.drawEllipse(c, 4, 4);
  p.setBrush(Qt::white);
  p.drawEllipse(c, 2.2, 2.2);
  p.restore();
}

// Each inner vector is one polyline. The path starts at its first point and draws a line to each
// following point. Round caps and joins keep the corners smooth at small widths.
void traces(QPainter& p, const std::vector<std::vector<QPointF>>& lines, double width = 1.2) {
  p.save();
  p.setPen(QPen(kTrace, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  for (const auto& line : lines) {
    QPainterPath path(line.front());
    for (size_t i = 1; i < line.size(); ++i) path.lineTo(line[i]);
    p.drawPath(path);
  }
  p.restore();
}

// A copper dot of radius 1.5. Callers draw vias after the traces so the dot sits on top of a trace
// end.
void via(QPainter& p, QPointF c) {
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(kCopper);
  p.drawEllipse(c, 1.5, 1.5);
  p.restore();
}

// The direction the wire entries point, which is also the board edge the block stands on.
enum class Facing { Left, Right, Up, Down };

// A screw terminal block with one position per centre: the wire entries face outwards, the
// screws sit behind them. Along is the position on the block's axis, across the edge it stands on.
void terminals(QPainter& p, Facing facing, double edge, const std::vector<double>& centres, double pitch = 24,
               double depth = 18) {
  // The block width along the axis is one pitch less 1 px, so neighbouring blocks leave a 1 px
  // gap. With the default pitch of 24, half is 11.5 and each block spans c-11.5 to c+11.5.
  const double half = pitch / 2 - 0.5;
  // Left and Right blocks stand on a vertical edge, so "along" maps to y and "across" to x.
  const bool vertical = facing == Facing::Left || facing == Facing::Right;
  // Edges at low coordinates (Left, Up) grow the block towards higher values, and the other two
  // grow it towards lower values. For example, Left with edge 6.5 and depth 18 spans x 6.5 to
  // 24.5.
  const double outer = edge, inner = (facing == Facing::Left || facing == Facing::Up) ? edge + depth : edge - depth;
  // Builds a rectangle from an along range and an across range given in either order. The min and
  // max let inner lie below outer, and the axes swap for vertical blocks.
  auto rect = [&](double along0, double along1, double a, double b) {
    const double lo = std::min(a, b), hi = std::max(a, b);
    return vertical ? QRectF(lo, along0, hi - lo, along1 - along0) : QRectF(along0, lo, along1 - along0, hi - lo);
  };
  p.save();
  for (double c : centres) {
    QRectF body = rect(c - half, c + half, outer, inner);
    // The gradient runs across the block, from outer to inner edge, lighter at the lower
    // coordinate.
    QLinearGradient light(body.topLeft(), vertical ? body.topRight() : body.bottomLeft());
    light.setColorAt(0, shade(kBlock, 125));
    light.setColorAt(1, kBlock);
    p.setPen(QPen(shade(kBlock, 60), 0.8));
    p.setBrush(light);
    p.drawRoundedRect(body, 1.5, 1.5);
    // Wire entry at the outer side.
    const double dir = (facing == Facing::Left || facing == Facing::Up) ? 1 : -1;
    // The opening is 55% of the block width and lies 1.5 to 6.5 px inside the outer edge.
    QRectF entry = rect(c - half * 0.55, c + half * 0.55, outer + dir * 1.5, outer + dir * 6.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x12, 0x12, 0x14));
    p.drawRect(entry);
    // Screw head with its slot.
    const double across = outer + dir * (depth * 0.66);
    QPointF screw = vertical ? QPointF(across, c) : QPointF(c, across);
    // The radius is limited by both width and depth. With pitch 24 and depth 18 it is min(7.13,
    // 4.86), so 4.86.
    const double r = std::min(half * 0.62, depth * 0.27);
    // The highlight centre sits up and to the left of the screw, which gives a domed look.
    QRadialGradient metal(screw - QPointF(r / 3, r / 3), r * 1.4);
    metal.setColorAt(0, QColor(0xf0, 0xf0, 0xf2));
    metal.setColorAt(1, kScrew.darker(130));
    p.setPen(QPen(shade(kScrew, 50), 0.7));
    p.setBrush(metal);
    p.drawEllipse(screw, r, r);
    p.setPen(QPen(QColor(0x50, 0x50, 0x55), 1.1));
    // The slot is a diagonal reaching 0.7 r from the centre in each direction.
    p.drawLine(screw + QPointF(-r * 0.7, r * 0.7), screw + QPointF(r * 0.7, -r * 0.7));
  }
  p.restore();
}

// A quad flat package with pins on all sides.
void qfp(QPainter& p, QRectF body, int pinsPerSide, const QString& marking) {
  p.save();
  // Spacing pins by width/(n+1) leaves one step of clear space at each corner. For example, 24
  // wide with 10 pins gives a step of about 2.18. The same step, measured from the top, places the
  // pins on the left and right sides, and every caller here passes a square body.
  const double step = body.width() / (pinsPerSide + 1);
  p.setPen(Qt::NoPen);
  p.setBrush(kPin);
  // Each pass draws one pin on each of the four sides, sticking out 2.5 px from the body.
  for (int i = 1; i <= pinsPerSide; ++i) {
    const double t = i * step;
    p.drawRect(QRectF(body.left() + t - 0.6, body.top() - 2.5, 1.2, 2.5));
    p.drawRect(QRectF(body.left() + t - 0.6, body.bottom(), 1.2, 2.5));
    p.drawRect(QRectF(body.left() - 2.5, body.top() + t - 0.6, 2.5, 1.2));
    p.drawRect(QRectF(body.right(), body.top() + t - 0.6, 2.5, 1.2));
  }
  // The body is drawn after the pins, so only their outer ends show.
  p.setPen(QPen(QColor(0x55, 0x55, 0x58), 0.8));
  p.setBrush(kChip);
  p.drawRect(body);
  p.setBrush(QColor(0x3a, 0x3a, 0x3d));
  p.setPen(Qt::NoPen);
  // The dot near the top-left corner marks pin 1.
  p.drawEllipse(body.topLeft() + QPointF(3.5, 3.5), 1.5, 1.5);
  p.restore();
  // The text is drawn after restore, at the body centre. Its size is a fifth of the width but at
  // least 5, so a 20 px body gets 5 and a 30 px body gets 6.
  text(p, body.center(), marking, std::max(5.0, body.width() / 5), QColor(0xc8, 0xc8, 0xc8));
}

// A dual in-line package, pins left and right.
void dip(QPainter& p, QRectF body, int pinsPerSide, const QString& marking, bool horizontal = false) {
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(kPin);
  const double length = horizontal ? body.width() : body.height();
  // Each pin is centred in one of n equal slots. For example, the 76 px long, 20-pin part gets a
  // step of 3.8, with its first pin 1.9 px from the end.
  const double step = length / pinsPerSide;
  for (int i = 0; i < pinsPerSide; ++i) {
    const double t = (i + 0.5) * step;
    // A horizontal package has its pins above and below. Otherwise they sit on the left and right.
    if (horizontal) {
      p.drawRect(QRectF(body.left() + t - 0.8, body.top() - 2, 1.6, 2));
      p.drawRect(QRectF(body.left() + t - 0.8, body.bottom(), 1.6, 2));
    } else {
      p.drawRect(QRectF(body.left() - 2, body.top() + t - 0.8, 2, 1.6));
      p.drawRect(QRectF(body.right(), body.top() + t - 0.8, 2, 1.6));
    }
  }
  p.setPen(QPen(QColor(0x55, 0x55, 0x58), 0.8));
  p.setBrush(kChip);
  p.drawRect(body);
  // The notch marks pin 1.
  p.setBrush(QColor(0x44, 0x44, 0x48));
  p.setPen(Qt::NoPen);
  // The pin-1 notch is a half-covered circle at the middle of the left end (horizontal) or the top
  // end (upright).
  if (horizontal)
    p.drawEllipse(QPointF(body.left(), body.center().y()), 1.6, 1.6);
  else
    p.drawEllipse(QPointF(body.center().x(), body.top()), 1.6, 1.6);
  p.restore();
  if (horizontal) {
    // The marking size is capped at 6, otherwise 70% of the short side.
    text(p, body.center(), marking, std::min(6.0, body.height() * 0.7), QColor(0xc8, 0xc8, 0xc8));
  } else {
    // On an upright package the painter is moved to the centre and turned -90°, so the marking
    // reads along the long side. Save and restore keep that transform from reaching later parts.
    p.save();
    p.translate(body.center());
    p.rotate(-90);
    text(p, QPointF(0, 0), marking, std::min(6.0, body.width() * 0.7), QColor(0xc8, 0xc8, 0xc8));
    p.restore();
  }
}

// An electrolytic capacitor seen from above: can, vent cross and the minus stripe.
void electrolytic(QPainter& p, QPointF c, double r) {
  p.save();
  // The gradient centre is offset up and to the left, and its radius is 1.5 r, so the can darkens
  // towards its lower right.
  QRadialGradient can(c - QPointF(r / 3, r / 3), r * 1.5);
  can.setColorAt(0, QColor(0x4a, 0x6f, 0xb8));
  can.setColorAt(1, QColor(0x1c, 0x33, 0x70));
  p.setPen(QPen(QColor(0x12, 0x22, 0x50), 0.7));
  p.setBrush(can);
  p.drawEllipse(c, r, r);
  p.setPen(QPen(QColor(0xb8, 0xc0, 0xd0), 0.7));
  // The vent cross reaches half the radius in each direction.
  p.drawLine(c + QPointF(-r * 0.5, 0), c + QPointF(r * 0.5, 0));
  p.drawLine(c + QPointF(0, -r * 0.5), c + QPointF(0, r * 0.5));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xd8, 0xdc, 0xe8));
  QPainterPath stripe;
  stripe.moveTo(c);
  // A pie wedge from the centre covering 50° starting at 200° (Qt angles run counter-clockwise
  // from three o'clock), which is the lower left. Subtracting the inner disc of 0.8 r leaves only
  // a band on the rim.
  stripe.arcTo(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 200, 50);
  stripe.closeSubpath();
  QPainterPath ring;
  ring.addEllipse(c, r * 0.8, r * 0.8);
  p.drawPath(stripe.subtracted(ring));
  p.restore();
}

// A surface-mount part: resistor (dark) or capacitor (tan), with its two end caps.
void smd(QPainter& p, QPointF c, bool vertical, bool resistor = true) {
  p.save();
  // The part is 5 by 2.6. The whole body is first filled in pin colour, then the coloured middle
  // is drawn inset 1.1 at each end, which leaves two metal end caps and a 2.8 long centre.
  const double l = 5, w = 2.6;
  QRectF body = vertical ? QRectF(c.x() - w / 2, c.y() - l / 2, w, l) : QRectF(c.x() - l / 2, c.y() - w / 2, l, w);
  p.setPen(Qt::NoPen);
  p.setBrush(kPin);
  p.drawRect(body);
  p.setBrush(resistor ? QColor(0x22, 0x22, 0x22) : QColor(0xb5, 0x8a, 0x55));
  p.drawRect(vertical ? body.adjusted(0, 1.1, 0, -1.1) : body.adjusted(1.1, 0, -1.1, 0));
  p.restore();
}

void led(QPainter& p, QPointF c, QColor lens) {
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(kPin);
  // The body in pin colour is 5.6 by 3.2. The square lens of 3.2 over its middle leaves 1.2 px of
  // metal on each side.
  p.drawRect(QRectF(c.x() - 2.8, c.y() - 1.6, 5.6, 3.2));
  p.setBrush(lens);
  p.drawRect(QRectF(c.x() - 1.6, c.y() - 1.6, 3.2, 3.2));
  p.restore();
}

// A quartz crystal in its oval metal can.
void crystal(QPainter& p, QRectF body) {
  p.save();
  QLinearGradient metal(body.topLeft(), body.bottomLeft());
  metal.setColorAt(0, QColor(0xee, 0xee, 0xf0));
  metal.setColorAt(1, QColor(0x90, 0x94, 0x9a));
  p.setPen(QPen(QColor(0x60, 0x60, 0x66), 0.7));
  p.setBrush(metal);
  // The corner radius is half the height, so a can wider than tall has fully round ends. The
  // gradient runs from top to bottom.
  p.drawRoundedRect(body, body.height() / 2, body.height() / 2);
  p.restore();
}

// A pin header: square pads with pins, one row along x.
void header(QPainter& p, QPointF first, int pins, double pitch, bool vertical = false) {
  p.save();
  for (int i = 0; i < pins; ++i) {
    // first is the centre of pin 0. Each next pin lies one pitch further along x, or along y when
    // vertical.
    QPointF c = first + (vertical ? QPointF(0, i * pitch) : QPointF(i * pitch, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1a, 0x1a, 0x1a));
    // Each dark pad is a full pitch wide, so neighbouring pads touch and form one strip.
    p.drawRect(QRectF(c.x() - pitch / 2, c.y() - pitch / 2, pitch, pitch));
    p.setBrush(QColor(0xe0, 0xc0, 0x60));
    p.drawRect(QRectF(c.x() - 1.1, c.y() - 1.1, 2.2, 2.2));
  }
  p.restore();
}

// A voltage regulator with its tab, seen from above.
void regulator(QPainter& p, QRectF body) {
  p.save();
  p.setPen(QPen(QColor(0x70, 0x70, 0x74), 0.7));
  p.setBrush(QColor(0xb0, 0xb4, 0xba));
  // The metal tab starts 0.35 of the height above the body and is 0.4 tall. Its lowest 0.05 is
  // then covered by the body drawn next.
  p.drawRect(QRectF(body.left(), body.top() - body.height() * 0.35, body.width(), body.height() * 0.4));
  p.setBrush(kChip);
  p.drawRect(body);
  p.setPen(Qt::NoPen);
  p.setBrush(kPin);
  const double step = body.width() / 4;
  // Three legs at the quarter points of the width, each 3 px long below the body.
  for (int i = 1; i <= 3; ++i) p.drawRect(QRectF(body.left() + i * step - 0.7, body.bottom(), 1.4, 3));
  p.restore();
}

// A USB type B socket.
void usbB(QPainter& p, QRectF body) {
  p.save();
  QLinearGradient metal(body.topLeft(), body.topRight());
  metal.setColorAt(0, QColor(0xd8, 0xda, 0xde));
  metal.setColorAt(1, QColor(0x9a, 0x9e, 0xa6));
  p.setPen(QPen(QColor(0x5a, 0x5e, 0x66), 0.8));
  p.setBrush(metal);
  p.drawRect(body);
  p.setBrush(QColor(0x20, 0x20, 0x24));
  p.setPen(Qt::NoPen);
  // The dark opening is inset 22% from each side and takes the top 55% of the height.
  QRectF mouth = body.adjusted(body.width() * 0.22, 0, -body.width() * 0.22, -body.height() * 0.45);
  p.drawRect(mouth);
  p.restore();
}

// Draws text in the silk colour. It defaults to 6 px, centred and not bold.
void silk(QPainter& p, QPointF at, const QString& s, double px = 6, int flags = Qt::AlignCenter, bool bold = false) {
  text(p, at, s, px, kSilk, flags, bold);
}


// An opto-coupler (four-pin package) between an input terminal and the microcontroller.
void opto(QPainter& p, QPointF c) {
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(kPin);
  for (double dx : {-1.8, 1.8}) {
    // Two pin strips 10 tall. The 7 tall body drawn next covers their middle, so 1.5 px shows at
    // each end.
    p.drawRect(QRectF(c.x() + dx - 0.7, c.y() - 5, 1.4, 10));
  }
  p.setPen(QPen(QColor(0x55, 0x55, 0x58), 0.6));
  p.setBrush(QColor(0xe8, 0xe8, 0xe4));
  p.drawRect(QRectF(c.x() - 4.5, c.y() - 3.5, 9, 7));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x90, 0x90, 0x90));
  // The dot near the upper left marks pin 1.
  p.drawEllipse(QPointF(c.x() - 2.8, c.y() - 1.8), 0.8, 0.8);
  p.restore();
}

// The name of an input beside its terminal, over a small label field, as boards print them.
void inputLabel(QPainter& p, double y, const QString& name) {
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(kSilk);
  // x 25.5 lies 1 px right of a left-edge block from edge 6.5 with depth 18. The label field is a
  // bar 10 wide, 5 px below the terminal centre, and the name sits 1 px above the centre.
  p.drawRect(QRectF(25.5, y + 5, 10, 1));
  p.restore();
  silk(p, QPointF(25.5, y - 1), name, 7, Qt::AlignLeft | Qt::AlignVCenter);
}

// Terminal centres along the board's edges, in picture pixels; the main window puts the signal
// panels beside them.
const std::vector<double> kLeftV1 = {21, 45, 69, 93, 117, 141};
// The centres are 24 apart, matching the default pitch, so the blocks line up with 1 px gaps.
// kMotors uses the same spacing.
const std::vector<double> kLeftV2 = {21, 45, 69, 93, 117, 141, 165, 189};
const std::vector<double> kMotors = {13, 37, 61, 85};

// What the two large boards share: the outline, power input, USB, display and rotary-switch
// headers, motor drivers with their outputs, and the button input X8.
void largeBoardCommon(QPainter& p, QColor mask) {
  // The outline spans x 6.5 to 132.5. The left terminals of the callers stand on 6.5, and the
  // right-hand blocks below stand on 132.5.
  board(p, QRectF(6.5, 1.5, 126, 209), mask);
  mountingHole(p, QPointF(32, 9));
  mountingHole(p, QPointF(120, 201));
  // Power in and USB along the top edge.
  terminals(p, Facing::Up, 1.5, {58, 72}, 14, 15);
  silk(p, QPointF(65, 21), "24V  0V", 5.5);
  usbB(p, QRectF(81, 1.5, 16, 15));
  silk(p, QPointF(89, 21), "USB", 5.5);
  // Motor outputs and the button input on the right edge.
  terminals(p, Facing::Right, 132.5, kMotors);
  terminals(p, Facing::Right, 132.5, {134});
  for (size_t i = 0; i < kMotors.size(); ++i) {
    // The names are indexed in step with kMotors, so both must stay four long.
    static const char* names[] = {"X61", "X62", "X51", "X52"};
    silk(p, QPointF(113, kMotors[i]), names[i], 7, Qt::AlignRight | Qt::AlignVCenter);
  }
  silk(p, QPointF(113, 134), "X8", 7, Qt::AlignRight | Qt::AlignVCenter);
  // Two H-bridge drivers next to their outputs.
  dip(p, QRectF(80, 30, 12, 26), 8, "L298");
  dip(p, QRectF(80, 64, 12, 26), 8, "L298");
  silk(p, QPointF(86, 26.5), "STAMP", 4.5);
  silk(p, QPointF(86, 94), "BELT", 4.5);
  // Display and rotary-switch headers along the bottom.
  header(p, QPointF(58, 200), 4, 5.2);
  header(p, QPointF(88, 200), 4, 5.2);
  // Each label sits over the middle of its 4-pin header: 58 + 1.5 × 5.2 = 65.8.
  silk(p, QPointF(65.8, 192), "P20-23", 5);
  silk(p, QPointF(95.8, 192), "P24-27", 5);
}

}  // namespace

QImage drawDucta10() {
  Sheet sheet(139, 212);
  QPainter& p = sheet.painter;
  largeBoardCommon(p, kSolderMask);
  // Inputs: terminal, opto-coupler, microcontroller.
  for (size_t i = 0; i < kLeftV1.size(); ++i) {
    const double y = kLeftV1[i];
    // Each input runs from its terminal to the opto-coupler (x 24 to 36), then from the coupler (x
    // 46) to x 52. The jog at x 49 drops to min(y, pin) with pin = 36 + 7i. Input 0 at y 21 stays
    // at 21, while input 5 at y 141 climbs to 71.
    const double pin = 36 + static_cast<double>(i) * 7;
    traces(p, {{{24, y}, {36, y}}, {{46, y}, {49, y}, {49, std::min(y, pin)}, {52, std::min(y, pin)}}});
  }
  traces(p, {{{66, 60}, {72, 60}, {76, 56}, {80, 56}},
             {{66, 70}, {72, 70}, {76, 74}, {80, 74}},
             {{92, 43}, {100, 43}, {104, 39}, {114, 39}},
             {{92, 77}, {100, 77}, {104, 81}, {114, 81}},
             {{66, 100}, {74, 108}, {104, 108}, {114, 118}, {114, 134}},
             {{58, 16}, {58, 24}, {62, 28}},
             {{67, 134}, {67, 150}, {52, 150}, {52, 184}, {58, 200}}});
  // Vias on the ends of the regulator, driver and header traces.
  for (QPointF v : {QPointF(62, 28), QPointF(104, 108), QPointF(50, 150)}) via(p, v);
  // The optos are drawn after the traces. Their bodies span x 36.5 to 45.5 and cover the gap
  // between the two trace pieces.
  for (double y : kLeftV1) opto(p, QPointF(41, y));
  // The older board: a 40-pin through-hole microcontroller.
  dip(p, QRectF(54, 30, 12, 76), 20, "ATMEGA32");
  crystal(p, QRectF(70, 90, 5, 11));
  regulator(p, QRectF(60, 124, 14, 8));
  silk(p, QPointF(67, 139), "5V", 5);
  electrolytic(p, QPointF(88, 128), 7);
  electrolytic(p, QPointF(108, 152), 5);
  for (int i = 0; i < 3; ++i) smd(p, QPointF(72 + i * 5, 114), true, i % 2 == 0);
  led(p, QPointF(100, 176), QColor(0x30, 0xe0, 0x30));
  led(p, QPointF(113, 176), QColor(0xff, 0x40, 0x30));
  silk(p, QPointF(100, 183), "PWR", 4.5);
  silk(p, QPointF(113, 183), "RUN", 4.5);
  // The blocks are drawn last among the input parts, so they cover the trace starts at x 24 (a
  // block spans x 6.5 to 24.5).
  terminals(p, Facing::Left, 6.5, kLeftV1);
  // Six names, indexed in step with kLeftV1.
  static const char* inputs[] = {"X0", "X1", "X2", "X3", "X4", "X5"};
  for (size_t i = 0; i < kLeftV1.size(); ++i) inputLabel(p, kLeftV1[i], inputs[i]);
  silk(p, QPointF(30, 166), "Ducta10", 7, Qt::AlignLeft | Qt::AlignVCenter, true);
  // Programming header and the settings memory.
  p.save();
  p.setPen(QPen(kSilk, 0.6));
  p.setBrush(Qt::NoBrush);
  // A silk frame around the 2 × 3 programming header drawn next. Its pads span x 77.5 to 89.5 and
  // y 160 to 168.
  p.drawRect(QRectF(76.5, 159.5, 14, 9));
  p.restore();
  header(p, QPointF(79.5, 162), 3, 4);
  header(p, QPointF(79.5, 166), 3, 4);
  silk(p, QPointF(83.5, 173), "ISP", 4.5);
  // A small horizontal package with four pins per side and no marking.
  dip(p, QRectF(34, 180, 12, 8), 4, "", true);
  // The painter is ended before the image is returned, so all drawing on the image is finished.
  p.end();
  return sheet.image;
}

QImage drawDucta10V2() {
  Sheet sheet(139, 212);
  QPainter& p = sheet.painter;
  // The same shared layout as drawDucta10, on a darker mask.
  largeBoardCommon(p, QColor(0x17, 0x5e, 0x4a));
  // A fifth right-hand block, X11, below the four motor outputs and X8.
  terminals(p, Facing::Right, 132.5, {158});
  silk(p, QPointF(113, 158), "X11", 7, Qt::AlignRight | Qt::AlignVCenter);
  for (size_t i = 0; i < kLeftV2.size(); ++i) {
    const double y = kLeftV2[i];
    // pin is never below 48, so the bounds of the clamp stay ordered. Input 0 at y 21 jogs down to
    // 48, and input 7 at y 189 jogs up to 48 + 7 × 2.2 = 63.4. The traces end at x 49, near the
    // flat package's left pins at x 49.5.
    const double pin = 48 + static_cast<double>(i) * 2.2;
    traces(p, {{{24, y}, {36, y}}, {{46, y}, {48, y}, {48, std::clamp(y, 48.0, pin)}, {49, std::clamp(y, 48.0, pin)}}},
           0.9);
  }
  traces(p, {{{76, 50}, {80, 46}},
             {{76, 62}, {80, 66}},
             {{92, 43}, {100, 43}, {104, 39}, {114, 39}},
             {{92, 77}, {100, 77}, {104, 81}, {114, 81}},
             {{66, 70}, {66, 104}, {96, 112}, {106, 134}, {114, 134}},
             {{70, 70}, {70, 100}, {100, 106}, {110, 152}, {114, 158}},
             {{58, 16}, {58, 24}, {62, 28}},
             {{69, 132}, {69, 150}, {51, 150}, {51, 184}, {58, 200}}});
  for (QPointF v : {QPointF(62, 28), QPointF(66, 104), QPointF(52, 150)}) via(p, v);
  for (double y : kLeftV2) opto(p, QPointF(41, y));
  // The newer board: a 64-pin flat package and a second supply rail.
  qfp(p, QRectF(52, 44, 24, 24), 10, "MCU");
  crystal(p, QRectF(55, 74, 10, 5));
  regulator(p, QRectF(62, 118, 14, 8));
  regulator(p, QRectF(82, 118, 14, 8));
  silk(p, QPointF(69, 135), "5V", 5);
  silk(p, QPointF(89, 135), "3V3", 5);
  electrolytic(p, QPointF(97, 168), 5.5);
  electrolytic(p, QPointF(111, 184), 4.5);
  for (int i = 0; i < 4; ++i) smd(p, QPointF(54 + i * 5, 88), true, i % 2 == 0);
  led(p, QPointF(100, 100), QColor(0x30, 0xe0, 0x30));
  led(p, QPointF(113, 100), QColor(0xff, 0x40, 0x30));
  silk(p, QPointF(100, 107), "PWR", 4.5);
  silk(p, QPointF(113, 107), "RUN", 4.5);
  // The terminals are drawn after the traces so they cover the trace starts at x 24.
  terminals(p, Facing::Left, 6.5, kLeftV2);
  // Eight names, indexed in step with kLeftV2.
  static const char* inputs[] = {"X0", "X1", "X2", "X3", "X4", "X5", "X6", "X7"};
  for (size_t i = 0; i < kLeftV2.size(); ++i) inputLabel(p, kLeftV2[i], inputs[i]);
  silk(p, QPointF(54, 163), "Ducta10", 7, Qt::AlignLeft | Qt::AlignVCenter, true);
  silk(p, QPointF(54, 172), "V02.00", 5.5, Qt::AlignLeft | Qt::AlignVCenter);
  p.end();
  return sheet.image;
}

QImage drawDucta10cs() {
  // A smaller sheet on the default mask colour.
  Sheet sheet(90, 155);
  QPainter& p = sheet.painter;
  board(p, QRectF(3.5, 4.5, 83, 147));
  mountingHole(p, QPointF(81, 141));
  mountingHole(p, QPointF(10, 145));
  traces(p, {{{16, 17.5}, {16, 34}, {34, 48}},
             {{28, 17.5}, {28, 30}, {38, 40}},
             {{17.5, 72.5}, {28, 72.5}, {34, 66}},
             {{17.5, 105.5}, {28, 105.5}, {40, 93}, {40, 80}},
             {{59, 17.5}, {59, 30}},
             {{71, 17.5}, {71, 30}},
             {{56, 50}, {66, 50}, {72, 56}, {72, 84}, {76, 90}},
             {{48, 64}, {48, 90}, {62, 104}, {76, 104}},
             {{30, 122}, {30, 132}, {56, 139}}});
  for (QPointF v : {QPointF(34, 48), QPointF(38, 40), QPointF(34, 66), QPointF(72, 84)}) via(p, v);
  // Index sensors X1 and X2 and the stamp motor X61 and X62 leave through the top edge.
  terminals(p, Facing::Up, 4.5, {16, 28}, 11.5, 13);
  terminals(p, Facing::Up, 4.5, {59, 71}, 11.5, 13);
  silk(p, QPointF(16, 23), "X1", 6);
  silk(p, QPointF(28, 23), "X2", 6);
  silk(p, QPointF(58.5, 23), "X61", 5);
  silk(p, QPointF(70.5, 23), "X62", 5);
  // Start X0 and button X8 on the left edge.
  terminals(p, Facing::Left, 3.5, {72.5, 105.5}, 14, 14);
  silk(p, QPointF(19, 72.5), "X0", 6.5, Qt::AlignLeft | Qt::AlignVCenter);
  silk(p, QPointF(19, 105.5), "X8", 6.5, Qt::AlignLeft | Qt::AlignVCenter);
  qfp(p, QRectF(34, 44, 20, 20), 8, "MCU");
  dip(p, QRectF(56, 31, 18, 9), 5, "DRV", true);
  crystal(p, QRectF(24, 52, 4, 9));
  // The order is resistor, capacitor, resistor.
  for (int i = 0; i < 3; ++i) smd(p, QPointF(40 + i * 5, 74), true, i != 1);
  // The belt motor X51 and X52 on the right edge, where the window's signal panels lie over
  // them; below them the display and valve (drive) connectors.
  terminals(p, Facing::Right, 86.5, {24.5, 48.5}, 11.5, 11);
  // An upright 4-pin header at pitch 4.6, with its label to the left.
  header(p, QPointF(81, 62), 4, 4.6, true);
  silk(p, QPointF(76, 69), "OLED", 5, Qt::AlignRight | Qt::AlignVCenter);
  terminals(p, Facing::Right, 86.5, {92, 104}, 11.5, 13);
  silk(p, QPointF(72, 98), "FESTO", 5, Qt::AlignRight | Qt::AlignVCenter);
  regulator(p, QRectF(24, 116, 12, 7));
  electrolytic(p, QPointF(46, 120), 5);
  led(p, QPointF(78, 126), QColor(0x30, 0xe0, 0x30));
  // Power in at the bottom edge.
  terminals(p, Facing::Down, 151.5, {58, 70}, 11.5, 12);
  silk(p, QPointF(64, 134), "24V 0V", 5);
  silk(p, QPointF(8, 135), "Ducta10cs", 6.5, Qt::AlignLeft | Qt::AlignVCenter, true);
  p.end();
  return sheet.image;
}

// The stepper-drive controller: encoder, suppression, start and button inputs and the supply on
// the left edge, stop output, signal light and motor on the right, display and touch-display
// headers along the bottom; a microcontroller, the step driver and the three lamps (CPU
// heartbeat, driver busy, driver error) in between.
QImage drawDucta10stp() {
  // A 150 × 232 sheet with its own blue mask. This board does not use largeBoardCommon.
  Sheet sheet(150, 232);
  QPainter& p = sheet.painter;
  board(p, QRectF(6.5, 1.5, 137, 222), QColor(0x1a, 0x4e, 0x6e));
  mountingHole(p, QPointF(32, 9));
  mountingHole(p, QPointF(132, 214));
  // Left-edge input centres are 24 apart. The supply and motor blocks below use pitch 18, so their
  // centres are 18 apart.
  const std::vector<double> inputs = {24, 48, 84, 108, 144};
  const std::vector<double> supply = {186, 204};
  const std::vector<double> outputs = {24, 60, 84};
  const std::vector<double> motor = {120, 138, 156, 174};
  // All these traces are drawn at width 0.9. The first five run from the input optos to the
  // microcontroller's left pins.
  traces(p, {{{46, 24}, {50, 24}, {50, 52}, {56, 56}},
             {{46, 48}, {48, 48}, {48, 60}, {56, 62}},
             {{46, 84}, {50, 84}, {50, 72}, {56, 70}},
             {{46, 108}, {52, 108}, {52, 76}, {56, 76}},
             {{46, 144}, {54, 144}, {54, 98}, {62, 90}},
             {{90, 60}, {106, 60}, {112, 24}, {126, 24}},
             {{90, 66}, {118, 66}, {122, 60}, {126, 60}},
             {{90, 72}, {118, 72}, {122, 84}, {126, 84}},
             {{80, 90}, {80, 112}, {96, 128}},
             {{116, 134}, {126, 120}}, {{116, 140}, {126, 138}}, {{116, 146}, {126, 156}}, {{116, 152}, {126, 174}},
             {{24, 186}, {34, 186}, {40, 170}, {62, 170}},
             {{70, 90}, {70, 192}},
             {{46, 214}, {46, 200}, {60, 184}, {60, 90}},
             {{111, 214}, {111, 200}, {88, 176}, {88, 90}}},
         0.9);
  for (QPointF v : {QPointF(56, 56), QPointF(112, 24), QPointF(40, 170), QPointF(96, 128)}) via(p, v);
  for (double y : inputs) opto(p, QPointF(41, y));
  terminals(p, Facing::Left, 6.5, inputs);
  // With pitch 18 each supply block is 17 wide, so the pair spans y 177.5 to 212.5.
  terminals(p, Facing::Left, 6.5, supply, 18);
  static const char* input_names[] = {"X1", "X2", "X3", "X4", "X5"};
  for (size_t i = 0; i < inputs.size(); ++i) inputLabel(p, inputs[i], input_names[i]);
  // The supply label sits between the two supply centres (186 and 204).
  silk(p, QPointF(27, 195), "24V", 5, Qt::AlignLeft | Qt::AlignVCenter);
  terminals(p, Facing::Right, 143.5, outputs);
  terminals(p, Facing::Right, 143.5, motor, 18);
  static const char* output_names[] = {"X6", "X7", "X8"};
  for (size_t i = 0; i < outputs.size(); ++i)
    silk(p, QPointF(124, outputs[i]), output_names[i], 7, Qt::AlignRight | Qt::AlignVCenter);
  silk(p, QPointF(124, 147), "X9", 7, Qt::AlignRight | Qt::AlignVCenter);
  usbB(p, QRectF(81, 1.5, 16, 15));
  silk(p, QPointF(89, 21), "USB", 5.5);
  // 12 pins per side on a 30 px body, a step of 30/13.
  qfp(p, QRectF(58, 50, 30, 30), 12, "MCU");
  crystal(p, QRectF(62, 84, 10, 5));
  // The step driver with its heat spreader next to the motor terminal.
  qfp(p, QRectF(96, 128, 20, 20), 7, "L6470");
  electrolytic(p, QPointF(106, 108), 6);
  electrolytic(p, QPointF(44, 160), 5);
  regulator(p, QRectF(73, 148, 12, 7));
  silk(p, QPointF(79, 161), "5V", 4.5);
  for (int i = 0; i < 4; ++i) smd(p, QPointF(96 + i * 5, 90), true, i % 2 == 0);
  // A horizontal row of resistor, capacitor, resistor.
  for (int i = 0; i < 3; ++i) smd(p, QPointF(78 + i * 5, 112), false, i != 1);
  // The lamps: heartbeat, driver busy, driver error.
  led(p, QPointF(62, 196), QColor(0x30, 0xe0, 0x30));
  led(p, QPointF(80, 196), QColor(0xff, 0xc0, 0x30));
  led(p, QPointF(98, 196), QColor(0xff, 0x40, 0x30));
  silk(p, QPointF(62, 188), "CPU", 4.5);
  silk(p, QPointF(80, 188), "BUSY", 4.5);
  silk(p, QPointF(98, 188), "ERR", 4.5);
  // Display and touch display headers along the bottom edge.
  header(p, QPointF(38, 216), 4, 5.2);
  header(p, QPointF(98, 216), 6, 5.2);
  // The label is centred over the 4-pin header: 38 + 1.5 × 5.2.
  silk(p, QPointF(45.8, 208), "X10", 5);
  silk(p, QPointF(111, 208), "X11", 5);
  silk(p, QPointF(75, 176), "Ducta10stp", 7, Qt::AlignCenter, true);
  p.end();
  return sheet.image;
}

// A small blue step-down module: input and output pads, the coil, the trimmer, two capacitors.
QImage draw24TO5() {
  // The smallest sheet. Its board fills it with a 1.5 px margin.
  Sheet sheet(72, 44);
  QPainter& p = sheet.painter;
  board(p, QRectF(1.5, 1.5, 69, 41), QColor(0x1f, 0x4f, 0x9a));
  // Sets pen and brush without save or restore. Every step after it sets both again before
  // drawing.
  auto pad = [&](QPointF c) {
    p.setPen(Qt::NoPen);
    p.setBrush(kCopper);
    p.drawEllipse(c, 2.6, 2.6);
    p.setBrush(Qt::white);
    p.drawEllipse(c, 1.1, 1.1);
  };
  for (QPointF c : {QPointF(6.5, 8), QPointF(6.5, 36), QPointF(65.5, 8), QPointF(65.5, 36)}) pad(c);
  // The + and - signs sit inside the pads: left-aligned on the input side, right-aligned on the
  // output side.
  text(p, QPointF(11, 8), "+", 7, kSilk, Qt::AlignLeft | Qt::AlignVCenter, true);
  text(p, QPointF(11, 35.5), "-", 7, kSilk, Qt::AlignLeft | Qt::AlignVCenter, true);
  text(p, QPointF(61, 8), "+", 7, kSilk, Qt::AlignRight | Qt::AlignVCenter, true);
  text(p, QPointF(61, 35.5), "-", 7, kSilk, Qt::AlignRight | Qt::AlignVCenter, true);
  text(p, QPointF(4.5, 22), "24V", 6, kSilk, Qt::AlignLeft | Qt::AlignVCenter);
  text(p, QPointF(67.5, 22), "5V", 6, kSilk, Qt::AlignRight | Qt::AlignVCenter);
  // Shielded coil.
  p.setPen(QPen(QColor(0x10, 0x10, 0x10), 0.8));
  p.setBrush(QColor(0x2c, 0x2c, 0x2e));
  p.drawRoundedRect(QRectF(28, 15, 16, 16), 2, 2);
  p.setBrush(QColor(0x6a, 0x58, 0x44));
  p.drawEllipse(QPointF(36, 23), 5, 5);
  p.setBrush(QColor(0x2c, 0x2c, 0x2e));
  p.drawEllipse(QPointF(36, 23), 2, 2);
  electrolytic(p, QPointF(21, 32), 4.5);
  electrolytic(p, QPointF(51, 32), 4.5);
  // Trimmer for the output voltage.
  p.setPen(QPen(QColor(0x10, 0x30, 0x70), 0.6));
  p.setBrush(QColor(0x3a, 0x7a, 0xe0));
  p.drawRect(QRectF(32, 33, 8, 7));
  p.setBrush(QColor(0xd8, 0xb8, 0x58));
  p.drawEllipse(QPointF(36, 36.5), 2, 2);
  text(p, QPointF(34, 8.5), "24TO5", 6.5, kSilk, Qt::AlignCenter, true);
  p.end();
  return sheet.image;
}

}  // namespace pictures
