#pragma once
// An up-down control (two arrow buttons that step a position within a range) and a radio
// button (one of the radio buttons on the same parent is checked at a time).

#include <functional>

#include "ui/control.h"

namespace ui {

enum class UpDownDirection { None, Up, Down };

class UpDown : public Control {
 public:
  explicit UpDown(WinControl* parent);

  int min() const { return min_; }
  int max() const { return max_; }
  void setRange(int min, int max);
  int increment() const { return increment_; }
  void setIncrement(int increment) { increment_ = increment; }
  int position() const { return position_; }
  // Raises onChangingEx with the new value unless the position already is it; when the handler
  // allows the change the position becomes the value, held to the range.
  void setPosition(int value);
  // One arrow press: the position one increment up or down, held to the range.
  void stepBy(UpDownDirection direction);

  // The position is about to change to newValue (the arrows or the program); clearing
  // allowChange keeps the old position.
  std::function<void(Component* sender, bool& allowChange, int newValue, UpDownDirection direction)> onChangingEx;

 private:
  void change(int value, UpDownDirection direction);
  int min_ = 0;
  int max_ = 100;
  int increment_ = 1;
  int position_ = 0;
};

class RadioButton : public Control {
 public:
  explicit RadioButton(WinControl* parent);
  bool checked() const { return checked_; }
  // Checking one unchecks the other radio buttons on the same parent.
  void setChecked(bool checked);
  // A click checks the button.
  void click() override;

 protected:
  void propertiesChanged() override;

 private:
  bool checked_ = false;
};

}  // namespace ui
