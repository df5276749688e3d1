#include "ui/detail/widgets.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFontInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QThread>
#include <QWindow>
#include <map>
#include <mutex>
#include <utility>

#include "ui/components.h"
#include "ui/detail/guard.h"
#include "ui/form.h"

namespace ui::detail {

QColor toQColor(TColor color) { return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF); }

namespace {

// The face fontconfig draws for a name: the named face itself where it is installed, else the face
// it puts in for that name (Liberation Mono for Courier New). Empty where it knows the name not at
// all: then it takes its default face of the kind asked, which differs by kind.
QString standInFor(const QString& face) {
  auto resolved = [&face](QFont::StyleHint kind) {
    QFont probe;
    probe.setFamilies({face});
    probe.setStyleHint(kind);
    return QFontInfo(probe).family();
  };
  const QString sans = resolved(QFont::SansSerif);
  return sans == resolved(QFont::TypeWriter) ? sans : QString();
}

QFontInfo drawnFor(const QString& face) {
  QFont probe;
  probe.setFamilies({face});
  return QFontInfo(probe);
}

// The faces Qt is handed for a font, the one to draw in first. Qt takes any listed face it has
// before fontconfig's stand-in for the first one, so the stand-in is looked up and listed itself;
// the fallback follows for a name fontconfig does not know. Qt draws the first face it has
// whatever pitch is asked, so a fixed-pitch font lists no proportional stand-in: the fixed-pitch
// fallback, which the setup installs, comes first then. Looked up once per name.
QStringList facesFor(const std::string& name, bool fixed) {
  static std::mutex mutex;
  static std::map<std::pair<std::string, bool>, QStringList> known;
  std::lock_guard lock(mutex);
  auto [entry, added] = known.try_emplace({name, fixed});
  if (added) {
    const QString face = QString::fromStdString(name);
    const QString stand_in = standInFor(face);
    QStringList& faces = entry->second;
    if (!fixed || stand_in.isEmpty() || drawnFor(stand_in).fixedPitch()) faces << (stand_in.isEmpty() ? face : stand_in);
    faces << QString::fromUtf8(fixed ? kFixedPitchFallbackFontName : kFallbackFontName);
  }
  return entry->second;
}

}  // namespace

QFont toQFont(const Font& font) {
  QFont result;
  const bool fixed = font.pitch == FontPitch::Fixed;
  result.setFamilies(facesFor(font.name, fixed));
  if (fixed) {
    // Should neither face be there, the system's own fixed-pitch face.
    result.setStyleHint(QFont::TypeWriter);
    result.setFixedPitch(true);
  }
  result.setPointSize(font.size > 0 ? font.size : 8);
  result.setBold(font.style & fsBold);
  result.setItalic(font.style & fsItalic);
  result.setUnderline(font.style & fsUnderline);
  result.setStrikeOut(font.style & fsStrikeOut);
  return result;
}

QString toQString(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }
std::string fromQString(const QString& text) { return text.toUtf8().toStdString(); }

void keepClicks(QWidget* widget) { widget->setAttribute(Qt::WA_NoMousePropagation, widget->isEnabled()); }

BoxWidget::BoxWidget(ui::Control* owner, QWidget* parent) : QWidget(parent), owner_(owner) { keepClicks(this); }

void BoxWidget::paintEvent(QPaintEvent*) {
  if (!owner_) return;
  QPainter painter(this);
  const QRect area = rect();
  auto* panel = dynamic_cast<ui::Panel*>(owner_);
  auto* label = dynamic_cast<ui::Label*>(owner_);
  bool transparent = (label && label->transparent()) || (panel && panel->parentBackground());
  if (!transparent) painter.fillRect(area, toQColor(owner_->color()));

  Bevel bevel = panel ? panel->bevelOuter() : Bevel::None;
  if (bevel != Bevel::None) {
    QColor light(255, 255, 255), dark(128, 128, 128);
    if (bevel == Bevel::Lowered) std::swap(light, dark);
    painter.setPen(light);
    painter.drawLine(area.topLeft(), area.topRight());
    painter.drawLine(area.topLeft(), area.bottomLeft());
    painter.setPen(dark);
    painter.drawLine(area.bottomLeft(), area.bottomRight());
    painter.drawLine(area.topRight(), area.bottomRight());
  }

  if ((panel || label) && !owner_->caption().empty()) {
    painter.setFont(toQFont(owner_->font()));
    painter.setPen(owner_->enabled() ? toQColor(owner_->font().color) : QColor(128, 128, 128));
    TextAlign align = panel ? panel->alignment() : label->alignment();
    int flags = align == TextAlign::Left ? Qt::AlignLeft : align == TextAlign::Right ? Qt::AlignRight : Qt::AlignHCenter;
    flags |= panel ? Qt::AlignVCenter : Qt::AlignTop;
    if ((label && label->wordWrap()) || (panel && panel->wordWrap())) flags |= Qt::TextWordWrap;
    QRect text_area = panel ? area.adjusted(2, 1, -2, -1) : area;
    painter.drawText(text_area, flags, toQString(owner_->caption()));
  }
}

void BoxWidget::mousePressEvent(QMouseEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) doubleClicked_ = false;
  if (auto* panel = dynamic_cast<ui::Panel*>(owner_); panel && event->button() == Qt::LeftButton) {
    if (panel->onMouseDown) guarded([&] { panel->onMouseDown(panel); });
  }
  QWidget::mousePressEvent(event);
}

void BoxWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (owner_ && event->button() == Qt::LeftButton) {
    if (auto* panel = dynamic_cast<ui::Panel*>(owner_); panel && panel->onMouseUp)
      guarded([&] { panel->onMouseUp(panel); });
    // The release of a double click's second press is no click, as on the platform.
    if (rect().contains(event->position().toPoint()) && !doubleClicked_) owner_->click();
  }
  doubleClicked_ = false;
  QWidget::mouseReleaseEvent(event);
}

void BoxWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  if (owner_ && event->button() == Qt::LeftButton) {
    owner_->dblClick();
    doubleClicked_ = true;
  }
  QWidget::mouseDoubleClickEvent(event);
}

void BoxWidget::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::EnabledChange) keepClicks(this);
}

void BoxWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (auto* container = dynamic_cast<ui::WinControl*>(owner_)) container->realign();
}

FormWidget::FormWidget(ui::Form* form) : BoxWidget(form, nullptr), form_(form) {
  setAttribute(Qt::WA_DeleteOnClose, false);
}

void FormWidget::closeEvent(QCloseEvent* event) {
  bool accept = true;
  form_->handleCloseRequest(accept);
  if (accept)
    event->accept();
  else
    event->ignore();
}

// The window system's own show and hide (a restore from minimised, a minimise) are no show or
// hide of the form: its show and hide events follow its visibility alone, as the platform's do.
void FormWidget::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (event->spontaneous()) return;
  awaitingExposure_ = true;
  // The window system's window is made anew with the window's flags.
  if (QWindow* handle = windowHandle()) handle->installEventFilter(this);
  form_->handleShown();
}

bool FormWidget::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Expose && watched == windowHandle() && windowHandle()->isExposed())
    awaitingExposure_ = false;
  return BoxWidget::eventFilter(watched, event);
}

bool FormWidget::takeAwaitedExposure() {
  const bool awaiting = awaitingExposure_;
  awaitingExposure_ = false;
  return awaiting;
}

void FormWidget::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  if (event->spontaneous()) return;
  if (form_->onHide) guarded([&] { form_->onHide(form_); });
}

void FormWidget::keyPressEvent(QKeyEvent* event) {
  // With key preview the application has handed the key over already, before any child.
  uint16_t key = 0;
  ShiftState shift = 0;
  if (!form_->keyPreview() && toVirtualKey(event->key(), event->modifiers(), key, shift) &&
      form_->dispatchKeyDown(key, shift))
    return;
  QWidget::keyPressEvent(event);
}

// The window system may move or resize the window (the person does); the form reads back
// where it is and lays out its children for the new size.
void FormWidget::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  form_->handleGeometry(geometry());
}

void FormWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  form_->handleGeometry(geometry());
}

void FormWidget::changeEvent(QEvent* event) {
  BoxWidget::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange) form_->handleWindowState();
}

bool FormWidget::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) form_->handleActivated();
  return BoxWidget::event(event);
}

SpeedButtonWidget::SpeedButtonWidget(ui::Control* owner, QWidget* parent) : QToolButton(parent), owner_(owner) {
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_Hover);  // repaint as the mouse comes and goes
  setToolButtonStyle(Qt::ToolButtonTextOnly);
  connect(this, &QToolButton::clicked, this, [owner] { owner->click(); });
  connect(this, &QToolButton::pressed, this, [owner] {
    auto* button = static_cast<ui::SpeedButton*>(owner);
    if (button->onMouseDown) guarded([&] { button->onMouseDown(button); });
  });
  connect(this, &QToolButton::released, this, [owner] {
    auto* button = static_cast<ui::SpeedButton*>(owner);
    if (button->onMouseUp) guarded([&] { button->onMouseUp(button); });
  });
}

// Qt's buttons swallow the clicks they do not take while disabled; the platform's disabled
// button lets them through to the panel it lies on, which may have a click of its own.
bool SpeedButtonWidget::event(QEvent* event) {
  if (!isEnabled()) {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove: return QWidget::event(event);
      default: break;
    }
  }
  return QToolButton::event(event);
}

void SpeedButtonWidget::paintEvent(QPaintEvent*) {
  auto* button = static_cast<ui::SpeedButton*>(owner_);
  QPainter painter(this);
  const QRect area = rect();
  const bool enabled = isEnabled();
  const bool sunken = isDown() || isChecked();
  const bool hot = enabled && underMouse();
  if (!button->flat()) painter.fillRect(area, toQColor(clBtnFace));
  if (!button->flat() || sunken || hot) {
    QColor light(255, 255, 255), dark(128, 128, 128);
    if (sunken) std::swap(light, dark);
    painter.setPen(light);
    painter.drawLine(area.topLeft(), area.topRight());
    painter.drawLine(area.topLeft(), area.bottomLeft());
    painter.setPen(dark);
    painter.drawLine(area.bottomLeft(), area.bottomRight());
    painter.drawLine(area.topRight(), area.bottomRight());
  }
  const QString caption = text();
  if (caption.isEmpty()) return;
  painter.setFont(font());
  // Pressed, the caption moves a pixel down and right, as the platform's does.
  const QRect text_area = sunken && !button->flat() ? area.translated(1, 1) : area;
  if (enabled) {
    painter.setPen(toQColor(button->font().color));
    painter.drawText(text_area, Qt::AlignCenter, caption);
  } else {
    // The platform's grey, embossed caption.
    painter.setPen(QColor(255, 255, 255));
    painter.drawText(text_area.translated(1, 1), Qt::AlignCenter, caption);
    painter.setPen(QColor(128, 128, 128));
    painter.drawText(text_area, Qt::AlignCenter, caption);
  }
}

void awaitShown(QWidget* window) {
  if (!window) return;
  auto* form = qobject_cast<FormWidget*>(window->window());
  // A minimised window is not exposed until restored: no wait, and the show is still awaited then.
  if (form && form->isVisible() && !form->isMinimized() && form->takeAwaitedExposure()) {
    if (QWindow* handle = form->windowHandle()) {
      QDeadlineTimer limit(1000);
      // The person's input waits for the window; timers and the window system do not.
      while (!handle->isExposed() && !limit.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (!handle->isExposed()) QThread::msleep(2);
      }
    }
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

bool toVirtualKey(int qtKey, Qt::KeyboardModifiers modifiers, uint16_t& key, ShiftState& shift) {
  shift = 0;
  if (modifiers & Qt::ShiftModifier) shift |= ssShift;
  if (modifiers & Qt::ControlModifier) shift |= ssCtrl;
  if (modifiers & Qt::AltModifier) shift |= ssAlt;
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) {
    key = static_cast<uint16_t>('A' + (qtKey - Qt::Key_A));
    return true;
  }
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) {
    key = static_cast<uint16_t>('0' + (qtKey - Qt::Key_0));
    return true;
  }
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) {
    key = static_cast<uint16_t>(VK_F1 + (qtKey - Qt::Key_F1));
    return true;
  }
  switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter: key = VK_RETURN; return true;
    case Qt::Key_Escape: key = VK_ESCAPE; return true;
    case Qt::Key_Backspace: key = VK_BACK; return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: key = VK_TAB; return true;  // Qt names Shift+Tab apart
    case Qt::Key_Space: key = VK_SPACE; return true;
    case Qt::Key_PageUp: key = VK_PRIOR; return true;
    case Qt::Key_PageDown: key = VK_NEXT; return true;
    case Qt::Key_End: key = VK_END; return true;
    case Qt::Key_Home: key = VK_HOME; return true;
    case Qt::Key_Left: key = VK_LEFT; return true;
    case Qt::Key_Up: key = VK_UP; return true;
    case Qt::Key_Right: key = VK_RIGHT; return true;
    case Qt::Key_Down: key = VK_DOWN; return true;
    case Qt::Key_Insert: key = VK_INSERT; return true;
    case Qt::Key_Delete: key = VK_DELETE; return true;
    default: return false;
  }
}

}  // namespace ui::detail
