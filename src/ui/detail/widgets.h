#pragma once
// The Qt widgets behind the components. Private to the form layer.

#include <QColor>
#include <QFont>
#include <QToolButton>
#include <QWidget>

#include "ui/types.h"

namespace ui {
class Control;
class Form;
}

namespace ui::detail {

QColor toQColor(TColor color);
QFont toQFont(const Font& font);
QString toQString(const std::string& text);
std::string fromQString(const QString& text);

// A click belongs to the control under the mouse alone: the mouse's events end at an enabled
// control and do not go on to the panel around it, as Qt would pass on an ignored one. A
// disabled control takes none, so a click on it reaches its parent, as on the platform.
// Applied at creation and on every change of the enabled state.
void keepClicks(QWidget* widget);

// Paints a control as a box: its colour (unless transparent), bevel and caption.
// Panels, labels, pages and forms use it.
class BoxWidget : public QWidget {
  Q_OBJECT
 public:
  BoxWidget(ui::Control* owner, QWidget* parent);
  void setOwner(ui::Control* owner) { owner_ = owner; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  ui::Control* owner_;
  bool doubleClicked_ = false;
};

// The top-level widget of a form.
class FormWidget : public BoxWidget {
  Q_OBJECT
 public:
  FormWidget(ui::Form* form);
  ui::Form* form() const { return form_; }
  // Whether the window, shown since and not exposed by the window system since, is still to be
  // waited for; taking the answer ends the waiting for this show.
  bool takeAwaitedExposure();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  ui::Form* form_;
  bool awaitingExposure_ = false;
};

// Paints as the platform's speed button: flat ones show what lies behind them (the panel's
// colour) with a bevel only under the mouse or when down, and a disabled caption is grey.
class SpeedButtonWidget : public QToolButton {
  Q_OBJECT
 public:
  SpeedButtonWidget(ui::Control* owner, QWidget* parent);

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  ui::Control* owner_;
};

// A window just shown is mapped by the window system a moment later, and its controls lay
// themselves out in posted events: until both have happened a picture of it is wrong and a
// paint of it never reaches the screen. Lays the window out and, only for a form window shown
// since the last call that is neither exposed nor minimised, waits (at most about a second,
// turning the message loop) for the window system to expose it. Any other call turns no loop:
// a minimised window, or one on another desktop, is painted where it is and the caller goes on.
void awaitShown(QWidget* window);

// Maps a Qt key event to the platform's key code and shift state; false for keys without one.
bool toVirtualKey(int qtKey, Qt::KeyboardModifiers modifiers, uint16_t& key, ShiftState& shift);

}  // namespace ui::detail
