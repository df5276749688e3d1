/*
 * Tests the platform serial layer. They cover the COM table built from text, from the environment
 * and from a sysfs-like folder, and opening by COM name or path with one opener at a time. They
 * also cover the read time-out rules kept per handle, bytes read ahead and what discards them,
 * line settings mapped onto termios, and a pipe used in place of a port. The OpenPty tests get a
 * 19200-baud port and write the peer's bytes through the master side; the others build their own
 * PtyPair. Timing checks take lower bounds a few milliseconds under the set time-out and generous
 * upper bounds.
 */
#include "platform/serial.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "open_pty.h"
#include "support/pty_pair.h"

namespace {

using platform::ComPortEntry;
using testsupport::Bytes;
using testsupport::PtyPair;
using testsupport::ScopedEnv;
using Clock = std::chrono::steady_clock;

// Whole milliseconds on the steady clock since start, truncated toward zero. That is one reason
// why the lower bounds below sit a few milliseconds under the time-out being checked.
long msSince(Clock::time_point start) {
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// ---- COM table ----

TEST(ComTable, EntriesFromText) {
  // Entries are number=path:kind separated by semicolons. The target is the kind, a space, then
  // the path.
  const auto table = platform::comPortTableFromText("3=/dev/pts/4:VCP;7=/dev/pts/6:BthModem");
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table[0].number, 3u);
  EXPECT_EQ(table[0].path, "/dev/pts/4");
  EXPECT_EQ(table[0].target, "VCP /dev/pts/4");
  EXPECT_EQ(table[1].number, 7u);
  EXPECT_EQ(table[1].path, "/dev/pts/6");
  EXPECT_EQ(table[1].target, "BthModem /dev/pts/6");
}

// Only the text after the last colon is the kind, so earlier colons stay in the path.
TEST(ComTable, PathAndKindSplitAtTheLastColon) {
  const auto table = platform::comPortTableFromText("4=/dev/odd:name:Serial");
  ASSERT_EQ(table.size(), 1u);
  EXPECT_EQ(table[0].path, "/dev/odd:name");
  EXPECT_EQ(table[0].target, "Serial /dev/odd:name");
}

// Skipped are: a non-numeric number, 0, 257, -1, an entry without '=', one without a kind, one
// with an empty path, one with an empty kind, one with a leading space, and empty entries. Only 1
// and 256 survive, so accepted numbers run from 1 to 256.
TEST(ComTable, MalformedEntriesAndNumbersOutOfRangeAreSkipped) {
  const auto table = platform::comPortTableFromText(
      "x=/dev/a:VCP;0=/dev/b:VCP;257=/dev/c:VCP;5/dev/d:VCP;6=/dev/e;8=:VCP;9=/dev/f:; 10=/dev/g:VCP;;"
      "-1=/dev/h:VCP;256=/dev/i:VCP;1=/dev/j:VCP;");
  ASSERT_EQ(table.size(), 2u);
  // 1 comes first although it stood last in the text, because the table is sorted by number.
  EXPECT_EQ(table[0].number, 1u);
  EXPECT_EQ(table[0].path, "/dev/j");
  EXPECT_EQ(table[1].number, 256u);
  EXPECT_EQ(table[1].path, "/dev/i");
}

// Number 10 is given twice and the later BthModem entry replaces the VCP one. After sorting, 2
// precedes 10.
TEST(ComTable, OrderedByNumberAndLaterEntriesReplaceEarlier) {
  const auto table = platform::comPortTableFromText("10=/dev/b:VCP;2=/dev/a:Serial;10=/dev/c:BthModem");
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table[0].number, 2u);
  EXPECT_EQ(table[1].number, 10u);
  EXPECT_EQ(table[1].target, "BthModem /dev/c");
}

// When TAMPORA_COM_PORTS is set, the table and comDeviceTarget come only from it: an unlisted
// number gives an empty target. An empty value gives an empty table instead of the system's ports.
TEST(ComTable, EnvironmentReplacesTheSystemTable) {
  {
    ScopedEnv env("TAMPORA_COM_PORTS", "12=/dev/pts/9:VCP");
    const auto table = platform::comPortTable();
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(platform::comDeviceTarget(12), "VCP /dev/pts/9");
    EXPECT_EQ(platform::comDeviceTarget(11), "");
  }
  {
    ScopedEnv env("TAMPORA_COM_PORTS", "");
    EXPECT_TRUE(platform::comPortTable().empty());
  }
}

// The root folder name holds the process id and the test name, so two tests or two test runs never
// share a folder. It is wiped before and after each test.
class FakeSysfs : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::filesystem::temp_directory_path() /
            ("tampora-tty-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
  }
  void TearDown() override { std::filesystem::remove_all(root_); }
  // Without a type only the device folder exists; with one, a "type" file holds the value and a
  // newline.
  void add(const std::string& name, const char* type = nullptr) {
    std::filesystem::create_directories(root_ / name);
    if (type) std::ofstream(root_ / name / "type") << type << "\n";
  }
  std::filesystem::path root_;
};

// Kept are ttyS entries whose type is not 0 (ttyS1 and ttySX drop out), every ttyUSB and ttyACM
// entry, and every rfcomm entry. Within each kind they sort by the numeric suffix, so ttyS10
// follows ttyS2. Numbers are then given from 1 in the order UART, USB, ACM, Bluetooth.
TEST_F(FakeSysfs, UartsThenUsbThenBluetoothInNumericOrder) {
  add("console");
  add("tty1");
  add("ttyS0", "4");
  add("ttyS1", "0");  // no UART behind it
  add("ttyS10", "4");
  add("ttyS2", "4");
  add("ttySX", "4");
  add("ttyUSB10");
  add("ttyUSB2");
  add("ttyACM0");
  add("rfcomm1");
  add("rfcomm0");
  // The fake root stands where the system's class folder would be read.
  const auto table = platform::comPortTableFromSysfs(root_.string());
  std::vector<std::string> targets;
  for (const ComPortEntry& entry : table) targets.push_back(std::to_string(entry.number) + " " + entry.target);
  EXPECT_EQ(targets, (std::vector<std::string>{
                         "1 Serial /dev/ttyS0",
                         "2 Serial /dev/ttyS2",
                         "3 Serial /dev/ttyS10",
                         "4 VCP /dev/ttyUSB2",
                         "5 VCP /dev/ttyUSB10",
                         "6 VCP /dev/ttyACM0",
                         "7 BthModem /dev/rfcomm0",
                         "8 BthModem /dev/rfcomm1",
                     }));
}

// A folder that does not exist gives an empty table, not an error.
TEST_F(FakeSysfs, NoFolderNoPorts) {
  EXPECT_TRUE(platform::comPortTableFromSysfs((root_ / "missing").string()).empty());
}

// ---- opening ----

TEST(SerialOpen, ByComNameInBothFormsAndByPath) {
  // COM5, the device form \\.\COM5 (backslashes escaped in the literal) and lower-case com5 all
  // reach the pty through the table. COM6 is not listed and is refused, like a path that does not
  // exist.
  PtyPair pty;
  ScopedEnv env("TAMPORA_COM_PORTS", "5=" + pty.slavePath() + ":VCP");
  for (const char* name : {"COM5", "\\\\.\\COM5", "com5"}) {
    const platform::SerialHandle h = platform::serialOpen(name);
    ASSERT_NE(h, platform::kInvalidSerialHandle) << name;
    EXPECT_TRUE(platform::serialClose(h));
  }
  const platform::SerialHandle h = platform::serialOpen(pty.slavePath());
  ASSERT_NE(h, platform::kInvalidSerialHandle);
  EXPECT_TRUE(platform::serialClose(h));

  EXPECT_EQ(platform::serialOpen("COM6"), platform::kInvalidSerialHandle);
  EXPECT_EQ(platform::serialOpen("/dev/no-such-port"), platform::kInvalidSerialHandle);
}

TEST(SerialOpen, SecondOpenerIsRefusedUntilClosed) {
  // The port belongs to its first opener: a second open in this process fails, and so does one
  // from a forked child. After the close it opens again.
  PtyPair pty;
  const platform::SerialHandle first = platform::serialOpen(pty.slavePath());
  ASSERT_NE(first, platform::kInvalidSerialHandle);
  EXPECT_EQ(platform::serialOpen(pty.slavePath()), platform::kInvalidSerialHandle);

  // Another process is kept out as well.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child reports through its exit status (0 when refused, 1 when it got in) and leaves by
    // _exit, so no exit handlers of the copied test process run in it.
    const platform::SerialHandle h = platform::serialOpen(pty.slavePath());
    ::_exit(h == platform::kInvalidSerialHandle ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  EXPECT_TRUE(platform::serialClose(first));
  const platform::SerialHandle again = platform::serialOpen(pty.slavePath());
  EXPECT_NE(again, platform::kInvalidSerialHandle);
  EXPECT_TRUE(platform::serialClose(again));
}

TEST(SerialOpen, CloseOfAClosedHandleFails) {
  // Closing the invalid handle fails, and so does closing a descriptor number that has already
  // been closed.
  EXPECT_FALSE(platform::serialClose(platform::kInvalidSerialHandle));
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ::close(fds[0]);
  ::close(fds[1]);
  EXPECT_FALSE(platform::serialClose(fds[0]));
}

// The handle table spares open handles a check per call; a closed one must still be refused.
TEST(SerialOpen, EveryCallRefusesAHandleOnceClosed) {
  PtyPair pty;
  const platform::SerialHandle handle = platform::serialOpen(pty.slavePath());
  ASSERT_NE(handle, platform::kInvalidSerialHandle);
  platform::SerialTimeouts t;
  t.readIntervalMs = platform::kMaxTimeout;
  ASSERT_TRUE(platform::serialSetTimeouts(handle, t));
  ASSERT_TRUE(platform::serialClearErrors(handle));
  // The handle was valid for SetTimeouts and ClearErrors just before; every call after the close
  // must fail on it.
  ASSERT_TRUE(platform::serialClose(handle));
  uint8_t byte = 0;
  std::size_t done = 0;
  // Cleared so that EBADF can only come from the first call after the close.
  errno = 0;
  EXPECT_FALSE(platform::serialSetTimeouts(handle, t));
  EXPECT_EQ(errno, EBADF);
  EXPECT_FALSE(platform::serialGetTimeouts(handle, t));
  EXPECT_FALSE(platform::serialClearErrors(handle));
  EXPECT_FALSE(platform::serialSetQueues(handle, 512, 512));
  EXPECT_FALSE(platform::serialRead(handle, &byte, 1, done));
  EXPECT_FALSE(platform::serialWrite(handle, &byte, 1, done));
}

// ---- time-outs ----

using platformtest::OpenPty;

TEST_F(OpenPty, TimeoutsAreKeptPerHandle) {
  // A fresh handle starts with a constant of 0. All five fields must read back as set, and the
  // invalid handle is refused.
  platform::SerialTimeouts t;
  ASSERT_TRUE(platform::serialGetTimeouts(handle_, t));
  EXPECT_EQ(t.readTotalConstantMs, 0u);
  t.readIntervalMs = 1;
  t.readTotalMultiplierMs = 2;
  t.readTotalConstantMs = 3;
  t.writeTotalMultiplierMs = 4;
  t.writeTotalConstantMs = 5;
  ASSERT_TRUE(platform::serialSetTimeouts(handle_, t));
  platform::SerialTimeouts back;
  ASSERT_TRUE(platform::serialGetTimeouts(handle_, back));
  EXPECT_EQ(back.readIntervalMs, 1u);
  EXPECT_EQ(back.readTotalMultiplierMs, 2u);
  EXPECT_EQ(back.readTotalConstantMs, 3u);
  EXPECT_EQ(back.writeTotalMultiplierMs, 4u);
  EXPECT_EQ(back.writeTotalConstantMs, 5u);
  EXPECT_FALSE(platform::serialSetTimeouts(platform::kInvalidSerialHandle, t));
}

TEST_F(OpenPty, TotalTimeoutIsMultiplierTimesCountPlusConstant) {
  setTimeouts(0, 20, 40);  // 4 bytes: 120 ms
  uint8_t buffer[4];
  // Preset to 99 so a read that never writes the count is caught. The 4-byte read returns success
  // with 0 bytes after 20 × 4 + 40 = 120 ms, hence the bound of 115.
  std::size_t received = 99;
  const auto start = Clock::now();
  ASSERT_TRUE(platform::serialRead(handle_, buffer, 4, received));
  const long ms = msSince(start);
  EXPECT_EQ(received, 0u);
  EXPECT_GE(ms, 115);
  EXPECT_LT(ms, 1000);
}

TEST_F(OpenPty, ShortReadOnTimeoutKeepsWhatArrived) {
  // With only a constant, asking for 8 bytes while 3 arrive returns success with those 3, not a
  // failure.
  setTimeouts(0, 0, 150);
  pty_.write({1, 2, 3});
  uint8_t buffer[8] = {};
  std::size_t received = 0;
  ASSERT_TRUE(platform::serialRead(handle_, buffer, sizeof buffer, received));
  ASSERT_EQ(received, 3u);
  EXPECT_EQ(buffer[2], 3);
}

TEST_F(OpenPty, IntervalTimeoutEndsAReadAfterTheLastByte) {
  // With only an interval, there is no limit before the first byte. The read takes the peer's two
  // bytes at 150 ms, then ends after 60 ms without another.
  setTimeouts(60, 0, 0);
  std::thread peer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    pty_.write({7, 8});
  });
  uint8_t buffer[8] = {};
  std::size_t received = 0;
  const auto start = Clock::now();
  ASSERT_TRUE(platform::serialRead(handle_, buffer, sizeof buffer, received));
  const long ms = msSince(start);
  peer.join();
  EXPECT_EQ(received, 2u);
  EXPECT_GE(ms, 150 + 55);  // waited for the first byte, then one interval
  EXPECT_LT(ms, 1500);
}

TEST_F(OpenPty, AllZeroTimeoutsWaitForEver) {
  // All three zero means no limit at all: the read blocks until the peer's byte arrives at 300 ms.
  setTimeouts(0, 0, 0);
  std::thread peer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    pty_.write({0x42});
  });
  uint8_t byte = 0;
  std::size_t received = 0;
  const auto start = Clock::now();
  ASSERT_TRUE(platform::serialRead(handle_, &byte, 1, received));
  const long ms = msSince(start);
  peer.join();
  EXPECT_EQ(received, 1u);
  EXPECT_EQ(byte, 0x42);
  EXPECT_GE(ms, 290);
}

TEST_F(OpenPty, MaximalIntervalWithoutTotalsReturnsAtOnce) {
  // kMaxTimeout as interval with zero totals returns at once with whatever waits, here nothing.
  // Received is preset to 9 so the zero is really written.
  setTimeouts(platform::kMaxTimeout, 0, 0);
  uint8_t buffer[4];
  std::size_t received = 9;
  const auto start = Clock::now();
  ASSERT_TRUE(platform::serialRead(handle_, buffer, sizeof buffer, received));
  EXPECT_EQ(received, 0u);
  EXPECT_LT(msSince(start), 50);
}

TEST_F(OpenPty, HungUpTerminalFailsReadsAndWrites) {
  // Closing the master hangs up the terminal: the read fails well before its 500 ms limit, and a
  // write fails too.
  setTimeouts(0, 0, 500);
  pty_.closeMaster();
  uint8_t byte = 0;
  std::size_t count = 0;
  const auto start = Clock::now();
  EXPECT_FALSE(platform::serialRead(handle_, &byte, 1, count));
  EXPECT_LT(msSince(start), 400);
  EXPECT_FALSE(platform::serialWrite(handle_, &byte, 1, count));
}

TEST_F(OpenPty, PurgeDiscardsWhatWaits) {
  // The sleep lets the three bytes reach the port before the purge. The read after it, limited to
  // 50 ms, must find none.
  pty_.write({1, 2, 3});
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(platform::serialPurge(handle_));
  setTimeouts(0, 0, 50);
  uint8_t buffer[4];
  std::size_t received = 9;
  ASSERT_TRUE(platform::serialRead(handle_, buffer, sizeof buffer, received));
  EXPECT_EQ(received, 0u);
}

// A one-byte read takes what the line holds; the rest waits for the next reads in order, and
// is what a purge or a close discards like any other waiting byte.
TEST_F(OpenPty, BytesReadAheadComeInOrderAndGoWithPurgeAndClose) {
  // A multiplier of 100 and no constant give every one-byte read a 100 ms limit.
  setTimeouts(0, 100, 0);
  auto readOne = [&](std::size_t& received) {
    uint8_t byte = 0;
    // Preset to 9 so a read that leaves the count untouched shows up.
    received = 9;
    EXPECT_TRUE(platform::serialRead(handle_, &byte, 1, received));
    return byte;
  };
  std::size_t received = 0;
  pty_.write({1, 2, 3, 4, 5, 6});
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // all of it waiting at once
  EXPECT_EQ(readOne(received), 1);
  EXPECT_EQ(readOne(received), 2);
  uint8_t rest[8] = {};
  // Bytes 3, 4 and 5 come from what the first one-byte reads took ahead, before 6 is read singly.
  ASSERT_TRUE(platform::serialRead(handle_, rest, 3, received));
  ASSERT_EQ(received, 3u);
  EXPECT_EQ(rest[0], 3);
  EXPECT_EQ(rest[2], 5);
  EXPECT_EQ(readOne(received), 6);

  pty_.write({7, 8, 9});
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(readOne(received), 7);
  ASSERT_TRUE(platform::serialPurge(handle_));
  // The purge must drop 8 and 9, which were already taken ahead with 7, so this read times out
  // with 0.
  readOne(received);
  EXPECT_EQ(received, 0u) << "a byte read ahead outlived the purge";

  pty_.write({10, 11, 12});
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(readOne(received), 10);
  // Closing with 11 and 12 still held ahead must drop them together with the handle.
  ASSERT_TRUE(platform::serialClose(handle_));
  const platform::SerialHandle reopened = platform::serialOpen(pty_.slavePath());
  ASSERT_EQ(reopened, handle_);  // the same descriptor number: its old bytes must not come back
  setTimeouts(0, 100, 0);
  readOne(received);
  EXPECT_EQ(received, 0u) << "a byte read ahead outlived the close";
}

// Bytes that trickle in one byte time apart, read one per call as the protocols do: each comes
// once and in order, and a read after the last still waits its whole time-out.
TEST_F(OpenPty, AnAnswerReadBytewiseArrivesWholeAndTheTimeoutStillHolds) {
  platform::LineSettings settings;
  ASSERT_TRUE(platform::serialGetLineSettings(handle_, settings));
  settings.outX = false;  // every byte value is data, XON and XOFF too
  ASSERT_TRUE(platform::serialSetLineSettings(handle_, settings));
  // Each one-byte read may wait 100 ms, far more than the 520 µs between the peer's bytes.
  setTimeouts(0, 100, 0);
  Bytes sent;
  // i × 7 runs from 0 to 273. For i = 39, 273 wraps to 17, which is 0x11, XON, so the settings
  // above matter.
  for (int i = 0; i < 40; ++i) sent.push_back(static_cast<uint8_t>(i * 7));
  std::thread peer([&] {
    for (uint8_t byte : sent) {
      pty_.write({byte});
      std::this_thread::sleep_for(std::chrono::microseconds(520));  // 19200 baud
    }
  });
  Bytes got;
  for (std::size_t i = 0; i < sent.size(); ++i) {
    uint8_t byte = 0;
    std::size_t received = 0;
    ASSERT_TRUE(platform::serialRead(handle_, &byte, 1, received));
    // A time-out ends the loop early, and the comparison below then shows which bytes were lost.
    if (received != 1) break;
    got.push_back(byte);
  }
  peer.join();
  EXPECT_EQ(got, sent);
  uint8_t byte = 0;
  std::size_t received = 9;
  const auto start = Clock::now();
  ASSERT_TRUE(platform::serialRead(handle_, &byte, 1, received));
  EXPECT_EQ(received, 0u);
  // The read after the last byte must still wait about its full 100 ms; bytes read ahead do not
  // shorten it.
  EXPECT_GE(msSince(start), 95);
}

TEST_F(OpenPty, WriteArrives) {
  const uint8_t bytes[] = {0x02, 0x00, 0xFF, 0x0A, 0x0D, 0x11, 0x13};  // raw: nothing translated
  std::size_t written = 0;
  ASSERT_TRUE(platform::serialWrite(handle_, bytes, sizeof bytes, written));
  EXPECT_EQ(written, sizeof bytes);
  // The master side gets 1000 ms to deliver all seven bytes. They must match exactly, so no
  // newline, carriage return or XON/XOFF byte was altered.
  EXPECT_TRUE(platform::serialFlush(handle_));
  EXPECT_EQ(pty_.read(sizeof bytes, 1000), Bytes(bytes, bytes + sizeof bytes));
}

// ---- line settings ----

TEST_F(OpenPty, LineSettingsReachTheTerminalAndComeBack) {
  // Sets 9600 baud, two stop bits and outgoing XON/XOFF with 0x01 as start character and a limit
  // of 7. It then checks termios directly: both speeds, 8 data bits, no parity, CSTOPB, IXON for
  // outX and no IXOFF because inX stays off.
  platform::LineSettings s;
  ASSERT_TRUE(platform::serialGetLineSettings(handle_, s));
  s.baudRate = 9600;
  s.stopBits = platform::StopBits::Two;
  s.outX = true;
  s.xonChar = 0x01;
  s.xonLimit = 7;
  ASSERT_TRUE(platform::serialSetLineSettings(handle_, s));

  termios t{};
  ASSERT_EQ(::tcgetattr(handle_, &t), 0);
  EXPECT_EQ(::cfgetospeed(&t), static_cast<speed_t>(B9600));
  EXPECT_EQ(::cfgetispeed(&t), static_cast<speed_t>(B9600));
  EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_FALSE(t.c_cflag & PARENB);
  EXPECT_TRUE(t.c_cflag & CSTOPB);
  EXPECT_TRUE(t.c_iflag & IXON);
  EXPECT_FALSE(t.c_iflag & IXOFF);
  EXPECT_EQ(t.c_cc[VSTART], 0x01);

  platform::LineSettings back;
  ASSERT_TRUE(platform::serialGetLineSettings(handle_, back));
  EXPECT_EQ(back.baudRate, 9600u);
  EXPECT_EQ(back.byteSize, 8);
  EXPECT_EQ(back.parity, platform::Parity::None);
  EXPECT_EQ(back.stopBits, platform::StopBits::Two);
  EXPECT_TRUE(back.outX);
  EXPECT_FALSE(back.inX);
  EXPECT_EQ(back.xonChar, 0x01);
  EXPECT_EQ(back.xonLimit, 7);  // kept by the platform, termios has no place for it
}

TEST_F(OpenPty, SettingsTheDriverDropsAreReportedAsFailure) {
  // A pseudo-terminal always runs 8 data bits without parity.
  platform::LineSettings s;
  ASSERT_TRUE(platform::serialGetLineSettings(handle_, s));
  s.byteSize = 7;
  s.parity = platform::Parity::Even;
  // Setting 7 data bits with even parity must fail rather than report success for settings the
  // pseudo-terminal does not keep.
  EXPECT_FALSE(platform::serialSetLineSettings(handle_, s));
}

// Each setting has no termios form. There is no speed constant for 14400, no one-and-a-half stop
// bits, no 9-bit size and no flag for DSR output flow. Each is refused on its own, starting from
// the port's current settings.
TEST_F(OpenPty, SettingsTermiosCannotHoldAreRefused) {
  platform::LineSettings s;
  ASSERT_TRUE(platform::serialGetLineSettings(handle_, s));
  platform::LineSettings odd = s;
  odd.baudRate = 14400;
  EXPECT_FALSE(platform::serialSetLineSettings(handle_, odd));
  odd = s;
  odd.stopBits = platform::StopBits::OneAndHalf;
  EXPECT_FALSE(platform::serialSetLineSettings(handle_, odd));
  odd = s;
  odd.byteSize = 9;
  EXPECT_FALSE(platform::serialSetLineSettings(handle_, odd));
  odd = s;
  odd.outxDsrFlow = true;
  EXPECT_FALSE(platform::serialSetLineSettings(handle_, odd));
}

// ---- other descriptors ----

TEST(SerialPipe, ReadsUntilTheDataEndsAndClearsErrors) {
  // A non-blocking pipe whose writer is closed stands in for a port. The 2 bytes come at once,
  // then 0 at the end of the data despite the 5000 ms limit. ClearErrors and SetQueues succeed,
  // while the terminal-only calls, line settings and purge, fail.
  int fds[2];
  ASSERT_EQ(::pipe2(fds, O_CLOEXEC | O_NONBLOCK), 0);
  ASSERT_EQ(::write(fds[1], "ab", 2), 2);
  ::close(fds[1]);
  EXPECT_TRUE(platform::serialClearErrors(fds[0]));
  EXPECT_TRUE(platform::serialSetQueues(fds[0], 512, 512));
  platform::SerialTimeouts t;
  t.readTotalConstantMs = 5000;
  ASSERT_TRUE(platform::serialSetTimeouts(fds[0], t));
  uint8_t buffer[8];
  std::size_t received = 0;
  const auto start = Clock::now();
  ASSERT_TRUE(platform::serialRead(fds[0], buffer, sizeof buffer, received));
  EXPECT_EQ(received, 2u);
  ASSERT_TRUE(platform::serialRead(fds[0], buffer, sizeof buffer, received));
  EXPECT_EQ(received, 0u);
  EXPECT_LT(msSince(start), 1000);  // the end of the data, not the time-out
  platform::LineSettings s;
  EXPECT_FALSE(platform::serialGetLineSettings(fds[0], s));
  EXPECT_FALSE(platform::serialPurge(fds[0]));
  ::close(fds[0]);
  // After its close, the pipe's read end is refused like any closed handle.
  EXPECT_FALSE(platform::serialClearErrors(fds[0]));
}

}  // namespace
