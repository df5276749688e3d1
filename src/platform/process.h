#pragma once
// The running process: ending it at once, and hearing the termination signals.

#include <string>

namespace platform {

// Ends the process with the given exit code without unwinding (streams are flushed).
[[noreturn]] void exitProcess(int code);
// A descriptor that becomes readable once SIGTERM or SIGINT has arrived; installed on first use.
// -1 when the handler could not be installed.
int terminationSignalDescriptor();
// Names the calling thread for debuggers and the system's process lists (cut to 15 characters).
void setCurrentThreadName(const std::string& name);
// Runs the calling thread one step below normal priority (best effort).
void lowerCurrentThreadPriority();

}  // namespace platform
