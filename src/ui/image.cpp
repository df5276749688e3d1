/*
 * Draws an Image control's picture through a private QWidget subclass and works out where the
 * picture lands. The widget converts the Picture to a QImage on the first paint and keeps that
 * conversion until a property setter runs propertiesChanged, which calls forget(). area() gives
 * the target rectangle, and leftOut() decides which pixels become fully transparent. A left-button
 * release inside the widget is passed on to the Image as a click.
 */
#include "ui/image.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <cstdlib>

#include "ui/detail/widgets.h"

namespace ui {
namespace {

// Draws the owner's picture; the converted picture is kept until a property changes.
class ImageWidget : public QWidget {
 public:
  ImageWidget(Image* owner, QWidget* parent) : QWidget(parent), owner_(owner) { detail::keepClicks(this); }
  void forget() { cached_ = QImage(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    const Picture& picture = owner_->picture();
    if (picture.empty()) return;
    // A null cache means the picture or a property changed since the last paint, so the picture is
    // converted again.
    if (cached_.isNull()) cached_ = convert(picture);
    const ImageArea area = owner_->area();
    const QRect target(area.left, area.top, area.width, area.height);
    QPainter painter(this);
    // Smoothing is turned on only when the picture is scaled; at its own size the pixels are
    // copied as they are.
    if (target.size() != cached_.size()) painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, cached_);
  }

  void mouseReleaseEvent(QMouseEvent* event) override {
    // A release counts as a click only while the pointer is still inside the widget, so dragging
    // off before letting go cancels it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) owner_->click();
    QWidget::mouseReleaseEvent(event);
  }
  void changeEvent(QEvent* event) override {
    QWidget::changeEvent(event);
    // detail::keepClicks is applied again after each change of the enabled state, as well as at
    // construction.
    if (event->type() == QEvent::EnabledChange) detail::keepClicks(this);
  }

 private:
  QImage convert(const Picture& picture) const {
    const bool transparent = owner_->transparent();
    // An alpha channel is allocated only when pixels may be left out.
    QImage image(picture.width(), picture.height(), transparent ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < picture.width(); ++x) {
        const TColor c = picture.pixel(x, y);
        // TColor keeps red in the low byte, green in the next and blue in the third; a left-out
        // pixel becomes fully transparent black.
        line[x] = transparent && owner_->leftOut(x, y) ? qRgba(0, 0, 0, 0) : qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
      }
    }
    // Premultiplied, so that stretching blends the edges of the left-out colour cleanly.
    return transparent ? image.convertToFormat(QImage::Format_ARGB32_Premultiplied) : image;
  }

  Image* owner_;
  QImage cached_;
};

// Absolute difference of the byte at shift in two colours: a shift of 0, 8 or 16 picks red, green
// or blue.
int channelDistance(TColor a, TColor b, int shift) {
  return std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
}

}  // namespace

Image::Image(WinControl* parent) : Control(parent, new ImageWidget(this, parent ? parent->widget() : nullptr)) {
  // The default size is 105 by 105 pixels.
  setBounds(0, 0, 105, 105);
}

void Image::setPicture(const Picture& picture) {
  picture_ = picture;
  propertiesChanged();
}

bool Image::loadJpeg(std::span<const unsigned char> bytes) {
  setPicture(decodeJpeg(bytes));
  // Success is judged by whether decoding gave a non-empty picture; the old picture is replaced
  // either way.
  return !picture_.empty();
}

void Image::setStretch(bool on) {
  stretch_ = on;
  propertiesChanged();
}

void Image::setProportional(bool on) {
  proportional_ = on;
  propertiesChanged();
}

void Image::setCenter(bool on) {
  center_ = on;
  propertiesChanged();
}

void Image::setTransparent(bool on) {
  transparentColor_ = on;
  propertiesChanged();
}

void Image::setTransparentColor(TColor color) {
  ownTransparentColor_ = true;
  // Only the 24 colour bits are kept, and setting a colour also switches transparency on.
  transparentColorValue_ = color & 0xFFFFFF;
  setTransparent(true);
}

TColor Image::transparentColor() const {
  // Without a picture the stored colour is used, white unless one was set.
  if (ownTransparentColor_ || picture_.empty()) return transparentColorValue_;
  // The bottom-left pixel: column 0, last row.
  return picture_.pixel(0, picture_.height() - 1);
}

void Image::setTransparentTolerance(int tolerance) {
  // A negative tolerance is raised to 0, which leaves out only the exact colour.
  tolerance_ = tolerance < 0 ? 0 : tolerance;
  propertiesChanged();
}

bool Image::leftOut(int x, int y) const {
  // Nothing is left out when transparency is off or when the point lies outside the picture.
  if (!transparent() || x < 0 || y < 0 || x >= picture_.width() || y >= picture_.height()) return false;
  const TColor pixel = picture_.pixel(x, y), key = transparentColor();
  // Example: with a white key and a tolerance of 24, a pixel with channels 240, 250, 255 differs
  // by 15, 5 and 0 and is left out; with a red of 230 it differs by 25 and is drawn.
  for (int shift : {0, 8, 16})
    if (channelDistance(pixel, key, shift) > tolerance_) return false;
  return true;
}

// The platform's rule: stretched (or too large and proportional) pictures fill the control,
// proportional ones along their longer side first, then shrunk to fit the other.
ImageArea Image::area() const {
  int w = picture_.width(), h = picture_.height();
  const int cw = width(), ch = height();
  // Without stretch, a picture that fits keeps its own size, and so does any picture while
  // proportional is off.
  if (stretch_ || (proportional_ && (w > cw || h > ch))) {
    // A proportional picture with a zero side gives no aspect ratio and is stretched to the
    // control like a non-proportional one.
    if (proportional_ && w > 0 && h > 0) {
      const double aspect = static_cast<double>(w) / h;
      // Example: a 200 by 100 picture in a 105 by 105 control takes a width of 105 and a height of
      // 105 / 2.0 = 52.5, truncated to 52; that fits, so no second pass is needed.
      if (w > h) {
        w = cw;
        h = static_cast<int>(cw / aspect);
        // The longer side is fitted first; if the other side still overflows, that side is fitted
        // instead and the first is recomputed from the ratio.
        if (h > ch) {
          h = ch;
          w = static_cast<int>(ch * aspect);
        }
      } else {
        h = ch;
        w = static_cast<int>(ch * aspect);
        if (w > cw) {
          w = cw;
          h = static_cast<int>(cw / aspect);
        }
      }
    } else {
      w = cw;
      h = ch;
    }
  }
  ImageArea result{0, 0, w, h};
  if (center_) {
    // With centre on, a picture 52 pixels high in 105 pixels starts at row 26; a picture larger
    // than the control gets negative offsets and is cut off on both sides.
    result.left = (cw - w) / 2;
    result.top = (ch - h) / 2;
  }
  return result;
}

void Image::propertiesChanged() {
  // Dropping the cached conversion makes the next paint rebuild it from the current picture,
  // transparency and tolerance.
  if (auto* drawn = static_cast<ImageWidget*>(widget())) drawn->forget();
  Control::propertiesChanged();
}

}  // namespace ui
