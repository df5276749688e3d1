// The stepper-drive controller's text-line protocol, seen from the line.

#include "devsim/stepper_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "devsim/simulator.h"
#include "line_client.h"
#include "program_port.h"

namespace {

using namespace devsim_test;
using devsim::LineRequest;

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

TEST(StepperRequestLine, TakesHexCommandAndArgumentsOnly) {
  const struct {
    std::string line;
    std::optional<LineRequest> request;
  } cases[] = {
      {"12", LineRequest{0x12, {}}},
      {"30 1 1f4", LineRequest{0x30, {1, 500}}},
      {"41 ABCDEF12", LineRequest{0x41, {0xABCDEF12}}},
      {"0a", LineRequest{0x0A, {}}},
      {"", std::nullopt},
      {"1", std::nullopt},
      {"123", std::nullopt},      // a third digit glued to the command
      {"12 ", std::nullopt},      // a blank without an argument
      {"30  1", std::nullopt},    // two blanks
      {"30 1g", std::nullopt},
      {"30 123456789", std::nullopt},  // more than 32 bits
      {"x2", std::nullopt},
      {"E1 ST.SSID0 Hall 2", LineRequest{0xE1, {}, "ST.SSID0 Hall 2"}},  // the pass-through carries a text
      {"E1 ", LineRequest{0xE1, {}, ""}},
      {"E1", std::nullopt},
      {"E1ST.SSID", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(devsim::parseRequestLine(c.line), c.request);
  }
}

// The version answer follows what was installed through the boot loader: an image names its
// version at the end of its first line; anything else leaves the configured one.
TEST(StepperFirmwareVersion, IsTheOneTheImageInItsFlashNames) {
  const struct {
    std::string image;
    std::string version;
  } cases[] = {
      {"", "1.00"},  // erased flash
      {"Tampora10 demo firmware AP20004stp V00.04\n", "0.04"},
      {"Tampora10 demo firmware AP21203stp V12.03\nTampora10", "12.03"},
      {"Tampora10 demo firmware AP20004stp\n", "1.00"},
      {"Tampora10 demo firmware AP20004stp V0x.04\n", "1.00"},
      {"Tampora10 demo firmware AP20004stp V00.04 beta\n", "1.00"},
      {"Tampora10 demo firmware AP20004stp V00.04" + std::string(100, ' ') + "\n", "1.00"},  // no line early on
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.image);
    devsim::StepperController stepper;
    stepper.bootLoader().setFlash(text(c.image));
    EXPECT_EQ(stepper.answer(LineRequest{devsim::stepper_command::kFirmwareVersion}), c.version);
  }
}

class StepperLine : public ::testing::Test {
 protected:
  void SetUp() override {
    sim_.attach(stepper_);
    client_ = std::make_unique<LineClient>(sim_.start());
  }
  // The next bytes on the line must be exactly the name line: anything an earlier request
  // provoked would come first.
  void expectNameLine(const std::string& name = "Ducta10stp", const std::string& end = "\r") {
    const Bytes expected = text(name + end);
    EXPECT_EQ(client_->exchange(text("12\r"), expected.size()), expected);
  }

  std::shared_ptr<devsim::StepperController> stepper_ = std::make_shared<devsim::StepperController>();
  devsim::Simulator sim_;
  std::unique_ptr<LineClient> client_;
};

TEST_F(StepperLine, AnswersTheNameRequestWithItsNameLine) {
  expectNameLine();
  stepper_->setConfig({"Ducta10stp V1.00", "\r\n"});
  expectNameLine("Ducta10stp V1.00", "\r\n");
  EXPECT_EQ(stepper_->requests(), (std::vector<LineRequest>{{0x12, {}}, {0x12, {}}}));
}

TEST_F(StepperLine, NeverAnswersFramesOfTheOtherProtocol) {
  // Each frame ends in 0x03, which drops whatever line was collected. Several of these carry a
  // carriage return (in their data or CRC), one right behind "12#".
  const Bytes frames[] = {kStatusRequest, kNameRequest, request(4, {0x80, 0x28, 6}),
                          request(5, {0x00, 0x2A, '1', '2', '\r', 'x'}), request(31, {'1', '2'})};
  for (const Bytes& frame : frames) client_->write(frame);
  // A request behind them is still served, and nothing answered them.
  expectNameLine();
  EXPECT_EQ(stepper_->requests(), (std::vector<LineRequest>{{0x12, {}}}));
}

TEST_F(StepperLine, IgnoresUnknownCommandsAndMalformedOrOverlongLines) {
  client_->write(text("99\r"));             // no such command
  client_->write(text("12 5\r"));           // the name request takes no argument
  client_->write(text("hello\r"));          // not a request line
  client_->write(text(std::string(60, '1') + "\r"));  // longer than the controller takes
  client_->write(text("\r"));
  expectNameLine();
  EXPECT_EQ(stepper_->requests(), (std::vector<LineRequest>{{0x99, {}}, {0x12, {5}}, {0x12, {}}}));
  EXPECT_EQ(stepper_->droppedLines(), 3u);
}

TEST_F(StepperLine, ALineMayArriveSplitAcrossWrites) {
  client_->write(text("1"));
  ASSERT_TRUE(waitUntil([&] { return sim_.receivedCount() >= 1; }));
  const Bytes expected = text("Ducta10stp\r");
  EXPECT_EQ(client_->exchange(text("2\r"), expected.size()), expected);
}

TEST_F(StepperLine, SpoilsEveryAnswerLineWhileAFaultIsSet) {
  const struct {
    devsim::LineFault fault;
    std::string line;  // the answer to "20", the display values 80 1 0 0
  } cases[] = {
      {devsim::LineFault::None, "80 1 0 0\r"},
      {devsim::LineFault::NoLineEnd, "80 1 0 0"},
      {devsim::LineFault::Overlong, "80 1 0 0" + std::string(60, '0') + "\r"},
      {devsim::LineFault::NotHex, "x80 1 0 0\r"},
      {devsim::LineFault::Short, "80\r"},
      {devsim::LineFault::ExtraValues, "80 1 0 0 1 2 3\r"},
      {devsim::LineFault::OutOfRange, "100000000 100000000 100000000 100000000\r"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    stepper_->setLineFault(c.fault);
    EXPECT_EQ(client_->exchange(text("20\r"), c.line.size()), text(c.line));
  }
  stepper_->setLineFault(devsim::LineFault::None);
  expectNameLine();
}

TEST_F(StepperLine, SpoilsTheAnswerToTheRequestChosenOnce) {
  const struct {
    devsim::AnswerFault fault;
    std::string lines;  // in answer to "20" then "30": the display values 80 1 0 0, the start 1 0
  } cases[] = {
      {devsim::AnswerFault::Repeat, "80 1 0 0\r80 1 0 0\r1 0\r"},
      {devsim::AnswerFault::Split, "80 1 0 \r0\r1 0\r"},
      {devsim::AnswerFault::Lost, "1 0\r"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.fault));
    // The fault strikes the next request but one's answer; the one before and after are whole.
    stepper_->spoilAnswer(stepper_->requestCount() + 2, c.fault);
    expectNameLine();
    client_->write(text("20\r"));
    EXPECT_EQ(client_->exchange(text("30\r"), c.lines.size()), text(c.lines));
    expectNameLine();
  }
  // A one-character answer splits into an empty line and that character.
  stepper_->spoilAnswer(stepper_->requestCount() + 1, devsim::AnswerFault::Split);
  EXPECT_EQ(client_->exchange(text("51\r"), 3), text("\r1\r"));
  expectNameLine();
}

TEST_F(StepperLine, SpoilsTheNextAnswerToTheCommandChosenOnce) {
  stepper_->spoilNextAnswerTo(devsim::stepper_command::kName, devsim::AnswerFault::Lost);
  stepper_->spoilNextAnswerTo(devsim::stepper_command::kStart, devsim::AnswerFault::Split);
  EXPECT_EQ(stepper_->answerFaultsPending(), 2u);
  // Other commands' answers go out whole; the name's first answer is lost, the start's split.
  client_->write(text("20\r12\r"));
  EXPECT_EQ(client_->exchange(text("30\r"), 14), text("80 1 0 0\r1 \r0\r"));
  EXPECT_EQ(stepper_->answerFaultsPending(), 0u);
  expectNameLine();
  EXPECT_EQ(client_->exchange(text("30\r"), 4), text("1 0\r"));
}

TEST_F(StepperLine, DropsTheLineEndOfTheShareOfAnswerLinesAsked) {
  constexpr std::size_t kLines = 400;
  const std::string name = "Ducta10stp";
  // Which of kLines name answers came with their carriage return.
  const auto lineEnds = [&] {
    const std::size_t before = stepper_->lineEndsDropped();
    const std::size_t first = stepper_->requestCount();
    for (std::size_t i = 0; i < kLines; ++i) client_->write(text("12\r"));
    EXPECT_TRUE(stepper_->waitForRequests(first + kLines, 5000ms));
    const std::size_t dropped = stepper_->lineEndsDropped() - before;
    const Bytes got = client_->read(kLines * (name.size() + 1) - dropped);
    std::string rest(got.begin(), got.end());
    std::vector<bool> ended;
    while (rest.rfind(name, 0) == 0) {
      rest.erase(0, name.size());
      ended.push_back(rest.rfind('\r', 0) == 0);
      if (ended.back()) rest.erase(0, 1);
    }
    EXPECT_EQ(rest, "");
    EXPECT_EQ(ended.size(), kLines);
    EXPECT_EQ(static_cast<std::size_t>(std::count(ended.begin(), ended.end(), false)), dropped);
    return ended;
  };
  const auto droppedOf = [](const std::vector<bool>& ended) {
    return static_cast<double>(std::count(ended.begin(), ended.end(), false));
  };
  EXPECT_EQ(droppedOf(lineEnds()), 0.0);
  for (unsigned percent : {5u, 10u}) {
    SCOPED_TRACE(percent);
    stepper_->setDroppedLineEnds(percent, 7);
    const std::vector<bool> first = lineEnds();
    EXPECT_NEAR(droppedOf(first), kLines * percent / 100.0, kLines * percent / 200.0);
    // The same seed drops the same lines, another seed others.
    stepper_->setDroppedLineEnds(percent, 7);
    EXPECT_EQ(lineEnds(), first);
    stepper_->setDroppedLineEnds(percent, 8);
    EXPECT_NE(lineEnds(), first);
  }
  stepper_->setDroppedLineEnds(100);
  EXPECT_EQ(droppedOf(lineEnds()), static_cast<double>(kLines));
  // A line feed after the carriage return still goes out.
  stepper_->setConfig({name, "\r\n"});
  EXPECT_EQ(client_->exchange(text("12\r"), name.size() + 1), text(name + "\n"));
  stepper_->setDroppedLineEnds(0);
  expectNameLine(name, "\r\n");
}

TEST_F(StepperLine, FlipsOneHexDigitOfTheShareOfAnswersAsked) {
  devsim::StepperState state = stepper_->state();
  state.startEdge = 1;
  state.startShift = 0x1f4;
  stepper_->setState(state);
  const std::string start = "1 1f4";
  const std::string name = "Ducta10stp";
  constexpr std::size_t kAnswers = 300;
  // The start answers of kAnswers start requests, each followed by a name request whose answer
  // must come whole.
  const auto startAnswers = [&] {
    std::vector<std::string> answers;
    for (std::size_t i = 0; i < kAnswers; ++i) {
      const Bytes got = client_->exchange(text("30\r12\r"), start.size() + name.size() + 2);
      const std::string line(got.begin(), got.end());
      EXPECT_EQ(line.substr(start.size()), "\r" + name + "\r");
      answers.push_back(line.substr(0, start.size()));
    }
    return answers;
  };
  // How many answers differ from the controller's, each in one hex digit turned into another.
  const auto flipped = [&](const std::vector<std::string>& answers) {
    std::size_t count = 0;
    for (const std::string& answer : answers) {
      std::size_t differing = 0;
      for (std::size_t i = 0; i < start.size(); ++i) {
        if (answer[i] == start[i]) continue;
        ++differing;
        EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(start[i]))) << answer;
        EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(answer[i]))) << answer;
        EXPECT_FALSE(std::isupper(static_cast<unsigned char>(answer[i]))) << answer;
      }
      EXPECT_LE(differing, 1u) << answer;
      count += differing;
    }
    return count;
  };
  EXPECT_EQ(flipped(startAnswers()), 0u);
  stepper_->setFlippedDigits(30, {devsim::stepper_command::kStart}, 7);
  const std::vector<std::string> first = startAnswers();
  EXPECT_NEAR(static_cast<double>(flipped(first)), kAnswers * 0.3, kAnswers * 0.1);
  EXPECT_EQ(stepper_->digitsFlipped(), flipped(first));
  // Every digit of the line is struck now and then, into several others.
  std::set<std::string> kinds(first.begin(), first.end());
  EXPECT_GT(kinds.size(), 10u);
  // The same seed flips the same digits, another seed others.
  stepper_->setFlippedDigits(30, {devsim::stepper_command::kStart}, 7);
  EXPECT_EQ(startAnswers(), first);
  stepper_->setFlippedDigits(30, {devsim::stepper_command::kStart}, 8);
  EXPECT_NE(startAnswers(), first);
  // Without commands named, every answer line may be struck: the name too.
  stepper_->setFlippedDigits(100);
  const Bytes got = client_->exchange(text("12\r"), name.size() + 1);
  const std::string line(got.begin(), got.end());
  EXPECT_NE(line, name + "\r");
  EXPECT_EQ(line.size(), name.size() + 1);
  stepper_->setFlippedDigits(0);
  expectNameLine();
}

TEST_F(StepperLine, SilentTakesRequestsButAnswersNone) {
  stepper_->setSilent(true);
  client_->write(text("12\r"));
  ASSERT_TRUE(stepper_->waitForRequests(1, 5000ms));
  stepper_->setSilent(false);
  expectNameLine();
}

// ---- its boot loader ----

class StepperBootLoader : public StepperLine {
 protected:
  static devsim::StepperConfig quickRestarts() {
    devsim::StepperConfig config;
    config.bootLoaderStart = 50ms;
    config.applicationStart = 200ms;
    // The loader waits for its programmer however slow the test runs.
    config.bootLoaderIdleExit = 0ms;
    return config;
  }
  // The loader answers once it has started; until then the line is dead.
  Bytes signatureWhenUp() {
    Bytes got;
    waitUntil([&] { return (got = client_->exchange({0x75, 0x20}, 5)).size() == 5; }, 10s);
    return got;
  }
};

TEST_F(StepperBootLoader, TheRestartRequestLeadsIntoTheLoaderAndLeavingItBackToTheLines) {
  stepper_ = std::make_shared<devsim::StepperController>(quickRestarts());
  sim_.attach(stepper_);
  // Only the restart code restarts; the answer still goes out, what follows it is lost.
  EXPECT_TRUE(client_->exchange(text("17 81\r"), 2, 300ms).empty());
  EXPECT_EQ(stepper_->mode(), devsim::AvrMode::Application);
  EXPECT_EQ(client_->exchange(text("17 82\r12\r"), 20, 300ms), text("0\r"));
  EXPECT_EQ(stepper_->bootLoaderStarts(), 1u);
  EXPECT_EQ(stepper_->state().restarts, 1u);

  EXPECT_EQ(signatureWhenUp(), (Bytes{0x14, 0x1E, 0x95, 0x0F, 0x10}));
  EXPECT_EQ(stepper_->mode(), devsim::AvrMode::BootLoader);
  // Text means nothing to the loader.
  EXPECT_EQ(client_->exchange(text("12"), 11, 300ms), (Bytes{0x15}));

  // Two pages written from one load address: each write moves the address behind its page.
  const Bytes first(128, 0x11), second(128, 0x22);
  EXPECT_EQ(client_->exchange({0x55, 0x00, 0x02, 0x20}, 2), (Bytes{0x14, 0x10}));  // byte 0x400
  for (const Bytes* page : {&first, &second}) {
    Bytes request{0x64, 0x00, 0x80, 'F'};
    request.insert(request.end(), page->begin(), page->end());
    request.push_back(0x20);
    EXPECT_EQ(client_->exchange(request, 2), (Bytes{0x14, 0x10}));
  }
  const Bytes flash = stepper_->bootLoader().flash();
  EXPECT_EQ(Bytes(flash.begin() + 0x400, flash.begin() + 0x480), first);
  EXPECT_EQ(Bytes(flash.begin() + 0x480, flash.begin() + 0x500), second);
  // Reading moves it on the same way.
  EXPECT_EQ(client_->exchange({0x55, 0x00, 0x02, 0x20}, 2), (Bytes{0x14, 0x10}));
  for (const Bytes* page : {&first, &second}) {
    Bytes expected{0x14};
    expected.insert(expected.end(), page->begin(), page->end());
    expected.push_back(0x10);
    EXPECT_EQ(client_->exchange({0x74, 0x00, 0x80, 'F', 0x20}, 130), expected);
  }

  // Leaving: the answer, then a dead line until the application is back with its lines.
  EXPECT_EQ(client_->exchange({0x51, 0x20}, 2), (Bytes{0x14, 0x10}));
  EXPECT_EQ(stepper_->bootLoaderExits(), 1u);
  EXPECT_NE(stepper_->mode(), devsim::AvrMode::BootLoader);
  ASSERT_TRUE(stepper_->waitForMode(devsim::AvrMode::Application, 10s));
  expectNameLine();
  // The flash written stays across the restarts.
  EXPECT_EQ(stepper_->bootLoader().flash(), flash);
}

TEST_F(StepperBootLoader, ARestartNoProgrammerFollowsEndsInTheApplication) {
  devsim::StepperConfig config = quickRestarts();
  config.bootLoaderIdleExit = 300ms;
  stepper_ = std::make_shared<devsim::StepperController>(config);
  sim_.attach(stepper_);
  EXPECT_EQ(client_->exchange(text("17 82\r"), 2, 300ms), text("0\r"));
  EXPECT_EQ(stepper_->bootLoaderStarts(), 1u);
  ASSERT_TRUE(stepper_->waitForMode(devsim::AvrMode::Application, 10s));
  EXPECT_EQ(stepper_->bootLoaderExits(), 0u);
  expectNameLine();
}

TEST_F(StepperBootLoader, TheProgramsProbesSendTheLoaderBackToItsApplication) {
  // Only the requests it cannot take end this loader: it would wait for a programmer for ever.
  stepper_ = std::make_shared<devsim::StepperController>(quickRestarts());
  sim_.attach(stepper_);
  EXPECT_EQ(client_->exchange(text("17 82\r"), 2, 300ms), text("0\r"));
  EXPECT_EQ(signatureWhenUp(), (Bytes{0x14, 0x1E, 0x95, 0x0F, 0x10}));
  // A device search asks the name line, then the framed name, again and again; the loader
  // answers what it can, gives up and starts the application, which answers the name line.
  const Bytes nameLine = text("Ducta10stp\r");
  EXPECT_TRUE(waitUntil(
      [&] {
        Bytes probes = text("12\r");
        probes.insert(probes.end(), kNameRequest.begin(), kNameRequest.end());
        const Bytes got = client_->exchange(probes, 64, 100ms);
        return std::search(got.begin(), got.end(), nameLine.begin(), nameLine.end()) != got.end();
      },
      20s));
  EXPECT_EQ(stepper_->mode(), devsim::AvrMode::Application);
  EXPECT_EQ(stepper_->bootLoaderStarts(), 1u);
  EXPECT_EQ(stepper_->bootLoaderExits(), 0u) << "no programmer left it";
}

TEST_F(StepperBootLoader, ASilentControllerDoesNotRestart) {
  stepper_->setSilent(true);
  client_->write(text("17 82\r"));
  ASSERT_TRUE(stepper_->waitForRequests(1, 5000ms));
  EXPECT_EQ(stepper_->bootLoaderStarts(), 0u);
  stepper_->setSilent(false);
  expectNameLine();
}

}  // namespace
