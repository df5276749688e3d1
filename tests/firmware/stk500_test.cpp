// The five boot-loader exchanges byte for byte against a scripted far end: the request each
// puts on the line and the result each makes of every kind of answer.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "device/comport.h"
#include "firmware/stk500.h"
#include "support/pty_pair.h"
#include "support/program_port.h"

namespace {

using testsupport::Bytes;
using namespace firmware;

Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}
Bytes repeat(std::size_t count, uint8_t value) { return Bytes(count, value); }
Bytes counting(std::size_t count, uint8_t from = 0) {
  Bytes bytes(count);
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(from + i);
  return bytes;
}

// The port as the device search leaves it, with the test at the far end. The answer is put on
// the line before the exchange runs (nothing discards input first), and the request read off
// it afterwards.
class BootLoaderExchange : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(testsupport::openProgramPort(pty_.slavePath()));
  }
  void TearDown() override { device::comPortClose(device::comPortHandle); }

  // Runs the exchange with `answer` waiting on the line; returns its result and leaves what it
  // sent in sent_.
  int run(const std::function<int()>& exchange, const Bytes& answer) {
    pty_.write(answer);
    const int result = exchange();
    // Every request byte is on the line by the time the exchange returns.
    sent_ = pty_.drain(20);
    return result;
  }
  // The answer bytes the exchange left unread.
  Bytes unread() {
    Bytes rest;
    uint8_t value = 0;
    while (device::comReadByte(device::comPortHandle, value, 50) == 1) rest.push_back(value);
    return rest;
  }

  testsupport::PtyPair pty_;
  Bytes sent_;
};

struct AnswerCase {
  const char* what;
  Bytes answer;
  int expected;
};

TEST_F(BootLoaderExchange, ReadSignature) {
  const AnswerCase cases[] = {
      {"complete", {0x14, 0x1E, 0x95, 0x0F, 0x10}, kStkOk},
      {"nothing", {}, -10},
      {"one byte", {0x14}, -11},
      {"two bytes", {0x14, 0x1E}, -12},
      {"three bytes", {0x14, 0x1E, 0x95}, -13},
      {"four bytes", {0x14, 0x1E, 0x95, 0x0F}, -14},
      // The frame is checked only once all five bytes are in.
      {"not in sync, cut short", {0x15}, -11},
      {"not in sync", {0x15, 0x1E, 0x95, 0x0F, 0x10}, kStkNotInSync},
      {"not ok", {0x14, 0x1E, 0x95, 0x0F, 0x11}, kStkNotOk},
      {"neither", {0x12, 0x1E, 0x95, 0x0F, 0x11}, kStkNotInSync},
  };
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(c.what);
    uint8_t s1 = 0xAA, s2 = 0xAA, s3 = 0xAA;
    EXPECT_EQ(run([&] { return stkReadSignature(&s1, &s2, &s3); }, c.answer), c.expected);
    EXPECT_EQ(sent_, (Bytes{0x75, 0x20}));
    const Bytes stored{s1, s2, s3};
    EXPECT_EQ(stored, (c.expected == kStkOk ? Bytes{0x1E, 0x95, 0x0F} : Bytes{0xAA, 0xAA, 0xAA}));
  }
  // The callers give no out-pointers.
  EXPECT_EQ(run([] { return stkReadSignature(); }, {0x14, 1, 2, 3, 0x10}), kStkOk);
  uint8_t only = 0;
  EXPECT_EQ(run([&] { return stkReadSignature(nullptr, &only, nullptr); }, {0x14, 1, 2, 3, 0x10}), kStkOk);
  EXPECT_EQ(only, 2);
}

// Load address, leave programming mode and program page share the two-byte answer.
const AnswerCase kSimpleAnswers[] = {
    {"complete", {0x14, 0x10}, kStkOk},
    {"nothing", {}, -10},
    {"one byte", {0x14}, -11},
    {"not in sync, cut short", {0x15}, -11},
    {"not in sync", {0x15, 0x10}, kStkNotInSync},
    {"not ok", {0x14, 0x11}, kStkNotOk},
    {"neither", {0x15, 0x11}, kStkNotInSync},
};

TEST_F(BootLoaderExchange, LoadAddressSendsTheWordAddressLowByteFirst) {
  const std::pair<uint16_t, Bytes> addresses[] = {
      {0x7E00, {0x55, 0x00, 0x3F, 0x20}},
      {0x0000, {0x55, 0x00, 0x00, 0x20}},
      {0x0001, {0x55, 0x00, 0x00, 0x20}},
      {0x0080, {0x55, 0x40, 0x00, 0x20}},
      {0x1234, {0x55, 0x1A, 0x09, 0x20}},
      {0xFFFF, {0x55, 0xFF, 0x7F, 0x20}},
  };
  for (const auto& [address, request] : addresses) {
    SCOPED_TRACE(address);
    EXPECT_EQ(run([a = address] { return stkLoadAddress(a); }, {0x14, 0x10}), kStkOk);
    EXPECT_EQ(sent_, request);
  }
  for (const AnswerCase& c : kSimpleAnswers) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(run([] { return stkLoadAddress(0x0100); }, c.answer), c.expected);
    EXPECT_EQ(sent_, (Bytes{0x55, 0x80, 0x00, 0x20}));
  }
}

TEST_F(BootLoaderExchange, LeaveProgMode) {
  for (const AnswerCase& c : kSimpleAnswers) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(run([] { return stkLeaveProgMode(); }, c.answer), c.expected);
    EXPECT_EQ(sent_, (Bytes{0x51, 0x20}));
  }
}

TEST_F(BootLoaderExchange, ProgramPageAlwaysSendsAWholePaddedPage) {
  const Bytes data = counting(300, 1);
  const Bytes head{0x64, 0x00, 0x80, 0x46};
  struct SizeCase {
    uint16_t size;
    Bytes page;
  };
  const SizeCase sizes[] = {
      {128, counting(128, 1)},
      {100, concat({counting(100, 1), repeat(28, 0xFF)})},
      {1, concat({counting(1, 1), repeat(127, 0xFF)})},
      {0, repeat(128, 0xFF)},
      {300, counting(128, 1)},  // never more than a page
  };
  for (const SizeCase& c : sizes) {
    SCOPED_TRACE(c.size);
    EXPECT_EQ(run([&] { return stkProgramPage(c.size, data.data()); }, {0x14, 0x10}), kStkOk);
    EXPECT_EQ(sent_.size(), 133u);
    EXPECT_EQ(sent_, concat({head, c.page, {0x20}}));
  }
  for (const AnswerCase& c : kSimpleAnswers) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(run([&] { return stkProgramPage(128, data.data()); }, c.answer), c.expected);
    EXPECT_EQ(sent_, concat({head, counting(128, 1), {0x20}}));
  }
}

TEST_F(BootLoaderExchange, VerifyPageComparesTheWholePage) {
  const Bytes image = counting(128, 7);
  Bytes lastDiffers = image;
  lastDiffers[127] ^= 1;
  Bytes padded = concat({counting(100, 7), repeat(28, 0xFF)});
  Bytes paddingDiffers = padded;
  paddingDiffers[110] = 0x00;
  struct Case {
    const char* what;
    uint16_t size;
    Bytes answer;
    int expected;
  };
  const Case cases[] = {
      {"equal", 128, concat({{0x14}, image, {0x10}}), kStkOk},
      {"differs only in byte 127", 128, concat({{0x14}, lastDiffers, {0x10}}), kStkPageDiffers},
      {"differs, and the closing byte is wrong", 128, concat({{0x14}, lastDiffers, {0x11}}), kStkNotOk},
      {"equal, the closing byte is wrong", 128, concat({{0x14}, image, {0x11}}), kStkNotOk},
      {"beyond size compared with 0xFF", 100, concat({{0x14}, padded, {0x10}}), kStkOk},
      {"beyond size not 0xFF", 100, concat({{0x14}, paddingDiffers, {0x10}}), kStkPageDiffers},
      {"nothing", 128, {}, -10},
      {"page cut short", 128, concat({{0x14}, counting(50, 7)}), -10},
      {"no closing byte", 128, concat({{0x14}, image}), -11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(run([&] { return stkVerifyPage(c.size, image.data()); }, c.answer), c.expected);
    EXPECT_EQ(sent_, (Bytes{0x74, 0x00, 0x80, 0x46, 0x20}));
    EXPECT_TRUE(unread().empty());
  }
  // Out of sync: the exchange stops at the first byte and leaves the rest on the line.
  EXPECT_EQ(run([&] { return stkVerifyPage(128, image.data()); }, concat({{0x15}, image, {0x10}})), kStkNotInSync);
  EXPECT_EQ(unread(), concat({image, {0x10}}));
}

TEST_F(BootLoaderExchange, AnswersLateOrStaleAreReadByTheNextExchange) {
  // Nothing discards input first: the stale answer of an earlier exchange is taken for this one.
  pty_.write({0x14, 0x10});
  EXPECT_EQ(run([] { return stkReadSignature(); }, {0x14, 0x1E, 0x95, 0x0F, 0x10}), kStkNotOk);
  EXPECT_EQ(unread(), (Bytes{0x0F, 0x10}));
}

TEST_F(BootLoaderExchange, WaitsAboutOneByteTimeOutForASilentLoader) {
  using Clock = std::chrono::steady_clock;
  const std::pair<const char*, std::function<int()>> exchanges[] = {
      {"signature", [] { return stkReadSignature(); }},
      {"address", [] { return stkLoadAddress(0); }},
      {"program", [] { return stkProgramPage(0, nullptr); }},
      {"verify", [] { return stkVerifyPage(0, nullptr); }},
      {"leave", [] { return stkLeaveProgMode(); }},
  };
  for (const auto& [what, exchange] : exchanges) {
    SCOPED_TRACE(what);
    const auto start = Clock::now();
    EXPECT_EQ(run(exchange, {}), -10);
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(90));
  }
}

// A port that takes only `room` more bytes: a pipe that the kernel reports writable only while
// it has a free page slot. Two pages, the first filled but for room - 1 bytes: the client's
// single-byte writes fill the first page, the next takes the second slot, then it is full.
class NarrowPort : public testing::Test {
 protected:
  void open(std::size_t room) {
    close();
    ASSERT_EQ(::pipe2(fds_, O_CLOEXEC | O_NONBLOCK), 0);
    const int page = 4096;
    ASSERT_EQ(::fcntl(fds_[1], F_SETPIPE_SZ, room == 0 ? page : 2 * page), room == 0 ? page : 2 * page);
    prefill_ = room == 0 ? page : page - (room - 1);
    const Bytes fill(prefill_, 0);
    ASSERT_EQ(::write(fds_[1], fill.data(), fill.size()), static_cast<ssize_t>(fill.size()));
    device::comPortHandle = fds_[1];
  }
  // What the client got onto the port.
  Bytes taken() {
    Bytes all(3 * 4096);
    const ssize_t n = ::read(fds_[0], all.data(), all.size());
    all.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return all.size() >= prefill_ ? Bytes(all.begin() + static_cast<std::ptrdiff_t>(prefill_), all.end()) : Bytes{};
  }
  void close() {
    for (int& fd : fds_)
      if (fd >= 0) ::close(fd), fd = -1;
    device::comPortHandle = platform::kInvalidSerialHandle;
  }
  void TearDown() override { close(); }
  int fds_[2] = {-1, -1};
  std::size_t prefill_ = 0;
};

TEST_F(NarrowPort, AFailedWriteNamesTheRequestByteThatDidNotGoOut) {
  const Bytes data = counting(128);
  const Bytes page = concat({{0x64, 0x00, 0x80, 0x46}, data, {0x20}});
  struct Case {
    const char* what;
    std::function<int()> exchange;
    Bytes request;
    std::size_t room;
    int expected;
  };
  const Case cases[] = {
      {"signature, 1st", [] { return stkReadSignature(); }, {0x75, 0x20}, 0, -1},
      {"signature, 2nd", [] { return stkReadSignature(); }, {0x75, 0x20}, 1, -2},
      {"leave, 2nd", [] { return stkLeaveProgMode(); }, {0x51, 0x20}, 1, -2},
      {"address, 3rd", [] { return stkLoadAddress(0x100); }, {0x55, 0x80, 0x00, 0x20}, 2, -3},
      {"address, 4th", [] { return stkLoadAddress(0x100); }, {0x55, 0x80, 0x00, 0x20}, 3, -4},
      {"program, 4th", [&] { return stkProgramPage(128, data.data()); }, page, 3, -4},
      {"program, 5th", [&] { return stkProgramPage(128, data.data()); }, page, 4, -5},
      {"program, a data byte", [&] { return stkProgramPage(128, data.data()); }, page, 70, -5},
      {"program, the closing byte", [&] { return stkProgramPage(128, data.data()); }, page, 132, -5},
      {"verify, 1st", [&] { return stkVerifyPage(128, data.data()); }, {0x74, 0x00, 0x80, 0x46, 0x20}, 0, -1},
      {"verify, the closing byte", [&] { return stkVerifyPage(128, data.data()); }, {0x74, 0x00, 0x80, 0x46, 0x20}, 4,
       -5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    open(c.room);
    EXPECT_EQ(c.exchange(), c.expected);
    // The port took exactly the bytes before the failing one.
    EXPECT_EQ(taken(), Bytes(c.request.begin(), c.request.begin() + static_cast<std::ptrdiff_t>(c.room)));
  }
}

TEST(BootLoaderOnAClosedPort, EveryExchangeFailsAtItsFirstByte) {
  device::comPortHandle = platform::kInvalidSerialHandle;
  const Bytes data = counting(128);
  EXPECT_EQ(stkReadSignature(), -1);
  EXPECT_EQ(stkLoadAddress(0), -1);
  EXPECT_EQ(stkProgramPage(128, data.data()), -1);
  EXPECT_EQ(stkVerifyPage(128, data.data()), -1);
  EXPECT_EQ(stkLeaveProgMode(), -1);
}

}  // namespace
