/*
 * Keeps one pointer to the running program's main window and routes the shared free functions
 * (language text, form to centre on, user guide, printing) through it. While no window is
 * registered they fall back to German, to null or to doing nothing. Setting the window also hands
 * the box button texts to the application when one exists.
 */
#include "shell/program_window.h"

#include "ui/application.h"

namespace shell {
namespace {

ProgramWindow* current = nullptr;

ui::BoxTexts boxTexts() {
  return {"OK", textByLanguage("Abbrechen", "Cancel"), textByLanguage("Ja", "Yes"), textByLanguage("Nein", "No"),
          textByLanguage("Drucken", "Print")};
}

}  // namespace

// Clears the pointer only if this window is still the registered one, so a window that has already
// been replaced leaves its successor in place.
ProgramWindow::~ProgramWindow() {
  if (current == this) current = nullptr;
}

std::string ProgramWindow::textByLanguage(const std::string& german, const std::string& english) const {
  return language == 0 ? german : english;
}

ProgramWindow* programWindow() { return current; }

void setProgramWindow(ProgramWindow* window) {
  current = window;
  // The buttons of boxes speak the program's language, whichever it is at the moment.
  if (ui::Application::exists()) ui::Application::instance().setBoxTexts(boxTexts);
}

std::string textByLanguage(const std::string& german, const std::string& english) {
  return current ? current->textByLanguage(german, english) : german;
}

uint8_t programLanguage() { return current ? current->language : 0; }

ui::Form* programForm() { return current ? &current->window() : nullptr; }

void openUserGuide(ui::Component* sender) {
  if (current) current->openUserGuide(sender);
}

void printScreen(ui::Form& window) {
  if (current) current->printScreen(window);
}

void printReport() {
  if (current) current->printReport();
}

}  // namespace shell
