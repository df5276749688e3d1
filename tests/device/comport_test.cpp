#include "device/comport.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "support/pty_pair.h"

namespace {

using device::ComPortKind;
using testsupport::Bytes;
using testsupport::PtyPair;
using testsupport::ScopedEnv;
using Clock = std::chrono::steady_clock;
constexpr platform::SerialHandle kInvalid = platform::kInvalidSerialHandle;

// Elapsed wall time in whole milliseconds, measured on the steady clock so that clock changes
// cannot distort the time-out checks.
long msSince(Clock::time_point start) {
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

Bytes pattern(std::size_t count) {
  Bytes bytes(count);
  // i * 7 alone repeats every 256 bytes. Adding i / 251 breaks that: byte 0 is 0 but byte 256 is
  // (1792 + 1) & 0xFF = 1, so a block shifted by 256 bytes no longer compares equal.
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 251);
  return bytes;
}

// The globals as a test found them, put back afterwards.
class ComPortGlobals : public ::testing::Test {
 protected:
  void TearDown() override {
    // Whatever handle a test left in the global is closed, and the number is set back to -1.
    device::comPortClose(device::comPortHandle);
    device::comPortNumber = -1;
  }
};

// COM5 is a pseudo-terminal, opened and set up like the device search does.
class OpenComPort : public ComPortGlobals {
 protected:
  void SetUp() override {
    device::comPortHandle = device::comPortOpen(5);
    ASSERT_NE(device::comPortHandle, kInvalid);
    ASSERT_EQ(device::comPortSetup(device::comPortHandle, 19200), 0);
  }
  PtyPair pty_;
  // Members initialise in declaration order and before SetUp runs, so pty_ exists first, its path
  // goes into the port list, and COM5 is mapped by the time SetUp opens it.
  ScopedEnv env_{"TAMPORA_COM_PORTS", "5=" + pty_.slavePath() + ":VCP"};
};

// ---- kinds and the ring walk ----

TEST(ComPortKindTest, JudgedFromTheDeviceTarget) {
  // Entries are separated by ';', each written as "number=path:kind".
  ScopedEnv env("TAMPORA_COM_PORTS",
                "1=/dev/a:Serial;2=/dev/b:VCP;3=/dev/c:BthModem;4=/dev/d:Modem;5=/dev/e:serial;"
                "6=/dev/f:VCP-Serial;7=/dev/g:BthModem-VCP");
  // The device name puts the kind tag before the path.
  EXPECT_EQ(device::comPortDeviceName(2), "VCP /dev/b");
  EXPECT_EQ(device::comPortKind(1), ComPortKind::Rs232);
  EXPECT_EQ(device::comPortKind(2), ComPortKind::UsbVcp);
  EXPECT_EQ(device::comPortKind(3), ComPortKind::Bluetooth);
  EXPECT_EQ(device::comPortKind(4), ComPortKind::Other);
  EXPECT_EQ(device::comPortKind(5), ComPortKind::Other);  // the tests are case-sensitive
  EXPECT_EQ(device::comPortKind(6), ComPortKind::Rs232);  // "Serial" is tested first
  // "BthModem-VCP" counts as USB, so VCP is tested before the Bluetooth tag.
  EXPECT_EQ(device::comPortKind(7), ComPortKind::UsbVcp);
  // 8 is unlisted, and 0 and 257 lie outside the 1 to 256 range, so all three give None and an
  // empty name.
  EXPECT_EQ(device::comPortKind(8), ComPortKind::None);
  EXPECT_EQ(device::comPortKind(0), ComPortKind::None);
  EXPECT_EQ(device::comPortKind(257), ComPortKind::None);
  EXPECT_EQ(device::comPortDeviceName(0), "");
  EXPECT_EQ(device::comPortDeviceName(257), "");
  EXPECT_EQ(device::comPortDeviceName(8), "");
}

TEST(ComPortKindTest, TargetLongerThanTheQueryBufferIsNoPort) {
  // The 300-character path makes the target longer than the query can hold.
  ScopedEnv env("TAMPORA_COM_PORTS", "1=/dev/" + std::string(300, 'x') + ":VCP");
  EXPECT_EQ(device::comPortDeviceName(1), "");
  EXPECT_EQ(device::comPortKind(1), ComPortKind::None);
}

// after is the number the walk starts past; the two flags choose the wanted kinds; expected is the
// port found, or 0 for none.
struct FindCase {
  uint32_t after;
  uint8_t wantSerialUsb;
  uint8_t wantBluetooth;
  uint32_t expected;
};

TEST(ComPortFindNext, WalksTheWantedPortsInARing) {
  // COM3 is an RS232 port, COM7 a Bluetooth port; COM5 is of another kind.
  ScopedEnv env("TAMPORA_COM_PORTS", "3=/dev/ttyS0:Serial;5=/dev/ttyX:Modem;7=/dev/rfcomm0:BthModem");
  // Examples: after 3 with both kinds wanted comes 7, and after 7 the ring wraps to 3. With only
  // serial wanted, the walk from 3 comes back to 3 itself. A flag of 2 counts as not wanted, as
  // {0, 2, 1, 7} and {0, 1, 2, 3} show. Starts at 256, 300 or 0xFFFFFFFF wrap to the beginning.
  // Starts at 4 or 6 need not be listed ports.
  const FindCase cases[] = {
      {0, 1, 0, 3},   {3, 1, 0, 3},   {3, 1, 1, 7},   {7, 1, 1, 3},   {0, 0, 1, 7},   {7, 0, 1, 7},
      {0, 0, 0, 0},   {3, 0, 0, 0},   {0, 2, 0, 0},   {0, 2, 1, 7},   {0, 1, 2, 3},   {3, 1, 2, 3},
      {0, 2, 2, 0},   {256, 1, 1, 3}, {300, 1, 0, 3}, {0xFFFFFFFF, 0, 1, 7}, {4, 1, 0, 3}, {6, 1, 1, 7},
  };
  for (const FindCase& c : cases)
    EXPECT_EQ(device::comPortFindNext(c.after, c.wantSerialUsb, c.wantBluetooth), c.expected)
        << "after " << c.after << " flags " << int(c.wantSerialUsb) << "/" << int(c.wantBluetooth);
}

TEST(ComPortFindNext, UsbPortsCountWithRs232) {
  ScopedEnv env("TAMPORA_COM_PORTS", "12=/dev/ttyUSB0:VCP;200=/dev/ttyACM0:VCP");
  EXPECT_EQ(device::comPortFindNext(0, 1, 0), 12u);
  EXPECT_EQ(device::comPortFindNext(12, 1, 0), 200u);
  // From 200, the last listed port, the walk wraps round to 12.
  EXPECT_EQ(device::comPortFindNext(200, 1, 0), 12u);
  // No Bluetooth port is listed, so the walk finds nothing and gives 0.
  EXPECT_EQ(device::comPortFindNext(0, 0, 1), 0u);
}

// ---- open and close ----

TEST(ComPortName, DeviceNamespaceFormFromTen) {
  EXPECT_EQ(device::comPortOpenName(1), "COM1");
  EXPECT_EQ(device::comPortOpenName(9), "COM9");
  // From COM10 on, the name takes the device-namespace prefix "\\.\"; COM1 to COM9 keep the plain
  // form.
  EXPECT_EQ(device::comPortOpenName(10), "\\\\.\\COM10");
  EXPECT_EQ(device::comPortOpenName(256), "\\\\.\\COM256");
}

// Both numbers lie outside 1 to 256 and are refused before comPortNumber is touched.
TEST_F(ComPortGlobals, NumbersOutsideTheRangeAreRefusedWithoutTouchingTheNumber) {
  device::comPortNumber = 42;
  EXPECT_EQ(device::comPortOpen(0), kInvalid);
  EXPECT_EQ(device::comPortNumber, 42);
  EXPECT_EQ(device::comPortOpen(257), kInvalid);
  EXPECT_EQ(device::comPortNumber, 42);
}

TEST_F(ComPortGlobals, OpensComNineAndComTenByTheirNames) {
  PtyPair nine;
  PtyPair ten;
  ScopedEnv env("TAMPORA_COM_PORTS", "9=" + nine.slavePath() + ":VCP;10=" + ten.slavePath() + ":Serial");
  // Both name forms reach the platform's table.
  for (const uint32_t n : {9u, 10u}) {
    // The platform's own open is tried first, so a failure later on points at comPortOpen and not
    // at the name forms.
    const platform::SerialHandle direct = platform::serialOpen(device::comPortOpenName(n));
    ASSERT_NE(direct, kInvalid) << n;
    ASSERT_TRUE(platform::serialClose(direct));
  }
  platform::SerialHandle h9 = device::comPortOpen(9);
  ASSERT_NE(h9, kInvalid);
  // comPortNumber follows the most recent successful open.
  EXPECT_EQ(device::comPortNumber, 9);
  platform::SerialHandle h10 = device::comPortOpen(10);
  ASSERT_NE(h10, kInvalid);
  EXPECT_EQ(device::comPortNumber, 10);

  // Each handle reaches its own terminal.
  ASSERT_EQ(device::comPortSetup(h9, 19200), 0);
  ASSERT_EQ(device::comPortSetup(h10, 19200), 0);
  EXPECT_EQ(device::comWriteByte(h9, 0x09, 100), 1);
  EXPECT_EQ(device::comWriteByte(h10, 0x10, 100), 1);
  EXPECT_EQ(nine.read(1, 300), Bytes{0x09});
  EXPECT_EQ(ten.read(1, 300), Bytes{0x10});

  EXPECT_EQ(device::comPortClose(h9), 0);
  EXPECT_EQ(device::comPortClose(h10), 0);
}

TEST_F(ComPortGlobals, OpenIsExclusive) {
  PtyPair pty;
  ScopedEnv env("TAMPORA_COM_PORTS", "4=" + pty.slavePath() + ":VCP");
  device::comPortHandle = device::comPortOpen(4);
  ASSERT_NE(device::comPortHandle, kInvalid);
  // The number is set by hand so that a failed open visibly leaves it alone.
  device::comPortNumber = 77;
  EXPECT_EQ(device::comPortOpen(4), kInvalid);
  EXPECT_EQ(device::comPortNumber, 77);  // a failed open leaves the number alone

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child reports through its exit code whether its own open was refused. _exit skips atexit
  // handlers and stdio flushing, so the child does not repeat the parent's gtest ending.
  if (child == 0) ::_exit(device::comPortOpen(4) == kInvalid ? 0 : 1);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "another process opened the port too";

  EXPECT_EQ(device::comPortClose(device::comPortHandle), 0);
  // Once the first handle is closed, the port opens again.
  platform::SerialHandle again = device::comPortOpen(4);
  EXPECT_NE(again, kInvalid);
  EXPECT_EQ(device::comPortClose(again), 0);
}

TEST_F(ComPortGlobals, OpenOfAMissingPortFails) {
  ScopedEnv env("TAMPORA_COM_PORTS", "3=/dev/no-such-port:VCP");
  device::comPortNumber = 8;
  EXPECT_EQ(device::comPortOpen(3), kInvalid);
  // Port 3 is listed with a missing device, and port 4 is not listed at all; both fail.
  EXPECT_EQ(device::comPortOpen(4), kInvalid);
  EXPECT_EQ(device::comPortNumber, 8);
}

TEST_F(ComPortGlobals, CloseOfAnInvalidHandleOnlyForgetsTheNumber) {
  platform::SerialHandle handle = kInvalid;
  device::comPortNumber = 7;
  // An invalid handle is not closed at all, yet the number is still set to -1.
  EXPECT_EQ(device::comPortClose(handle), 0);
  EXPECT_EQ(handle, kInvalid);
  EXPECT_EQ(device::comPortNumber, -1);
}

TEST_F(ComPortGlobals, CloseThatTheSystemRefusesChangesNothing) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ::close(fds[0]);
  ::close(fds[1]);
  // fds[0] is already closed, so the system refuses the close: the result is -1 and neither the
  // handle nor the number changes.
  platform::SerialHandle handle = fds[0];  // closed already
  device::comPortNumber = 6;
  EXPECT_EQ(device::comPortClose(handle), -1);
  EXPECT_EQ(handle, fds[0]);
  EXPECT_EQ(device::comPortNumber, 6);
}

TEST_F(OpenComPort, CloseForgetsHandleAndNumber) {
  EXPECT_EQ(device::comPortNumber, 5);
  EXPECT_EQ(device::comPortClose(device::comPortHandle), 0);
  // comPortClose sets the handle it was given to kInvalid.
  EXPECT_EQ(device::comPortHandle, kInvalid);
  EXPECT_EQ(device::comPortNumber, -1);
}

// ---- setup ----

TEST_F(OpenComPort, SetupLeavesARaw19200Line8N1WithoutFlowControl) {
  termios t{};
  // Raw mode, 8N1, no hardware or software flow control, and VMIN and VTIME both 0, so a termios
  // read returns at once with whatever is waiting.
  ASSERT_EQ(::tcgetattr(device::comPortHandle, &t), 0);
  EXPECT_EQ(::cfgetospeed(&t), static_cast<speed_t>(B19200));
  EXPECT_EQ(::cfgetispeed(&t), static_cast<speed_t>(B19200));
  EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB | CRTSCTS | HUPCL), 0u);
  EXPECT_EQ(t.c_cflag & (CREAD | CLOCAL), static_cast<tcflag_t>(CREAD | CLOCAL));
  EXPECT_EQ(t.c_iflag & (IXON | IXOFF | IXANY | ICRNL | INLCR | IGNCR | ISTRIP | INPCK | BRKINT), 0u);
  EXPECT_EQ(t.c_oflag & OPOST, 0u);
  EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ECHONL | ISIG | IEXTEN), 0u);
  EXPECT_EQ(t.c_cc[VMIN], 0);
  EXPECT_EQ(t.c_cc[VTIME], 0);

  platform::LineSettings s;
  // The same line seen through the platform's own settings structure.
  ASSERT_TRUE(platform::serialGetLineSettings(device::comPortHandle, s));
  EXPECT_EQ(s.baudRate, 19200u);
  EXPECT_EQ(s.byteSize, 8);
  EXPECT_EQ(s.parity, platform::Parity::None);
  EXPECT_EQ(s.stopBits, platform::StopBits::One);
  EXPECT_EQ(s.dtrControl, platform::LineControl::Disable);
  EXPECT_EQ(s.rtsControl, platform::LineControl::Disable);
  EXPECT_FALSE(s.outxCtsFlow || s.outX || s.inX);
  EXPECT_EQ(s.xoffLimit, 512);

  platform::SerialTimeouts timeouts;
  ASSERT_TRUE(platform::serialGetTimeouts(device::comPortHandle, timeouts));
  EXPECT_EQ(timeouts.readTotalMultiplierMs, 100u);
  EXPECT_EQ(timeouts.writeTotalConstantMs, 100u);
}

TEST_F(OpenComPort, SetupCodesByFailingStep) {
  // Each failing step has its own code: -1 for an invalid handle, -3 for a handle that is not a
  // terminal, -4 for a rate termios has no constant for.
  EXPECT_EQ(device::comPortSetup(kInvalid, 19200), -1);
  EXPECT_EQ(device::comPortSetup(device::comPortHandle, 14400), -4);  // no such termios rate
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  EXPECT_EQ(device::comPortSetup(fds[0], 19200), -3);  // not a terminal
  ::close(fds[0]);
  ::close(fds[1]);
}

// ---- bytes ----

TEST_F(OpenComPort, ReadTimesOutAfterAboutTheTimeGiven) {
  uint8_t byte = 0xEE;
  const auto start = Clock::now();
  // -4 is the time-out code, and byte keeps its earlier value.
  EXPECT_EQ(device::comReadByte(device::comPortHandle, byte, 200), -4);
  const long ms = msSince(start);
  // The lower bound allows 10 ms of timer slack; the upper bound only catches a read that hangs.
  EXPECT_GE(ms, 190);
  EXPECT_LT(ms, 1500);
  EXPECT_EQ(byte, 0xEE);
}

TEST_F(OpenComPort, ReadsAByteThatArrives) {
  // Both bytes are sent at once and read back one per call, in order.
  pty_.write({0x5A, 0x03});
  uint8_t byte = 0;
  EXPECT_EQ(device::comReadByte(device::comPortHandle, byte, 500), 1);
  EXPECT_EQ(byte, 0x5A);
  EXPECT_EQ(device::comReadByte(device::comPortHandle, byte, 500), 1);
  EXPECT_EQ(byte, 0x03);
}

TEST_F(OpenComPort, WritesAByte) {
  EXPECT_EQ(device::comWriteByte(device::comPortHandle, 0x0D, 100), 1);
  EXPECT_EQ(pty_.drain(100), Bytes{0x0D});
}

TEST_F(OpenComPort, ByteRoutinesOnABadHandle) {
  uint8_t byte = 0;
  // A bad handle gives -1 from both routines.
  EXPECT_EQ(device::comReadByte(kInvalid, byte, 10), -1);
  EXPECT_EQ(device::comWriteByte(kInvalid, 1, 10), -1);
}

TEST_F(OpenComPort, PulledCableFailsTheReadAtOnce) {
  // Closing the master end acts like a pulled cable: the read fails with -3 well before its 1000
  // ms, and both write routines give -3 as well.
  pty_.closeMaster();
  uint8_t byte = 0;
  const auto start = Clock::now();
  EXPECT_EQ(device::comReadByte(device::comPortHandle, byte, 1000), -3);
  EXPECT_LT(msSince(start), 500);
  EXPECT_EQ(device::comWriteByte(device::comPortHandle, 1, 100), -3);
  EXPECT_EQ(device::comWriteBlock(device::comPortHandle, &byte, 1, 100), -3);
}

// ---- blocks ----

TEST_F(OpenComPort, BlockArrivesOnceAndIntact) {
  const Bytes block = pattern(137);
  EXPECT_EQ(device::comWriteBlock(device::comPortHandle, block.data(), 137, 100), 137);
  EXPECT_EQ(pty_.drain(100), block);
}

TEST_F(OpenComPort, EmptyBlockReturnsZeroWithoutTouchingThePort) {
  // With a count of 0 the routine returns 0 before it looks at the handle; with a count of 1 the
  // invalid handle gives -1.
  EXPECT_EQ(device::comWriteBlock(kInvalid, nullptr, 0, 100), 0);  // not even the handle is looked at
  const uint8_t byte = 1;
  EXPECT_EQ(device::comWriteBlock(kInvalid, &byte, 1, 100), -1);
  EXPECT_EQ(device::comWriteBlock(device::comPortHandle, &byte, 0, 100), 0);
  EXPECT_TRUE(pty_.drain(50).empty());
}

TEST_F(OpenComPort, BlockWaitsForRoomOnAFullLine) {
  // Fill the line until the terminal takes nothing more, then let the other end read slowly.
  const Bytes filler(512, 0xAA);
  std::size_t filled = 0;
  for (;;) {
    // Raw writes go on until one returns 0 or an error, that is, until the terminal's buffer is
    // full.
    const ssize_t n = ::write(device::comPortHandle, filler.data(), filler.size());
    if (n <= 0) break;
    filled += static_cast<std::size_t>(n);
  }
  ASSERT_GT(filled, 0u);
  Bytes received;
  std::thread peer([&] {
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    // The peer reads 64 bytes at a time until the filler and the block have both arrived, giving
    // up after 10 s.
    while (received.size() < filled + 137 && Clock::now() < deadline) {
      Bytes piece = pty_.read(64, 50);
      received.insert(received.end(), piece.begin(), piece.end());
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  const Bytes block = pattern(137);
  // The 2000 ms time-out leaves the slow reader time to make room.
  const int32_t result = device::comWriteBlock(device::comPortHandle, block.data(), 137, 2000);
  peer.join();
  EXPECT_EQ(result, 137);
  ASSERT_EQ(received.size(), filled + 137);
  // The filler comes first and the block follows intact, so the block went out once and in order.
  EXPECT_EQ(Bytes(received.begin(), received.begin() + static_cast<long>(filled)), Bytes(filled, 0xAA));
  EXPECT_EQ(Bytes(received.begin() + static_cast<long>(filled), received.end()), block);
}

// A pipe of one page: a write larger than the page goes out in pieces, as fast as the reader
// makes room, so that a write call ends with a partial count when its time-out passes.
class OnePagePipe : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::pipe2(fds_, O_CLOEXEC | O_NONBLOCK), 0);
    // F_SETPIPE_SZ is Linux-only and returns the size actually set; the test needs exactly one
    // page.
    if (::fcntl(fds_[1], F_SETPIPE_SZ, 4096) != 4096) GTEST_SKIP() << "pipe size cannot be set";
  }
  void TearDown() override {
    ::close(fds_[0]);
    if (fds_[1] >= 0) ::close(fds_[1]);
  }
  // Reads one page every periodMs, at most `pages` times.
  std::thread reader(Bytes& received, int periodMs, int pages) {
    // received is captured by reference, so the caller must join the thread before it reads the
    // vector.
    return std::thread([this, &received, periodMs, pages] {
      for (int i = 0; i < pages; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(periodMs));
        uint8_t page[4096];
        const ssize_t n = ::read(fds_[0], page, sizeof page);
        if (n > 0) received.insert(received.end(), page, page + n);
      }
    });
  }
  int fds_[2] = {-1, -1};
};

TEST_F(OnePagePipe, BlockContinuesAfterPartialWrites) {
  // 16 pages and 137 bytes make 65673 bytes. Twenty reads of a page each, every 30 ms, take up to
  // 81920 bytes, which is room for all of it.
  const Bytes block = pattern(16 * 4096 + 137);
  Bytes received;
  std::thread peer = reader(received, 30, 20);
  const auto start = Clock::now();
  const int32_t result =
      device::comWriteBlock(fds_[1], block.data(), static_cast<uint32_t>(block.size()), 200);
  const long ms = msSince(start);
  peer.join();
  EXPECT_EQ(result, static_cast<int32_t>(block.size()));
  // One write call lasts at most the 200 ms time-out; taking far longer means that earlier calls
  // ended with a partial count and the routine went on from there.
  EXPECT_GT(ms, 320);
  EXPECT_EQ(received, block);
}

TEST_F(OnePagePipe, BlockGivesUpWhenNothingMoreGoesOutInTime) {
  // The pipe takes one page, and the reader frees room for a second page once, after 20 ms. After
  // that nothing more goes out, so the third page times out with -4.
  const Bytes block = pattern(3 * 4096);
  Bytes received;
  std::thread peer = reader(received, 20, 1);
  const auto start = Clock::now();
  const int32_t result =
      device::comWriteBlock(fds_[1], block.data(), static_cast<uint32_t>(block.size()), 100);
  const long ms = msSince(start);
  peer.join();
  EXPECT_EQ(result, -4);
  EXPECT_GE(ms, 190);  // a partial first call, then a second one that takes nothing
  EXPECT_LT(ms, 2000);
  uint8_t page[4096];
  // The second page is still in the pipe; it is read here and appended.
  const ssize_t rest = ::read(fds_[0], page, sizeof page);
  ASSERT_GT(rest, 0);
  received.insert(received.end(), page, page + rest);
  EXPECT_EQ(received, Bytes(block.begin(), block.begin() + 2 * 4096));  // each byte once, in order
}

}  // namespace
