#pragma once
// Base classes of every visible component: a control with its geometry, alignment, colours,
// font, caption and tag, and a windowed control that holds and aligns children.
// The Qt widget behind a control is an implementation detail of the form layer.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/types.h"

class QWidget;

namespace ui {

class WinControl;
class Form;

// Anything with a name and a tag.
class Component {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  long tag() const { return tag_; }
  void setTag(long tag) { tag_ = tag; }

 private:
  std::string name_;
  long tag_ = 0;
};

using NotifyEvent = std::function<void(Component* sender)>;

class Control : public Component {
 public:
  ~Control() override;

  WinControl* parent() const { return parent_; }
  // The form this control lies on (the form itself for a form).
  Form* form() const;

  int left() const { return left_; }
  int top() const { return top_; }
  int width() const { return width_; }
  int height() const { return height_; }
  void setLeft(int value) { setBounds(value, top_, width_, height_); }
  void setTop(int value) { setBounds(left_, value, width_, height_); }
  void setWidth(int value) { setBounds(left_, top_, value, height_); }
  void setHeight(int value) { setBounds(left_, top_, width_, value); }
  virtual void setBounds(int left, int top, int width, int height);

  Align align() const { return align_; }
  void setAlign(Align align);

  bool visible() const { return visible_; }
  virtual void setVisible(bool visible);
  bool enabled() const { return enabled_; }
  virtual void setEnabled(bool enabled);

  const std::string& caption() const { return caption_; }
  void setCaption(const std::string& caption);

  TColor color() const { return color_; }
  void setColor(TColor color);
  const Font& font() const { return font_; }
  void setFont(const Font& font);
  void setFontColor(TColor color);
  void setFontStyle(unsigned style);
  void setFontSize(int size);

  const std::string& hint() const { return hint_; }
  void setHint(const std::string& hint);

  Cursor cursor() const { return cursor_; }
  void setCursor(Cursor cursor);
  // Paints the control at once, without waiting for the message loop (for callers that keep
  // the GUI thread busy).
  void repaint();
  // Gives the keyboard focus to the control (its window must be shown to take it).
  void setFocus();
  // Puts the control in front of its siblings; a control made later starts in front of those
  // made before it.
  void bringToFront();
  // Whether the control lies in front of a sibling.
  bool isInFrontOf(const Control& sibling) const { return stackOrder_ > sibling.stackOrder_; }
  bool focused() const;

  NotifyEvent onClick;
  // Runs onClick as a click of the person would (when enabled and visible).
  virtual void click();
  // A double click of the left button (boxes: panels, labels, pages); after the click of its
  // first press.
  NotifyEvent onDblClick;
  void dblClick();

  QWidget* widget() const { return widget_; }

 protected:
  // The control takes ownership of its widget, which it puts on the parent's widget.
  Control(WinControl* parent, QWidget* widget);
  // Applied after a property changed; the default repaints.
  virtual void propertiesChanged();
  // Called when the size changed, after the widget moved.
  virtual void resized() {}
  bool transparentColor_ = false;

 private:
  friend class WinControl;
  void applyGeometry();

  WinControl* parent_ = nullptr;
  QWidget* widget_ = nullptr;
  std::shared_ptr<bool> widgetAlive_;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  // The size last given by setBounds; alignment may stretch the control beyond it, auto size
  // of the parent goes by it.
  int explicitWidth_ = 0, explicitHeight_ = 0;
  Align align_ = Align::None;
  bool visible_ = true;
  bool enabled_ = true;
  std::string caption_;
  std::string hint_;
  Cursor cursor_ = Cursor::Default;
  uint64_t stackOrder_ = 0;
  TColor color_ = clBtnFace;
  Font font_;
};

// A control that holds others and places the aligned ones.
class WinControl : public Control {
 public:
  ~WinControl() override;
  const std::vector<Control*>& children() const { return children_; }
  // Places the aligned children in creation order: top, bottom, left, right, then client.
  void realign();
  void setBounds(int left, int top, int width, int height) override;
  // Width and height that hold every visible child (for auto size).
  void contentSize(int& width, int& height) const;

 protected:
  WinControl(WinControl* parent, QWidget* widget);
  // A child's bounds, alignment or visibility changed (a form with auto size adjusts).
  virtual void childrenChanged() {}

 private:
  friend class Control;
  std::vector<Control*> children_;
};

}  // namespace ui
