#pragma once
// The running process: ending it at once, and hearing the termination signals.

#include <cstdint>
#include <string>

namespace platform {

// Ends the process with the given exit code without unwinding (streams are flushed).
[[noreturn]] void exitProcess(int code);

// SIGTERM and SIGINT (a log-out, a shutdown, Ctrl+C) are caught once this is first called (again
// after restoreTerminationSignals). Returns a descriptor that becomes readable when one of them
// arrives, for the one listener that ends the program; -1 when the handler could not be
// installed.
int terminationSignalDescriptor();
// Takes the signals that have arrived off that descriptor, so that it waits for the next one.
void drainTerminationSignals();
// Whether a termination signal has arrived since the last clearPendingTermination: the program
// is to end. Waits that would hold up its end break off while it holds.
bool terminationPending();
// A descriptor that is readable exactly while terminationPending holds, for waits that watch it
// beside what they wait for; -1 when it could not be made.
int pendingTerminationDescriptor();
// Sleeps for ms unless the program is to end: breaks off as the end becomes pending, and does
// not sleep while it is. The GUI thread's pauses take it, so that they never hold up the end.
// A thread that finishes work it has begun (below) sleeps the whole time.
void pauseUnlessEnding(uint32_t ms);

// Held by a thread around work that must not be left half done once it has begun, such as a
// counter reset and the stamp of its moment. Until a byte of the work has gone out on a serial
// line it changes nothing: a pending end stops the work before it begins. From that byte on, as
// long as it is held, the end waits for the thread: its pauses and its serial reads and writes no
// longer give way to the end.
class FinishingStartedWork {
 public:
  FinishingStartedWork();
  ~FinishingStartedWork();
  FinishingStartedWork(const FinishingStartedWork&) = delete;
  FinishingStartedWork& operator=(const FinishingStartedWork&) = delete;
};
// Whether the calling thread's waits give way to an end that is or becomes pending: always but
// while it finishes work that has begun.
bool waitsGiveWayToTheEnd();
// Told by the serial routines when bytes went out: the work the thread holds a
// FinishingStartedWork for has begun.
void noteBytesSent();
// Forgets the signals that have arrived (the program was ended and starts over).
void clearPendingTermination();
// SIGTERM and SIGINT end the process again, as they do before terminationSignalDescriptor.
void restoreTerminationSignals();

// Names the calling thread for debuggers and the system's process lists (cut to 15 characters).
void setCurrentThreadName(const std::string& name);
// Runs the calling thread one step below normal priority (best effort).
void lowerCurrentThreadPriority();

}  // namespace platform
