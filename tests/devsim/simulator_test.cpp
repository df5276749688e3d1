// The simulator seen from the program's side of the line.

#include "devsim/simulator.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/stat.h>

#include "device/crc.h"
#include "device/device_info.h"
#include "device/setting_commands.h"
#include "devsim/pty_port.h"
#include "line_client.h"
#include "program_port.h"

namespace {

using namespace devsim_test;

class SimulatorLine : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = sim_.start();
    client_ = std::make_unique<LineClient>(path_);
  }
  // The next answer on the line must be exactly the name answer: whatever an earlier
  // request might have left on the line would come first.
  void expectLineCleanAfter() {
    const Bytes expected = answer(2, textData(sim_.controller().config().name));
    EXPECT_EQ(client_->exchange(kNameRequest, expected.size()), expected);
  }

  devsim::Simulator sim_;
  std::string path_;
  std::unique_ptr<LineClient> client_;
};

TEST_F(SimulatorLine, DefaultControllerAnswersAsOnTheWire) {
  // Status 00 00 00, level 4, machine state 0, unused 0, capabilities 0D, no stamping bar.
  const Bytes status{0x02, 0xE1, 0x01, 0x08, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x0D, 0xFF, 0x53, 0xCC, 0x03};
  EXPECT_EQ(client_->exchange(kStatusRequest, status.size()), status);
  const Bytes version = answer(3, textData("1.00"));
  EXPECT_EQ(client_->exchange({0x02, 0xD1, 0x03, 0x00, 0x6B, 0xCB, 0x03}, version.size()), version);
  EXPECT_EQ(sim_.controller().requests(), (Bytes{1, 3}));
}

TEST_F(SimulatorLine, AnswersFollowTheConfigurationByLevel) {
  struct Case {
    devsim::ControllerConfig config;
    Bytes status;
  };
  const Case cases[] = {
      {{"Ducta10c V2.10", "2.10", 4, 0xC0, 0x30, 3, {0x02, 0x10, 0x20}}, {0x02, 0x10, 0x20, 4, 0x30, 0, 0xC0, 3}},
      {{"Ducta10cx V3", "3.0", 7, 0xFF, 0x01, 0xFF, {0, 0, 0}}, {0, 0, 0, 7, 0x01, 0, 0xFF, 0xFF}},
      // Older controllers stop after the machine state: still a full status answer.
      {{"Ducta10 V0.9", "0.9", 3, 0xFF, 0x12, 9, {1, 2, 3}}, {1, 2, 3, 3, 0x12}},
      {{"Ducta10 old", "0.1", 0, 0xFF, 0x40, 9, {0, 0, 0}}, {0, 0, 0, 0, 0x40}},
      // Control characters and the frame's own start and end bytes in the texts.
      {{"Ducta10\r\n\x02\x03\x11\x13\x7f", "", 4, 0x0D, 0, 0xFF, {0, 0, 0}}, {0, 0, 0, 4, 0, 0, 0x0D, 0xFF}},
      {{std::string(129, 'N'), std::string(129, 'V'), 4, 0x0D, 0, 0xFF, {0, 0, 0}}, {0, 0, 0, 4, 0, 0, 0x0D, 0xFF}},
  };
  // One running line throughout: the configuration may change under it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.config.name.substr(0, 16));
    sim_.controller().setConfig(c.config);
    const Bytes status = answer(1, c.status);
    EXPECT_EQ(client_->exchange(kStatusRequest, status.size()), status);
    const Bytes name = answer(2, textData(c.config.name));
    EXPECT_EQ(client_->exchange(kNameRequest, name.size()), name);
    const Bytes version = answer(3, textData(c.config.firmwareVersion));
    EXPECT_EQ(client_->exchange(request(3), version.size()), version);
  }
}

TEST_F(SimulatorLine, OverlongTextsAreCutToFitTheFrame) {
  devsim::ControllerConfig config;
  config.name = std::string(200, 'N');
  sim_.controller().setConfig(config);
  const Bytes expected = answer(2, textData(std::string(129, 'N')));
  EXPECT_EQ(client_->exchange(kNameRequest, expected.size()), expected);
  sim_.controller().setConfig({});
  expectLineCleanAfter();
}

TEST_F(SimulatorLine, RequestsCarryingLineControlCharactersArriveIntact) {
  // With a cooked terminal these would be mapped, eaten as flow control or raise signals.
  const Bytes status = answer(1, {0, 0, 0, 4, 0, 0, 0x0D, 0xFF});
  for (uint8_t awkward : {0x0A, 0x0D, 0x03, 0x04, 0x11, 0x13, 0x7F, 0x1A}) {
    SCOPED_TRACE(static_cast<int>(awkward));
    EXPECT_EQ(client_->exchange(request(1, {awkward}), status.size()), status);
  }
  EXPECT_EQ(sim_.controller().requestCount(), 8u);
}

TEST_F(SimulatorLine, UnknownCommandsAreLoggedButNotAnswered) {
  client_->write(request(0x55, {1, 2, 3}));
  client_->write(request(1, {0}));
  client_->write(request(0x20));
  ASSERT_TRUE(sim_.controller().waitForRequests(3, 5000ms));
  EXPECT_EQ(client_->read(15), answer(1, {0, 0, 0, 4, 0, 0, 0x0D, 0xFF}));
  expectLineCleanAfter();
  EXPECT_EQ(sim_.controller().requests(), (Bytes{0x55, 1, 0x20, 2}));
  sim_.controller().clearRequests();
  EXPECT_EQ(sim_.controller().requestCount(), 0u);
}

TEST_F(SimulatorLine, FaultyOrForeignFramesAreIgnoredAndTheNextRequestIsServed) {
  Bytes badCrc = kStatusRequest;
  badCrc[5] ^= 0x01;
  Bytes badEnd = kStatusRequest;
  badEnd.back() = 0x04;
  struct Case {
    const char* what;
    Bytes bytes;
  };
  const Case cases[] = {
      {"answer control byte", frameBytes(0xE1, 1, {0})},
      {"request without bit 4", frameBytes(0xC1, 1, {0})},
      {"request without bit 0", frameBytes(0xD0, 1, {0})},
      {"wrong CRC", badCrc},
      {"wrong end byte", badEnd},
      {"length above 130", {0x02, 0xD1, 0x01, 131}},
      {"the stepper probe", {'1', '2', '\r'}},
      {"stray start bytes", {0x02, 0x02, 0x55}},
      {"a request cut short", {0x02, 0xD1, 0x01, 0x01, 0x00, 0x76}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sim_.controller().clearRequests();
    // Garbage and request in one write, as a controller would see them back to back.
    Bytes bytes = c.bytes;
    bytes.insert(bytes.end(), kNameRequest.begin(), kNameRequest.end());
    const Bytes expected = answer(2, textData(sim_.controller().config().name));
    EXPECT_EQ(client_->exchange(bytes, expected.size()), expected);
    EXPECT_EQ(sim_.controller().requests(), Bytes{2});
  }
}

TEST_F(SimulatorLine, AFrameLeftUnfinishedIsDroppedAfterAPause) {
  // This length would swallow the next request whole if the receiver never gave up.
  client_->write({0x02, 0xD1, 0x01, 0x7F, 0x00});
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (sim_.receivedCount() < 5 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
  ASSERT_EQ(sim_.receivedCount(), 5u);
  std::this_thread::sleep_for(300ms);  // the pause itself is what is tested
  expectLineCleanAfter();
  EXPECT_EQ(sim_.receivedBytes().size(), 5u + kNameRequest.size());
}

// ---- faults ----

TEST_F(SimulatorLine, ShortStatusCarriesFourDataBytesUntilSwitchedOff) {
  devsim::ControllerConfig config;
  config.protocolLevel = 5;
  config.status = {0x02, 0x00, 0x01};
  sim_.controller().setConfig(config);
  sim_.controller().setShortStatus(true);
  const Bytes shortAnswer = answer(1, {0x02, 0x00, 0x01, 5});
  EXPECT_EQ(client_->exchange(kStatusRequest, shortAnswer.size()), shortAnswer);
  EXPECT_EQ(client_->exchange(kStatusRequest, shortAnswer.size()), shortAnswer);
  expectLineCleanAfter();
  sim_.controller().setShortStatus(false);
  const Bytes full = answer(1, {0x02, 0x00, 0x01, 5, 0, 0, 0x0D, 0xFF});
  EXPECT_EQ(client_->exchange(kStatusRequest, full.size()), full);
}

TEST_F(SimulatorLine, SilentControllerTakesRequestsButAnswersNone) {
  sim_.controller().setSilent(true);
  client_->write(kStatusRequest);
  client_->write(kNameRequest);
  ASSERT_TRUE(sim_.controller().waitForRequests(2, 5000ms));
  sim_.controller().setSilent(false);
  expectLineCleanAfter();
  EXPECT_EQ(sim_.controller().requests(), (Bytes{1, 2, 2}));
}

TEST_F(SimulatorLine, StrayByteGoesOutOnceInFrontOfTheNextAnswer) {
  sim_.injectStrayByte();
  // An unanswered request does not use it up.
  client_->write(request(0x40));
  ASSERT_TRUE(sim_.controller().waitForRequests(1, 5000ms));
  Bytes expected = answer(1, {0, 0, 0, 4, 0, 0, 0x0D, 0xFF});
  expected.insert(expected.begin(), 0x55);
  EXPECT_EQ(client_->exchange(kStatusRequest, expected.size()), expected);
  expectLineCleanAfter();

  sim_.injectStrayByte(0x02);
  expected[0] = 0x02;
  EXPECT_EQ(client_->exchange(kStatusRequest, expected.size()), expected);
}

TEST_F(SimulatorLine, SpoiledCrcHitsOnlyTheNextAnswer) {
  sim_.controller().spoilNextCrc();
  const Bytes good = answer(1, {0, 0, 0, 4, 0, 0, 0x0D, 0xFF});
  const Bytes got = client_->exchange(kStatusRequest, good.size());
  ASSERT_EQ(got.size(), good.size());
  const std::size_t crcAt = good.size() - 3;
  EXPECT_TRUE(std::equal(good.begin(), good.begin() + crcAt, got.begin())) << "only the CRC differs";
  EXPECT_EQ(got.back(), 0x03);
  EXPECT_NE(got[crcAt], good[crcAt]);
  EXPECT_NE(got[crcAt + 1], good[crcAt + 1]);
  EXPECT_EQ(client_->exchange(kStatusRequest, good.size()), good);
}

TEST_F(SimulatorLine, PacedAnswersTakeTheirTimeOnTheLine) {
  struct Case {
    uint32_t baud;
    std::size_t nameLength;
  };
  for (const Case c : {Case{19200, 120}, Case{9600, 60}, Case{2400, 10}}) {
    SCOPED_TRACE(c.baud);
    devsim::ControllerConfig config;
    config.name = std::string(c.nameLength, 'x');
    sim_.controller().setConfig(config);
    sim_.setBaudRate(c.baud);
    const Bytes expected = answer(2, textData(config.name));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(client_->exchange(kNameRequest, expected.size()), expected);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Ten bits a byte; a lower bound only.
    EXPECT_GE(seconds, expected.size() * 10.0 / c.baud - 0.001);
  }
}

TEST_F(SimulatorLine, PacedRequestsReachTheControllerOnlyAfterTheirWireTime) {
  // A memory write of 128 bytes: 135 bytes on the wire, 1.125 s at 1200 baud.
  Bytes data = {0x00, 0x21};
  data.resize(2 + 128, 0x5A);
  const Bytes wire = request(5, data);
  sim_.setBaudRate(1200);
  const auto start = std::chrono::steady_clock::now();
  client_->write(wire);
  ASSERT_TRUE(sim_.controller().waitForRequests(1, 20000ms));
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GE(seconds, wire.size() * 10.0 / 1200 - 0.001);
  EXPECT_EQ(sim_.controller().readMemory(0x2100, 128), Bytes(128, 0x5A));
}

TEST_F(SimulatorLine, StopHangsUpPromptlyEvenWithAnAnswerStillOnTheLine) {
  // At 150 baud this answer would hold the line for nine seconds, longer than any limit here.
  devsim::ControllerConfig config;
  config.name = std::string(129, 'x');
  sim_.controller().setConfig(config);
  sim_.setBaudRate(150);
  client_->write(kNameRequest);
  ASSERT_TRUE(sim_.controller().waitForRequests(1, 5000ms));
  const auto start = std::chrono::steady_clock::now();
  sim_.stop();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2000ms);

  // The client sees the line go away, and the terminal is gone.
  pollfd pfd{client_->fd(), POLLIN, 0};
  ASSERT_EQ(poll(&pfd, 1, 5000), 1);
  EXPECT_TRUE(pfd.revents & POLLHUP);
  struct stat info {};
  EXPECT_NE(stat(path_.c_str(), &info), 0);

  // And the simulator can serve again, on a new terminal, with nothing left of the old line.
  const std::string again = sim_.start();
  LineClient client(again);
  const Bytes expected = answer(2, textData(config.name));
  sim_.setBaudRate(0);
  EXPECT_EQ(client.exchange(kNameRequest, expected.size()), expected);
}

TEST_F(SimulatorLine, AnswersCanStartLateAndTrickle) {
  sim_.setFirstByteDelay(150ms);
  sim_.setAnswerByteGap(10ms);
  const Bytes expected = answer(2, textData(sim_.controller().config().name));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(client_->exchange(kNameRequest, expected.size()), expected);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // A lower bound only: the delay, then a gap before every byte after the first.
  EXPECT_GE(seconds, 0.150 + (expected.size() - 1) * 0.010 - 0.001);
  EXPECT_EQ(sim_.receivedWhileSending(), 0u);
}

// The record that tells a client who talks over the controller from one who lets it finish.
TEST_F(SimulatorLine, BytesThatArriveWhileAnAnswerIsStillGoingAreCounted) {
  const Bytes name = answer(2, textData(sim_.controller().config().name));
  const Bytes status = client_->exchange(kStatusRequest, 15);
  ASSERT_EQ(status.size(), 15u);
  sim_.setFirstByteDelay(100ms);
  sim_.setAnswerByteGap(20ms);
  const struct {
    const char* what;
    std::size_t readFirst;  // answer bytes the client takes before its next request
    bool talksOver;
    bool intoTheAnswer;  // after its first byte came
  } cases[] = {
      {"before the answer starts", 0, true, false},
      {"in the middle of the answer", 3, true, true},
      {"after the whole answer", name.size(), false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    sim_.clearReceived();
    const std::size_t before = sim_.controller().requestCount();
    client_->write(kNameRequest);
    // Taken by the controller, which is now answering it.
    ASSERT_TRUE(sim_.controller().waitForRequests(before + 1, 5000ms));
    const Bytes first = client_->read(c.readFirst);
    client_->write(kStatusRequest);
    Bytes rest = client_->read(name.size() + status.size() - c.readFirst);
    rest.insert(rest.begin(), first.begin(), first.end());
    // Both requests are answered in turn either way.
    EXPECT_EQ(Bytes(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(name.size())), name);
    EXPECT_EQ(sim_.receivedWhileSending() > 0, c.talksOver);
    EXPECT_EQ(sim_.receivedMidAnswer(), c.intoTheAnswer ? kStatusRequest.size() : 0u);
  }
}

TEST(PtyPortTiming, BytesCarryTheirTimeOnTheLineHoweverLateTheThreadHandsThemOn) {
  // At 9600 baud the request's bytes arrive a millisecond apart; the port's thread is held up
  // after the first for longer than a frame decoder's gap, as a busy machine may hold it.
  devsim::PtyPort port;
  port.setBaudRate(9600);
  std::mutex mutex;
  std::vector<devsim::PtyPort::Clock::time_point> stamps;
  const std::string path = port.start([&](std::span<const uint8_t> bytes, devsim::PtyPort::Clock::time_point now, bool) {
    bool first = false;
    {
      std::lock_guard lock(mutex);
      first = stamps.empty();
      stamps.insert(stamps.end(), bytes.size(), now);
    }
    if (first) std::this_thread::sleep_for(300ms);
  });
  LineClient client(path);
  client.write({0x02, 0xD1, 0x01, 0x00});
  ASSERT_TRUE(waitUntil([&] {
    std::lock_guard lock(mutex);
    return stamps.size() == 4;
  }));
  std::lock_guard lock(mutex);
  for (std::size_t i = 1; i < stamps.size(); ++i) {
    EXPECT_GT(stamps[i], stamps[i - 1]) << i;
    EXPECT_LT(stamps[i] - stamps[i - 1], 50ms) << "byte " << i << " was stamped when the thread got to it";
  }
}

// A request is judged by the silence the client saw before it, as the message's bytes actually went
// out: one right after a byte that the port's thread handed over late went into the message, one
// after a silence that the thread, held up, left longer than the message's pace did not.
TEST(PtyPortTiming, ARequestGoesIntoAMessageByTheSilenceTheClientSawBeforeIt) {
  constexpr auto kPace = 100ms;
  std::mutex mutex;
  std::condition_variable changed;
  bool holding = false;
  bool released = false;
  // Each request byte as the port judged it: written into the message or not.
  std::vector<std::pair<char, bool>> judged;
  devsim::PtyPort port;
  const std::string path = port.start([&](std::span<const uint8_t> bytes, devsim::PtyPort::Clock::time_point, bool into) {
    std::unique_lock lock(mutex);
    for (uint8_t byte : bytes) judged.emplace_back(static_cast<char>(byte), into);
    if (bytes.front() == 'a') port.send(Bytes(20, 'm'), devsim::PtyPort::Clock::duration::zero(), kPace);
    if (bytes.front() == 'h') {
      // Held up as a busy machine may hold it, while the message's next bytes fall due.
      holding = true;
      changed.notify_all();
      changed.wait_for(lock, 20s, [&] { return released; });
    }
  });
  LineClient client(path);
  client.write({'a'});
  ASSERT_EQ(client.read(1).size(), 1u);
  client.write({'h'});
  {
    std::unique_lock lock(mutex);
    ASSERT_TRUE(changed.wait_for(lock, 10s, [&] { return holding; }));
  }
  // The silence itself is what is tested: nothing goes out while the thread is held, and the client
  // takes the line as quiet after three paces of it.
  std::this_thread::sleep_for(3 * kPace);
  client.write({'y'});
  {
    std::lock_guard lock(mutex);
    released = true;
  }
  changed.notify_all();
  // The bytes that fell due meanwhile go out late, together; the next one comes at its pace.
  ASSERT_EQ(client.read(1).size(), 1u);
  client.write({'x'});
  ASSERT_TRUE(waitUntil([&] {
    std::lock_guard lock(mutex);
    return judged.size() == 4;
  }));
  port.stop();
  const std::vector<std::pair<char, bool>> expected{{'a', false}, {'h', true}, {'y', false}, {'x', true}};
  EXPECT_EQ(judged, expected);
}

// An older controller's installation polled late: every state still shows, unless the controller
// runs by the clock alone.
TEST(OlderInstallation, ShowsEveryStateWhenAskedToHoweverLateTheStatusRequestsCome) {
  struct Case {
    bool showsEveryState;
    Bytes states;
  };
  const Case cases[] = {{true, {0x01, 0x02, 0x03, 0x04, 0x05, 0x10}}, {false, {0x10}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.showsEveryState);
    devsim::ControllerConfig config = devsim::olderControllerOfLevel(3);
    config.installationTime = 5ms;
    config.installationShowsEveryState = c.showsEveryState;
    devsim::BeltController controller(config);
    // The staged application with its check word (over the bytes 0x04 and 0x14 exchanged back),
    // so that the installation starts.
    Bytes staged = controller.readMemory(devsim::address::kStagingArea, devsim::address::kApplicationSize);
    for (uint8_t& byte : staged) byte = byte == 0x04 ? 0x14 : byte == 0x14 ? 0x04 : byte;
    const uint16_t crc = device::crcBlock(staged.data(), staged.size());
    controller.writeMemory(devsim::address::kStagedCheckWord, Bytes{static_cast<uint8_t>(crc >> 8), static_cast<uint8_t>(crc)});
    ASSERT_TRUE(controller.answer(devsim::Frame{0xD1, devsim::command::kControl, {devsim::kStartInstallation}}));
    ASSERT_TRUE(controller.installing());
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(waitUntil([&] { return std::chrono::steady_clock::now() - started > 50ms; }));

    Bytes states;
    while (states.size() < 10 && (states.empty() || states.back() != 0x10)) {
      const std::optional<devsim::Frame> status = controller.answer(devsim::Frame{0xD1, devsim::command::kStatus, {}});
      ASSERT_TRUE(status && status->data.size() >= 5);
      states.push_back(status->data[4]);
    }
    EXPECT_EQ(states, c.states);
    EXPECT_EQ(controller.installations(), 1u);
  }
}

TEST(Simulator, SeveralRunSideBySide) {
  devsim::ControllerConfig a, b;
  a.name = "Ducta10 A";
  b.name = "Ducta10cs B";
  devsim::Simulator first(a), second(b);
  LineClient toFirst(first.start()), toSecond(second.start());
  EXPECT_NE(first.path(), second.path());
  const Bytes answerA = answer(2, textData(a.name)), answerB = answer(2, textData(b.name));
  toFirst.write(kNameRequest);
  toSecond.write(kNameRequest);
  EXPECT_EQ(toSecond.read(answerB.size()), answerB);
  EXPECT_EQ(toFirst.read(answerA.size()), answerA);
}

}  // namespace

namespace {

// ---- levels, names and busy answers, as the program reads them ----

namespace levels {

using devsim_test::ProgramPort;

class ProgramOnLine : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(port_.open(sim_.start())); }
  devsim::Simulator sim_;
  ProgramPort port_;
};

TEST_F(ProgramOnLine, ControllersOfEveryLevelReadAsTheirLevelsCapabilities) {
  const struct {
    uint8_t level;
    uint8_t capabilities;
    std::size_t statusBytes;
  } cases[] = {{0, 0x00, 5}, {1, 0x09, 5}, {2, 0x0D, 5}, {3, 0x1D, 5}, {4, 0x0D, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.level));
    const devsim::ControllerConfig config = devsim::controllerOfLevel(c.level);
    EXPECT_EQ(devsim::effectiveCapabilities(config), c.capabilities);
    sim_.controller().setConfig(config);
    uint8_t level = 0xEE, capabilities = 0xEE;
    ASSERT_EQ(device::devGetStatus(1, 16, nullptr, nullptr, nullptr, &level, nullptr, &capabilities), device::kResultOk);
    EXPECT_EQ(level, c.level);
    EXPECT_EQ(capabilities, c.capabilities);
    const auto answer = sim_.controller().answer({0xD1, 1, {0}});
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->data.size(), c.statusBytes);
    std::string name;
    ASSERT_EQ(device::devGetName(1, 16, name), device::kResultOk);
    EXPECT_EQ(name, config.name);
  }
  // Level 4 reports its own.
  devsim::ControllerConfig config = devsim::controllerOfLevel(4);
  config.capabilities = 0xC2;
  sim_.controller().setConfig(config);
  uint8_t capabilities = 0;
  ASSERT_EQ(device::devGetStatus(1, 16, nullptr, nullptr, nullptr, nullptr, nullptr, &capabilities), device::kResultOk);
  EXPECT_EQ(capabilities, 0xC2);
  EXPECT_EQ(devsim::effectiveCapabilities(config), 0xC2);
}

// The older installer serves every controller without bit 0x80; the newer family's control
// values are its boot loader's.
TEST_F(ProgramOnLine, TheInstallationStartsOnEveryControllerWithoutTheNewerFamily) {
  const struct {
    uint8_t level;
    uint8_t capabilities;  // reported from level 4 on
    bool installs;
  } cases[] = {{0, 0, true},     {3, 0, true},     {4, 0x0D, true},  {4, 0x3F, true},
               {7, 0x1D, true},  {4, 0x8D, false}, {4, 0xC4, false}, {6, 0xFD, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << int(c.level) << " capabilities " << int(c.capabilities));
    devsim::ControllerConfig config = devsim::olderControllerOfLevel(c.level);
    if (c.level >= 4) config.capabilities = c.capabilities;
    sim_.controller().setConfig(config);
    ASSERT_EQ(device::devControl(1, 16, devsim::kStartInstallation), device::kResultOk);
    // Nothing staged: an installation ends at once, asking to try again.
    EXPECT_EQ(sim_.controller().config().machineState, c.installs ? devsim::kStateInstallRetry : devsim::kStateReady);
  }
}

TEST_F(ProgramOnLine, TheOptionPortSwitchShowsInTheNewerControllersCapabilities) {
  const struct {
    uint8_t before;
    uint8_t use;
    uint8_t after;
  } cases[] = {
      {0x81, 1, 0x82}, {0x82, 0, 0x81}, {0x82, 1, 0x82}, {0x8D, 7, 0x8E},
      // An older controller, or one without an option port, keeps what it reports.
      {0x0D, 1, 0x0D}, {0x80, 1, 0x80},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.before));
    devsim::ControllerConfig config = devsim::controllerOfLevel(4);
    config.capabilities = c.before;
    sim_.controller().setConfig(config);
    ASSERT_EQ(device::devSelectOptionPort(1, 16, c.use), device::kResultOk);
    EXPECT_EQ(sim_.controller().state().optionPort, c.use >= 2 ? 1 : c.use);
    uint8_t capabilities = 0;
    ASSERT_EQ(device::devGetStatus(1, 16, nullptr, nullptr, nullptr, nullptr, nullptr, &capabilities), device::kResultOk);
    EXPECT_EQ(capabilities, c.after);
  }
}

TEST_F(ProgramOnLine, TheFirmwareLoadersNameIsAnsweredLikeAnyOther) {
  devsim::ControllerConfig config;
  config.name = "DedezivoDivido10";
  sim_.controller().setConfig(config);
  std::string name;
  ASSERT_EQ(device::devGetName(1, 16, name), device::kResultOk);
  EXPECT_EQ(name, "DedezivoDivido10");
  EXPECT_EQ(device::DeviceInfo.deviceName, "DedezivoDivido10");
}

TEST_F(ProgramOnLine, BusyForAGivenNumberOfStatusAnswersThenFree) {
  devsim::ControllerConfig config;
  config.status = {0x40, 0x01, 0x02};
  sim_.controller().setConfig(config);
  sim_.controller().setBusyAnswers(3);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    uint8_t s0 = 0, s1 = 0;
    ASSERT_EQ(device::devGetStatus(1, 16, &s0, &s1), device::kResultOk);
    EXPECT_EQ(s0, i < 3 ? 0x42 : 0x40) << "the busy bit joins the configured status";
    EXPECT_EQ(s1, 0x01);
  }
  EXPECT_EQ(sim_.controller().busyAnswersLeft(), 0u);

  // The program's busy wait gives up at the 52nd busy answer and waits out 51.
  sim_.controller().setBusyAnswers(51);
  sim_.controller().clearRequests();
  EXPECT_EQ(device::deviceWaitNotBusy(1, 16), device::kResultOk);
  EXPECT_EQ(sim_.controller().requestCount(), 52u);
  sim_.controller().setBusyAnswers(52);
  sim_.controller().clearRequests();
  EXPECT_EQ(device::deviceWaitNotBusy(1, 16), device::kResultBusy);
  EXPECT_EQ(sim_.controller().requestCount(), 52u);
}

TEST_F(ProgramOnLine, AnswerLengthsCanBeCutOrPaddedPerCommand) {
  devsim::ControllerConfig config;
  config.answerLengths = {{2, 3}, {3, 8}};
  config.name = "Ducta10 long name";
  config.firmwareVersion = "V1";
  sim_.controller().setConfig(config);
  const auto name = sim_.controller().answer({0xD1, 2, {}});
  const auto version = sim_.controller().answer({0xD1, 3, {}});
  ASSERT_TRUE(name && version);
  EXPECT_EQ(name->data, (Bytes{'D', 'u', 'c'}));
  EXPECT_EQ(version->data, (Bytes{'V', '1', 0, 0, 0, 0, 0, 0}));
  std::string text;
  ASSERT_EQ(device::devGetFirmwareVersion(1, 16, text), device::kResultOk);
  EXPECT_EQ(text, "V1");
}

}  // namespace levels

}  // namespace
