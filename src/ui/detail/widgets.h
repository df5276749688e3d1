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
  void resizeEvent(QResizeEvent* event) override;
  ui::Control* owner_;
};

// The top-level widget of a form.
class FormWidget : public BoxWidget {
  Q_OBJECT
 public:
  FormWidget(ui::Form* form);
  ui::Form* form() const { return form_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  ui::Form* form_;
};

// Paints as the platform's speed button: flat ones show what lies behind them (the panel's
// colour) with a bevel only under the mouse or when down, and a disabled caption is grey.
class SpeedButtonWidget : public QToolButton {
  Q_OBJECT
 public:
  SpeedButtonWidget(ui::Control* owner, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  ui::Control* owner_;
};

// Maps a Qt key event to the platform's key code and shift state; false for keys without one.
bool toVirtualKey(int qtKey, Qt::KeyboardModifiers modifiers, uint16_t& key, ShiftState& shift);

}  // namespace ui::detail
