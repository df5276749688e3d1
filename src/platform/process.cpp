#include "platform/process.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace platform {
namespace {

// The listener's pipe, drained by it at each signal, and the pipe that holds a byte as long as
// an end is pending. Both are made once and live as long as the process.
int wakePipe[2] = {-1, -1};
int pendingPipe[2] = {-1, -1};
std::atomic<bool> pending{false};
static_assert(std::atomic<bool>::is_always_lock_free, "read and written by a signal handler");

std::mutex handlerMutex;
bool handlerInstalled = false;

// The calling thread's FinishingStartedWork guards, and whether a byte went out under them.
struct StartedWork {
  int held = 0;
  bool begun = false;
};
thread_local StartedWork startedWork;

void onTerminationSignal(int) {
  // Only async-signal-safe calls here; a full pipe already says enough. The interrupted code may
  // be about to read errno.
  const int saved = errno;
  pending.store(true);
  const char byte = 1;
  (void)!write(pendingPipe[1], &byte, 1);
  (void)!write(wakePipe[1], &byte, 1);
  errno = saved;
}

bool makePipes() {
  static const bool made = pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) == 0 && pipe2(pendingPipe, O_CLOEXEC | O_NONBLOCK) == 0;
  return made;
}

void drain(int fd) {
  char bytes[64];
  while (read(fd, bytes, sizeof bytes) > 0) {
  }
}

void setTerminationHandler(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

}  // namespace

void exitProcess(int code) {
  std::fflush(nullptr);
  std::_Exit(code);
}

int terminationSignalDescriptor() {
  std::lock_guard lock(handlerMutex);
  if (!makePipes()) return -1;
  if (!handlerInstalled) {
    setTerminationHandler(onTerminationSignal);
    handlerInstalled = true;
  }
  return wakePipe[0];
}

void drainTerminationSignals() {
  if (makePipes()) drain(wakePipe[0]);
}

bool terminationPending() { return pending.load(); }

int pendingTerminationDescriptor() { return makePipes() ? pendingPipe[0] : -1; }

FinishingStartedWork::FinishingStartedWork() { ++startedWork.held; }

FinishingStartedWork::~FinishingStartedWork() {
  if (--startedWork.held == 0) startedWork.begun = false;
}

bool waitsGiveWayToTheEnd() { return !(startedWork.held > 0 && startedWork.begun); }

void noteBytesSent() {
  if (startedWork.held > 0) startedWork.begun = true;
}

void pauseUnlessEnding(uint32_t ms) {
  using Clock = std::chrono::steady_clock;
  if (!waitsGiveWayToTheEnd()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return;
  }
  const int end = pendingTerminationDescriptor();
  const Clock::time_point until = Clock::now() + std::chrono::milliseconds(ms);
  // Without the pipe (it could not be made) the pause still ends, only unwatched.
  pollfd watch{end, POLLIN, 0};
  while (!pending.load()) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count();
    if (left <= 0) return;
    ::poll(&watch, end >= 0 ? 1 : 0, static_cast<int>(std::min<decltype(left)>(left, INT_MAX)));
  }
}

void clearPendingTermination() {
  if (!makePipes()) return;
  pending.store(false);
  drain(pendingPipe[0]);
  // A signal between the two steps must stay pending, descriptor and all.
  if (pending.load()) {
    const char byte = 1;
    (void)!write(pendingPipe[1], &byte, 1);
  }
}

void restoreTerminationSignals() {
  std::lock_guard lock(handlerMutex);
  if (!handlerInstalled) return;
  setTerminationHandler(SIG_DFL);
  handlerInstalled = false;
}

void setCurrentThreadName(const std::string& name) {
  pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
}

void lowerCurrentThreadPriority() {
  // Linux schedules each thread by its own nice value; one step down is one nice level up.
  const auto thread = static_cast<id_t>(syscall(SYS_gettid));
  errno = 0;
  const int nice_value = getpriority(PRIO_PROCESS, thread);
  if (errno == 0) setpriority(PRIO_PROCESS, thread, nice_value + 1);
}

}  // namespace platform
