#pragma once
// The main function of Tampora10stp: the application object, every window once, the message loop.

namespace ui {
class Application;
}

namespace tampora10stp {

// Creates the program's windows in their fixed order, the main window first.
void createWindows(ui::Application& application);
// Runs Tampora10stp; returns its exit code.
int runTampora10stp(int argc, char** argv);

}  // namespace tampora10stp
