#pragma once
// The window system's close of a shown window (a window manager's close box, Alt+F4), delivered
// the way the platform delivers it: through the window system's window, not the form.

#include <QWidget>
#include <QWindow>

#include "ui/form.h"

namespace testsupport {

// False when the window has no window-system window to close.
inline bool windowSystemCloses(ui::Form& form) {
  QWindow* window = form.widget() ? form.widget()->windowHandle() : nullptr;
  if (!window) return false;
  window->close();
  return true;
}

}  // namespace testsupport
