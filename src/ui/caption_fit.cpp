#include "ui/caption_fit.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <algorithm>

#include "ui/components.h"
#include "ui/detail/widgets.h"

namespace ui {

namespace {

// The caption laid out in a box of the given width, as the box widget paints it.
CaptionFit measureText(const Control& control, const Font& font, int room_width, int room_height, bool wrap) {
  const QFontMetrics metrics(detail::toQFont(font));
  const int unlimited = 100000;
  const QString text = detail::toQString(control.caption());
  const QRect bounds = metrics.boundingRect(QRect(0, 0, wrap ? std::max(1, room_width) : unlimited, unlimited),
                                            wrap ? Qt::TextWordWrap : 0, text);
  // Lines of their own take the font's height each, as an auto-sized label is made high; the
  // layout's bounds may round a pixel more.
  const int lines = static_cast<int>(text.count(QLatin1Char('\n'))) + 1;
  const int height = wrap ? bounds.height() : metrics.height() + (lines - 1) * metrics.lineSpacing();
  return {true, bounds.width(), height, room_width, room_height};
}

}  // namespace

CaptionFit captionFit(const Control& control) { return captionFit(control, control.font()); }

CaptionFit captionFit(const Control& control, const Font& font) {
  if (control.caption().empty()) return {};
  if (auto* label = dynamic_cast<const Label*>(&control))
    return measureText(control, font, control.width(), control.height(), label->wordWrap());
  // A panel keeps a margin of two pixels across and one down (see BoxWidget::paintEvent).
  if (auto* panel = dynamic_cast<const Panel*>(&control))
    return measureText(control, font, control.width() - 4, control.height() - 2, panel->wordWrap());
  if (dynamic_cast<const SpeedButton*>(&control))
    return measureText(control, font, control.width(), control.height(), false);
  if (dynamic_cast<const GroupBox*>(&control)) {
    // The style knows where the title goes on the frame and how much room it leaves around it.
    // In another font the title takes its own width in place of the one it has now.
    auto* box = static_cast<const QGroupBox*>(control.widget());
    if (!box) return {};
    const QString title = detail::toQString(control.caption());
    const int other_font = QFontMetrics(detail::toQFont(font)).horizontalAdvance(title) -
                           QFontMetrics(box->font()).horizontalAdvance(title);
    return {true, box->minimumSizeHint().width() + other_font, 0, control.width(), control.height()};
  }
  return {};
}

}  // namespace ui
