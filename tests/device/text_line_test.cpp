// The text-line transport on a pseudo-terminal whose far end the test plays.

#include "device/text_line.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "device/line_discipline.h"
#include "device/result.h"
#include "line_peer.h"

namespace {

using namespace line_test;
using device::LineBlock;
using device::LineRequest;

LineBlock block(const std::string& text) {
  LineBlock b{};
  std::strncpy(b.text, text.c_str(), sizeof b.text - 1);
  return b;
}

class TextLine : public LinePeer {
 protected:
  uint8_t exchange(const std::string& request) {
    request_ = block(request);
    return device::exchangeLine(device::comPortHandle, LineRequest{request_, answer_});
  }
  LineBlock request_{};
  LineBlock answer_ = block("earlier answer");
};

TEST_F(TextLine, AnswerLinesUpToTheirCarriageReturn) {
  const struct {
    const char* what;
    std::string answer;
    int result;  // readLine's: 0 a line, -1 a byte missing, -2 too long
    std::string text;
  } cases[] = {
      {"four values, CR and LF", "1 a2 3 ff\r\n", 0, "1 a2 3 ff"},
      {"a carriage return alone", "\r", 0, ""},
      {"49 characters", std::string(49, 'a') + "\r", 0, std::string(49, 'a')},
      {"50 characters", std::string(50, 'a') + "\r", -2, ""},
      {"far too long", std::string(80, 'a') + "\r", -2, ""},
      {"no carriage return", "12 34", -1, ""},
      {"a NUL inside ends the text", std::string("ab\0cd\r", 6), 0, "ab"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The answer waits at the port before the read starts: only the read's own limits count, not
    // how soon this side answered.
    request_ = block("10\r");
    const int sent = device::sendLine(device::comPortHandle, request_);
    EXPECT_EQ(readRequest(), "10\r");
    ASSERT_NO_FATAL_FAILURE(answerWaiting(c.answer));
    EXPECT_EQ(device::readLine(device::comPortHandle, answer_, sent), c.result);
    EXPECT_EQ(std::string(answer_.text), c.text);
    // What a line too long left goes before the next case.
    platform::serialPurge(device::comPortHandle);
  }
}

// The line feed some firmware adds after an answer is dropped before the next request; a line that
// no request accounts for puts the line out of step: the name proves it before the next request.
TEST_F(TextLine, WhatWaitsBeforeARequestIsDroppedAndALineProvesTheLineFirst) {
  const struct {
    const char* what;
    std::string first;
    std::vector<std::string> answers;
    std::vector<std::string> seen;
  } cases[] = {
      {"a line feed", "1 2 3 4\r\n", {"5\r"}, {"11\r"}},
      {"a line behind the answer", "1 2 3 4\r\nstale\r", {"Ducta10stp\r", "5\r"}, {"12\r", "11\r"}},
      {"the answer twice", "1 2 3 4\r1 2 3 4\r", {"Ducta10stp\r", "5\r"}, {"12\r", "11\r"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    device::noteInStep(device::comPortHandle);
    serveOne(c.first, [&] { EXPECT_EQ(exchange("10\r"), device::kResultOk); });
    ASSERT_TRUE(pty_.drain(50).empty());
    uint8_t result = 0xFF;
    EXPECT_EQ(serve(c.answers, [&] { result = exchange("11\r"); }), c.seen);
    EXPECT_EQ(result, device::kResultOk);
    EXPECT_STREQ(answer_.text, "5");
  }
}

TEST_F(TextLine, ASilentControllerFailsAfterTheRequestLengthPlus100Ms) {
  const auto start = std::chrono::steady_clock::now();
  serveOne("", [&] { EXPECT_EQ(exchange("10\r"), device::kResultTransferError); });
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(103));
  EXPECT_STREQ(answer_.text, "");
}

// A failed exchange leaves its answer owed: the next exchange, on a poll tick too, first proves the
// line by a request whose answer no owed one can be taken for (the name, or the firmware version
// while a name answer is owed), drops the lines that come before its answer, and only then sends
// its own request; the name request's own answer is the first line after the owed ones. A lost
// answer costs its exchange and the proof, nothing more.
TEST_F(TextLine, AfterAFailedExchangeTheLineIsProvedFirst) {
  const struct {
    const char* what;
    std::string first;
    std::vector<std::string> answers;  // the far end's answer to each request it reads
    std::string second;
    std::vector<std::string> seen;
    std::string answer;
  } cases[] = {
      {"the late answer comes just after the name request", "10\r",
       {"", "2 0 0 0\rDucta10stp\r", "a b c d\r"}, "16\r", {"10\r", "12\r", "16\r"}, "a b c d"},
      {"the name answering another request is an earlier one's", "16\r",
       {"Ducta10stp\r", "Ducta10stp\r", "a b c d\r"}, "16\r", {"16\r", "12\r", "16\r"}, "a b c d"},
      {"a device of another kind answers the name request after the owed line", "10\r",
       {"", "2 0 0 0\rOther name\r"}, "12\r", {"10\r", "12\r"}, "Other name"},
      {"the name answer lost: the firmware version proves the line", "12\r",
       {"", "1.00\r", "5\r"}, "10\r", {"12\r", "13\r", "10\r"}, "5"},
      {"the name answer late: the firmware version proves the line", "12\r",
       {"", "Ducta10stp\r1.00\r", "5\r"}, "10\r", {"12\r", "13\r", "10\r"}, "5"},
      {"an answer without its carriage return came: the name proves the line", "10\r",
       {"1 2 3 4", "Ducta10stp\r", "5\r"}, "10\r", {"10\r", "12\r", "10\r"}, "5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    device::noteInStep(device::comPortHandle);
    uint8_t failed = 0xFF, result = 0xFF;
    const std::vector<std::string> seen = serve(c.answers, [&] {
      failed = exchange(c.first);
      // An answer that is no answer of its request leaves the line busy: its own may be coming.
      EXPECT_TRUE(device::waitLineQuiet(device::comPortHandle, 5000));
      // As a poll tick, which does not wait for the line.
      const device::SkipBusyLine tick;
      result = exchange(c.second);
    });
    EXPECT_EQ(failed, device::kResultTransferError);
    EXPECT_EQ(seen, c.seen);
    EXPECT_EQ(result, device::kResultOk);
    EXPECT_EQ(std::string(answer_.text), c.answer);
    ASSERT_TRUE(device::waitLineQuiet(device::comPortHandle, 5000));
  }
}

// Lines that are no name: the firmware version once read in step, and a list of values (a value
// answer repeated, or one that came late). Such a line that answers the name request is an earlier
// request's, and the name request fails, the line out of step.
TEST_F(TextLine, ANameRequestAnsweredByAnotherRequestsLineFails) {
  const struct {
    const char* what;
    const char* line;
  } cases[] = {
      {"the known firmware version", "1.00\r"},
      {"a value list", "1 0\r"},
      {"a single value", "5\r"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    device::noteInStep(device::comPortHandle);
    serveOne("1.00\r", [&] { EXPECT_EQ(exchange("13\r"), device::kResultOk); });
    uint8_t result = 0xFF;
    serveOne(c.line, [&] { result = exchange("12\r"); });
    EXPECT_EQ(result, device::kResultTransferError);
    EXPECT_STREQ(answer_.text, "");
    EXPECT_FALSE(device::lineInStep(device::comPortHandle));
    ASSERT_TRUE(device::waitLineQuiet(device::comPortHandle, 5000));
  }
}

// Once the firmware version is known, only its text settles an owed version answer. Another line
// shaped like a version (another device's) answers nothing: the line stays out of step, and the
// next request proves it first.
TEST_F(TextLine, AnOwedVersionIsSettledOnlyByTheKnownVersion) {
  const struct {
    const char* what;
    const char* late;
    std::vector<std::string> answers;
    std::vector<std::string> requests;
  } cases[] = {
      {"the known version", "1.00\r", {"5\r"}, {"10\r"}},
      {"another device's line", "Peer 2.0\r", {"Ducta10stp\r", "5\r"}, {"12\r", "10\r"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    device::forgetVersion(device::comPortHandle);
    device::noteInStep(device::comPortHandle);
    serveOne("1.00\r", [&] { EXPECT_EQ(exchange("13\r"), device::kResultOk); });
    serveOne("", [&] { EXPECT_EQ(exchange("13\r"), device::kResultTransferError); });
    ASSERT_NO_FATAL_FAILURE(answerWaiting(c.late));
    uint8_t result = 0xFF;
    EXPECT_EQ(serve(c.answers, [&] { result = exchange("10\r"); }), c.requests);
    EXPECT_EQ(result, device::kResultOk);
    EXPECT_STREQ(answer_.text, "5");
  }
}

// A name answer owed that comes during the firmware version's proof is no longer owed, even when
// the proof's own answer is lost: the next tick proves the line by the name, instead of sending
// nothing while a name and a version are owed.
TEST_F(TextLine, ALateNameDuringAFailedVersionProofIsNoLongerOwed) {
  device::noteInStep(device::comPortHandle);
  uint8_t lost = 0xFF, failedProof = 0xFF, proved = 0xFF;
  const std::vector<std::string> seen = serve({"", "Ducta10stp\r", "Ducta10stp\r", "5\r"}, [&] {
    lost = exchange("12\r");
    const device::SkipBusyLine tick;
    failedProof = exchange("10\r");
    EXPECT_TRUE(device::waitLineQuiet(device::comPortHandle, 5000));
    proved = exchange("10\r");
  });
  EXPECT_EQ(lost, device::kResultTransferError);
  EXPECT_EQ(failedProof, device::kResultTransferError);
  EXPECT_EQ(seen, (std::vector<std::string>{"12\r", "13\r", "12\r", "10\r"}));
  EXPECT_EQ(proved, device::kResultOk);
  EXPECT_STREQ(answer_.text, "5");
}

// A free text (the WiFi module's) longer than a line carries gives what the line carried of it,
// marked as only its beginning; any other exchange fails on it. Either way the rest of that line
// is still coming: the line is out of step, and the next request proves it first.
TEST_F(TextLine, AFreeTextLongerThanTheLineGivesItsBeginning) {
  const std::string letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-+*/.,;:!?=";
  const struct {
    const char* what;
    bool freeText;
    std::string answer;
    uint8_t result;
    bool beginning;
    std::string text;
    std::vector<std::string> next;  // the requests the next exchange sends
  } cases[] = {
      {"49 characters", true, letters.substr(0, 49) + "\r", device::kResultOk, false, letters.substr(0, 49), {"10\r"}},
      {"50 characters", true, letters.substr(0, 50) + "\r", device::kResultOk, true, letters.substr(0, 49),
       {"12\r", "10\r"}},
      {"a WPA key's line", true, "OK " + letters.substr(0, 63) + "\r\n", device::kResultOk, true,
       ("OK " + letters).substr(0, 49), {"12\r", "10\r"}},
      {"a short line cut off", true, "OK abc", device::kResultTransferError, false, "", {"12\r", "10\r"}},
      {"50 characters, no free text", false, letters.substr(0, 50) + "\r", device::kResultTransferError, false, "",
       {"12\r", "10\r"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    device::noteInStep(device::comPortHandle);
    bool beginning = !c.beginning;
    uint8_t result = 0xFF;
    serveOne(c.answer, [&] {
      request_ = block("E0\r");
      result = c.freeText ? device::exchangeTextLine(device::comPortHandle, LineRequest{request_, answer_}, beginning)
                          : device::exchangeLine(device::comPortHandle, LineRequest{request_, answer_});
    });
    EXPECT_EQ(result, c.result);
    if (c.freeText) {
      EXPECT_EQ(beginning, c.beginning);
    }
    EXPECT_EQ(std::string(answer_.text), c.text);
    uint8_t next = 0xFF;
    const std::vector<std::string> answers = c.next.size() == 2 ? std::vector<std::string>{"Ducta10stp\r", "5\r"}
                                                                 : std::vector<std::string>{"5\r"};
    EXPECT_EQ(serve(answers, [&] { next = exchange("10\r"); }), c.next);
    EXPECT_EQ(next, device::kResultOk);
    EXPECT_STREQ(answer_.text, "5");
  }
}

TEST_F(TextLine, NoPortSendsNothingAndKeepsTheAnswer) {
  const platform::SerialHandle port = device::comPortHandle;
  device::comPortHandle = platform::kInvalidSerialHandle;
  EXPECT_EQ(exchange("10\r"), device::kResultPortNotOpen);
  device::comPortHandle = port;
  EXPECT_STREQ(answer_.text, "earlier answer");
  EXPECT_TRUE(lineQuiet());
}

TEST_F(TextLine, AHungUpLineFailsTheExchange) {
  pty_.closeMaster();
  EXPECT_EQ(exchange("10\r"), device::kResultTransferError);
}

TEST(SendableText, OnlyPrintableAscii) {
  EXPECT_TRUE(device::isSendableText(""));
  EXPECT_TRUE(device::isSendableText("ST.SSID0 My Net-5 ~!"));
  for (const char* bad : {"net\r12 1", "net\nx", "a\tb", "\x1b[2J", "caf\xc3\xa9", "del\x7f"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(device::isSendableText(bad));
  }
  EXPECT_FALSE(device::isSendableText(std::string("a\0b", 3)));
}

}  // namespace
