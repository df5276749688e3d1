// The memory and firmware commands on the wire against a simulated controller.

#include "device/memory_commands.h"

#include <gtest/gtest.h>

#include <numeric>

#include "command_fixture.h"

namespace {

using command_test::Bytes;
using command_test::CommandsOnLine;
using command_test::requestBytes;

Bytes pattern(std::size_t n, uint8_t first = 0) {
  Bytes bytes(n);
  std::iota(bytes.begin(), bytes.end(), first);
  return bytes;
}

using MemoryCommands = CommandsOnLine;

TEST_F(MemoryCommands, WriteAndReadAtTheirLongest) {
  const Bytes written = pattern(128, 0x40);
  ASSERT_EQ(device::devWriteMemory(1, 16, 0xB000, 128, written.data()), device::kResultOk);
  EXPECT_EQ(controller().readMemory(0xB000, 128), written);
  // The busy wait's status request, then the write with its explicit length of 130.
  auto frames = requests();
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0].command, 1);
  Bytes data{0x00, 0xB0};
  data.insert(data.end(), written.begin(), written.end());
  EXPECT_EQ(frames[1], (devsim::Frame{0xD1, 5, data}));

  forget();
  Bytes read(130, 0xEE);
  ASSERT_EQ(device::devReadMemory(1, 16, 0xB000, 130, read.data()), device::kResultOk);
  Bytes expected = written;
  expected.insert(expected.end(), {0xFF, 0xFF});  // erased beyond what was written
  EXPECT_EQ(read, expected);
  // 02 D1 04 03, the address low byte first, 82 hex, CRC, 03.
  Bytes wire = requestBytes(1, {0});
  const Bytes readRequest = requestBytes(4, {0x00, 0xB0, 0x82});
  wire.insert(wire.end(), readRequest.begin(), readRequest.end());
  EXPECT_EQ(sim_.receivedBytes(), wire);
}

TEST_F(MemoryCommands, OverlongTransfersAreRefusedWithoutTraffic) {
  Bytes buffer(200, 0xEE);
  EXPECT_EQ(device::devReadMemory(1, 16, 0x2000, 131, buffer.data()), device::kResultReadTooLong);
  EXPECT_EQ(device::devReadMemoryExchanged(1, 16, 0x2000, 255, buffer.data()), device::kResultReadTooLong);
  EXPECT_EQ(buffer, Bytes(200, 0xEE));
  EXPECT_EQ(device::devWriteMemory(1, 16, 0x2000, 129, buffer.data()), device::kResultWriteTooLong);
  EXPECT_EQ(device::devWriteMemoryExchanged(1, 16, 0x2000, 200, buffer.data()), device::kResultWriteTooLong);
  // Not even the busy wait went out.
  EXPECT_TRUE(nothingSent());
  EXPECT_EQ(controller().readMemory(0x2000, 4), Bytes(4, 0xFF));
}

TEST_F(MemoryCommands, AShortReadAnswerIsAFailedReadNotStaleBytes) {
  const Bytes stored = pattern(8, 1);
  controller().writeMemory(0x3000, stored);
  Bytes buffer(8, 0);
  ASSERT_EQ(device::devReadMemory(1, 16, 0x3000, 8, buffer.data()), device::kResultOk);
  ASSERT_EQ(buffer, stored);

  // The same read again, answered with one byte too few: the answer frame still holds the
  // earlier eight bytes, none of which may come out.
  devsim::ControllerConfig config = controller().config();
  config.answerLengths[4] = 7;
  controller().setConfig(config);
  controller().writeMemory(0x3000, pattern(8, 0x80));
  for (auto read : {device::devReadMemory, device::devReadMemoryExchanged}) {
    Bytes untouched(8, 0xEE);
    EXPECT_EQ(read(1, 16, 0x3000, 8, untouched.data()), device::kResultTransferError);
    EXPECT_EQ(untouched, Bytes(8, 0xEE));
  }
  // A longer answer than asked for is fine.
  Bytes seven(7, 0);
  EXPECT_EQ(device::devReadMemory(1, 16, 0x3000, 6, seven.data()), device::kResultOk);
  EXPECT_EQ(Bytes(seven.begin(), seven.begin() + 6), pattern(6, 0x80));
  EXPECT_EQ(seven[6], 0);
}

TEST_F(MemoryCommands, ExchangedTransfersSwap04And14InThePayloadOnly) {
  const Bytes image{0x04, 0x14, 0x24, 0x41, 0x00, 0x04, 0xFF};
  const Bytes staged{0x14, 0x04, 0x24, 0x41, 0x00, 0x14, 0xFF};
  // An address made of the two bytes shows that the address is left alone.
  ASSERT_EQ(device::devWriteMemoryExchanged(1, 16, 0x1404, image.size(), image.data()), device::kResultOk);
  EXPECT_EQ(controller().readMemory(0x1404, staged.size()), staged);
  Bytes data{0x04, 0x14};
  data.insert(data.end(), staged.begin(), staged.end());
  EXPECT_EQ(requests().back(), (devsim::Frame{0xD1, 5, data}));

  Bytes back(image.size(), 0);
  ASSERT_EQ(device::devReadMemoryExchanged(1, 16, 0x1404, back.size(), back.data()), device::kResultOk);
  EXPECT_EQ(back, image);
  EXPECT_EQ(requests().back(), (devsim::Frame{0xD1, 4, {0x04, 0x14, static_cast<uint8_t>(image.size())}}));
  ASSERT_EQ(device::devReadMemory(1, 16, 0x1404, back.size(), back.data()), device::kResultOk);
  EXPECT_EQ(back, staged);
}

TEST_F(MemoryCommands, ChecksumOfARange) {
  const std::string check = "123456789";
  controller().writeMemory(0xE000, Bytes(check.begin(), check.end()));
  uint16_t crc = 0;
  ASSERT_EQ(device::devGetChecksum(1, 16, 0xE000, 9, crc), device::kResultOk);
  EXPECT_EQ(crc, 0x29B1);  // the check value of CRC-16/CCITT-FALSE
  EXPECT_EQ(requests().back(), (devsim::Frame{0xD1, 7, {0x00, 0xE0, 0x09, 0x00}}));

  // A whole image range of erased flash.
  const Bytes erased(0x2000, 0xFF);
  ASSERT_EQ(device::devGetChecksum(1, 16, 0x0000, 0x2000, crc), device::kResultOk);
  EXPECT_EQ(crc, device::crcBlock(erased.data(), erased.size()));

  devsim::ControllerConfig config = controller().config();
  config.answerLengths[7] = 1;
  controller().setConfig(config);
  crc = 0x1234;
  EXPECT_EQ(device::devGetChecksum(1, 16, 0xE000, 9, crc), device::kResultTransferError);
  EXPECT_EQ(crc, 0x1234);
}

TEST_F(MemoryCommands, FlashStepErasesWritesAndReadsBack) {
  controller().writeMemory(0x1F80, pattern(128));
  uint8_t out = 0xEE;
  ASSERT_EQ(device::devFlashStep(1, 16, 0, 0x1F85, 11, &out), device::kResultOk);
  EXPECT_EQ(controller().readMemory(0x1F80, 128), Bytes(128, 0xFF)) << "the whole page";
  EXPECT_EQ(requests().back(), (devsim::Frame{0xD1, 6, {0x85, 0x1F, 0x00, 11}}));

  ASSERT_EQ(device::devFlashStep(1, 16, 0xA5, 0x1F85, 14, &out), device::kResultOk);
  EXPECT_EQ(requests().back(), (devsim::Frame{0xD1, 6, {0x85, 0x1F, 0xA5, 14}}));
  ASSERT_EQ(device::devFlashStep(1, 16, 0, 0x1F85, 12, &out), device::kResultOk);
  EXPECT_EQ(out, 0xA5);
  // Programming again can only clear bits.
  ASSERT_EQ(device::devFlashStep(1, 16, 0x5A, 0x1F85, 14), device::kResultOk);
  ASSERT_EQ(device::devFlashStep(1, 16, 0, 0x1F85, 12, &out), device::kResultOk);
  EXPECT_EQ(out, 0x00);
}

TEST_F(MemoryCommands, FlashStepOutByteIsZeroWithoutCapabilitiesAndAfterAFailure) {
  controller().writeMemory(0x0100, Bytes{0x77});
  uint8_t out = 0xEE;
  ASSERT_EQ(device::devFlashStep(1, 16, 0, 0x0100, 12, &out), device::kResultOk);
  ASSERT_EQ(out, 0x77);

  // A level-0 controller answers without the byte.
  use(devsim::controllerOfLevel(0));
  out = 0xEE;
  EXPECT_EQ(device::devFlashStep(1, 16, 0, 0x0100, 12, &out), device::kResultOk);
  EXPECT_EQ(out, 0);
  EXPECT_TRUE(controller().answer({0xD1, 6, {0x00, 0x01, 0, 12}})->data.empty());

  // A controller with capabilities whose answer lacks it, one that does not answer, one that
  // stays busy: each a failure, and never the byte an earlier answer left behind.
  use(devsim::controllerOfLevel(4));
  ASSERT_EQ(device::devFlashStep(1, 16, 0, 0x0100, 12, &out), device::kResultOk);
  ASSERT_EQ(out, 0x77);
  devsim::ControllerConfig config = controller().config();
  config.answerLengths[6] = 0;
  controller().setConfig(config);
  out = 0xEE;
  EXPECT_EQ(device::devFlashStep(1, 16, 0, 0x0100, 12, &out), device::kResultTransferError);
  EXPECT_EQ(out, 0);

  use(devsim::controllerOfLevel(4));
  controller().setBusyAnswers(60);
  out = 0xEE;
  EXPECT_EQ(device::devFlashStep(1, 16, 0, 0x0100, 12, &out), device::kResultBusy);
  EXPECT_EQ(out, 0);
}

TEST_F(MemoryCommands, FlashStepAndChecksumMayTakeLongOtherCommandsMayNot) {
  using namespace std::chrono_literals;
  devsim::ControllerConfig config = controller().config();
  config.answerDelays = {{6, 1200ms}, {7, 1200ms}, {4, 1200ms}};
  controller().setConfig(config);
  const auto started = std::chrono::steady_clock::now();
  uint16_t crc = 0;
  EXPECT_EQ(device::devGetChecksum(1, 16, 0, 16, crc), device::kResultOk);
  EXPECT_EQ(device::devFlashStep(1, 16, 0, 0x0100, 12), device::kResultOk);
  EXPECT_GE(std::chrono::steady_clock::now() - started, 2400ms);
  // A memory read is given its request length plus 100 ms.
  Bytes buffer(2, 0xEE);
  EXPECT_EQ(device::devReadMemory(1, 16, 0x2000, 2, buffer.data()), device::kResultTransferError);
  EXPECT_EQ(buffer, Bytes(2, 0xEE));
}

TEST_F(MemoryCommands, FirmwareWordGoesHighByteFirstBehindTheAddress) {
  ASSERT_EQ(device::devWriteFirmwareWord(1, 16, 0x1234), device::kResultOk);
  EXPECT_EQ(requests().back(), (devsim::Frame{0xD1, 5, {0x00, 0xD0, 0x12, 0x34}}));
  EXPECT_EQ(controller().readMemory(0xD000, 2), (Bytes{0x12, 0x34}));
}

TEST_F(MemoryCommands, AControllerThatStaysBusyGetsNoRead) {
  // 51 busy answers are waited out; the 52nd ends the wait before the read is sent.
  const struct {
    unsigned busy;
    uint8_t result;
    std::size_t statusRequests;
    bool read;
  } cases[] = {{0, 0, 1, true}, {51, 0, 52, true}, {52, 150, 52, false}, {200, 150, 52, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.busy);
    controller().setBusyAnswers(c.busy);
    Bytes buffer(4, 0xEE);
    EXPECT_EQ(device::devReadMemory(1, 16, 0x2000, 4, buffer.data()), c.result);
    std::vector<uint8_t> expected(c.statusRequests, 1);
    if (c.read) expected.push_back(4);
    EXPECT_EQ(commands(), expected);
    EXPECT_EQ(buffer, c.read ? Bytes(4, 0xFF) : Bytes(4, 0xEE));
    controller().setBusyAnswers(0);
    forget();
  }
}

}  // namespace
