#pragma once
// Runs an event handler so that nothing it throws leaves it: an escaped exception is shown
// by the application object, as the message loop would.

#include <exception>
#include <functional>

namespace ui::detail {

void showEscapedException(std::exception_ptr error);

template <typename Fn>
void guarded(Fn&& fn) {
  try {
    fn();
  } catch (...) {
    showEscapedException(std::current_exception());
  }
}

}  // namespace ui::detail
