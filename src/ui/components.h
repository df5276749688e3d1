#pragma once
// The components the windows are made of.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui/control.h"

class QTimer;
class QTabBar;

namespace ui {

// A rectangle with a colour, a bevel and a centred caption; it may hold other controls.
class Panel : public WinControl {
 public:
  explicit Panel(WinControl* parent);
  Bevel bevelOuter() const { return bevelOuter_; }
  void setBevelOuter(Bevel bevel);
  TextAlign alignment() const { return alignment_; }
  void setAlignment(TextAlign alignment);
  // A caption too wide for the panel goes on over more lines, broken between words.
  bool wordWrap() const { return wordWrap_; }
  void setWordWrap(bool on);
  bool parentBackground() const { return transparentColor_; }
  // Mouse button pressed or released on the panel (for buttons that repeat while held).
  NotifyEvent onMouseDown;
  NotifyEvent onMouseUp;

 protected:
  Panel(WinControl* parent, QWidget* widget);

 private:
  friend class BoxPainter;
  Bevel bevelOuter_ = Bevel::Raised;
  TextAlign alignment_ = TextAlign::Center;
  bool wordWrap_ = false;
};

// A text on its parent.
class Label : public Control {
 public:
  explicit Label(WinControl* parent);
  bool autoSize() const { return autoSize_; }
  void setAutoSize(bool on);
  bool transparent() const { return transparentColor_; }
  void setTransparent(bool on);
  TextAlign alignment() const { return alignment_; }
  void setAlignment(TextAlign alignment);
  bool wordWrap() const { return wordWrap_; }
  void setWordWrap(bool on);

 protected:
  void propertiesChanged() override;

 private:
  void fitToText();
  bool autoSize_ = true;
  TextAlign alignment_ = TextAlign::Left;
  bool wordWrap_ = false;
};

// A button without focus, optionally flat and grouped; it can repeat while held down.
class SpeedButton : public Control {
 public:
  explicit SpeedButton(WinControl* parent);
  bool flat() const { return flat_; }
  void setFlat(bool on);
  // Buttons of one group index other than 0 stay down one at a time.
  int groupIndex() const { return groupIndex_; }
  void setGroupIndex(int index) { groupIndex_ = index; }
  bool down() const { return down_; }
  void setDown(bool down);
  NotifyEvent onMouseDown;
  NotifyEvent onMouseUp;
  void click() override;

 protected:
  void propertiesChanged() override;

 private:
  bool flat_ = false;
  int groupIndex_ = 0;
  bool down_ = false;
};

// A plain framed group of controls with a caption.
class GroupBox : public WinControl {
 public:
  explicit GroupBox(WinControl* parent);

 protected:
  void propertiesChanged() override;
};

// A periodic event on the GUI thread. Enabled and Interval may be read and set from any
// thread; the timer itself is changed on the GUI thread (a change from another thread is
// carried out there). Setting the value a property already has does not restart the timer.
class Timer : public Component {
 public:
  explicit Timer(Component* owner = nullptr);
  ~Timer() override;
  bool enabled() const { return enabled_.load(std::memory_order_acquire); }
  void setEnabled(bool enabled);
  unsigned interval() const { return interval_.load(std::memory_order_acquire); }
  void setInterval(unsigned ms);
  NotifyEvent onTimer;
  // Runs the handler once as if the timer had fired.
  void fire();

 private:
  void apply();
  void applyOnTimersThread();
  QTimer* timer_;
  std::atomic<bool> enabled_{true};
  std::atomic<unsigned> interval_{1000};
};

class PageControl;

// One page of a page control.
class TabSheet : public WinControl {
 public:
  explicit TabSheet(PageControl* owner);
  ~TabSheet() override;
  PageControl* pageControl() const { return pageControl_; }
  bool tabVisible() const { return tabVisible_; }
  void setTabVisible(bool visible);
  int pageIndex() const;

 protected:
  // The caption is the tab's text.
  void propertiesChanged() override;

 private:
  friend class PageControl;
  PageControl* pageControl_;
  bool tabVisible_ = true;
};

// Pages of which one is shown at a time; the tabs may be hidden when the window has its own
// page buttons.
class PageControl : public WinControl {
 public:
  explicit PageControl(WinControl* parent);
  ~PageControl() override;
  const std::vector<TabSheet*>& pages() const { return pages_; }
  TabSheet* activePage() const { return active_; }
  void setActivePage(TabSheet* page);
  int activePageIndex() const;
  void setActivePageIndex(int index);
  // The person chose another page (a change from code is no change).
  NotifyEvent onChange;
  // The keyboard focus moved into the page control, or into a control on it, from outside.
  NotifyEvent onEnter;

 protected:
  void resized() override;

 private:
  friend class TabSheet;
  void addPage(TabSheet* page);
  void removePage(TabSheet* page);
  void layoutPages();
  void refreshTabs();
  std::vector<TabSheet*> pages_;
  TabSheet* active_ = nullptr;
  QTabBar* tabs_ = nullptr;
  // Whether the window's focus lies on the page control or a control on it.
  bool focusInside_ = false;
};

}  // namespace ui
