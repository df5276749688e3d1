#pragma once
// The far end of the program's port for the stepper commands, played by the test: the program's
// port is the slave of a pseudo-terminal, the test reads each request line off the master and
// writes the answer it has prepared.

#include <gtest/gtest.h>
#include <sys/ioctl.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "device/comport.h"
#include "device/line_discipline.h"
#include "device/stepper_records.h"
#include "support/program_port.h"
#include "support/pty_pair.h"

namespace line_test {

using testsupport::Bytes;

inline Bytes bytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

class LinePeer : public ::testing::Test {
 public:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(testsupport::openProgramPort(pty_.slavePath()));
    // The far end is the test's, and it owes no answer: the line needs no name to prove it.
    device::noteInStep(device::comPortHandle);
    device::stepper::StepperInfo = {};
    device::stepper::ESP = {};
    device::stepper::DeviceSettings = {};
  }
  void TearDown() override { device::comPortClose(device::comPortHandle); }

  // One request line as it reached the far end, carriage return included; what came before a
  // line's end within the limit when none did.
  std::string readRequest(std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      const Bytes got = pty_.read(1, 50);
      if (got.empty()) continue;
      line.push_back(static_cast<char>(got[0]));
      if (got[0] == '\r') break;
    }
    return line;
  }

  // Runs call while the far end answers each of the requests it makes, in turn, with the
  // answers given (an empty answer: none); the request lines seen.
  template <typename Call>
  std::vector<std::string> serve(const std::vector<std::string>& answers, Call call) {
    std::vector<std::string> seen;
    std::thread peer([&] {
      for (const std::string& answer : answers) {
        seen.push_back(readRequest());
        if (!answer.empty()) pty_.write(bytes(answer));
      }
    });
    call();
    peer.join();
    return seen;
  }
  // The same for one request: the request line seen.
  template <typename Call>
  std::string serveOne(const std::string& answer, Call call) {
    const std::vector<std::string> seen = serve({answer}, call);
    return seen.empty() ? std::string() : seen[0];
  }

  // Writes the answer and waits until all of it waits at the program's port: a read that starts
  // after this finds it there, however late this side (or the kernel) came round to sending it.
  // Call it with ASSERT_NO_FATAL_FAILURE.
  void answerWaiting(const std::string& answer) {
    pty_.write(bytes(answer));
    ASSERT_TRUE(testsupport::waitUntil([&] {
      int waiting = 0;
      return ::ioctl(device::comPortHandle, TIOCINQ, &waiting) == 0 &&
             static_cast<std::size_t>(waiting) >= answer.size();
    })) << "the answer never reached the port";
  }

  // True when nothing has reached the far end (within a short look).
  bool lineQuiet() { return pty_.drain(100).empty(); }

  testsupport::PtyPair pty_;
};

}  // namespace line_test
