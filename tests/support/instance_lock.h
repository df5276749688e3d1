#pragma once
// The program's single-instance lock in a test's windows.

#include "platform/system.h"
#include "shell/program_window.h"

namespace testsupport {

// Lets go of the lock as closing the program does, and forgets the handle, so that neither the
// window's close nor a hand-over by a search still running closes it a second time.
inline void releaseInstanceLock(shell::ProgramWindow& program) {
  platform::namedMutexClose(program.instanceMutex);
  program.instanceMutex = nullptr;
}

}  // namespace testsupport
