// Several simulated ports at once, seen through the program's own COM table and port routines.

#include "devsim/bench.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "device/comport.h"
#include "device/device_info.h"
#include "devsim/stepper_controller.h"
#include "platform/serial.h"
#include "program_port.h"
#include "support/pty_pair.h"

namespace {

using namespace std::chrono_literals;
using devsim::PortKind;
using devsim_test::ProgramPort;
using testsupport::ScopedEnv;
using Clock = std::chrono::steady_clock;

// Builds a controller config that differs from the default only in its name, so each port's answer
// can be told apart.
devsim::ControllerConfig named(const std::string& name) {
  devsim::ControllerConfig config;
  config.name = name;
  return config;
}

// Uses lstat, so a link counts as present even when its target is gone; the pulled-cable test
// relies on that to see the link itself removed.
bool exists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

// readlink adds no terminating NUL, so the text is built from its byte count; a failure or a path
// that is no link gives an empty string.
std::string linkTarget(const std::string& path) {
  char target[256] = {};
  const ssize_t n = ::readlink(path.c_str(), target, sizeof target - 1);
  return n > 0 ? std::string(target, static_cast<std::size_t>(n)) : std::string();
}

// Ports are added out of order (7, 3, 12), yet the parsed table must list them by number: 3, 7,
// 12.
TEST(Bench, TheComTableTextNamesEachPortByNumberLinkAndKind) {
  devsim::Bench bench;
  bench.addPort(7, PortKind::BthModem);
  bench.addPort(3, PortKind::Serial);
  bench.addPort(12, PortKind::Vcp, nullptr);
  const auto table = platform::comPortTableFromText(bench.comPorts());
  ASSERT_EQ(table.size(), 3u);
  const struct {
    unsigned number;
    const char* kind;
  } expected[] = {{3, "Serial"}, {7, "BthModem"}, {12, "VCP"}};
  for (std::size_t i = 0; i < table.size(); ++i) {
    SCOPED_TRACE(expected[i].number);
    EXPECT_EQ(table[i].number, expected[i].number);
    EXPECT_EQ(table[i].path, bench.folder() + "/COM" + std::to_string(expected[i].number));
    // rfind from position 0 matches only at the start, so this checks that the target begins with
    // the kind's name.
    EXPECT_EQ(table[i].target.rfind(expected[i].kind, 0), 0u) << table[i].target;
    EXPECT_EQ(linkTarget(table[i].path), bench.port(expected[i].number).terminalPath());
  }
}

TEST(Bench, EachPortAnswersWithItsOwnDeviceOrStaysSilent) {
  devsim::Bench bench;
  bench.addPort(3, PortKind::Serial, named("Ducta10 on three"));
  devsim::Simulator& empty = bench.addPort(4, PortKind::Vcp, nullptr);
  bench.addPort(7, PortKind::BthModem, named("Ducta10cs on seven"));
  ScopedEnv table("TAMPORA_COM_PORTS", bench.comPorts());

  // The search's view: kinds and the ring of wanted ports.
  EXPECT_EQ(device::comPortKind(3), device::ComPortKind::Rs232);
  EXPECT_EQ(device::comPortKind(4), device::ComPortKind::UsbVcp);
  EXPECT_EQ(device::comPortKind(7), device::ComPortKind::Bluetooth);
  EXPECT_EQ(device::comPortKind(5), device::ComPortKind::None);
  // With the last argument 0 the search steps 3, 4 and wraps back to 3, passing over the Bluetooth
  // port 7; with 1 it reaches 7 from 4.
  EXPECT_EQ(device::comPortFindNext(0, 1, 0), 3u);
  EXPECT_EQ(device::comPortFindNext(3, 1, 0), 4u);
  EXPECT_EQ(device::comPortFindNext(4, 1, 0), 3u);
  EXPECT_EQ(device::comPortFindNext(4, 1, 1), 7u);

  ProgramPort port;
  for (unsigned n : {3u, 7u}) {
    SCOPED_TRACE(n);
    ASSERT_TRUE(port.open(n));
    std::string name;
    EXPECT_EQ(device::devGetName(1, 16, name), device::kResultOk);
    EXPECT_EQ(name, bench.port(n).controller().config().name);
    port.close();
  }

  ASSERT_TRUE(port.open(4));
  EXPECT_EQ(device::devGetStatus(1, 16), device::kResultTransferError);
  // The request did reach the line; nothing was there to answer it.
  EXPECT_TRUE(devsim_test::waitUntil([&] { return empty.receivedCount() >= 8; }));
  // Waiting for at least 8 bytes and then requiring exactly 8 shows nothing more arrived, while
  // the empty port's controller counted no request.
  EXPECT_EQ(empty.receivedCount(), 8u);
  EXPECT_EQ(empty.controller().requestCount(), 0u);
}

TEST(Bench, TheDeviceOnALineCanBeSwappedWhileItRuns) {
  devsim::Bench bench;
  devsim::Simulator& line = bench.addPort(2, PortKind::Vcp);
  ProgramPort port;
  ASSERT_TRUE(port.open(line.path()));
  EXPECT_FALSE(device::probeStepperController());

  auto stepper = std::make_shared<devsim::StepperController>();
  line.attach(stepper);
  EXPECT_TRUE(device::probeStepperController());
  std::string name = "kept";
  EXPECT_EQ(device::devGetName(1, 16, name), device::kResultTransferError) << "the stepper ignores frames";
  EXPECT_EQ(name, "kept");
  // The framed request still counts as one request at the stepper, and the failed exchange leaves
  // the caller's string as it was.
  EXPECT_EQ(stepper->requestCount(), 1u);

  line.attachController();
  EXPECT_EQ(device::devGetName(1, 16, name), device::kResultOk);
  EXPECT_EQ(name, "Ducta10 V1.00");
  EXPECT_EQ(line.controller().requests(), (std::vector<uint8_t>{2}));
  // After the swap only the framed controller sees the request; the detached stepper's count stays
  // at 1.
  EXPECT_EQ(stepper->requestCount(), 1u);

  // Attaching null leaves the line with no device, so both the framed exchange and the stepper
  // probe fail.
  line.attach(nullptr);
  EXPECT_EQ(device::devGetName(1, 16, name), device::kResultTransferError);
  EXPECT_FALSE(device::probeStepperController());
}

TEST(Bench, APulledCableFailsTheOpenPortAndReplugKeepsItsPath) {
  devsim::Bench bench;
  devsim::Simulator& line = bench.addPort(5, PortKind::Vcp, named("Ducta10 replug"));
  ScopedEnv table("TAMPORA_COM_PORTS", bench.comPorts());
  const std::string link = line.path();
  ProgramPort port;
  ASSERT_TRUE(port.open(5));
  std::string name;
  ASSERT_EQ(device::devGetName(1, 16, name), device::kResultOk);

  line.stop();
  // Stopping must remove the link itself, which exists() would still find through lstat if only
  // its target had vanished.
  EXPECT_FALSE(exists(link)) << "a dangling link could lead to another program's terminal";
  // A read on the open port fails at once instead of waiting out its time-out.
  uint8_t byte = 0;
  const auto started = Clock::now();
  EXPECT_LT(device::comReadByte(device::comPortHandle, byte, 5000), 0);
  // The 5000 ms limit is not waited out: the read fails within 2.5 s.
  EXPECT_LT(Clock::now() - started, 2500ms);
  EXPECT_EQ(device::devGetName(1, 16, name), device::kResultTransferError);
  port.close();
  EXPECT_EQ(device::comPortOpen(5), platform::kInvalidSerialHandle);

  // Restarting gives back the same link path, now pointing at the new terminal, so the port opens
  // again by its number.
  EXPECT_EQ(line.start(), link);
  EXPECT_EQ(linkTarget(link), line.terminalPath());
  ASSERT_TRUE(port.open(5));
  name.clear();
  EXPECT_EQ(device::devGetName(1, 16, name), device::kResultOk);
  EXPECT_EQ(name, "Ducta10 replug");
}

TEST(Bench, RefusesBadNumbersAndLeavesNothingBehind) {
  std::string folder, link;
  {
    devsim::Bench bench;
    folder = bench.folder();
    link = bench.addPort(1, PortKind::Serial).path();
    // Duplicate numbers and numbers outside 1 to 256 are refused, and looking up a port never
    // added throws out_of_range.
    EXPECT_THROW(bench.addPort(1, PortKind::Vcp), std::invalid_argument);
    EXPECT_THROW(bench.addPort(0, PortKind::Vcp), std::invalid_argument);
    EXPECT_THROW(bench.addPort(257, PortKind::Vcp), std::invalid_argument);
    EXPECT_THROW(bench.port(2), std::out_of_range);
    bench.addPort(256, PortKind::BthModem);
    // Only ports 1 and 256 are listed: the refused adds left no entry.
    EXPECT_EQ(platform::comPortTableFromText(bench.comPorts()).size(), 2u);
    EXPECT_TRUE(exists(link));
  }
  // Destroying the bench removes the port links and the folder itself.
  EXPECT_FALSE(exists(link));
  EXPECT_FALSE(exists(folder));
}

}  // namespace
