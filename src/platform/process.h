#pragma once
// The running process: ending it at once, and hearing the termination signals.

namespace platform {

// Ends the process with the given exit code without unwinding (streams are flushed).
[[noreturn]] void exitProcess(int code);
// A descriptor that becomes readable once SIGTERM or SIGINT has arrived; installed on first use.
// -1 when the handler could not be installed.
int terminationSignalDescriptor();

}  // namespace platform
