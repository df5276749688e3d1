// The simulated AVR controller: its boot loader request by request, the way in (control command
// 0x82) and out (leave programming mode, then the application restarts), the program's boot-loader
// client against it, and avrdude, a real STK500 client, writing its flash over the line.

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "device/comport.h"
#include "device/device_info.h"
#include "device/frame.h"
#include "device/stepper_commands.h"
#include "device/stepper_records.h"
#include "devsim/avr_controller.h"
#include "devsim/simulator.h"
#include "firmware/stk500.h"
#include "patient_loader.h"
#include "support/child_process.h"
#include "support/program_port.h"

namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;
using devsim::AvrBootLoader;
using devsim::AvrController;
using devsim::AvrMode;
using devsim::Clock;

// Joins the parts, in the order given, into one byte vector, so a request or answer can be written
// as its header, payload and end; an empty list gives an empty vector.
Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}
// Gives count bytes of fixed pseudo-random data from seed: each step is a linear congruential
// update of x, and the byte kept is bits 16 to 23 of the new x. The same seed always gives the
// same bytes, so an image can be made again for comparison, and different seeds give pages that
// differ from each other and from erased 0xFF flash.
Bytes pattern(std::size_t count, uint32_t seed) {
  Bytes bytes(count);
  uint32_t x = seed;
  for (auto& b : bytes) {
    x = x * 1103515245u + 12345u;
    b = static_cast<uint8_t>(x >> 16);
  }
  return bytes;
}

// ---- the boot loader, request by request ----

class BootLoaderRequests : public testing::Test {
 protected:
  // Moves the fixture's own clock on by after before handing over the bytes, so the loader sees
  // gaps only where a test sets them; with the default 0ms every chunk arrives at the same
  // instant. Returns only what the loader answers to this chunk.
  Bytes send(const Bytes& request, Clock::duration after = 0ms) {
    now_ += after;
    return loader_.receive(request, now_);
  }
  AvrBootLoader loader_;
  // The loader's time: it starts at the real now and moves only through send.
  Clock::time_point now_ = Clock::now();
};

TEST_F(BootLoaderRequests, AnswersWhatTheClientsSend) {
  const Bytes page = pattern(128, 1);
  struct Case {
    const char* what;
    Bytes request;
    Bytes answer;
  };
  // The cases run in order on one loader, so each sees the state the earlier ones left: parameter
  // 0x98 reads 0x03 until it is set to 0x07, and addresses carry over. Address bytes come low then
  // high and count words, so 0x00, 0x3F is word 0x3F00, byte 0x7E00. Length bytes come high then
  // low, so 0x00, 0x80 is 128. Each accepted answer is framed 0x14 ... 0x10. An unknown command
  // gets 0x12 alone, and a wrong end byte gets 0x15 alone.
  const Case cases[] = {
      {"sync", {0x30, 0x20}, {0x14, 0x10}},
      {"sign-on", {0x31, 0x20}, {0x14, 'A', 'V', 'R', ' ', 'S', 'T', 'K', 0x10}},
      {"hardware version", {0x41, 0x80, 0x20}, {0x14, 0x02, 0x10}},
      {"software major", {0x41, 0x81, 0x20}, {0x14, 0x04, 0x10}},
      {"software minor", {0x41, 0x82, 0x20}, {0x14, 0x04, 0x10}},
      {"a parameter not kept", {0x41, 0x98, 0x20}, {0x14, 0x03, 0x10}},
      {"set a parameter", {0x40, 0x98, 0x07, 0x20}, {0x14, 0x10}},
      {"... and read it back", {0x41, 0x98, 0x20}, {0x14, 0x07, 0x10}},
      {"device set-up", concat({{0x42}, Bytes(20, 0x01), {0x20}}), {0x14, 0x10}},
      {"extended set-up", {0x45, 0x05, 0x04, 0xD7, 0xC2, 0x00, 0x20}, {0x14, 0x10}},
      {"enter programming mode", {0x50, 0x20}, {0x14, 0x10}},
      {"signature", {0x75, 0x20}, {0x14, 0x1E, 0x95, 0x0F, 0x10}},
      {"signature byte 2 by universal command", {0x56, 0x30, 0x00, 0x02, 0x00, 0x20}, {0x14, 0x0F, 0x10}},
      {"another universal command", {0x56, 0xAC, 0x80, 0x00, 0x00, 0x20}, {0x14, 0x00, 0x10}},
      {"chip erase", {0x52, 0x20}, {0x14, 0x10}},
      {"load address 0x7E00", {0x55, 0x00, 0x3F, 0x20}, {0x14, 0x10}},
      {"program page", concat({{0x64, 0x00, 0x80, 0x46}, page, {0x20}}), {0x14, 0x10}},
      {"load address 0x7E00 again", {0x55, 0x00, 0x3F, 0x20}, {0x14, 0x10}},
      {"read page", {0x74, 0x00, 0x80, 0x46, 0x20}, concat({{0x14}, page, {0x10}})},
      // The address moved on with the page, as on the real loaders.
      {"read on without a new address: the next page", {0x74, 0x00, 0x80, 0x46, 0x20},
       concat({{0x14}, Bytes(128, 0xFF), {0x10}})},
      {"back to 0x7E00", {0x55, 0x00, 0x3F, 0x20}, {0x14, 0x10}},
      {"read half a page", {0x74, 0x00, 0x40, 0x46, 0x20}, concat({{0x14}, Bytes(page.begin(), page.begin() + 64), {0x10}})},
      {"... and the other half", {0x74, 0x00, 0x40, 0x46, 0x20}, concat({{0x14}, Bytes(page.begin() + 64, page.end()), {0x10}})},
      {"load address 0", {0x55, 0x00, 0x00, 0x20}, {0x14, 0x10}},
      {"EEPROM page", {0x64, 0x00, 0x04, 0x45, 1, 2, 3, 4, 0x20}, {0x14, 0x10}},
      {"... written on behind it", {0x64, 0x00, 0x02, 0x45, 5, 6, 0x20}, {0x14, 0x10}},
      {"load address 0 again", {0x55, 0x00, 0x00, 0x20}, {0x14, 0x10}},
      {"EEPROM read", {0x74, 0x00, 0x06, 0x45, 0x20}, {0x14, 1, 2, 3, 4, 5, 6, 0x10}},
      {"a memory it does not have", {0x74, 0x00, 0x04, 0x4C, 0x20}, {0x14, 0x11}},
      {"an unknown command", {0x99, 0x20}, {0x12}},
      {"a request without its end", {0x30, 0x21}, {0x15}},
      {"a page longer than the loader's buffer", {0x64, 0x01, 0x01}, {0x15}},
      {"leave programming mode", {0x51, 0x20}, {0x14, 0x10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(send(c.request), c.answer);
  }
  // The page went to the word address: byte address 0x7E00.
  Bytes expected(32768, 0xFF);
  // Only the one flash page lands in the 32768-byte flash, as 128 bytes at 0x7E00. The EEPROM
  // writes at address 0 do not show here, and every other byte stays erased at 0xFF.
  std::copy(page.begin(), page.end(), expected.begin() + 0x7E00);
  EXPECT_EQ(loader_.flash(), expected);
  // The last case was the request to leave programming mode. It was answered before the loader
  // stopped listening.
  EXPECT_TRUE(loader_.left());
}

TEST_F(BootLoaderRequests, TakesRequestsHoweverTheyAreCut) {
  // The stream holds two address loads to word 0x0040 (byte 0x0080), one 128-byte page program and
  // a read of the same page: 146 bytes in all.
  const Bytes stream = concat({{0x55, 0x40, 0x00, 0x20}, {0x64, 0x00, 0x80, 0x46}, pattern(128, 3), {0x20},
                               {0x55, 0x40, 0x00, 0x20}, {0x74, 0x00, 0x80, 0x46, 0x20}});
  const Bytes expected = concat({{0x14, 0x10}, {0x14, 0x10}, {0x14, 0x10}, {0x14}, pattern(128, 3), {0x10}});
  // The piece sizes run from single bytes up to 500. At 500 a piece is larger than the whole
  // stream, so the stream arrives in one chunk; with the other sizes, cuts fall inside headers,
  // payload and end bytes alike.
  for (std::size_t piece : {1u, 3u, 7u, 64u, 500u}) {
    SCOPED_TRACE(piece);
    // Clears the loader between rounds, so the address and any half-read request of one round do
    // not carry into the next.
    loader_.reset();
    Bytes answers;
    for (std::size_t i = 0; i < stream.size(); i += piece) {
      const Bytes chunk(stream.begin() + static_cast<std::ptrdiff_t>(i),
                        stream.begin() + static_cast<std::ptrdiff_t>(std::min(stream.size(), i + piece)));
      // Answers come only once a request is whole, so the joined answers must equal those to the
      // uncut stream, wherever the cuts fall.
      const Bytes answer = send(chunk, 1ms);
      answers.insert(answers.end(), answer.begin(), answer.end());
    }
    EXPECT_EQ(answers, expected);
  }
}

TEST_F(BootLoaderRequests, DropsARequestLeftHalfDone) {
  // A client that gave up half-way through a page: after the gap its next request stands alone.
  EXPECT_TRUE(send({0x64, 0x00, 0x80, 0x46, 1, 2, 3}).empty());
  // One millisecond past the loader's gap, the half-done page is thrown away, so 0x75 0x20 is read
  // as a new request and not as page data.
  EXPECT_EQ(send({0x75, 0x20}, loader_.config().gap + 1ms), (Bytes{0x14, 0x1E, 0x95, 0x0F, 0x10}));
  // Within the gap the bytes still belong to the request begun.
  EXPECT_TRUE(send({0x55, 0x00}).empty());
  // Half a gap later, these two bytes complete the address load begun by 0x55 0x00, and the whole
  // request gets one answer.
  EXPECT_EQ(send({0x00, 0x20}, loader_.config().gap / 2), (Bytes{0x14, 0x10}));
}

TEST_F(BootLoaderRequests, Faults) {
  // The first two program-page requests are refused with 0x15 alone. The flash check below shows
  // that a refused page is not written; the third request is answered normally.
  loader_.refuse(0x64, 2);
  const Bytes program = concat({{0x64, 0x00, 0x80, 0x46}, pattern(128, 5), {0x20}});
  EXPECT_EQ(send(program), Bytes{0x15});
  EXPECT_EQ(send(program), Bytes{0x15});
  EXPECT_EQ(loader_.flash(), Bytes(32768, 0xFF)) << "a refused page was written";
  EXPECT_EQ(send(program), (Bytes{0x14, 0x10}));
  EXPECT_EQ(send({0x30, 0x20}), (Bytes{0x14, 0x10}));

  // A lost answer: the page is read all the same, and the address has moved on.
  loader_.loseAnswer(0x74, 2);
  EXPECT_EQ(send({0x55, 0x00, 0x00, 0x20}), (Bytes{0x14, 0x10}));
  EXPECT_EQ(send({0x74, 0x00, 0x80, 0x46, 0x20}), concat({{0x14}, pattern(128, 5), {0x10}}));
  // The second of the three reads gets no answer at all. Yet the third finds erased bytes, not the
  // page again, because the unanswered read still moved the address on.
  EXPECT_TRUE(send({0x74, 0x00, 0x80, 0x46, 0x20}).empty());
  EXPECT_EQ(send({0x74, 0x00, 0x80, 0x46, 0x20}), concat({{0x14}, Bytes(128, 0xFF), {0x10}}));

  // While silent, the loader answers nothing. The log checked at the end shows a silenced request
  // is not recorded either.
  loader_.setSilent(true);
  EXPECT_TRUE(send({0x30, 0x20}).empty());
  loader_.setSilent(false);
  EXPECT_EQ(send({0x30, 0x20}), (Bytes{0x14, 0x10}));

  // Once left, the loader hears nothing more: the rest of the chunk is the application's.
  EXPECT_EQ(send({0x51, 0x20, 0x30, 0x20}), (Bytes{0x14, 0x10}));
  // The sync that followed 0x51 in the same chunk went to the application, and so does this one;
  // only reset() brings the loader back.
  EXPECT_TRUE(send({0x30, 0x20}).empty());
  loader_.reset();
  EXPECT_EQ(send({0x30, 0x20}), (Bytes{0x14, 0x10}));
  // requests() keeps the command byte of each request taken, across reset(). Refused and
  // unanswered requests are in it. The one sent while silent and the two sent after leaving are
  // not.
  EXPECT_EQ(loader_.requests(), (Bytes{0x64, 0x64, 0x64, 0x30, 0x55, 0x74, 0x74, 0x74, 0x30, 0x51, 0x30}));
}

TEST_F(BootLoaderRequests, GivesUpAfterAFewRequestsInARowThatItCannotTake) {
  const Bytes signature{0x14, 0x1E, 0x95, 0x0F, 0x10};
  const struct {
    const char* what;
    Bytes request;
    Bytes answer;
  } bad[] = {
      {"no end of request", {0x30, 0x21}, {0x15}},
      {"an unknown command", {0x99, 0x20}, {0x12}},
      {"a page longer than its buffer", {0x64, 0x01, 0x01}, {0x15}},
      {"the start of a text line", {'1', '2'}, {0x15}},
  };
  // Fewer than five in a row, each time broken by a request it takes: it stays.
  for (int round = 0; round < 3; ++round) {
    // One of each kind of failure: a wrong end byte, an unknown command, a page length past the
    // buffer, and '1','2'. That last one starts like the sign-on request 0x31 but lacks its 0x20
    // end.
    for (const auto& b : bad) {
      SCOPED_TRACE(b.what);
      EXPECT_EQ(send(b.request, 1ms), b.answer);
    }
    // The good request after each group of four breaks the run of failures. Three rounds, twelve
    // failures in all, therefore never make the loader give up.
    EXPECT_EQ(send({0x75, 0x20}, 1ms), signature);
  }
  EXPECT_FALSE(loader_.gaveUp());
  // A refused or unanswered request was still taken.
  loader_.refuse(0x30, 1);
  loader_.loseAnswer(0x30, 1);
  // Refused and unanswered requests count as taken: each 0x30 after four failures breaks the run
  // again.
  for (const auto& b : bad) send(b.request, 1ms);
  EXPECT_EQ(send({0x30, 0x20}), Bytes{0x15});
  for (const auto& b : bad) send(b.request, 1ms);
  EXPECT_TRUE(send({0x30, 0x20}).empty());
  EXPECT_FALSE(loader_.gaveUp());
  // The last request taken is the unanswered 0x30 just sent at now_. The chunk that makes the
  // loader give up must not move this time.
  const Clock::time_point taken = now_;
  EXPECT_EQ(loader_.lastTaken(), taken);

  // The fifth in a row is answered, then the application starts: the rest is not the loader's.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(send({0x30, 0x21}, 1ms), Bytes{0x15});
  EXPECT_FALSE(loader_.gaveUp());
  // After the four failures above, the cut-off sync at the head of this chunk is the fifth. It is
  // still answered with 0x15, and the complete sync behind it in the same chunk is never taken.
  EXPECT_EQ(send({0x30, 0x21, 0x30, 0x20}, 1ms), Bytes{0x15});
  EXPECT_TRUE(loader_.gaveUp());
  // Giving up is a state of its own: left() stays false, since only the leave request sets it.
  EXPECT_FALSE(loader_.left());
  // After giving up, nothing is answered or counted as taken, so lastTaken keeps the earlier time.
  EXPECT_TRUE(send({0x75, 0x20}).empty());
  EXPECT_EQ(loader_.lastTaken(), taken);
  // Started again, it takes requests as before.
  loader_.reset();
  // reset() clears the given-up state as well.
  EXPECT_FALSE(loader_.gaveUp());
  EXPECT_EQ(send({0x75, 0x20}), signature);
}

// ---- the restarts around the loader, on the controller's clock ----

TEST(BootLoaderSwitch, TheLoaderLeftAloneStartsTheApplicationAWhileAfterTheLastRequestItTook) {
  devsim::AvrBootLoaderConfig loader;
  loader.maxErrors = 0;  // only the idle time ends it here
  // Traced below, the three durations act as the loader's start time, the application's start time
  // and the idle time counted from the last request taken. Starting at t0, the loader runs from
  // 100ms; a request taken at 300ms leads to the application starting at 1300ms and running at
  // 1500ms.
  devsim::BootLoaderSwitch controller(loader, 100ms, 200ms, 1000ms);
  const Clock::time_point t0 = Clock::now();
  controller.start(t0);
  // At 99ms the loader is still starting, and at exactly 100ms it runs: the boundary is inclusive.
  EXPECT_EQ(controller.settle(t0 + 99ms), AvrMode::StartingBootLoader);
  EXPECT_EQ(controller.settle(t0 + 100ms), AvrMode::BootLoader);
  // Taken at 300 ms: the idle time counts from there ...
  EXPECT_EQ(controller.receiveInBootLoader(Bytes{0x75, 0x20}, t0 + 300ms), (Bytes{0x14, 0x1E, 0x95, 0x0F, 0x10}));
  // ... not from the answers to what it cannot take.
  for (auto at : {700ms, 1100ms, 1250ms})
    EXPECT_EQ(controller.receiveInBootLoader(Bytes{0x30, 0x21}, t0 + at), Bytes{0x15});
  // The failures at 700, 1100 and 1250ms are answered but do not restart the idle count. The
  // switch still comes at 300 + 1000ms, not at 1250 + 1000ms.
  EXPECT_EQ(controller.settle(t0 + 1299ms), AvrMode::BootLoader);
  EXPECT_EQ(controller.settle(t0 + 1300ms), AvrMode::StartingApplication);
  EXPECT_EQ(controller.settle(t0 + 1499ms), AvrMode::StartingApplication);
  EXPECT_EQ(controller.settle(t0 + 1500ms), AvrMode::Application);
  // A return to the application through the idle time is not counted in exits().
  EXPECT_EQ(controller.exits(), 0u);

  // A request taken keeps it: the next idle time counts from that one.
  controller.start(t0 + 2000ms);
  // After the second start at 2000ms the loader runs at 2100ms, and the sync taken at 3000ms
  // pushes the change to 4000ms.
  EXPECT_EQ(controller.settle(t0 + 2100ms), AvrMode::BootLoader);
  EXPECT_EQ(controller.receiveInBootLoader(Bytes{0x30, 0x20}, t0 + 3000ms), (Bytes{0x14, 0x10}));
  EXPECT_EQ(controller.settle(t0 + 3999ms), AvrMode::BootLoader);
  EXPECT_EQ(controller.settle(t0 + 4000ms), AvrMode::StartingApplication);
}

TEST(BootLoaderSwitch, ALoaderThatGivesUpRestartsTheApplication) {
  // Default loader settings and no idle time are given, so here the failures alone end the loader.
  devsim::BootLoaderSwitch controller(devsim::AvrBootLoaderConfig{}, 100ms, 200ms);
  const Clock::time_point t0 = Clock::now();
  controller.start(t0);
  ASSERT_EQ(controller.settle(t0 + 100ms), AvrMode::BootLoader);
  // Four failures 10ms apart stay below the limit, so at 240ms the loader still runs.
  for (auto at : {200ms, 210ms, 220ms, 230ms}) controller.receiveInBootLoader(Bytes{'1', '2'}, t0 + at);
  EXPECT_EQ(controller.settle(t0 + 240ms), AvrMode::BootLoader);
  // The fifth request in a row that it cannot take makes the loader give up at once. The
  // application then starts at 240ms and runs 200ms later, at 440ms.
  controller.receiveInBootLoader(Bytes{'\r', 0x02}, t0 + 240ms);
  EXPECT_EQ(controller.settle(t0 + 240ms), AvrMode::StartingApplication);
  EXPECT_EQ(controller.settle(t0 + 439ms), AvrMode::StartingApplication);
  EXPECT_EQ(controller.settle(t0 + 440ms), AvrMode::Application);
  EXPECT_EQ(controller.exits(), 0u);
}

// ---- the controller on a line, through the program's own functions ----

class AvrOnLine : public testing::Test {
 protected:
  // Short start times for the loader (50ms) and the application (300ms) keep the restarts quick.
  // The config passes through firmware::test::patient before the controller is built.
  void SetUp() override {
    devsim::AvrControllerConfig config;
    config.bootLoaderStart = 50ms;
    config.applicationStart = 300ms;
    start(firmware::test::patient(config));
  }
  void start(const devsim::AvrControllerConfig& config) {
    avr_ = std::make_shared<AvrController>(config);
    // Each call attaches a new controller, but the simulator is started only the first time. A
    // test may therefore close the port and call start() again with another config.
    sim_.attach(avr_);
    if (!sim_.plugged()) sim_.start();
    openPort();
  }
  // Besides opening the port, this resets the device layer's globals limitedMode and DeviceInfo,
  // so each test begins with no device known. TearDown resets them again after closing, since the
  // globals outlive the test.
  void openPort() {
    ASSERT_NO_FATAL_FAILURE(testsupport::openProgramPort(sim_.path()));
    device::limitedMode = true;
    device::DeviceInfo = {};
  }
  void TearDown() override {
    device::comPortClose(device::comPortHandle);
    device::limitedMode = true;
    device::DeviceInfo = {};
  }
  // An exchange repeated until it succeeds, as the installer does, within a generous limit.
  static int retried(const std::function<int()>& exchange) {
    // Runs the exchange until it gives kStkOk or 10 seconds pass, then returns the last result, so
    // a failure shows its own code. The retries are needed after entering the boot loader, because
    // requests sent before the loader runs get no answer.
    int result = -1;
    testsupport::waitUntil([&] { return (result = exchange()) == firmware::kStkOk; }, 10s);
    return result;
  }
  uint8_t statusUntilAnswered() {
    // The same for devGetStatus with arguments 1, 16 until kResultOk. This exchange also fills
    // DeviceInfo, which openPort cleared and which later checks read.
    uint8_t result = 1;
    testsupport::waitUntil([&] { return (result = device::devGetStatus(1, 16)) == device::kResultOk; }, 10s);
    return result;
  }

  devsim::Simulator sim_;
  std::shared_ptr<AvrController> avr_;
};

TEST_F(AvrOnLine, ControlCommand0x82StartsTheBootLoaderAndLeavingItRestartsTheApplication) {
  ASSERT_EQ(statusUntilAnswered(), device::kResultOk);
  EXPECT_EQ(device::DeviceInfo.capabilities & device::kCapNewerFamily, device::kCapNewerFamily);
  ASSERT_EQ(device::devControl(1, 16, AvrController::kEnterBootLoader), device::kResultOk);
  // The control request is answered, and the controller counts one start of its boot loader.
  EXPECT_EQ(avr_->bootLoaderStarts(), 1u);

  uint8_t s1 = 0, s2 = 0, s3 = 0;
  // Retried because the loader starts 50ms after the control request, and whatever arrives before
  // that is lost.
  ASSERT_EQ(retried([&] { return firmware::stkReadSignature(&s1, &s2, &s3); }), firmware::kStkOk);
  EXPECT_EQ((Bytes{s1, s2, s3}), (Bytes{0x1E, 0x95, 0x0F}));
  EXPECT_EQ(avr_->mode(), AvrMode::BootLoader);

  // A few pages in, read back, compared.
  const Bytes image = pattern(32768, 9);
  // Pages at both ends of the flash and in the middle. stkLoadAddress takes the same byte offset
  // used into the image, as the flash comparison at 0x4000 below bears out.
  for (uint16_t address : {0x0000, 0x0080, 0x4000, 0x7E80}) {
    SCOPED_TRACE(address);
    ASSERT_EQ(firmware::stkLoadAddress(address), firmware::kStkOk);
    ASSERT_EQ(firmware::stkProgramPage(128, image.data() + address), firmware::kStkOk);
    // The address is loaded again because programming moved it on past the page.
    ASSERT_EQ(firmware::stkLoadAddress(address), firmware::kStkOk);
    EXPECT_EQ(firmware::stkVerifyPage(128, image.data() + address), firmware::kStkOk);
    // Checking against the image shifted by one byte must give kStkPageDiffers, so the check
    // really compares contents.
    EXPECT_EQ(firmware::stkVerifyPage(128, image.data() + address + 1), firmware::kStkPageDiffers);
  }
  const Bytes flash = avr_->bootLoader().flash();
  EXPECT_EQ(Bytes(flash.begin() + 0x4000, flash.begin() + 0x4080), Bytes(image.begin() + 0x4000, image.begin() + 0x4080));
  // The pages at 0x0000 and 0x0080 cover bytes up to 0xFF. Everything from 0x100 up to the page at
  // 0x4000 must still be erased.
  EXPECT_EQ(Bytes(flash.begin() + 0x100, flash.begin() + 0x4000), Bytes(0x4000 - 0x100, 0xFF));

  ASSERT_EQ(firmware::stkLeaveProgMode(), firmware::kStkOk);
  EXPECT_EQ(avr_->bootLoaderExits(), 1u);
  // Restarting: nothing answers, neither loader nor application ...
  EXPECT_NE(avr_->mode(), AvrMode::BootLoader);
  // Right after leaving, nothing answers, and the signature request gives -10. The same -10 is
  // expected while the loader is still starting.
  EXPECT_EQ(firmware::stkReadSignature(), -10);
  // ... until the application is up again.
  ASSERT_TRUE(avr_->waitForMode(AvrMode::Application, 10s));
  EXPECT_EQ(statusUntilAnswered(), device::kResultOk);
  std::string name;
  EXPECT_EQ(device::devGetName(1, 16, name), device::kResultOk);
  EXPECT_EQ(name, "Ducta10 V5.00");
  // And it can be sent into its boot loader again.
  ASSERT_EQ(device::devControl(1, 16, AvrController::kEnterBootLoader), device::kResultOk);
  // A second entry works the same way, and bootLoaderStarts counts each one.
  EXPECT_EQ(retried([] { return firmware::stkReadSignature(); }), firmware::kStkOk);
  EXPECT_EQ(avr_->bootLoaderStarts(), 2u);
}

TEST_F(AvrOnLine, OtherControlValuesLeaveTheApplicationRunning) {
  ASSERT_EQ(statusUntilAnswered(), device::kResultOk);
  // Values next to kEnterBootLoader and at both ends of the range: each is accepted and recorded,
  // but none starts the loader.
  for (uint8_t value : {0x00, 0x80, 0x81, 0x83, 0xFF}) {
    SCOPED_TRACE(value);
    ASSERT_EQ(device::devControl(1, 16, value), device::kResultOk);
    EXPECT_EQ(avr_->mode(), AvrMode::Application);
    EXPECT_EQ(device::devGetStatus(1, 16), device::kResultOk);
  }
  EXPECT_EQ(avr_->bootLoaderStarts(), 0u);
  EXPECT_EQ(avr_->application().controlValues(), (Bytes{0x00, 0x80, 0x81, 0x83, 0xFF}));
}

TEST_F(AvrOnLine, WhatArrivesWhileTheBootLoaderStartsIsLost) {
  devsim::AvrControllerConfig config;
  // A loader start of 1500ms makes the window in which requests are lost wide enough to hit with a
  // single request.
  config.bootLoaderStart = 1500ms;
  // The port from SetUp is closed first, because start() opens it again for the new controller.
  device::comPortClose(device::comPortHandle);
  start(firmware::test::patient(config));
  ASSERT_EQ(statusUntilAnswered(), device::kResultOk);
  ASSERT_EQ(device::devControl(1, 16, AvrController::kEnterBootLoader), device::kResultOk);
  ASSERT_EQ(avr_->mode(), AvrMode::StartingBootLoader);
  EXPECT_EQ(firmware::stkReadSignature(), -10);
  ASSERT_TRUE(avr_->waitForMode(AvrMode::BootLoader, 10s));
  // The request sent during the start never reached the loader, not even as a refused one.
  EXPECT_EQ(avr_->bootLoader().requestCount(), 0u) << "the loader heard a request before it ran";
  EXPECT_EQ(firmware::stkReadSignature(), firmware::kStkOk);
}

TEST_F(AvrOnLine, TheSearchsRequestsSendTheLoaderBackToItsApplication) {
  ASSERT_EQ(statusUntilAnswered(), device::kResultOk);
  ASSERT_EQ(device::devControl(1, 16, AvrController::kEnterBootLoader), device::kResultOk);
  ASSERT_EQ(retried([] { return firmware::stkReadSignature(); }), firmware::kStkOk);
  // The loader waits for a programmer for ever here; the frames it cannot take end it.
  EXPECT_EQ(statusUntilAnswered(), device::kResultOk);
  EXPECT_EQ(avr_->mode(), AvrMode::Application);
  EXPECT_EQ(avr_->bootLoaderStarts(), 1u);
  // Giving up is not an exit: bootLoaderExits counted the leave request earlier, but not this.
  EXPECT_EQ(avr_->bootLoaderExits(), 0u);
}

// ---- avrdude ----

TEST_F(AvrOnLine, AvrdudeWritesAndVerifiesTheFlash) {
  testsupport::TempFolder folder;
  // Paced like the real line, with an image that does not take all day at 19200 baud.
  sim_.setBaudRate(19200);
  const Bytes image = pattern(6000, 21);
  const std::string file = folder.path() + "image.bin";
  testsupport::writeFile(file, std::string(image.begin(), image.end()));
  avr_->bootLoader().fillFlash(0x00);  // not erased: avrdude must write every byte it verifies

  ASSERT_EQ(statusUntilAnswered(), device::kResultOk);
  ASSERT_EQ(device::devControl(1, 16, AvrController::kEnterBootLoader), device::kResultOk);
  ASSERT_TRUE(avr_->waitForMode(AvrMode::BootLoader, 10s));
  // The program's port is closed before avrdude opens the same line, so only one client talks to
  // the loader.
  device::comPortClose(device::comPortHandle);

  const std::string log = folder.path() + "avrdude.log";
  // -c arduino makes avrdude speak STK500, the protocol this loader answers. -U flash:w:file:r
  // writes the raw binary file, which avrdude then reads back to verify by default. -l sends its
  // messages to the log printed on failure.
  testsupport::ChildProcess avrdude(
      "/usr/bin/avrdude",
      {"-c", "arduino", "-p", "m328p", "-b", "19200", "-P", sim_.path(), "-l", log, "-U", "flash:w:" + file + ":r"}, {},
      folder.path());
  ASSERT_TRUE(avrdude.started());
  // waitForExit gives no value if avrdude is still running after 120s. Both that case and a
  // non-zero exit print the log.
  const auto code = avrdude.waitForExit(120s);
  ASSERT_TRUE(code.has_value()) << testsupport::readFile(log);
  ASSERT_EQ(*code, 0) << testsupport::readFile(log);

  const Bytes flash = avr_->bootLoader().flash();
  // Only the first 6000 bytes are compared; avrdude wrote nothing beyond the image.
  EXPECT_EQ(Bytes(flash.begin(), flash.begin() + 6000), image);
  // avrdude went through the whole conversation, and left the loader at its end.
  const Bytes requests = avr_->bootLoader().requests();
  // Each of these command bytes must appear at least once in the loader's log of the session.
  for (uint8_t command : {0x30, 0x41, 0x42, 0x50, 0x75, 0x55, 0x64, 0x74, 0x51}) {
    SCOPED_TRACE(command);
    EXPECT_NE(std::find(requests.begin(), requests.end(), command), requests.end());
  }
  // The session ended with 0x51, so the application restarts because the loader was left, not
  // because it gave up.
  EXPECT_EQ(requests.back(), 0x51);

  // The application answers frames again a few moments later.
  ASSERT_TRUE(avr_->waitForMode(AvrMode::Application, 10s));
  // The program's own port is opened again, since it was closed before avrdude ran.
  openPort();
  EXPECT_EQ(statusUntilAnswered(), device::kResultOk);
}

}  // namespace

namespace {

TEST(AvrSimulatorCommand, PlaysAnAvrControllerWithItsBootLoader) {
  testsupport::TempFolder folder;
  const std::string link = folder.path() + "line";
  // Runs the simulator program as a child process with --avr and a link path inside a temporary
  // folder. The path appears once the simulator has made its line.
  testsupport::ChildProcess simulator(TAMPORA_DEVSIM_PROGRAM, {"--avr", "--link", link}, {}, folder.path());
  ASSERT_TRUE(simulator.started());
  ASSERT_TRUE(testsupport::waitUntil([&] { return std::filesystem::exists(link); }, 30s));

  ASSERT_NO_FATAL_FAILURE(testsupport::openProgramPort(link));
  device::limitedMode = true;
  std::string name;
  // Retries the status request until the simulated controller answers.
  ASSERT_TRUE(testsupport::succeedsWithin([] { return device::devGetStatus(1, 16); }));
  EXPECT_EQ(device::DeviceInfo.capabilities, 0x8D);
  ASSERT_EQ(device::devGetName(1, 16, name), device::kResultOk);
  EXPECT_EQ(name, "Ducta10 V5.00");
  ASSERT_EQ(device::devControl(1, 16, AvrController::kEnterBootLoader), device::kResultOk);
  int result = -1;
  testsupport::waitUntil([&] { return (result = firmware::stkReadSignature()) == firmware::kStkOk; }, 10s);
  EXPECT_EQ(result, firmware::kStkOk);
  // Closes the port and resets the globals before stopping the simulator, as the fixture's
  // TearDown does elsewhere, since this test has no fixture.
  device::comPortClose(device::comPortHandle);
  device::limitedMode = true;
  device::DeviceInfo = {};

  // SIGTERM must make the simulator exit with code 0.
  simulator.signal(SIGTERM);
  EXPECT_EQ(simulator.waitForExit(30s), 0);
}

}  // namespace

namespace {

TEST(StepperSimulatorCommand, PlaysTheStepperControllerWithItsBootLoader) {
  testsupport::TempFolder folder;
  const std::string link = folder.path() + "line";
  // The same for --stepper. This controller is reached through the device::stepper functions, and
  // devRestart, not a control value, sends it into its boot loader, which stkReadSignature then
  // reaches.
  testsupport::ChildProcess simulator(TAMPORA_DEVSIM_PROGRAM, {"--stepper", "--link", link}, {}, folder.path());
  ASSERT_TRUE(simulator.started());
  ASSERT_TRUE(testsupport::waitUntil([&] { return std::filesystem::exists(link); }, 30s));

  ASSERT_NO_FATAL_FAILURE(testsupport::openProgramPort(link));
  std::string name;
  ASSERT_EQ(device::stepper::devGetName(name), device::kResultOk);
  EXPECT_EQ(name, "Ducta10stp");
  ASSERT_EQ(device::stepper::devRestart(), device::kResultOk);
  int result = -1;
  testsupport::waitUntil([&] { return (result = firmware::stkReadSignature()) == firmware::kStkOk; }, 10s);
  EXPECT_EQ(result, firmware::kStkOk);
  device::comPortClose(device::comPortHandle);
  // Clears StepperInfo after the port is closed, as DeviceInfo is cleared for the other
  // controller.
  device::stepper::StepperInfo = {};

  simulator.signal(SIGTERM);
  EXPECT_EQ(simulator.waitForExit(30s), 0);
}

}  // namespace
