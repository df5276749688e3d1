#pragma once
// The main function both programs share: the application object with the program title, every
// window once by the program's list, the message loop, the shown exception.

#include <functional>

namespace ui {
class Application;
}

namespace shell {

// Runs a program whose windows createWindows makes; returns its exit code.
int runProgram(int argc, char** argv, const std::function<void(ui::Application&)>& createWindows);

}  // namespace shell
