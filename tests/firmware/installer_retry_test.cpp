// The retry of the installers' procedures on a real pseudo-terminal: an answer that arrives only
// after a try gave up on it must not reach the next try.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "device/comport.h"
#include "firmware/installer_procedure.h"
#include "recording_view.h"
#include "support/program_port.h"

namespace {

using namespace std::chrono_literals;

class Procedure : public firmware::InstallerProcedure {
 public:
  explicit Procedure(firmware::InstallerView& view) : InstallerProcedure(view, {}) {}
  using InstallerProcedure::retry;
};

class LateAnswer : public testing::Test {
 protected:
  void SetUp() override {
    char name[256] = {};
    ASSERT_EQ(openpty(&master_, &slave_, name, nullptr, nullptr), 0);
    ASSERT_NO_FATAL_FAILURE(testsupport::openProgramPort(name));
  }
  void TearDown() override {
    device::comPortClose(device::comPortHandle);
    ::close(slave_);
    ::close(master_);
  }
  int master_ = -1;
  int slave_ = -1;
};

TEST_F(LateAnswer, WhatArrivesAfterAFailedTryIsDroppedBeforeTheNextTry) {
  // The controller's answer to the first try (an answer frame of the flash step) comes after the
  // try gave up, byte by byte as a slow line brings it.
  const std::vector<uint8_t> answer{0x02, 0xE1, 0x06, 0x01, 0x5A, 0x12, 0x34, 0x03};
  firmware::test::RecordingView view;
  Procedure procedure(view);
  std::atomic<bool> failed{false};
  std::thread controller([&] {
    while (!failed) std::this_thread::sleep_for(1ms);
    for (uint8_t byte : answer) {
      std::this_thread::sleep_for(5ms);
      ASSERT_EQ(::write(master_, &byte, 1), 1);
    }
  });
  int tries = 0;
  std::vector<uint8_t> seenBySecondTry;
  const bool ok = procedure.retry(5000, 0, [&] {
    if (++tries == 1) {
      failed = true;
      return 1;
    }
    // The second try reads what is on the line for it.
    uint8_t byte = 0;
    while (device::comReadByte(device::comPortHandle, byte, 200) == 1) seenBySecondTry.push_back(byte);
    return 0;
  });
  controller.join();
  EXPECT_TRUE(ok);
  EXPECT_EQ(tries, 2);
  EXPECT_TRUE(seenBySecondTry.empty()) << "the late answer reached the next try (" << seenBySecondTry.size()
                                       << " bytes)";
}

}  // namespace
