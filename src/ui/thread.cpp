#include "ui/thread.h"

#include <QCoreApplication>
#include <QThread>
#include <chrono>

#include "platform/process.h"
#include "ui/detail/gui_call.h"

namespace ui {
namespace {

bool onGuiThread() {
  QCoreApplication* app = QCoreApplication::instance();
  return !app || QThread::currentThread() == app->thread();
}

// How often a GUI thread that waits for a worker looks for calls the worker queued meanwhile.
constexpr std::chrono::milliseconds kServeInterval{5};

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
  if (priority_ == Priority::Lower) platform::lowerCurrentThreadPriority();
  try {
    execute();
  } catch (...) {
    // A worker thread's end is its own business; nothing escapes it.
  }
  std::lock_guard lock(mutex_);
  finished_.store(true, std::memory_order_release);
  done_.notify_all();
}

void Thread::waitFor() {
  if (!thread_.joinable() || std::this_thread::get_id() == thread_.get_id()) return;
  if (onGuiThread()) {
    std::unique_lock lock(mutex_);
    while (!finished()) {
      lock.unlock();
      detail::serveGuiCalls();
      lock.lock();
      done_.wait_for(lock, kServeInterval, [this] { return finished(); });
    }
  }
  thread_.join();
}

void Thread::setName(const std::string& name) { platform::setCurrentThreadName(name); }

void Thread::synchronize(const std::function<void()>& fn) { detail::callOnGuiThread(fn); }

}  // namespace ui
