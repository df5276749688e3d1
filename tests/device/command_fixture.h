#pragma once
// The program's command functions on a line whose far end is a simulated belt controller:
// the port opened and set up as the device search leaves it, DeviceInfo filled by a status
// request, and the requests that reached the controller read back off the line.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "device/comport.h"
#include "device/crc.h"
#include "device/device_info.h"
#include "device/frame.h"
#include "devsim/frame_codec.h"
#include "devsim/simulator.h"
#include "support/program_port.h"

namespace command_test {

using Bytes = std::vector<uint8_t>;

// A request as the program should put it on the line, built here from the frame layout rather
// than by either side's encoder.
inline Bytes requestBytes(uint8_t command, const Bytes& data) {
  // Byte by byte: GCC's optimiser takes range inserts into these small vectors for overflows.
  Bytes bytes{0x02, 0xD1, command, static_cast<uint8_t>(data.size())};
  for (uint8_t byte : data) bytes.push_back(byte);
  const uint16_t crc = device::crcBlock(bytes.data() + 1, bytes.size() - 1);
  bytes.push_back(static_cast<uint8_t>(crc & 0xFF));
  bytes.push_back(static_cast<uint8_t>(crc >> 8));
  bytes.push_back(0x03);
  return bytes;
}

class CommandsOnLine : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(testsupport::openProgramPort(sim_.start()));
    device::limitedMode = false;
    device::DeviceInfo = {};
    use(sim_.controller().config());
  }
  void TearDown() override {
    device::comPortClose(device::comPortHandle);
    device::limitedMode = true;
    device::DeviceInfo = {};
  }

  devsim::BeltController& controller() { return sim_.controller(); }

  // Another controller on the line, known to the program as the search would leave it; the
  // line's records start afresh.
  void use(const devsim::ControllerConfig& config) {
    controller().setConfig(config);
    ASSERT_TRUE(testsupport::succeedsWithin([] { return device::devGetStatus(1, 16); }));
    forget();
  }
  void forget() {
    controller().clearRequests();
    sim_.clearReceived();
  }

  // The request frames that reached the controller since the last forget(), once at least
  // `count` have (requests the controller does not answer arrive no sooner than others).
  std::vector<devsim::Frame> requests(std::size_t count = 0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (controller().requestCount() < count && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    devsim::FrameDecoder decoder;
    return decoder.feed(sim_.receivedBytes(), devsim::Clock::now());
  }
  std::vector<uint8_t> commands(std::size_t count = 0) {
    std::vector<uint8_t> numbers;
    for (const devsim::Frame& frame : requests(count)) numbers.push_back(frame.command);
    return numbers;
  }
  // True when nothing reached the line: a status request sent now is the first thing there.
  bool nothingSent() {
    if (device::devGetStatus(1, 16) != device::kResultOk) return false;
    const Bytes status = requestBytes(1, {0});
    const bool clean = sim_.receivedBytes() == status;
    forget();
    return clean;
  }

  devsim::Simulator sim_;
};

}  // namespace command_test
