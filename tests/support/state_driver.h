#pragma once
// A window of a test's own, created after a program's windows in a process that runs the whole
// program: its timer takes the program into a state on the GUI thread, one step a tick, until a
// step tells that the state is reached.

#include <functional>
#include <utility>

#include "ui/components.h"
#include "ui/form.h"

namespace testsupport {

class StateDriver : public ui::Form {
 public:
  // step: true once the program is where it is to be; it may run its own message loop.
  explicit StateDriver(std::function<bool()> step) : tick_(this), step_(std::move(step)) {
    tick_.setInterval(20);
    tick_.onTimer = [this](ui::Component*) {
      if (done_) return;
      done_ = true;  // no second step from the message loop of this one
      done_ = step_();
    };
    tick_.setEnabled(true);
  }

 private:
  ui::Timer tick_;
  std::function<bool()> step_;
  bool done_ = false;
};

}  // namespace testsupport
