// Tampora10 as a whole process ending while its update trickles in from a server that sends
// three bytes a second: a termination signal (a log-out, a shutdown) aborts the transfer, the
// threads end and close the port, and only then is the single-instance lock let go.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>

#include "updating_program.h"

namespace {

using namespace std::chrono_literals;
using testsupport::UpdatingProgram;

TEST(ProgramShutdown, ATerminationSignalDuringATricklingUpdateEndsTheThreadsBeforeTheLock) {
  auto server = UpdatingProgram::tricklingServer();
  ASSERT_TRUE(server->running());
  UpdatingProgram program(*server);
  ASSERT_TRUE(program.process().started());
  ASSERT_TRUE(testsupport::waitUntil([&] { return program.polling(); }, 60s));
  ASSERT_TRUE(testsupport::waitUntil([&] { return server->requested("SLOW /Tampora10/setup.exe"); }, 60s));
  ASSERT_TRUE(program.holdsPort());

  program.process().signal(SIGTERM);
  bool port_held_without_lock = false;
  // Far more than it takes (bench/shutdown_bench shows the time); the trickle alone would take a day.
  const bool ended = testsupport::waitUntil(
      [&] {
        if (program.lockFree() && program.holdsPort()) port_held_without_lock = true;
        return program.process().waitForExit(0ms).has_value();
      },
      20s);
  ASSERT_TRUE(ended) << "the program still runs";
  EXPECT_FALSE(port_held_without_lock) << "the lock was free while the program still held the port";
  EXPECT_EQ(program.process().waitForExit(0ms), 0);
  EXPECT_EQ(testsupport::readFile(program.boxLog()), "");
  EXPECT_FALSE(std::filesystem::exists(program.updateFolder() + "setup.exe"));
}

}  // namespace
