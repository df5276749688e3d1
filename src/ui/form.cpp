#include "ui/form.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include "ui/application.h"
#include "ui/detail/gui_call.h"
#include "ui/detail/guard.h"
#include "ui/detail/widgets.h"

namespace ui {

Form::Form() : WinControl(nullptr, new detail::FormWidget(this)) {
  Control::setVisible(false);
  setBounds(0, 0, 400, 300);
}

Form::~Form() {
  // The application must not keep a window that no longer exists (windows on the stack too).
  if (Application::exists()) Application::instance().formDestroyed(this);
}

void Form::propertiesChanged() {
  if (widget()) widget()->setWindowTitle(detail::toQString(caption()));
  WinControl::propertiesChanged();
}

void Form::setBorderStyle(BorderStyle style) {
  borderStyle_ = style;
  applyWindowFlags();
}

void Form::setFormStyle(FormStyle style) {
  formStyle_ = style;
  applyWindowFlags();
}

void Form::setBorderIcons(unsigned icons) {
  borderIcons_ = icons;
  applyWindowFlags();
}

void Form::applyWindowFlags() {
  if (!widget()) return;
  // The window manager is told which windows are dialogs (_NET_WM_WINDOW_TYPE_DIALOG on X11) and
  // decorates them as its dialogs.
  Qt::WindowFlags flags = isDialog() ? Qt::Dialog : Qt::Window;
  if (borderStyle_ == BorderStyle::None) {
    flags |= Qt::FramelessWindowHint;
  } else {
    // Each button named, or Qt adds every one to a plain window.
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (hasCloseBox()) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (hasMinimizeBox()) flags |= Qt::WindowMinimizeButtonHint;
    if (hasMaximizeBox()) flags |= Qt::WindowMaximizeButtonHint;
  }
  if (!resizable()) flags |= Qt::MSWindowsFixedSizeDialogHint;
  if (formStyle_ == FormStyle::StayOnTop) flags |= Qt::WindowStaysOnTopHint;
  if (widget()->windowFlags() != flags) {
    // Qt hides a shown window whose flags change.
    const bool shown = widget()->isVisible();
    widget()->setWindowFlags(flags);
    if (shown) widget()->show();
  }
  applySizeLimits();
}

// A border that cannot be resized tells the window manager so through equal minimum and
// maximum sizes (which also takes away its maximise).
void Form::applySizeLimits() {
  if (!widget()) return;
  if (resizable()) {
    widget()->setMinimumSize(0, 0);
    widget()->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  } else {
    widget()->setFixedSize(width(), height());
  }
}

void Form::setBounds(int left, int top, int width, int height) {
  if (!resizable() && widget() && (width != this->width() || height != this->height())) {
    // Lift the limits first, or the widget keeps its old fixed size.
    widget()->setMinimumSize(0, 0);
    widget()->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  }
  WinControl::setBounds(left, top, width, height);
  if (!resizable()) applySizeLimits();
}

// The window manager minimised or maximised the window although it offers no such box.
void Form::handleWindowState() {
  if (!widget()) return;
  Qt::WindowStates state = widget()->windowState();
  Qt::WindowStates allowed = state;
  if (!hasMinimizeBox()) allowed &= ~Qt::WindowMinimized;
  if (!hasMaximizeBox()) allowed &= ~(Qt::WindowMaximized | Qt::WindowFullScreen);
  if (allowed == state) return;
  QPointer<QWidget> target = widget();
  // Not from inside the notice of the change itself.
  QTimer::singleShot(0, target, [target, allowed] {
    if (target) target->setWindowState(allowed);
  });
}

void Form::setAutoSize(bool on) {
  autoSize_ = on;
  adjustSize();
}

void Form::adjustSize() {
  if (!autoSize_) return;
  int content_width = 0, content_height = 0;
  contentSize(content_width, content_height);
  if (content_width > 0 && content_height > 0) setClientSize(content_width, content_height);
}

void Form::centerOn(const Form* other) {
  int area_left = 0, area_top = 0, area_width = 0, area_height = 0;
  if (other && other != this) {
    area_left = other->left();
    area_top = other->top();
    area_width = other->width();
    area_height = other->height();
  } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect geometry = screen->availableGeometry();
    area_left = geometry.left();
    area_top = geometry.top();
    area_width = geometry.width();
    area_height = geometry.height();
  }
  // Half of each size separately, truncated, as the windows of this platform centre.
  setBounds(area_left + area_width / 2 - width() / 2, area_top + area_height / 2 - height() / 2, width(), height());
}

void Form::positionForShow() {
  adjustSize();
  switch (position_) {
    case Position::ScreenCenter:
    case Position::DesktopCenter: centerOn(nullptr); break;
    case Position::MainFormCenter: centerOn(Application::exists() ? Application::instance().mainForm() : nullptr); break;
    case Position::Designed: break;
  }
}

void Form::setVisible(bool visible) {
  if (visible == this->visible() && (!visible || (widget() && widget()->isVisible()))) {
    if (visible) activate();
    return;
  }
  if (visible) {
    positionForShow();
    belongToRaiser();
    Control::setVisible(true);
    activate();
  } else {
    Control::setVisible(false);
    leaveOwner();
    if (Application::exists()) Application::instance().formHidden(this);
  }
}

// Before the window system maps the window, which reads its owner then.
void Form::belongToRaiser() {
  if (!widget() || !isDialog()) return;
  const Form* raiser = Application::exists() ? Application::instance().boxOwner() : nullptr;
  QWindow* owner = raiser && raiser != this && raiser->widget() ? raiser->widget()->windowHandle() : nullptr;
  widget()->winId();  // makes the window-system window now, before it is shown
  QWindow* own = widget()->windowHandle();
  if (!own) return;
  // Never a circle of owners, which the window system could not stack.
  for (const QWindow* above = owner; above; above = above->transientParent()) {
    if (above == own) {
      owner = nullptr;
      break;
    }
  }
  own->setTransientParent(owner);
}

// A hidden window owns nobody's next show and is owned by nobody.
void Form::leaveOwner() {
  if (widget() && widget()->windowHandle()) widget()->windowHandle()->setTransientParent(nullptr);
}

void Form::activate() {
  if (!widget()) return;
  widget()->raise();
  widget()->activateWindow();
  if (Application::exists()) Application::instance().formActivated(this);
}

// The window system made this window the active one (the person chose it, or activate()).
void Form::handleActivated() {
  if (!visible()) return;  // a late notice for a window hidden since
  if (Application::exists()) Application::instance().formActivated(this);
  if (onActivate) detail::guarded([&] { onActivate(this); });
}

void Form::handleGeometry(const QRect& geometry) {
  if (geometry.x() != left() || geometry.y() != top() || geometry.width() != width() || geometry.height() != height())
    setBounds(geometry.x(), geometry.y(), geometry.width(), geometry.height());
}

void Form::handleShown() {
  if (onShow) detail::guarded([&] { onShow(this); });
}

int Form::showModal() {
  if (modal_) return mrNone;
  modal_ = true;
  modalResult_ = mrNone;
  if (widget()) {
    // Qt applies a modality only when the window is shown anew.
    if (widget()->isVisible()) widget()->hide();
    widget()->setWindowModality(Qt::ApplicationModal);
  }
  show();
  if (Application::exists()) Application::instance().formModalShown(*this);
  while (modalResult_ == mrNone && visible() && !(Application::exists() && Application::instance().terminated())) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    detail::serveGuiCalls();
  }
  int result = modalResult_ == mrNone ? mrCancel : modalResult_;
  modal_ = false;
  hide();
  if (widget()) widget()->setWindowModality(Qt::NonModal);
  return result;
}

void Form::setModalResult(int result) {
  modalResult_ = result;
  // Wake the modal loop, which may be waiting for the next event.
  if (modal_) QCoreApplication::postEvent(widget(), new QEvent(QEvent::User));
}

void Form::close() {
  if (closing_) return;
  closing_ = true;
  bool is_main = Application::exists() && Application::instance().mainForm() == this;
  CloseAction action = is_main ? CloseAction::Free : CloseAction::Hide;
  if (onClose) detail::guarded([&] { onClose(this, action); });
  if (action != CloseAction::None) {
    if (modal_) {
      if (modalResult_ == mrNone) setModalResult(mrCancel);
    } else {
      hide();
      if (is_main) Application::instance().mainFormClosed();
    }
  }
  closing_ = false;
}

// The window system's close (the close box, a window manager's menu, Alt+F4). A window without a
// close box is left only its own ways: a window manager that closes it anyway gets what Esc
// does there (also nothing, where Esc does nothing, as while an installation runs).
void Form::handleCloseRequest(bool& accept) {
  if (hasCloseBox())
    close();
  else
    dispatchKeyDown(VK_ESCAPE, ssNone);
  accept = false;
}

bool Form::dispatchKeyDown(uint16_t key, ShiftState shift) {
  if (!onKeyDown) return false;
  uint16_t code = key;
  detail::guarded([&] { onKeyDown(this, code, shift); });
  return code == 0;
}

}  // namespace ui
