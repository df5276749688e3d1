#include "device/frame.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <future>
#include <thread>

#include "device/comport.h"
#include "device/crc.h"
#include "device/line_discipline.h"
#include "support/pty_pair.h"

namespace {

using device::DeviceFrame;
using device::DeviceRequest;
using testsupport::Bytes;
using testsupport::PtyPair;
using testsupport::ScopedEnv;
using Clock = std::chrono::steady_clock;

// The flag as the program starts with it, before any test has run a transaction.
const bool kLimitedAtStart = device::limitedMode;

constexpr uint8_t kSentinel = 0x5C;
constexpr uint8_t kExplicitAnswer = 0xE1;

long msSince(Clock::time_point start) {
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// A request as the command functions build it from the control values 1 and 16.
DeviceFrame request(uint8_t command, const Bytes& data = {}) {
  DeviceFrame frame{};
  frame.control = 0xC0 | 16 | 1;
  frame.command = command;
  frame.length = static_cast<uint8_t>(data.size());
  if (!data.empty()) std::memcpy(frame.data, data.data(), data.size());
  return frame;
}

// The wire bytes of an answer; the length byte only in the explicit form.
Bytes wire(uint8_t control, uint8_t command, const Bytes& data) {
  Bytes body{control, command};
  if ((control >> 6) == 3) body.push_back(static_cast<uint8_t>(data.size()));
  body.insert(body.end(), data.begin(), data.end());
  const uint16_t crc = device::crcBlock(body.data(), body.size());
  Bytes bytes{0x02};
  bytes.insert(bytes.end(), body.begin(), body.end());
  bytes.push_back(static_cast<uint8_t>(crc & 0xFF));
  bytes.push_back(static_cast<uint8_t>(crc >> 8));
  bytes.push_back(0x03);
  return bytes;
}

Bytes fullStatus() { return {0x00, 0x00, 0x00, 0x04, 0x30, 0x00, 0x8F, 0xFF}; }

DeviceFrame sentinelFrame() {
  DeviceFrame frame;
  std::memset(&frame, kSentinel, sizeof frame);
  return frame;
}

class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    device::comPortHandle = device::comPortOpen(5);
    ASSERT_NE(device::comPortHandle, platform::kInvalidSerialHandle);
    ASSERT_EQ(device::comPortSetup(device::comPortHandle, 19200), 0);
    // A port just opened is busy until its line has been quiet; the exchanges timed here start
    // on a quiet line, as after the search's probes.
    ASSERT_TRUE(device::waitLineQuiet(device::comPortHandle, 5000));
    device::limitedMode = false;
    answer_ = sentinelFrame();
  }
  void TearDown() override {
    device::comPortClose(device::comPortHandle);
    device::limitedMode = true;
  }

  // The controller's side of one exchange: takes a request of requestLength bytes, waits delayMs,
  // then sends the answer bytes. Gives the request bytes it took.
  std::future<Bytes> peer(std::size_t requestLength, Bytes answer, int delayMs = 0) {
    return std::async(std::launch::async, [this, requestLength, answer = std::move(answer), delayMs] {
      Bytes got = pty_.read(requestLength, 2000);
      if (delayMs) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
      pty_.write(answer);
      return got;
    });
  }
  uint8_t transact(const DeviceFrame& frame) {
    return device::deviceTransact(device::comPortHandle, DeviceRequest{frame, answer_});
  }
  // An exchange with a controller that answers at once, for the tests of what an answer holds.
  // On a busy machine the answer may still come after the first-byte time-out, and the exchange
  // fails as with a late controller: it is made again, as the program's callers do, within a
  // generous limit; any other result ends the tries. The request bytes of the last try go to
  // requestTaken_.
  uint8_t transactAnswered(const DeviceFrame& frame, std::size_t requestLength, const Bytes& answer) {
    const auto until = Clock::now() + std::chrono::seconds(20);
    for (;;) {
      answer_ = sentinelFrame();
      auto controller = peer(requestLength, answer);
      const uint8_t result = transact(frame);
      requestTaken_ = controller.get();
      if (result != device::kResultTransferError || Clock::now() >= until) return result;
    }
  }
  // Nothing reached the other end.
  void expectSilence() { EXPECT_EQ(pty_.drain(50), Bytes{}); }

  PtyPair pty_;
  ScopedEnv env_{"TAMPORA_COM_PORTS", "5=" + pty_.slavePath() + ":VCP"};
  DeviceFrame answer_;
  Bytes requestTaken_;
};

// ---- requests on the wire ----

TEST_F(FrameTest, NameRequestOnTheWire) {
  const char name[] = "Ducta10c 1.0";
  const DeviceFrame frame = request(2);
  EXPECT_EQ(transactAnswered(frame, 7, wire(kExplicitAnswer, 2, Bytes(name, name + sizeof name))), device::kResultOk);
  EXPECT_EQ(requestTaken_, (Bytes{0x02, 0xD1, 0x02, 0x00, 0x5A, 0xF8, 0x03}));
  EXPECT_EQ(answer_.command, 2);
  EXPECT_EQ(answer_.length, sizeof name);
  EXPECT_STREQ(reinterpret_cast<const char*>(answer_.data), name);
  // Sending filled in the copy only.
  EXPECT_EQ(frame.start, 0);
  EXPECT_EQ(frame.crcLow, 0);
  EXPECT_EQ(frame.end, 0);
}

TEST_F(FrameTest, StatusRequestOnTheWire) {
  EXPECT_EQ(transactAnswered(request(1, {0x00}), 8, wire(kExplicitAnswer, 1, fullStatus())), device::kResultOk);
  EXPECT_EQ(requestTaken_, (Bytes{0x02, 0xD1, 0x01, 0x01, 0x00, 0x76, 0x5E, 0x03}));
  EXPECT_EQ(answer_.length, 8);
  EXPECT_EQ(answer_.data[6], 0x8F);
  EXPECT_EQ(answer_.data[8], kSentinel);  // data beyond the length keep what the frame held
  EXPECT_EQ(answer_.start, 0x02);
  EXPECT_EQ(answer_.end, 0x03);
}

TEST_F(FrameTest, SendFillsInStartCrcAndEnd) {
  DeviceFrame frame = request(1, {0x00});
  EXPECT_EQ(device::frameSend(device::comPortHandle, frame), 8);
  EXPECT_EQ(frame.start, 0x02);
  EXPECT_EQ(frame.crcLow, 0x76);
  EXPECT_EQ(frame.crcHigh, 0x5E);
  EXPECT_EQ(frame.end, 0x03);
  EXPECT_EQ(pty_.drain(50), (Bytes{0x02, 0xD1, 0x01, 0x01, 0x00, 0x76, 0x5E, 0x03}));
}

TEST_F(FrameTest, LongestRequestIs137Bytes) {
  Bytes data(130);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i);
  DeviceFrame frame = request(0x20, data);
  EXPECT_EQ(device::frameSend(device::comPortHandle, frame), 137);
  Bytes expected = wire(0xD1, 0x20, data);
  EXPECT_EQ(pty_.drain(50), expected);
}

TEST_F(FrameTest, RequestWithoutTheRequestBitIsRefusedBeforeTheWire) {
  DeviceFrame frame = request(1, {0x00});
  frame.control = 0xC1;
  EXPECT_EQ(device::frameSend(device::comPortHandle, frame), -1);
  expectSilence();
  EXPECT_EQ(transact(frame), device::kResultTransferError);
  expectSilence();
}

TEST_F(FrameTest, RequestLongerThan130IsRefusedBeforeTheWire) {
  DeviceFrame frame = request(0x20);
  frame.length = 131;
  EXPECT_EQ(device::frameSend(device::comPortHandle, frame), -2);
  EXPECT_EQ(transact(frame), device::kResultTransferError);
  expectSilence();
}

TEST_F(FrameTest, ClosedPortGivesTwoWithoutSending) {
  EXPECT_EQ(device::deviceTransact(platform::kInvalidSerialHandle, DeviceRequest{request(1, {0}), answer_}),
            device::kResultPortNotOpen);
  expectSilence();
}

TEST_F(FrameTest, SendOnAPulledCableFails) {
  pty_.closeMaster();
  EXPECT_EQ(transact(request(1, {0})), device::kResultTransferError);
}

// ---- answer forms ----

TEST_F(FrameTest, OneByteFormCarriesExactlyOneDataByte) {
  const Bytes answer = wire(0x61, 0x10, {0x7F});
  ASSERT_EQ(answer.size(), 7u);  // no length byte
  EXPECT_EQ(transactAnswered(request(0x10), 7, answer), device::kResultOk);
  EXPECT_EQ(answer_.length, 1);
  EXPECT_EQ(answer_.data[0], 0x7F);
  EXPECT_EQ(answer_.data[1], kSentinel);
}

TEST_F(FrameTest, FourByteAndNoDataForms) {
  EXPECT_EQ(transactAnswered(request(0x11), 7, wire(0xA1, 0x11, {1, 2, 3, 4})), device::kResultOk);
  EXPECT_EQ(answer_.length, 4);
  EXPECT_EQ(answer_.data[3], 4);
  EXPECT_EQ(answer_.data[4], kSentinel);

  EXPECT_EQ(transactAnswered(request(0x12), 7, wire(0x21, 0x12, {})), device::kResultOk);
  EXPECT_EQ(answer_.length, 0);
  EXPECT_EQ(answer_.data[0], kSentinel);
}

TEST_F(FrameTest, ShortStatusFormDoesNotLimit) {
  EXPECT_EQ(transactAnswered(request(1, {0}), 8, wire(0x61, 1, {0x00})), device::kResultOk);
  EXPECT_FALSE(device::limitedMode);
}

TEST_F(FrameTest, ExplicitLength131FailsAtOnce) {
  Bytes answer{0x02, kExplicitAnswer, 0x02, 131};
  answer.insert(answer.end(), 10, 0xAA);
  auto controller = peer(7, answer);
  const auto start = Clock::now();
  EXPECT_EQ(transact(request(2)), device::kResultTransferError);
  const long ms = msSince(start);
  controller.get();
  EXPECT_LT(ms, 90);  // not after a byte time-out
  EXPECT_EQ(answer_.data[0], kSentinel);  // no data byte was taken
}

TEST_F(FrameTest, AnswerWithoutTheAnswerBitIsRefused) {
  auto controller = peer(7, wire(0xD1, 2, {}));
  EXPECT_EQ(transact(request(2)), device::kResultTransferError);
  controller.get();
}

// ---- receiving failures, each followed by a clean exchange ----

struct Spoiled {
  const char* what;
  Bytes answer;
};

TEST_F(FrameTest, FaultyAnswersGiveOneAndTheNextExchangeIsClean) {
  const Bytes good = wire(kExplicitAnswer, 1, fullStatus());
  Bytes strayByte{0x55};
  strayByte.insert(strayByte.end(), good.begin(), good.end());
  Bytes badCrcLow = good, badCrcHigh = good, badEnd = good, badStart = good;
  badCrcLow[good.size() - 3] ^= 0x01;
  badCrcHigh[good.size() - 2] ^= 0x80;
  badEnd.back() = 0x04;
  badStart.front() = 0x55;
  const Spoiled cases[] = {
      {"stray byte before the answer", strayByte}, {"CRC low", badCrcLow}, {"CRC high", badCrcHigh},
      {"end byte", badEnd},                        {"start byte", badStart},
  };
  for (const Spoiled& c : cases) {
    answer_ = sentinelFrame();
    auto controller = peer(8, c.answer);
    EXPECT_EQ(transact(request(1, {0})), device::kResultTransferError) << c.what;
    controller.get();
    // The rest of a spoiled answer still waits on the line; the next exchange purges it.
    controller = peer(8, good);
    EXPECT_EQ(transact(request(1, {0})), device::kResultOk) << c.what << ", then a good answer";
    controller.get();
    EXPECT_EQ(answer_.data[6], 0x8F);
  }
}

TEST_F(FrameTest, AnswerToAnotherCommandGivesOne) {
  auto controller = peer(7, wire(kExplicitAnswer, 3, {'x', 0}));
  EXPECT_EQ(transact(request(2)), device::kResultTransferError);
  controller.get();
  EXPECT_FALSE(device::limitedMode);
}

TEST_F(FrameTest, SilentControllerGivesOne) {
  const auto start = Clock::now();
  EXPECT_EQ(transact(request(1, {0})), device::kResultTransferError);
  const long ms = msSince(start);
  EXPECT_GE(ms, 100);  // 8 bytes sent: 108 ms for the first answer byte
  EXPECT_LT(ms, 1000);
}

// ---- time-outs ----

TEST_F(FrameTest, FirstByteMayTakeRequestLengthPlus100Ms) {
  auto controller = peer(7, wire(kExplicitAnswer, 2, {0}), 50);
  EXPECT_EQ(transact(request(2)), device::kResultOk);
  controller.get();

  controller = peer(7, wire(kExplicitAnswer, 2, {0}), 300);
  EXPECT_EQ(transact(request(2)), device::kResultTransferError);
  controller.get();
}

TEST_F(FrameTest, FlashAndChecksumCommandsWaitLongerForTheFirstByte) {
  for (const uint8_t command : {6, 7}) {
    auto controller = peer(7, wire(kExplicitAnswer, command, {0}), 300);
    EXPECT_EQ(transact(request(command)), device::kResultOk) << int(command);
    controller.get();
  }
}

TEST_F(FrameTest, GapOfMoreThan100MsBetweenAnswerBytesGivesOne) {
  const Bytes answer = wire(kExplicitAnswer, 1, fullStatus());
  auto controller = std::async(std::launch::async, [&] {
    Bytes got = pty_.read(8, 2000);
    pty_.write(Bytes(answer.begin(), answer.begin() + 5));
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    pty_.write(Bytes(answer.begin() + 5, answer.end()));
    return got;
  });
  EXPECT_EQ(transact(request(1, {0})), device::kResultTransferError);
  controller.get();
}

// The byte time-out holds for every byte of the answer, not only until its length is known: with
// the flash command's long deadline, only the byte time-out can fail these.
TEST_F(FrameTest, EveryByteAfterTheLengthHasItsOwnByteTimeOut) {
  const Bytes data{1, 2, 3, 4, 5, 6, 7, 8};
  const Bytes answer = wire(kExplicitAnswer, 6, data);  // 02 E1 06 08, data, CRC, 03
  const struct {
    std::size_t gapBefore;  // index of the first byte sent after the gap
    int gapMs;
    uint8_t result;
  } cases[] = {
      {4, 40, device::kResultOk},  {8, 40, device::kResultOk},  {13, 40, device::kResultOk},
      {4, 250, device::kResultTransferError},  {8, 250, device::kResultTransferError},
      {12, 250, device::kResultTransferError}, {13, 250, device::kResultTransferError},
      {14, 250, device::kResultTransferError},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "gap of " << c.gapMs << " ms before byte " << c.gapBefore);
    auto controller = std::async(std::launch::async, [&] {
      Bytes got = pty_.read(7, 2000);
      pty_.write(Bytes(answer.begin(), answer.begin() + static_cast<std::ptrdiff_t>(c.gapBefore)));
      std::this_thread::sleep_for(std::chrono::milliseconds(c.gapMs));
      pty_.write(Bytes(answer.begin() + static_cast<std::ptrdiff_t>(c.gapBefore), answer.end()));
      return got;
    });
    EXPECT_EQ(transact(request(6)), c.result);
    controller.get();
    if (c.result == device::kResultOk) {
      EXPECT_EQ(Bytes(answer_.data, answer_.data + answer_.length), data);
    }
    pty_.drain(50);
  }
}

// ---- limited mode ----

TEST(LimitedMode, IsSetWhenTheProgramStarts) { EXPECT_TRUE(kLimitedAtStart); }

TEST_F(FrameTest, WhileLimitedOnlyStatusIsSentUntilAFullStatusAnswer) {
  device::limitedMode = true;
  EXPECT_EQ(transact(request(2)), device::kResultLimitedMode);
  expectSilence();

  EXPECT_EQ(transactAnswered(request(1, {0}), 8, wire(kExplicitAnswer, 1, fullStatus())), device::kResultOk);
  EXPECT_FALSE(device::limitedMode);

  EXPECT_EQ(transactAnswered(request(2), 7, wire(kExplicitAnswer, 2, {'D', 0})), device::kResultOk);
  EXPECT_EQ(requestTaken_, (Bytes{0x02, 0xD1, 0x02, 0x00, 0x5A, 0xF8, 0x03}));
}

TEST_F(FrameTest, ShortStatusAnswerLimitsAndAFullOneReleases) {
  EXPECT_EQ(transactAnswered(request(1, {0}), 8, wire(kExplicitAnswer, 1, {0, 0, 0, 4})), device::kResultLimitedMode);
  EXPECT_TRUE(device::limitedMode);
  EXPECT_EQ(answer_.length, 4);

  for (const uint8_t command : {0, 2, 3, 6, 0x20}) {
    EXPECT_EQ(transact(request(command)), device::kResultLimitedMode) << int(command);
  }
  expectSilence();

  // Five bytes are enough.
  EXPECT_EQ(transactAnswered(request(1, {0}), 8, wire(kExplicitAnswer, 1, {0, 0, 0, 4, 0})), device::kResultOk);
  EXPECT_FALSE(device::limitedMode);

  EXPECT_EQ(transactAnswered(request(3), 7, wire(kExplicitAnswer, 3, {'1', 0})), device::kResultOk);
}

TEST_F(FrameTest, FailedTransactionLeavesTheFlag) {
  device::limitedMode = true;
  EXPECT_EQ(transact(request(1, {0})), device::kResultTransferError);
  EXPECT_TRUE(device::limitedMode);
}

}  // namespace
