#include "ui/thread.h"

#include <QCoreApplication>
#include <QThread>
#include <chrono>
#include <deque>

#include "platform/process.h"
#include "ui/detail/guard.h"

namespace ui {
namespace {

// The calls that worker threads wait on, served in order by the GUI thread.
struct PendingCall {
  const std::function<void()>* fn;
  bool done = false;
};

std::mutex pendingMutex;
std::condition_variable pendingChanged;
std::deque<PendingCall*> pendingCalls;

bool onGuiThread() { return !QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread(); }

}  // namespace

Thread::Thread(bool createSuspended) {
  if (!createSuspended) start();
}

Thread::~Thread() {
  terminate();
  waitFor();
}

void Thread::start() {
  if (thread_.joinable()) return;
  thread_ = std::thread([this] { run(); });
}

void Thread::run() {
  try {
    execute();
  } catch (...) {
    // A worker thread's end is its own business; nothing escapes it.
  }
  {
    std::lock_guard lock(mutex_);
    finished_.store(true, std::memory_order_release);
  }
  done_.notify_all();
  // Wake a GUI thread that waits for this end among synchronized calls.
  pendingChanged.notify_all();
}

void Thread::waitFor() {
  if (!thread_.joinable()) return;
  if (std::this_thread::get_id() == thread_.get_id()) return;
  if (onGuiThread()) {
    while (!finished()) {
      serveSynchronizedCalls();
      std::unique_lock lock(pendingMutex);
      pendingChanged.wait_for(lock, std::chrono::milliseconds(10),
                              [this] { return finished() || !pendingCalls.empty(); });
    }
  }
  thread_.join();
}

void Thread::setName(const std::string& name) { platform::setCurrentThreadName(name); }

void Thread::synchronize(const std::function<void()>& fn) {
  if (onGuiThread()) {
    detail::guarded(fn);
    return;
  }
  PendingCall call{&fn};
  {
    std::lock_guard lock(pendingMutex);
    pendingCalls.push_back(&call);
  }
  pendingChanged.notify_all();
  // The message loop serves the call when nobody waits in serveSynchronizedCalls.
  QMetaObject::invokeMethod(QCoreApplication::instance(), [] { serveSynchronizedCalls(); }, Qt::QueuedConnection);
  std::unique_lock lock(pendingMutex);
  pendingChanged.wait(lock, [&call] { return call.done; });
}

void Thread::serveSynchronizedCalls() {
  while (true) {
    PendingCall* call = nullptr;
    {
      std::lock_guard lock(pendingMutex);
      if (pendingCalls.empty()) return;
      call = pendingCalls.front();
      pendingCalls.pop_front();
    }
    detail::guarded(*call->fn);
    {
      std::lock_guard lock(pendingMutex);
      call->done = true;
    }
    pendingChanged.notify_all();
  }
}

}  // namespace ui
