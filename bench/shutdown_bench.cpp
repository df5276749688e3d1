// How long Tampora10 takes to end on a termination signal (a log-out, a shutdown; the same
// road as closing its window) while its update trickles in from a server that sends three
// bytes a second, with the controller's port open. The target is 2 s.
//
//   build/<flavour>/bench/shutdown_bench [rounds]
//
// Each round: a fresh server and program; once the program polls the controller and the
// installer's transfer has begun, SIGTERM; then the time until the lock is free and until the
// process has ended, and whether the port was still open when the lock was free.
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "update/updating_program.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The time to the end in ms, or a negative value when the round could not be measured.
double measureRound(int number) {
  auto server = testsupport::UpdatingProgram::tricklingServer();
  if (!server->running()) {
    std::printf("round %d: the FTP server did not start\n", number);
    return -1;
  }
  testsupport::UpdatingProgram program(*server);
  if (!testsupport::waitUntil([&] { return program.polling(); }, 60s) ||
      !testsupport::waitUntil([&] { return server->requested("SLOW /Tampora10/setup.exe"); }, 60s)) {
    std::printf("round %d: the program did not poll or fetch\n", number);
    return -1;
  }
  const auto signalled = Clock::now();
  program.process().signal(SIGTERM);
  double lock_free_ms = -1;
  bool port_held_without_lock = false;
  while (!program.process().waitForExit(0ms).has_value()) {
    if (lock_free_ms < 0 && program.lockFree()) {
      lock_free_ms = msSince(signalled);
      port_held_without_lock = program.holdsPort();
    }
    if (msSince(signalled) > 60000) {
      std::printf("round %d: still running 60 s after the signal\n", number);
      return -1;
    }
    std::this_thread::sleep_for(1ms);
  }
  const double ended_ms = msSince(signalled);
  std::printf("round %d: lock free after %.0f ms%s, process ended after %.0f ms (exit code %d)\n", number,
              lock_free_ms < 0 ? ended_ms : lock_free_ms, port_held_without_lock ? " WITH THE PORT STILL OPEN" : "",
              ended_ms, *program.process().waitForExit(0ms));
  return ended_ms;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  double worst = 0;
  for (int i = 1; i <= rounds; ++i) {
    const double ms = measureRound(i);
    if (ms < 0) return 1;
    worst = std::max(worst, ms);
  }
  std::printf("worst of %d rounds: %.0f ms from the signal to the end (target 2000 ms)\n", rounds, worst);
  return worst <= 2000 ? 0 : 1;
}
