/*
 * Tests the simulator's frame encoder and decoder against the frames the program sends. The
 * expected bytes come from the test's own builders in line_client.h, not from the encoder itself.
 * The decoder is fed the same stream in several chunk sizes, after garbage, and across pauses.
 * Each time, its counts of rejected frames and skipped bytes are checked along with the frames it
 * returns.
 */
#include "devsim/frame_codec.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "line_client.h"

namespace {

using namespace devsim_test;
using devsim::Frame;
using devsim::FrameDecoder;

// A zero time point: the pause test only uses times relative to it, and the other tests pass the
// same point for every feed.
const devsim::Clock::time_point t0{};

TEST(FrameEncoder, RequestsAsTheProgramSendsThem) {
  EXPECT_EQ(devsim::encodeFrame({0xD1, 2, {}}), kNameRequest);
  EXPECT_EQ(devsim::encodeFrame({0xD1, 1, {0}}), kStatusRequest);
}

TEST(FrameEncoder, ShortLengthFormsCarryNoLengthByte) {
  struct Case {
    uint8_t control;
    Bytes data;
    std::size_t wireSize;
  };
  // The control byte's top bits set the data length: 0x21 carries none, 0x61 one byte, and 0xA1
  // four, all without a length byte, so a frame is 6 + n bytes. 0xE1 keeps its length byte, so two
  // data bytes give 7 + 2 = 9.
  for (const Case& c : {Case{0x21, {}, 6}, Case{0x61, {7}, 7}, Case{0xA1, {1, 2, 3, 4}, 10}, Case{0xE1, {1, 2}, 9}}) {
    SCOPED_TRACE(static_cast<int>(c.control));
    const Bytes wire = devsim::encodeFrame({c.control, 9, c.data});
    ASSERT_EQ(wire.size(), c.wireSize);
    EXPECT_EQ(wire.front(), 0x02);
    EXPECT_EQ(wire.back(), 0x03);
    // The CRC covers the control byte through the last data byte; size - 4 leaves out the start
    // byte, the two CRC bytes and the end byte. The low byte goes first.
    const uint16_t crc = device::crcBlock(wire.data() + 1, wire.size() - 4);
    EXPECT_EQ(wire[wire.size() - 3], crc & 0xFF);
    EXPECT_EQ(wire[wire.size() - 2], crc >> 8);
  }
  // Data that does not fit the short form's length throws, and so does a data part of 131 bytes,
  // one over the 130 the decoder accepts.
  EXPECT_THROW(devsim::encodeFrame({0x61, 9, {}}), std::invalid_argument);
  EXPECT_THROW(devsim::encodeFrame({0xA1, 9, {1, 2, 3}}), std::invalid_argument);
  EXPECT_THROW(devsim::encodeFrame({0xE1, 9, Bytes(131)}), std::invalid_argument);
}

TEST(FrameDecoder, TakesFramesInAnyChunking) {
  // Several data parts hold 0x02 and 0x03, the start and end byte values, so the decoder cannot
  // rely on finding them only at frame borders.
  const Frame frames[] = {{0xD1, 1, {0}}, {0x61, 4, {0x02}}, {0xE1, 2, textData("Ducta10")}, {0x21, 7, {}},
                          {0xA1, 3, {0x03, 0x02, 0x03, 0x02}}, {0xE1, 5, Bytes(130, 0x02)}};
  Bytes stream;
  for (const Frame& f : frames) {
    const Bytes wire = devsim::encodeFrame(f);
    stream.insert(stream.end(), wire.begin(), wire.end());
  }
  for (std::size_t chunk : {std::size_t{1}, std::size_t{3}, std::size_t{7}, stream.size()}) {
    SCOPED_TRACE(chunk);
    FrameDecoder decoder;
    std::vector<Frame> got;
    for (std::size_t at = 0; at < stream.size(); at += chunk) {
      const std::size_t n = std::min(chunk, stream.size() - at);
      for (Frame& f : decoder.feed(std::span(stream.data() + at, n), t0)) got.push_back(std::move(f));
    }
    EXPECT_EQ(got, std::vector<Frame>(std::begin(frames), std::end(frames)));
    EXPECT_EQ(decoder.rejectedFrames(), 0u);
    EXPECT_EQ(decoder.skippedBytes(), 0u);
  }
}

TEST(FrameDecoder, FindsTheFrameBehindGarbage) {
  Bytes badCrc = kStatusRequest;
  // Flips the top bit of the CRC's high byte, so the frame's layout stays right and only the check
  // fails.
  badCrc[6] ^= 0x80;
  struct Case {
    const char* what;
    Bytes garbage;
    std::size_t rejected;
  };
  const Case cases[] = {
      {"text", {'1', '2', '\r'}, 0},
      {"lone start byte", {0x02}, 1},
      {"start bytes in a row", {0x02, 0x02, 0x02}, 3},
      {"a frame with a wrong CRC", badCrc, 1},
      {"length above 130", {0x02, 0xD1, 0x01, 0xFF}, 1},
      {"a frame cut short", {0x02, 0xD1, 0x02, 0x00, 0x5A}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FrameDecoder decoder;
    Bytes stream = c.garbage;
    stream.insert(stream.end(), kNameRequest.begin(), kNameRequest.end());
    EXPECT_EQ(decoder.feed(stream, t0), (std::vector<Frame>{{0xD1, 2, {}}}));
    // At least, not exactly: while the decoder resynchronises it may reject a start byte more than
    // once.
    EXPECT_GE(decoder.rejectedFrames(), c.rejected);
    // The stream is fully consumed: the next frame comes out on its own.
    EXPECT_EQ(decoder.feed(kStatusRequest, t0), (std::vector<Frame>{{0xD1, 1, {0}}}));
  }
}

TEST(FrameDecoder, APauseInsideAFrameDropsIt) {
  using namespace std::chrono_literals;
  const Bytes head(kStatusRequest.begin(), kStatusRequest.begin() + 4);
  const Bytes tail(kStatusRequest.begin() + 4, kStatusRequest.end());
  // Bytes of one frame may be at most 100 ms apart.
  FrameDecoder decoder(100ms);
  EXPECT_TRUE(decoder.feed(head, t0).empty());
  EXPECT_EQ(decoder.feed(tail, t0 + 90ms).size(), 1u);

  EXPECT_TRUE(decoder.feed(head, t0 + 1s).empty());
  // A 150 ms gap drops the frame, so all of its bytes count as skipped and none as a frame.
  EXPECT_TRUE(decoder.feed(tail, t0 + 1s + 150ms).empty());
  EXPECT_EQ(decoder.skippedBytes(), head.size() + tail.size());
  EXPECT_EQ(decoder.feed(kNameRequest, t0 + 1s + 160ms).size(), 1u);
}

}  // namespace
