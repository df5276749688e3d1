#pragma once
// Points a component's event at a handler method of its window.

#include "ui/control.h"

namespace dialogs {

template <typename Window>
void on(ui::NotifyEvent& event, Window* window, void (Window::*handler)(ui::Component*)) {
  event = [window, handler](ui::Component* sender) { (window->*handler)(sender); };
}

}  // namespace dialogs
