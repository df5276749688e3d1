/*
 * Builds the window components on Qt widgets: panels, labels and page backgrounds use BoxWidget,
 * speed buttons a tool button and group boxes a QGroupBox. Each setter stores its value and calls
 * propertiesChanged, which copies it to the widget and repaints. Timer wraps a QTimer whose atomic
 * properties may change from any thread, while the QTimer itself is only started or stopped on its
 * own thread. A PageControl owns a QTabBar and the list of its TabSheets. Pages add themselves
 * when built and remove themselves when destroyed, and the control keeps the tabs, the one visible
 * page and the layout in step.
 */
#include "ui/components.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QTabBar>
#include <QThread>
#include <QTimer>
#include <algorithm>

#include "ui/application.h"
#include "ui/detail/guard.h"
#include "ui/detail/gui_call.h"
#include "ui/detail/widgets.h"

namespace ui {
namespace {
QWidget* widgetOf(WinControl* parent) { return parent ? parent->widget() : nullptr; }
}  // namespace

// Panel

Panel::Panel(WinControl* parent) : Panel(parent, nullptr) {}

Panel::Panel(WinControl* parent, QWidget* widget)
    : WinControl(parent, widget ? widget : new detail::BoxWidget(this, widgetOf(parent))) {
  setBounds(0, 0, 185, 41);
}

void Panel::setBevelOuter(Bevel bevel) {
  // Setting the value a property already has returns without a repaint.
  if (bevel == bevelOuter_) return;
  bevelOuter_ = bevel;
  propertiesChanged();
}

void Panel::setAlignment(TextAlign alignment) {
  if (alignment == alignment_) return;
  alignment_ = alignment;
  propertiesChanged();
}

void Panel::setWordWrap(bool on) {
  if (on == wordWrap_) return;
  wordWrap_ = on;
  propertiesChanged();
}

// Label

Label::Label(WinControl* parent) : Control(parent, new detail::BoxWidget(this, widgetOf(parent))) {
  transparentColor_ = true;
  // The label's widget receives mouse events itself instead of passing them to what lies below.
  widget()->setAttribute(Qt::WA_TransparentForMouseEvents, false);
  setBounds(0, 0, 32, 13);
}

void Label::setAutoSize(bool on) {
  autoSize_ = on;
  propertiesChanged();
}

void Label::setTransparent(bool on) {
  transparentColor_ = on;
  propertiesChanged();
}

void Label::setAlignment(TextAlign alignment) {
  if (alignment == alignment_) return;
  alignment_ = alignment;
  propertiesChanged();
}

void Label::setWordWrap(bool on) {
  wordWrap_ = on;
  propertiesChanged();
}

void Label::propertiesChanged() {
  // The size is fitted before the base class repaints, so the repaint already has the new bounds.
  if (autoSize_) fitToText();
  Control::propertiesChanged();
}

void Label::fitToText() {
  QFontMetrics metrics(detail::toQFont(font()));
  QString text = detail::toQString(caption());
  if (wordWrap_) {
    // With wrapping, the width stays and only the height follows the text.
    QRect bounds = metrics.boundingRect(QRect(0, 0, std::max(1, width()), 100000), Qt::TextWordWrap, text);
    if (bounds.height() != height()) setBounds(left(), top(), width(), bounds.height());
  } else {
    QRect bounds = metrics.boundingRect(QRect(0, 0, 100000, 100000), 0, text);
    // An empty caption makes the label 0 wide. Any other caption gets one pixel more than its
    // bounds.
    int text_width = text.isEmpty() ? 0 : bounds.width() + 1;
    // The height is one line of the font, whatever glyphs the caption has.
    int text_height = metrics.height();
    if (text_width != width() || text_height != height()) setBounds(left(), top(), text_width, text_height);
  }
}

// SpeedButton

SpeedButton::SpeedButton(WinControl* parent) : Control(parent, new detail::SpeedButtonWidget(this, widgetOf(parent))) {
  setBounds(0, 0, 23, 22);
}

void SpeedButton::setFlat(bool on) {
  flat_ = on;
  propertiesChanged();
}

void SpeedButton::setDown(bool down) {
  // Pressing a grouped button releases the others in its group. For example, with A down in group
  // 1, setDown(true) on B releases A. Releasing a button, or pressing one of group 0, leaves its
  // siblings alone.
  if (down && groupIndex_ != 0 && parent()) {
    for (Control* sibling : parent()->children()) {
      auto* button = dynamic_cast<SpeedButton*>(sibling);
      if (button && button != this && button->groupIndex_ == groupIndex_ && button->down_) {
        button->down_ = false;
        button->propertiesChanged();
      }
    }
  }
  down_ = down;
  propertiesChanged();
}

void SpeedButton::click() {
  if (!enabled() || !visible()) return;
  // A click presses a grouped button, but never releases it.
  if (groupIndex_ != 0) setDown(true);
  if (onClick) detail::guarded([&] { onClick(this); });
}

void SpeedButton::propertiesChanged() {
  auto* button = static_cast<QToolButton*>(widget());
  // Null once the Qt widget has been destroyed, because Control's destroyed hook clears widget_.
  if (button) {
    button->setText(detail::toQString(caption()));
    button->setAutoRaise(flat_);
    button->setCheckable(groupIndex_ != 0);
    button->setChecked(down_);
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, detail::toQColor(font().color));
    button->setPalette(palette);
  }
  Control::propertiesChanged();
}

// GroupBox

GroupBox::GroupBox(WinControl* parent) : WinControl(parent, new QGroupBox(widgetOf(parent))) {
  setBounds(0, 0, 185, 105);
}

void GroupBox::propertiesChanged() {
  if (auto* box = static_cast<QGroupBox*>(widget())) box->setTitle(detail::toQString(caption()));
  Control::propertiesChanged();
}

// Timer

Timer::Timer(Component*) : timer_(new QTimer) {
  QObject::connect(timer_, &QTimer::timeout, [this] {
    // Checked again at each tick, since a setEnabled(false) from another thread stops the QTimer
    // only later, on the GUI thread.
    if (enabled()) fire();
  });
  // Starts the timer with the defaults: enabled, every 1000 ms.
  apply();
}

Timer::~Timer() {
  // Posted calls capture this and use timer_, so they are cancelled before the QTimer is deleted.
  detail::cancelGuiCalls(this);
  delete timer_;
}

void Timer::setEnabled(bool enabled) {
  // exchange returns the old value, so only a real change reaches apply and restarts the timer.
  if (enabled_.exchange(enabled, std::memory_order_acq_rel) != enabled) applyOnTimersThread();
}

void Timer::setInterval(unsigned ms) {
  if (interval_.exchange(ms, std::memory_order_acq_rel) != ms) applyOnTimersThread();
}

// A QTimer may only be started or stopped by its own thread (the GUI thread).
void Timer::applyOnTimersThread() {
  if (QThread::currentThread() == timer_->thread())
    apply();
  else
    detail::postToGuiThread(this, [this] { apply(); });
}

void Timer::apply() {
  const unsigned ms = interval();
  // The interval is read once, so the check and the start use the same value. An interval of 0
  // stops the timer even while it is enabled.
  if (enabled() && ms > 0)
    timer_->start(static_cast<int>(ms));
  else
    timer_->stop();
}

void Timer::fire() {
  if (onTimer) detail::guarded([&] { onTimer(this); });
}

// TabSheet and PageControl

TabSheet::TabSheet(PageControl* owner)
    : WinControl(owner, new detail::BoxWidget(this, owner->widget())), pageControl_(owner) {
  // The page registers itself; the first page added becomes the active one.
  owner->addPage(this);
}

TabSheet::~TabSheet() {
  // Null when the PageControl went first and cut the link in its destructor.
  if (pageControl_) pageControl_->removePage(this);
}

void TabSheet::propertiesChanged() {
  if (pageControl_) pageControl_->refreshTabs();
  WinControl::propertiesChanged();
}

void TabSheet::setTabVisible(bool visible) {
  tabVisible_ = visible;
  if (pageControl_) pageControl_->refreshTabs();
}

int TabSheet::pageIndex() const {
  if (!pageControl_) return -1;
  const auto& pages = pageControl_->pages();
  return static_cast<int>(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

PageControl::PageControl(WinControl* parent) : WinControl(parent, new detail::BoxWidget(this, widgetOf(parent))) {
  tabs_ = new QTabBar(widget());
  tabs_->setDrawBase(true);
  QObject::connect(tabs_, &QTabBar::tabBarClicked, [this](int tab) {
    // Tab numbers count only pages whose tab is visible. For example, with P0's tab hidden, a
    // click on tab 1 selects P2. A click on the active page's tab changes nothing and fires no
    // onChange.
    int seen = -1;
    for (TabSheet* page : pages_) {
      if (!page->tabVisible()) continue;
      if (++seen == tab) {
        if (page == active_) return;
        setActivePage(page);
        if (onChange) detail::guarded([&] { onChange(this); });
        return;
      }
    }
  });
  // Only moves inside this window count: while another window is active, the window's focus
  // stays where it was, as the platform's active control does, and coming back is no entry.
  // The widget is the connection's context: it goes with the control.
  QObject::connect(qApp, &QApplication::focusChanged, widget(), [this](QWidget*, QWidget* now) {
    // A focus change into another window leaves focusInside_ as it was, so coming back to this
    // window is not an entry.
    if (!now || now->window() != widget()->window()) return;
    const bool inside = now == widget() || widget()->isAncestorOf(now);
    const bool entered = inside && !focusInside_;
    focusInside_ = inside;
    if (entered && onEnter) detail::guarded([&] { onEnter(this); });
  });
  setBounds(0, 0, 289, 193);
}

PageControl::~PageControl() {
  // Pages that outlive the control no longer call back into it.
  for (TabSheet* page : pages_) page->pageControl_ = nullptr;
}

void PageControl::removePage(TabSheet* page) {
  auto it = std::find(pages_.begin(), pages_.end(), page);
  if (it == pages_.end()) return;
  it = pages_.erase(it);
  // The page after a removed active page takes its place, else the one before.
  if (active_ == page) {
    // For example, with A, B and C: removing the active B makes C active, and removing the active
    // C makes B active.
    if (it == pages_.end() && !pages_.empty()) --it;
    setActivePage(it == pages_.end() ? nullptr : *it);
  } else {
    refreshTabs();
  }
}

void PageControl::addPage(TabSheet* page) {
  pages_.push_back(page);
  page->setVisible(false);
  if (!active_) setActivePage(page);
  refreshTabs();
}

void PageControl::setActivePage(TabSheet* page) {
  // A page of another page control is ignored. Null hides every page.
  if (page && page->pageControl() != this) return;
  active_ = page;
  for (TabSheet* each : pages_) each->setVisible(each == active_);
  refreshTabs();
}

int PageControl::activePageIndex() const { return active_ ? active_->pageIndex() : -1; }

void PageControl::setActivePageIndex(int index) {
  if (index >= 0 && index < static_cast<int>(pages_.size())) setActivePage(pages_[static_cast<size_t>(index)]);
}

void PageControl::resized() { layoutPages(); }

void PageControl::refreshTabs() {
  while (tabs_->count() > 0) tabs_->removeTab(0);
  int current = -1;
  for (TabSheet* page : pages_) {
    if (!page->tabVisible()) continue;
    int index = tabs_->addTab(detail::toQString(page->caption()));
    if (page == active_) current = index;
  }
  if (current >= 0) tabs_->setCurrentIndex(current);
  // With no visible tab, the bar is hidden, and layoutPages gives it a height of 0.
  tabs_->setVisible(tabs_->count() > 0);
  layoutPages();
}

void PageControl::layoutPages() {
  // Uses isVisibleTo rather than isVisible, so the layout is right before the window is shown. The
  // pages fill the area below the tabs.
  int tab_height = tabs_->isVisibleTo(widget()) ? tabs_->sizeHint().height() : 0;
  tabs_->setGeometry(0, 0, width(), tab_height);
  for (TabSheet* page : pages_) page->setBounds(0, tab_height, width(), height() - tab_height);
}

}  // namespace ui
