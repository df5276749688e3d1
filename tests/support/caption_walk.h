#pragma once
// Walks every window of a running program in both languages and measures each caption of a
// label, panel, speed button and group box against its control.

#include <cxxabi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>
#include <sstream>
#include <string>
#include <vector>

#include "mainwindow/main_window.h"
#include "ui/application.h"
#include "ui/caption_fit.h"
#include "ui/form.h"

namespace testsupport {

struct CaptionWalk {
  int checked = 0;                 // captions measured, both languages together
  std::vector<std::string> cut;    // those that do not show whole
};

// Controls carry no names here: the type and the place tell them apart.
inline std::string typeName(const ui::Control& control) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(control).name(), nullptr, nullptr, &status),
                                             std::free);
  return status == 0 ? name.get() : typeid(control).name();
}

inline void walkCaptions(const ui::Control& control, const std::string& window, int language, CaptionWalk& walk) {
  const ui::CaptionFit fit = ui::captionFit(control);
  if (fit.measured) {
    ++walk.checked;
    if (!fit.fits()) {
      std::ostringstream line;
      line << window << " " << typeName(control) << "@" << control.left() << "," << control.top() << " [" << (language ? "en" : "de") << "] \"" << control.caption()
           << "\" needs " << fit.textWidth << "x" << fit.textHeight << ", has " << fit.roomWidth << "x"
           << fit.roomHeight;
      walk.cut.push_back(line.str());
    }
  }
  if (auto* container = dynamic_cast<const ui::WinControl*>(&control))
    for (const ui::Control* child : container->children()) walkCaptions(*child, window, language, walk);
}

// The windows' captions as they stand before any controller was read: the main window
// re-captioned by its language switch, every other window by its show handler, which is where
// it takes the program's language.
inline CaptionWalk walkProgramCaptions(mainwindow::MainWindow& main) {
  CaptionWalk walk;
  for (int language : {0, 1}) {
    main.language = static_cast<uint8_t>(language);
    main.setLanguage(&main);
    for (ui::Form* form : ui::Application::instance().forms()) {
      if (form != &main && form->onShow) form->onShow(form);
      walkCaptions(*form, typeName(*form), language, walk);
    }
  }
  main.language = 0;
  return walk;
}

inline std::string listed(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += "\n  " + line;
  return text;
}

}  // namespace testsupport
