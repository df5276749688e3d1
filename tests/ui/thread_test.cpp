/*
 * Tests a worker thread base class: a subclass runs a test-given body in execute, synchronize
 * hands a call to the GUI thread and blocks the worker until that call has run, and waitFor and
 * the destructor wait for the body to end. The GUI thread serves synchronized calls only while it
 * handles events, through waitUntil or inside waitFor itself. The tests check the order of those
 * calls, the thread they run on, that a suspended thread waits for start, that the body's loop
 * sees terminate, and that exceptions cross back to the worker.
 */
#include "ui/thread.h"

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <stdexcept>

#include "ui_test.h"

namespace {

using uitest::waitUntil;

// A worker whose work is given by the test.
class Worker : public ui::Thread {
 public:
  // The base is always constructed with true, so the body waits for start(); suspended only
  // decides whether the constructor calls start itself, as the terminate test does by passing
  // false.
  explicit Worker(std::function<void(Worker&)> work, bool suspended = true)
      : ui::Thread(true), work_(std::move(work)) {
    if (!suspended) start();
  }
  // terminate comes first: a body looping on terminated() would otherwise never end, and waitFor
  // would block the destructor for good.
  ~Worker() override {
    terminate();
    waitFor();
  }
  using ui::Thread::synchronize;

 protected:
  void execute() override { work_(*this); }

 private:
  std::function<void(Worker&)> work_;
};

bool onGuiThread() { return QThread::currentThread() == QCoreApplication::instance()->thread(); }

TEST(WorkerThread, SynchronizedCallsRunOnTheGuiThreadInOrder) {
  std::vector<int> order;
  std::atomic<bool> all_on_gui{true};
  Worker worker([&](Worker&) {
    for (int i = 0; i < 20; ++i)
      ui::Thread::synchronize([&, i] {
        // order is pushed only on the GUI thread, which the flag confirms, so it needs no lock.
        if (!onGuiThread()) all_on_gui = false;
        order.push_back(i);
      });
  });
  worker.start();
  ASSERT_TRUE(waitUntil([&] { return worker.finished(); }));
  worker.waitFor();
  ASSERT_EQ(order.size(), 20u);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(order[static_cast<size_t>(i)], i);
  EXPECT_TRUE(all_on_gui);
}

TEST(WorkerThread, WaitingOnTheGuiThreadKeepsServingSynchronizedCalls) {
  // The worker synchronizes only after the GUI thread has begun to wait for it: without the
  // waiting serving those calls this would never end.
  std::atomic<bool> waiting{false};
  int served = 0;
  Worker worker([&](Worker&) {
    while (!waiting) std::this_thread::yield();
    for (int i = 0; i < 5; ++i) ui::Thread::synchronize([&] { ++served; });
  });
  worker.start();
  waiting = true;
  worker.waitFor();
  EXPECT_EQ(served, 5);
}

TEST(WorkerThread, TerminateIsSeenByTheLoopAndTheDestructorWaits) {
  std::atomic<int> passes{0};
  std::atomic<bool> ended{false};
  {
    Worker worker(
        [&](Worker& self) {
          while (!self.terminated()) {
            ++passes;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
          }
          ended = true;
        },
        false);
    ASSERT_TRUE(waitUntil([&] { return passes > 3; }));
    EXPECT_FALSE(worker.finished());
  }
  EXPECT_TRUE(ended);
}

TEST(WorkerThread, ASuspendedThreadRunsOnlyOnceStarted) {
  std::atomic<bool> ran{false};
  Worker worker([&](Worker&) { ran = true; });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(ran);
  worker.start();
  ASSERT_TRUE(waitUntil([&] { return worker.finished(); }));
  EXPECT_TRUE(ran);
}

TEST(WorkerThread, ExceptionsOfSynchronizedCallsReachTheWorker) {
  std::string caught;
  Worker worker([&](Worker&) {
    try {
      ui::Thread::synchronize([] { throw std::runtime_error("window gone"); });
    } catch (const std::exception& e) {
      caught = e.what();
    }
  });
  worker.start();
  ASSERT_TRUE(waitUntil([&] { return worker.finished(); }));
  worker.waitFor();
  EXPECT_EQ(caught, "window gone");
}

}  // namespace
