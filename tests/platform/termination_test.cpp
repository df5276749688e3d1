// The termination signals (a log-out, a shutdown, Ctrl+C): the handler leaves the interrupted
// code as it was, an arrived signal stays pending until it is forgotten, and while it is pending
// a serial read that waits for an answer gives up as a failed read.
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <thread>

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
    const pid_t reader = gettid();
    std::thread logOut([reader] {
      // Once the reader sleeps in its wait (or after a generous limit), from this thread.
      testsupport::waitUntil(
          [reader] {
            const std::string stat = testsupport::readFile("/proc/self/task/" + std::to_string(reader) + "/stat");
            const std::size_t close = stat.rfind(')');
            return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'S';
          },
          10s);
      raise(SIGTERM);
    });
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

}  // namespace
