// The pause before a failed installer is fetched again.
#include "update/installer_retry.h"

#include <gtest/gtest.h>

namespace {

using update::InstallerRetry;
using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

// The four description lines of an offer. Together with kSize they identify the installer a
// failure counts against; each case in the second test changes one of them.
const Lines kOffer = {"1", "20250401", "0", "setup.exe"};
constexpr int64_t kSize = 250000;
// 1000 hours past the clock's epoch. Every time in these tests is an offset from it.
const InstallerRetry::Clock::time_point kStart = InstallerRetry::Clock::time_point{} + 1000h;

TEST(InstallerRetry, ThePauseAfterEachFailureDoublesFromAMinuteToAnHour) {
  InstallerRetry retry;
  auto now = kStart;
  // The expected pauses: 60 s doubled after each failure up to 1920 s. The next doubling, 3840 s,
  // would pass an hour, so it stays at 3600 s.
  for (const std::chrono::seconds pause : {60s, 120s, 240s, 480s, 960s, 1920s, 3600s, 3600s}) {
    SCOPED_TRACE(pause.count());
    ASSERT_TRUE(retry.mayFetch(kOffer, kSize, now));
    retry.failed(kOffer, kSize, now);
    EXPECT_FALSE(retry.mayFetch(kOffer, kSize, now));
    // One second short of the pause is still refused, and the pause's exact end is allowed. In the
    // second round, for example, the failure comes at kStart+60s, kStart+179s is refused and
    // kStart+180s is allowed.
    EXPECT_FALSE(retry.mayFetch(kOffer, kSize, now + pause - 1s));
    EXPECT_TRUE(retry.mayFetch(kOffer, kSize, now + pause));
    // The next failure is noted at the moment the pause ended, so each round starts where the last
    // one was first allowed.
    now += pause;
  }
}

TEST(InstallerRetry, AnotherInstallerOrDescriptionIsFetchedAtOnceAndStartsAfresh) {
  struct Case {
    const char* what;
    Lines offer;
    int64_t size;
  };
  const Case cases[] = {
      {"other name", {"1", "20250401", "0", "setup2.exe"}, kSize},
      {"other size", kOffer, kSize + 1},
      {"other build", {"1", "20250401", "1", "setup.exe"}, kSize},
      {"a line more", {"1", "20250401", "0", "setup.exe", "notes"}, kSize},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InstallerRetry retry;
    // Two failures of kOffer set its pause to 120 s from kStart+60s, so it is still held back at
    // kStart+61s.
    retry.failed(kOffer, kSize, kStart);
    retry.failed(kOffer, kSize, kStart + 60s);
    EXPECT_FALSE(retry.mayFetch(kOffer, kSize, kStart + 61s));
    // An offer that differs in any one part is not held back by kOffer's pause.
    EXPECT_TRUE(retry.mayFetch(c.offer, c.size, kStart + 61s));
    retry.failed(c.offer, c.size, kStart + 61s);
    // Its own first failure at +61s gets a 60 s pause, not 240 s: it is refused at +120s and
    // allowed at +121s.
    EXPECT_FALSE(retry.mayFetch(c.offer, c.size, kStart + 120s));
    EXPECT_TRUE(retry.mayFetch(c.offer, c.size, kStart + 121s));
  }
}

TEST(InstallerRetry, ASuccessEndsThePauseAndTheDoubling) {
  InstallerRetry retry;
  retry.failed(kOffer, kSize, kStart);
  retry.failed(kOffer, kSize, kStart + 60s);
  // After succeeded, the next failure at +61s pauses only 60 s again, ending at +121s.
  retry.succeeded();
  EXPECT_TRUE(retry.mayFetch(kOffer, kSize, kStart + 61s));
  retry.failed(kOffer, kSize, kStart + 61s);
  EXPECT_FALSE(retry.mayFetch(kOffer, kSize, kStart + 120s));
  EXPECT_TRUE(retry.mayFetch(kOffer, kSize, kStart + 121s));
}

}  // namespace
