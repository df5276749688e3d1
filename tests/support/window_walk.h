#pragma once
// Walks every window of a running program as the window system meets it, each shown modally over
// the main window in turn: what kind of window it is, whom it belongs to, and what the window
// system's close does to it.

#include <QWidget>
#include <QWindow>
#include <functional>
#include <string>
#include <vector>

#include "support/caption_walk.h"
#include "support/window_system_close.h"
#include "ui/application.h"
#include "ui/form.h"

namespace testsupport {

// What one way of leaving a window did: the modal result it ended the show with, or none.
inline int showAndAct(ui::Form& form, const std::function<void(ui::Form&)>& act) {
  constexpr int kEndedByTheWalk = -1;
  bool ended = false;
  ui::Application::instance().setModalHook([&](ui::Form& shown) {
    act(shown);
    ended = shown.modalResult() != ui::mrNone || !shown.visible();
    if (!ended) shown.setModalResult(kEndedByTheWalk);
  });
  const int result = form.showModal();
  return ended ? result : ui::mrNone;
}

struct WindowWalk {
  std::vector<std::string> walked;  // the windows met, by class
  std::vector<std::string> left;    // those the walk's action ended
  std::vector<std::string> faults;  // one line per window that breaks the rule
};

// Every window without close box of the program, shown over the shown main window: the window
// system's close (a window manager's own close button, Alt+F4) does what Esc does there.
inline WindowWalk walkWindowSystemCloses(ui::Form& main) {
  WindowWalk walk;
  for (ui::Form* form : ui::Application::instance().forms()) {
    if (form == &main || form->hasCloseBox()) continue;
    const std::string name = typeName(*form);
    walk.walked.push_back(name);
    const int by_esc = showAndAct(*form, [](ui::Form& f) { f.dispatchKeyDown(ui::VK_ESCAPE, ui::ssNone); });
    const int by_window_system = showAndAct(*form, [](ui::Form& f) { windowSystemCloses(f); });
    if (by_window_system != ui::mrNone) walk.left.push_back(name);
    if (by_esc != by_window_system)
      walk.faults.push_back(name + ": Esc ends with " + std::to_string(by_esc) + ", the window system's close with " +
                            std::to_string(by_window_system));
  }
  return walk;
}

// Every window of the program that cannot be minimised, shown over the shown main window, is a
// dialog to the window system that belongs to the main window and asks for neither minimise
// nor maximise; the main window itself is a window of its own.
inline WindowWalk walkDialogs(ui::Form& main) {
  WindowWalk walk;
  QWindow* main_window = main.widget()->windowHandle();
  if (main.widget()->windowType() != Qt::Window || main_window->transientParent())
    walk.faults.push_back(typeName(main) + ": the main window is no window of its own");
  for (ui::Form* form : ui::Application::instance().forms()) {
    if (form == &main || form->hasMinimizeBox()) continue;
    const std::string name = typeName(*form);
    walk.walked.push_back(name);
    showAndAct(*form, [&](ui::Form& f) {
      const QWidget& widget = *f.widget();
      if (widget.windowType() != Qt::Dialog) walk.faults.push_back(name + ": not of the dialog type");
      if (widget.windowHandle()->transientParent() != main_window)
        walk.faults.push_back(name + ": does not belong to the main window");
      if (widget.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint))
        walk.faults.push_back(name + ": asks for minimise or maximise");
    });
  }
  return walk;
}

}  // namespace testsupport
