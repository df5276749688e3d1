#pragma once
// A window of the program. Created once, shown again and again, modally or not.

#include <cstdint>
#include <functional>
#include <string>

#include "ui/control.h"

class QRect;

namespace ui {
namespace detail {
class FormWidget;
}

enum class CloseAction { None, Hide, Free, Minimize };
enum class Position { Designed, ScreenCenter, DesktopCenter, MainFormCenter };
enum class BorderStyle { Sizeable, Single, Dialog, None };
enum class FormStyle { Normal, StayOnTop };
// The buttons of the title bar; without the system menu there are none, not even the close box.
enum BorderIcon : unsigned { biSystemMenu = 1, biMinimize = 2, biMaximize = 4 };

using KeyEvent = std::function<void(Component* sender, uint16_t& key, ShiftState shift)>;
using CloseEvent = std::function<void(Component* sender, CloseAction& action)>;

class Form : public WinControl {
 public:
  Form();
  ~Form() override;
  // Called on every window before the application destroys its windows: a window whose
  // worker threads use other windows ends them here.
  virtual void formsEnding() {}

  void setVisible(bool visible) override;
  void show() { setVisible(true); }
  void hide() { setVisible(false); }
  // Shows the window modally and returns its modal result once it is set or the window closes.
  int showModal();
  bool isModal() const { return modal_; }
  int modalResult() const { return modalResult_; }
  // A non-zero result ends a modal show.
  void setModalResult(int result);
  // Asks the window to close: onClose decides, the main window's close ends the program.
  void close();
  // Brings the window to the front and makes it the active window.
  void activate();

  bool keyPreview() const { return keyPreview_; }
  void setKeyPreview(bool on) { keyPreview_ = on; }
  bool autoSize() const { return autoSize_; }
  void setAutoSize(bool on);
  Position position() const { return position_; }
  void setPosition(Position position) { position_ = position; }
  BorderStyle borderStyle() const { return borderStyle_; }
  void setBorderStyle(BorderStyle style);
  FormStyle formStyle() const { return formStyle_; }
  void setFormStyle(FormStyle style);
  unsigned borderIcons() const { return borderIcons_; }
  void setBorderIcons(unsigned icons);
  // What the title bar offers, from the border style and icons: only a sizeable border can be
  // resized or maximised, a dialog border has no minimise box, and without the system menu
  // there is no button at all. A window manager that shows a button anyway finds it without
  // effect: the window undoes a minimise or maximise it does not offer, and its close (or
  // Alt+F4) acts as Esc pressed in the window: its key handler decides, as for the key.
  bool resizable() const { return borderStyle_ == BorderStyle::Sizeable; }
  bool hasCloseBox() const { return borderStyle_ != BorderStyle::None && (borderIcons_ & biSystemMenu); }
  bool hasMinimizeBox() const { return hasCloseBox() && borderStyle_ != BorderStyle::Dialog && (borderIcons_ & biMinimize); }
  bool hasMaximizeBox() const { return hasCloseBox() && resizable() && (borderIcons_ & biMaximize); }
  // A window that cannot be minimised on its own is a dialog to the window system: on every show
  // it belongs to the window that raised it (the active window, else the main window), which
  // keeps it above itself and takes it along.
  bool isDialog() const { return !hasMinimizeBox(); }
  void setBounds(int left, int top, int width, int height) override;
  // The client area, which is the size of the window here.
  void setClientSize(int width, int height) { setBounds(left(), top(), width, height); }
  int clientWidth() const { return width(); }
  int clientHeight() const { return height(); }
  // Centres the window on another one (or on the screen when other is null).
  void centerOn(const Form* other);
  // Re-computes the size from the children when auto size is on.
  void adjustSize();

  // The key-down path: preview handlers run before the focused control gets the key;
  // a handler that sets key to 0 consumes it. Returns true when the key was consumed.
  bool dispatchKeyDown(uint16_t key, ShiftState shift);

  NotifyEvent onShow;
  NotifyEvent onHide;
  NotifyEvent onActivate;
  KeyEvent onKeyDown;
  CloseEvent onClose;

 protected:
  void propertiesChanged() override;
  void childrenChanged() override { adjustSize(); }

 private:
  friend class Application;
  friend class detail::FormWidget;
  void positionForShow();
  void handleCloseRequest(bool& accept);
  void handleWindowState();
  void applySizeLimits();
  void handleShown();
  void handleActivated();
  void handleGeometry(const QRect& geometry);
  void applyWindowFlags();
  void belongToRaiser();
  void leaveOwner();

  bool keyPreview_ = false;
  bool autoSize_ = false;
  bool modal_ = false;
  bool closing_ = false;
  int modalResult_ = mrNone;
  bool shownOnce_ = false;
  Position position_ = Position::Designed;
  BorderStyle borderStyle_ = BorderStyle::Sizeable;
  FormStyle formStyle_ = FormStyle::Normal;
  unsigned borderIcons_ = biSystemMenu | biMinimize | biMaximize;
};

}  // namespace ui
