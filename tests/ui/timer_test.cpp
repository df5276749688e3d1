// Timers fire on the GUI thread; Enabled is read anywhere and changed safely from any thread.

#include <QtGlobal>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ui/components.h"
#include "ui_test.h"

namespace {

// Collects Qt's warnings (Qt warns when a timer is touched from a thread it does not live in).
class QtWarnings {
 public:
  QtWarnings() {
    current_ = this;
    previous_ = qInstallMessageHandler(&handle);
  }
  ~QtWarnings() {
    qInstallMessageHandler(previous_);
    current_ = nullptr;
  }
  std::vector<std::string> messages() {
    std::lock_guard lock(mutex_);
    return messages_;
  }

 private:
  static void handle(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtDebugMsg || type == QtInfoMsg) return;
    std::lock_guard lock(current_->mutex_);
    current_->messages_.push_back(text.toStdString());
  }
  static inline QtWarnings* current_ = nullptr;
  QtMessageHandler previous_ = nullptr;
  std::mutex mutex_;
  std::vector<std::string> messages_;
};

using UiTimer = uitest::UiTest;

TEST_F(UiTimer, FiresRepeatedlyOnTheGuiThreadWhileEnabled) {
  ui::Timer timer;
  timer.setTag(7);
  EXPECT_TRUE(timer.enabled());
  EXPECT_EQ(timer.interval(), 1000u);
  timer.setInterval(5);
  int ticks = 0;
  bool allOnGuiThread = true;
  ui::Component* sender = nullptr;
  timer.onTimer = [&](ui::Component* s) {
    ++ticks;
    sender = s;
    allOnGuiThread = allOnGuiThread && uitest::app().onGuiThread();
  };
  ASSERT_TRUE(uitest::waitUntil([&] { return ticks >= 3; }));
  EXPECT_TRUE(allOnGuiThread);
  EXPECT_EQ(sender, &timer);
  EXPECT_EQ(static_cast<ui::Timer*>(sender)->tag(), 7);
}

// Handles events until another timer has fired often enough that the first one would have
// fired too if it still ran.
void letTimeRunPast(unsigned interval_ms, int times) {
  ui::Timer clock;
  clock.setInterval(interval_ms);
  int ticks = 0;
  clock.onTimer = [&](ui::Component*) { ++ticks; };
  ASSERT_TRUE(uitest::waitUntil([&] { return ticks >= times; }));
}

TEST_F(UiTimer, EnabledChangedFromAnotherThreadStopsAndRestartsIt) {
  QtWarnings warnings;
  ui::Timer timer;
  timer.setInterval(5);
  std::atomic<int> ticks{0};
  timer.onTimer = [&](ui::Component*) { ++ticks; };
  ASSERT_TRUE(uitest::waitUntil([&] { return ticks >= 1; }));

  // The GUI thread goes on handling events while the other thread changes the timer.
  std::atomic<bool> changed{false};
  std::thread worker([&] {
    timer.setEnabled(false);
    changed = true;
  });
  ASSERT_TRUE(uitest::waitUntil([&] { return changed.load(); }));
  worker.join();
  EXPECT_FALSE(timer.enabled());  // at once, for every thread
  const int stopped_at = ticks;
  letTimeRunPast(5, 10);
  EXPECT_EQ(ticks, stopped_at);

  bool seenByThread = false;
  std::thread([&] {
    timer.setEnabled(true);
    seenByThread = timer.enabled();
  }).join();
  EXPECT_TRUE(seenByThread);
  EXPECT_TRUE(uitest::waitUntil([&] { return ticks >= stopped_at + 2; }));
  EXPECT_TRUE(warnings.messages().empty()) << warnings.messages().front();
}

TEST_F(UiTimer, ATimerChangedFromAnotherThreadMayEndBeforeTheChangeIsCarriedOut) {
  auto timer = std::make_unique<ui::Timer>();
  std::thread([&] {
    timer->setEnabled(false);
    timer->setInterval(20);
  }).join();
  timer.reset();
  letTimeRunPast(1, 5);  // the queued changes must not reach the ended timer
}

TEST_F(UiTimer, SettingTheSameValuesAgainDoesNotPostponeIt) {
  ui::Timer timer;
  timer.setInterval(100);
  int ticks = 0;
  timer.onTimer = [&](ui::Component*) { ++ticks; };
  // Something that keeps setting the values it already has, far more often than the timer fires.
  ui::Timer busy;
  busy.setInterval(10);
  busy.onTimer = [&](ui::Component*) {
    timer.setEnabled(true);
    timer.setInterval(100);
  };
  EXPECT_TRUE(uitest::waitUntil([&] { return ticks >= 2; }));
}

TEST_F(UiTimer, AnIntervalOfZeroOrDisablingStopsIt) {
  struct Case {
    const char* name;
    void (*stop)(ui::Timer&);
  };
  const Case cases[] = {
      {"interval 0", [](ui::Timer& t) { t.setInterval(0); }},
      {"disabled", [](ui::Timer& t) { t.setEnabled(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::Timer timer;
    timer.setInterval(5);
    int ticks = 0;
    timer.onTimer = [&](ui::Component*) { ++ticks; };
    ASSERT_TRUE(uitest::waitUntil([&] { return ticks >= 1; }));
    c.stop(timer);
    const int stopped_at = ticks;
    letTimeRunPast(5, 10);
    EXPECT_EQ(ticks, stopped_at);
    timer.fire();  // fire runs the handler regardless
    EXPECT_EQ(ticks, stopped_at + 1);
  }
}

}  // namespace
