/*
 * Hands calls from other threads to the GUI thread through a mutex-guarded queue of owner-tagged
 * closures. Posting wakes the dispatcher, whose awake signal runs serve on the GUI thread.
 * startServingGuiCalls must run on the GUI thread before any post succeeds; after
 * stopServingGuiCalls, posts return false. callOnGuiThread posts a closure that reports back
 * through a condition variable on the caller's stack.
 */
#include "ui/detail/gui_call.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <stdexcept>

#include "ui/detail/guard.h"

namespace ui::detail {
namespace {

struct Queued {
  const void* owner;
  std::function<void()> fn;
};

struct GuiCalls {
  std::mutex mutex;
  std::deque<Queued> queue;
  QAbstractEventDispatcher* dispatcher = nullptr;  // under mutex
  QMetaObject::Connection connection;              // GUI thread only
};

GuiCalls& calls() {
  static GuiCalls instance;
  return instance;
}

bool onGuiThread() {
  QCoreApplication* app = QCoreApplication::instance();
  // With no application, every thread counts as the GUI thread, so callOnGuiThread runs fn
  // directly.
  return !app || QThread::currentThread() == app->thread();
}

// Runs what is queued; a call may open a nested event loop, which serves the rest.
void serve() {
  GuiCalls& state = calls();
  while (true) {
    std::function<void()> fn;
    {
      // Each call is taken out under the lock but run after releasing it, so the call can post
      // further calls, or serve the queue in a nested loop, without deadlocking.
      std::lock_guard lock(state.mutex);
      if (state.queue.empty()) return;
      fn = std::move(state.queue.front().fn);
      state.queue.pop_front();
    }
    guarded(fn);
  }
}

}  // namespace

void startServingGuiCalls() {
  GuiCalls& state = calls();
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
  if (!dispatcher) return;
  // The dispatcher is published only after the connection exists, so no post succeeds before
  // something listens for awake.
  state.connection = QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, dispatcher, &serve);
  std::lock_guard lock(state.mutex);
  state.dispatcher = dispatcher;
}

void stopServingGuiCalls() {
  GuiCalls& state = calls();
  QObject::disconnect(state.connection);
  std::lock_guard lock(state.mutex);
  state.dispatcher = nullptr;
  state.queue.clear();
}

bool postToGuiThread(const void* owner, std::function<void()> fn) {
  GuiCalls& state = calls();
  std::lock_guard lock(state.mutex);
  if (!state.dispatcher) return false;
  state.queue.push_back({owner, std::move(fn)});
  // Thread-safe, and makes the GUI thread's event loop return and so emit awake.
  state.dispatcher->wakeUp();
  return true;
}

void serveGuiCalls() {
  if (onGuiThread()) serve();
}

void cancelGuiCalls(const void* owner) {
  GuiCalls& state = calls();
  std::lock_guard lock(state.mutex);
  // Owners are matched by address alone; callOnGuiThread uses its stack Call as owner.
  std::erase_if(state.queue, [owner](const Queued& queued) { return queued.owner == owner; });
}

void callOnGuiThread(const std::function<void()>& fn) {
  if (onGuiThread()) {
    fn();
    return;
  }
  // The call's state lives on this stack; the GUI thread is done with it once it has signalled
  // under the lock.
  struct Call {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::exception_ptr error;
  } call;
  const bool queued = postToGuiThread(&call, [&call, &fn] {
    std::exception_ptr error;
    try {
      fn();
    } catch (...) {
      error = std::current_exception();
    }
    // The error and done are set under the lock, so the waiter never sees done without the error
    // beside it.
    std::lock_guard lock(call.mutex);
    call.error = std::move(error);
    call.done = true;
    call.finished.notify_all();
  });
  if (!queued) throw std::logic_error("no GUI thread serves calls");
  std::exception_ptr error;
  {
    std::unique_lock lock(call.mutex);
    // The predicate also covers a call that finished before the wait began, and any spurious
    // wakeup.
    call.finished.wait(lock, [&] { return call.done; });
    error = std::move(call.error);
  }
  if (error) std::rethrow_exception(error);
}

std::size_t queuedGuiCalls() {
  GuiCalls& state = calls();
  std::lock_guard lock(state.mutex);
  return state.queue.size();
}

}  // namespace ui::detail
