// The termination signals (a log-out, a shutdown, Ctrl+C): the handler leaves the interrupted
// code as it was, an arrived signal stays pending until it is forgotten, and while it is pending
// a serial read that waits for an answer gives up as a failed read, nothing more is written and
// no pause holds up the end.
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/process.h"
#include "platform/serial.h"
#include "support/child_process.h"
#include "open_pty.h"

namespace {

using namespace std::chrono_literals;

// The signals given back after a test with nothing pending.
void forgetTerminationSignals() {
  platform::drainTerminationSignals();
  platform::clearPendingTermination();
  platform::restoreTerminationSignals();
}

// The signal from another thread once this one sleeps in its wait (or after a generous limit).
std::thread logOutDuringTheWait() {
  const pid_t waiter = gettid();
  return std::thread([waiter] {
    testsupport::waitUntil([waiter] { return testsupport::threadSleeps(waiter); }, 10s);
    raise(SIGTERM);
  });
}

// The signals caught for the time of a test.
class TerminationSignals : public testing::Test {
 protected:
  void SetUp() override { ASSERT_GE(platform::terminationSignalDescriptor(), 0); }
  void TearDown() override { forgetTerminationSignals(); }
};

TEST_F(TerminationSignals, TheHandlerKeepsErrnoAlsoWhenItsPipesAreFull) {
  // More signals than a pipe holds bytes: the later writes of the handler fail.
  int changed = 0;
  for (int i = 0; i < 70000; ++i) {
    errno = EDOM;
    raise(SIGTERM);
    if (errno != EDOM) ++changed;
  }
  EXPECT_EQ(changed, 0) << "of 70000 signals changed errno";
  EXPECT_TRUE(platform::terminationPending());
}

TEST_F(TerminationSignals, PendingFromTheSignalUntilForgotten) {
  EXPECT_FALSE(platform::terminationPending());
  raise(SIGINT);
  EXPECT_TRUE(platform::terminationPending());
  // The listener takes its wake-up; the end stays pending.
  platform::drainTerminationSignals();
  EXPECT_TRUE(platform::terminationPending());
  platform::clearPendingTermination();
  EXPECT_FALSE(platform::terminationPending());
  raise(SIGTERM);
  EXPECT_TRUE(platform::terminationPending());
}

// The pauses of the GUI thread: one under way breaks off at the signal, none is made while the
// end is pending, and once it is forgotten a pause lasts its time again.
TEST_F(TerminationSignals, APauseBreaksOffAtTheSignalAndNoneIsMadeWhileTheEndIsPending) {
  using Clock = std::chrono::steady_clock;
  // A minute: far more than the test takes when the pauses break off.
  constexpr uint32_t kLongPauseMs = 60000;
  std::thread logOut = logOutDuringTheWait();
  Clock::time_point start = Clock::now();
  platform::pauseUnlessEnding(kLongPauseMs);
  logOut.join();
  EXPECT_LT(Clock::now() - start, 30s) << "the pause went on after the signal";
  ASSERT_TRUE(platform::terminationPending());
  start = Clock::now();
  platform::pauseUnlessEnding(kLongPauseMs);
  EXPECT_LT(Clock::now() - start, 30s) << "paused while the end was pending";
  platform::drainTerminationSignals();
  platform::clearPendingTermination();
  start = Clock::now();
  platform::pauseUnlessEnding(100);
  EXPECT_GE(Clock::now() - start, 100ms);
}

// A port open on a pseudo-terminal whose other end never answers, with the signals caught.
class PendingEndOnAPort : public platformtest::OpenPty {
 protected:
  void SetUp() override {
    ASSERT_GE(platform::terminationSignalDescriptor(), 0);
    ASSERT_NO_FATAL_FAILURE(OpenPty::SetUp());
  }
  void TearDown() override {
    OpenPty::TearDown();
    forgetTerminationSignals();
  }
  bool read(std::size_t& received) {
    uint8_t buffer[8];
    return platform::serialRead(handle_, buffer, sizeof buffer, received);
  }
};

struct WaitCase {
  const char* name;
  uint32_t interval, multiplier, constant;
};

// The waits of the protocols: a total time-out (20 s here, far beyond what the test takes), and
// a wait for the first byte only (the older controllers' slow commands).
const WaitCase kWaits[] = {{"total", 0, 0, 20000},
                           {"first byte only", platform::kMaxTimeout, platform::kMaxTimeout, 20000}};

TEST_F(PendingEndOnAPort, ASignalDuringTheWaitFailsTheRead) {
  for (const WaitCase& c : kWaits) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(setTimeouts(c.interval, c.multiplier, c.constant));
    std::thread logOut = logOutDuringTheWait();
    std::size_t received = 99;
    EXPECT_FALSE(read(received)) << "the read waited for its time-out";
    EXPECT_EQ(received, 0u);
    logOut.join();
    platform::drainTerminationSignals();
    platform::clearPendingTermination();
  }
}

TEST_F(PendingEndOnAPort, APendingEndFailsEveryReadUntilItIsForgotten) {
  raise(SIGTERM);
  for (const WaitCase& c : kWaits) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(setTimeouts(c.interval, c.multiplier, c.constant));
    std::size_t received = 99;
    EXPECT_FALSE(read(received));
  }
  // Forgotten: the read waits out its time-out again, a success with nothing received.
  platform::clearPendingTermination();
  ASSERT_NO_FATAL_FAILURE(setTimeouts(0, 0, 100));
  std::size_t received = 99;
  EXPECT_TRUE(read(received));
  EXPECT_EQ(received, 0u);
  pty_.write({7});
  EXPECT_TRUE(read(received));
  EXPECT_EQ(received, 1u);
}

// Nothing goes out while the end is pending; forgotten, the line takes writes again.
TEST_F(PendingEndOnAPort, APendingEndSendsNothingUntilItIsForgotten) {
  raise(SIGTERM);
  const uint8_t nameRequest[] = {'1', '2', '\r'};
  std::size_t written = 99;
  EXPECT_FALSE(platform::serialWrite(handle_, nameRequest, sizeof nameRequest, written));
  EXPECT_EQ(written, 0u);
  platform::clearPendingTermination();
  const uint8_t statusRequest[] = {'1', '0', '\r'};
  ASSERT_TRUE(platform::serialWrite(handle_, statusRequest, sizeof statusRequest, written));
  EXPECT_EQ(written, sizeof statusRequest);
  // The first bytes on the line are the later request's.
  EXPECT_EQ(pty_.read(sizeof statusRequest, 10000), testsupport::Bytes(statusRequest, statusRequest + sizeof statusRequest));
}

// A write that waits for room on a line nobody reads gives up as the end becomes pending, not
// at its time-out (20 s, far beyond what the test takes).
TEST_F(PendingEndOnAPort, AWriteWaitingForRoomGivesUpAtTheSignal) {
  platform::SerialTimeouts t;
  t.writeTotalConstantMs = 20000;
  ASSERT_TRUE(platform::serialSetTimeouts(handle_, t));
  // More than the terminal holds unread.
  const std::vector<uint8_t> block(1 << 20, 'x');
  std::thread logOut = logOutDuringTheWait();
  std::size_t written = 0;
  EXPECT_FALSE(platform::serialWrite(handle_, block.data(), block.size(), written)) << "written up to its time-out";
  EXPECT_LT(written, block.size());
  logOut.join();
}

// Work that must not be left half done once it has begun (a counter reset and its stamp): before
// a byte of it went out a pending end stops it as any other; after, the end waits for the thread
// that holds it (its answer is read, its next request goes out, its pause lasts its time) but
// for no other thread, and no longer than it is held.
TEST_F(PendingEndOnAPort, WorkThatHasBegunIsFinishedBeforeTheEnd) {
  using Clock = std::chrono::steady_clock;
  const testsupport::Bytes reset{'5', '2', ' ', '5', '4', '\r'};
  const testsupport::Bytes stamp{'5', '3', ' ', '1', '9', '0', '3', '\r'};
  const testsupport::Bytes answer{'0', '\r'};
  auto write = [this](const testsupport::Bytes& bytes) {
    std::size_t written = 0;
    return platform::serialWrite(handle_, bytes.data(), bytes.size(), written) && written == bytes.size();
  };
  auto forget = [] {
    platform::drainTerminationSignals();
    platform::clearPendingTermination();
  };
  {
    raise(SIGTERM);
    const platform::FinishingStartedWork finishing;
    EXPECT_FALSE(write(reset)) << "work began after the end";
    EXPECT_TRUE(platform::waitsGiveWayToTheEnd());
  }
  forget();
  EXPECT_TRUE(pty_.drain(100).empty());

  {
    const platform::FinishingStartedWork finishing;
    ASSERT_TRUE(write(reset));
    EXPECT_EQ(pty_.read(reset.size(), 10000), reset);
    // The end comes while the answer is awaited; the controller answers after it.
    ASSERT_NO_FATAL_FAILURE(setTimeouts(0, 0, 20000));
    const pid_t waiter = gettid();
    std::thread controller([&] {
      testsupport::waitUntil([waiter] { return testsupport::threadSleeps(waiter); }, 10s);
      raise(SIGTERM);
      pty_.write(answer);
    });
    uint8_t got[2] = {};
    std::size_t received = 0;
    EXPECT_TRUE(platform::serialRead(handle_, got, sizeof got, received));
    controller.join();
    ASSERT_TRUE(platform::terminationPending());
    EXPECT_EQ(testsupport::Bytes(got, got + received), answer);
    const Clock::time_point paused = Clock::now();
    platform::pauseUnlessEnding(100);
    EXPECT_GE(Clock::now() - paused, 100ms);
    EXPECT_TRUE(write(stamp));
    EXPECT_EQ(pty_.read(stamp.size(), 10000), stamp);
    // Another thread's work stops at the end as ever.
    bool othersWrite = true;
    std::thread([&] { othersWrite = write(reset); }).join();
    EXPECT_FALSE(othersWrite);
  }
  // Finished: the end stops everything again.
  EXPECT_FALSE(write(stamp));
  EXPECT_TRUE(platform::waitsGiveWayToTheEnd());
  EXPECT_TRUE(pty_.drain(100).empty()) << "sent after the work was finished";
  forget();
}

}  // namespace
