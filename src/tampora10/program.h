#pragma once
// The program's main function: the application object, every window once, the message loop.

namespace ui {
class Application;
}

namespace tampora10 {

// Creates the program's windows in their fixed order, the main window first.
void createWindows(ui::Application& application);
// Runs Tampora10; returns its exit code.
int runTampora10(int argc, char** argv);

}  // namespace tampora10
