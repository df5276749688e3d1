#pragma once
// What the shared windows and threads know of the program's main window, whichever program runs:
// the language, the data folders, the single-instance lock, the window to centre on, the user
// guide, the panels the device search marks and the update button. Each program's main window
// implements it; nothing shared includes a program's own main window.

#include <cstdint>
#include <string>

#include "platform/system.h"

namespace ui {
class Form;
class Panel;
class SpeedButton;
class Component;
}  // namespace ui

namespace shell {

inline constexpr const char* kProgramTitle = "Tampora10 - Veltrax AG";
inline constexpr const char* kProgramVersion = "Tampora10 V08.00";
// Both programs take the same lock: one of the two runs at a time.
inline constexpr const char* kInstanceMutexName = "Tampora10";

class ProgramWindow {
 public:
  virtual ~ProgramWindow();

  // The German or the English text by the program language (any value but 0 is English).
  std::string textByLanguage(const std::string& german, const std::string& english) const;

  // 0 German, 1 English.
  uint8_t language = 0;

  // Data folders, each ending in the path separator.
  std::string folderProgram;
  std::string folderConfig;
  std::string folderDriver;
  std::string folderTeamViewer;
  std::string folderHelp;
  std::string folderTmp;
  std::string folderHex;
  std::string folderUpdate;
  std::string folderBrowser;

  // The lock that keeps one of the two programs running; null once let go.
  platform::NamedMutexHandle instanceMutex = nullptr;

  // The window itself: dialogs centre on it, a hand-over closes it.
  virtual ui::Form& window() = 0;
  // Opens the user guide of the program language (F1 of every window).
  virtual void openUserGuide(ui::Component* sender) = 0;
  // The connection indicator and the machine-state text the device search paints.
  virtual ui::Panel& connectionPanel() = 0;
  virtual ui::Panel& machineStatePanel() = 0;
  // The PC page's panel that names the chosen link kinds.
  virtual ui::Panel& linkKindPanel() = 0;
  // Enabled once an update lies ready.
  virtual ui::SpeedButton& updateButton() = 0;
  // While the device search runs, the port and its number belong to the search thread.
  virtual bool deviceSearchRunning() const = 0;
  // Ctrl+P: a picture of the window on the printer; Ctrl+Q: the report of all pages.
  virtual void printScreen(ui::Form& window) = 0;
  virtual void printReport() = 0;
};

// The running program's main window, or null before it exists and after it is gone.
ProgramWindow* programWindow();
// Set by a main window when it is created and cleared when it goes.
void setProgramWindow(ProgramWindow* window);

// The German or the English text by the running program's language; German without a program.
std::string textByLanguage(const std::string& german, const std::string& english);
// The running program's language; 0 (German) without a program.
uint8_t programLanguage();
// The running program's main window as a window to centre on; null without a program.
ui::Form* programForm();
// F1 of every window: the user guide, when a program runs.
void openUserGuide(ui::Component* sender);
// Ctrl+P and Ctrl+Q of every window, when a program runs.
void printScreen(ui::Form& window);
void printReport();

}  // namespace shell
