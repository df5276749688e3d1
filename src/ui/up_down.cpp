/*
 * Builds an arrow-button spinner and a radio button on Qt widgets. UpDown keeps its own position
 * and range, and arrow presses and setPosition both go through change(), where onChangingEx may
 * veto the value before it is stored clamped. RadioButton keeps its own checked state and pushes
 * it to the Qt widget in propertiesChanged(). setChecked(true) first clears any other checked
 * RadioButton among the parent's children.
 */
#include "ui/up_down.h"

#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/detail/guard.h"
#include "ui/detail/widgets.h"

namespace ui {
namespace {

QWidget* widgetOf(WinControl* parent) { return parent ? parent->widget() : nullptr; }

// Two arrow buttons stacked, each half the control's height: up first, then down.
QWidget* makeArrows(QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  for (Qt::ArrowType arrow : {Qt::UpArrow, Qt::DownArrow}) {
    auto* button = new QToolButton(box);
    button->setArrowType(arrow);
    // With auto-repeat, a held arrow emits clicked again and again, and each emission is one step.
    button->setAutoRepeat(true);
    // NoFocus keeps a click on an arrow from taking the keyboard focus.
    button->setFocusPolicy(Qt::NoFocus);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(button);
  }
  return box;
}

}  // namespace

// UpDown

UpDown::UpDown(WinControl* parent) : Control(parent, makeArrows(widgetOf(parent))) {
  const auto buttons = widget()->findChildren<QToolButton*>();
  for (QToolButton* button : buttons) {
    // The direction comes from each button's arrow type, so the order findChildren returns does
    // not matter.
    const auto direction = button->arrowType() == Qt::UpArrow ? UpDownDirection::Up : UpDownDirection::Down;
    QObject::connect(button, &QToolButton::clicked, [this, direction] { stepBy(direction); });
  }
  setBounds(0, 0, 16, 21);
}

void UpDown::setRange(int min, int max) {
  min_ = min;
  // A max below min is raised to min. setRange(10, 5) gives 10..10 and moves the position to 10.
  max_ = std::max(min, max);
  position_ = std::clamp(position_, min_, max_);
}

void UpDown::setPosition(int value) {
  // Only an equal value is skipped. An out-of-range value reaches onChangingEx unclamped and is
  // clamped only when stored.
  if (value == position_) return;
  change(value, UpDownDirection::None);
}

void UpDown::stepBy(UpDownDirection direction) {
  if (!enabled()) return;
  const int step = direction == UpDownDirection::Up ? increment_ : -increment_;
  // The step is clamped before the comparison, so an Up press at max gives the same value and
  // raises no event. Position 98 with increment 5 and max 100 steps to 100.
  const int value = std::clamp(position_ + step, min_, max_);
  if (value == position_) return;
  change(value, direction);
}

void UpDown::change(int value, UpDownDirection direction) {
  bool allow = true;
  // allow starts true, so with no handler set, or with a handler that leaves it alone, the change
  // is stored.
  if (onChangingEx) detail::guarded([&] { onChangingEx(this, allow, value, direction); });
  if (allow) position_ = std::clamp(value, min_, max_);
}

// RadioButton

RadioButton::RadioButton(WinControl* parent) : Control(parent, new QRadioButton(widgetOf(parent))) {
  auto* radio = static_cast<QRadioButton*>(widget());
  // The group is kept here, so that a program's check and a person's click go the same way.
  radio->setAutoExclusive(false);
  // Chosen by click only: a window that shows radio buttons opens with no control focused.
  radio->setFocusPolicy(Qt::ClickFocus);
  QObject::connect(radio, &QRadioButton::clicked, [this] { click(); });
  setBounds(0, 0, 113, 17);
}

void RadioButton::setChecked(bool checked) {
  if (checked && parent()) {
    for (Control* sibling : parent()->children()) {
      auto* radio = dynamic_cast<RadioButton*>(sibling);
      // Only sibling RadioButtons that are checked now are changed, and each one's widget is
      // refreshed through its propertiesChanged().
      if (radio && radio != this && radio->checked_) {
        radio->checked_ = false;
        radio->propertiesChanged();
      }
    }
  }
  checked_ = checked;
  propertiesChanged();
}

void RadioButton::click() {
  if (!enabled() || !visible()) {
    propertiesChanged();  // a refused click leaves the widget as it was
    return;
  }
  // With auto-exclusivity off, Qt unchecks an already checked button when it is clicked.
  // setChecked(true) pushes the checked state back to the widget.
  setChecked(true);
  if (onClick) detail::guarded([&] { onClick(this); });
}

void RadioButton::propertiesChanged() {
  // The state is pushed only when a widget exists: first the caption, then the check, then the
  // base class's handling.
  if (auto* radio = static_cast<QRadioButton*>(widget())) {
    radio->setText(detail::toQString(caption()));
    radio->setChecked(checked_);
  }
  Control::propertiesChanged();
}

}  // namespace ui
