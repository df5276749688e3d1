#pragma once
// A worker thread in the style of the form library: created suspended or running, asked to
// terminate by a flag it polls, talking to the windows only through synchronize(), which runs a
// call on the GUI thread and waits for it. Waiting for a thread's end on the GUI thread keeps
// serving those calls, so a thread that synchronizes while being waited for cannot deadlock.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace ui {

class Thread {
 public:
  explicit Thread(bool createSuspended);
  // Asks the thread to terminate and waits for it. A derived class whose execute() uses its
  // own members must do the same in its destructor.
  virtual ~Thread();
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  // Starts a thread that was created suspended. Throws std::system_error when it cannot start.
  void start();
  // Lower runs the thread one step below normal; set before start().
  enum class Priority { Normal, Lower };
  void setPriority(Priority priority) { priority_ = priority; }
  // Sets the flag and wakes a worker that waits for something else (see wake()).
  void terminate() {
    terminated_.store(true, std::memory_order_release);
    wake();
  }
  bool terminated() const { return terminated_.load(std::memory_order_acquire); }
  bool finished() const { return finished_.load(std::memory_order_acquire); }
  // Waits until execute() has returned; on the GUI thread it serves synchronized calls meanwhile.
  void waitFor();

  // Runs fn on the GUI thread and returns when it is done (directly when called there); what fn
  // throws is thrown on in the calling thread.
  static void synchronize(const std::function<void()>& fn);

 protected:
  virtual void execute() = 0;
  // Called by terminate(), on the terminating thread: a worker that blocks in I/O of its own
  // ends that wait here. Must be safe to call at any time, also more than once.
  virtual void wake() {}
  // The name debuggers and the system show for the thread.
  void setName(const std::string& name);

 private:
  void run();
  std::thread thread_;
  std::atomic<bool> terminated_{false};
  std::atomic<bool> finished_{false};
  Priority priority_ = Priority::Normal;
  std::mutex mutex_;
  std::condition_variable done_;
};

// Ends a holder window's worker thread: asks it to terminate, waits for it (serving synchronised
// calls meanwhile) and destroys it. A thread whose wait failed is kept, never destroyed running;
// the window goes in any case.
template <typename T>
void endWorkerThread(std::unique_ptr<T>& thread) noexcept {
  try {
    if (!thread) return;
    thread->terminate();
    thread->waitFor();
    thread.reset();
  } catch (...) {
  }
}

}  // namespace ui
