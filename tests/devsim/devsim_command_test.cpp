// The command tampora-devsim as the demo and the end-to-end tests start it.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <vector>

#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <sys/stat.h>

#include "device/stepper_commands.h"
#include "line_client.h"
#include "support/devsim_process.h"
#include "support/program_port.h"
#include "support/pty_pair.h"

namespace {

using namespace devsim_test;
using testsupport::DevsimProcess;
using testsupport::lastWord;

// The whole check runs once for each stop signal, so SIGTERM and SIGINT must each end the command
// with exit status 0 after it has served.
TEST(DevsimCommand, ServesTheConfiguredControllerUntilStopped) {
  for (int stopSignal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(stopSignal);
    // Each option shows up in an answer below: the name and version texts, level 6 and the
    // capabilities byte 0xC3.
    DevsimProcess devsim({"--name", "Ducta10cx V4.2", "--version", "4.2a", "--level", "6", "--caps", "0xC3"});
    const std::string line = devsim.firstLine();
    // The first printed line must begin with "tampora-devsim: ", and its last word is the terminal
    // path the client opens.
    ASSERT_EQ(line.rfind("tampora-devsim: ", 0), 0u) << line;
    LineClient client(lastWord(line));

    // At level 6 the status data is eight bytes: three status bytes, the level, the machine state
    // 0x60, a 0, the capabilities 0xC3, and 0xFF.
    const Bytes status = answer(1, {0, 0, 0, 6, 0x60, 0, 0xC3, 0xFF});
    EXPECT_EQ(client.exchange(kStatusRequest, status.size()), status);
    const Bytes name = answer(2, textData("Ducta10cx V4.2"));
    EXPECT_EQ(client.exchange(kNameRequest, name.size()), name);
    const Bytes version = answer(3, textData("4.2a"));
    // Command 3 has no named request constant; request(3) builds it with no data, as the name
    // request has.
    EXPECT_EQ(client.exchange(request(3), version.size()), version);

    // A 0 from kill only shows the signal was delivered; waitForExit then checks how the command
    // ended.
    ASSERT_EQ(kill(devsim.pid(), stopSignal), 0);
    EXPECT_EQ(devsim.waitForExit(), 0);
  }
}

TEST(DevsimCommand, PacesAtTheGivenBaudRate) {
  DevsimProcess devsim({"--baud", "1200", "--level", "2"});
  LineClient client(lastWord(devsim.firstLine()));
  // At level 2 the status answer stops after the machine state, with five data bytes.
  const Bytes status = answer(1, {0, 0, 0, 2, 0x60});
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(client.exchange(kStatusRequest, status.size()), status);
  // The answer frame is 4 + 5 + 3 = 12 bytes, so at ten bits a byte and 1200 baud it takes at
  // least 0.1 s. The 1 ms allows for clock rounding.
  EXPECT_GE(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
            status.size() * 10.0 / 1200 - 0.001);
  kill(devsim.pid(), SIGTERM);
  EXPECT_EQ(devsim.waitForExit(), 0);
}

TEST(DevsimCommand, HelpAndBadOptions) {
  {
    DevsimProcess devsim({"--help"});
    // The usage text is the first line of output, and help exits with 0.
    EXPECT_EQ(devsim.firstLine().rfind("usage: tampora-devsim", 0), 0u);
    EXPECT_EQ(devsim.waitForExit(), 0);
  }
  // Each set is an unknown option, a missing value, a value out of range or badly formed, or a mix
  // of options the command refuses. Every one must exit with status 2.
  const std::vector<std::string> bad[] = {{"--colour", "red"}, {"--level"},        {"--level", "256"},
                                          {"--caps", "x1"},     {"--baud", "-5"},   {"--busy", "many"},
                                          {"--link", ""},       {"--stepper", "--level", "2"},
                                          {"--busy", "2", "--stepper"}, {"--silent"},
                                          {"--slow", "100"},    {"--stepper", "--malformed", "odd"},
                                          {"--stepper", "--slow", "x"}, {"--state", "256"},
                                          {"--slow", "100", "--slow-later"}, {"--stepper", "--slow-later"},
                                          {"--reset-date", "2024-13-01T00:00:00"}, {"--reset-date", "yesterday"},
                                          {"--signal-light", "0,1,2"}, {"--signal-light", "0,1,2,1,2,x"},
                                          {"--stepper", "--offline", "5"}, {"--repeat-answer", "2"},
                                          {"--stepper", "--split-answer", "0"},
                                          {"--stepper", "--repeat-answer", "two"},
                                          {"--drop-line-ends", "5"}, {"--stepper", "--drop-line-ends", "101"},
                                          {"--wifi-key", "k3y"}, {"--stepper", "--wifi-ssid", "Hall\t2"},
                                          // Longer than a module holds.
                                          {"--stepper", "--wifi-key", std::string(64, 'k')},
                                          {"--stepper", "--wifi-ssid", std::string(33, 'n')},
                                          {"--stepper", "--wifi-key", "Schl\xC3\xBCssel"},
                                          // No Latin-1 for the euro sign, nor for bytes that are no UTF-8.
                                          {"--stepper", "--wifi-ssid-latin1", "Kasse \xE2\x82\xAC"},
                                          {"--stepper", "--wifi-ssid-latin1", "B\xFCro"},
                                          {"--wifi-ssid-latin1", "B\xC3\xBCro"}};
  for (const auto& arguments : bad) {
    // Only the first argument is traced; where cases share it, the failing set must be told apart
    // by the others.
    SCOPED_TRACE(arguments.front());
    DevsimProcess devsim(arguments);
    // An empty first line means the command ended without offering a terminal path.
    EXPECT_EQ(devsim.firstLine(), "") << "no terminal is offered";
    EXPECT_EQ(devsim.waitForExit(), 2);
  }
}

// The demo's controller: a known state and settings from the command line.
TEST(DevsimCommand, MachineStateAndSettingsFromTheCommandLine) {
  // --state and --caps show in the status answer, the offline value in command 90, and the other
  // options in the memory reads below.
  DevsimProcess devsim({"--state", "0x60", "--caps", "0x9D", "--device-type", "2", "--reset-date",
                        "2024-03-05T14:30:59", "--signal-light", "0,1,2,1,2,0", "--stop-output", "0x21",
                        "--offline", "30"});
  LineClient client(lastWord(devsim.firstLine()));
  // With no --level given, the answer carries level 4 and the full eight data bytes.
  const Bytes status = answer(1, {0, 0, 0, 4, 0x60, 0, 0x9D, 0xFF});
  EXPECT_EQ(client.exchange(kStatusRequest, status.size()), status);
  struct Read {
    uint16_t address;
    Bytes bytes;
  };
  // The device type, the reset date 2024-03-05T14:30:59 as 24, 3, 5, 14, 30, 59, the six
  // signal-light values, and the stop output 0x21, expected stored as 0x21 ^ 0xE3 = 0xC2.
  const Read reads[] = {{0x2000, {2}},
                        {0x2880, {24, 3, 5, 14, 30, 59}},
                        {0x2B80, {0, 1, 2, 1, 2, 0}},
                        {0x2C00, {0x21 ^ 0xE3}}};
  for (const Read& read : reads) {
    SCOPED_TRACE(read.address);
    const Bytes expected = answer(4, read.bytes);
    // The read request's data is the address's low byte, then its high byte, then the count;
    // 0x2880 with six bytes gives {0x80, 0x28, 6}.
    EXPECT_EQ(client.exchange(request(4, {static_cast<uint8_t>(read.address & 0xFF),
                                          static_cast<uint8_t>(read.address >> 8),
                                          static_cast<uint8_t>(read.bytes.size())}),
                              expected.size()),
              expected);
  }
  // Command 90 answers the --offline value as a single byte.
  const Bytes offline = answer(90, {30});
  EXPECT_EQ(client.exchange(request(90), offline.size()), offline);
  kill(devsim.pid(), SIGTERM);
  EXPECT_EQ(devsim.waitForExit(), 0);
}

TEST(DevsimCommand, PlaysTheStepperDriveController) {
  DevsimProcess devsim({"--stepper", "--name", "Ducta10stp V1.00"});
  const std::string line = devsim.firstLine();
  // The stepper controller announces itself with its own first line, which still ends with the
  // terminal path.
  EXPECT_EQ(line.rfind("tampora-devsim: stepper-drive controller on ", 0), 0u) << line;
  LineClient client(lastWord(line));
  // The status request is written without reading, so any answer to it would come ahead of the
  // name line in the next read.
  client.write(kStatusRequest);
  // The stepper controller speaks text: "12\r" asks for the name, and the answer is a line ended
  // by a carriage return.
  const std::string name = "Ducta10stp V1.00\r";
  // The frame before it goes unanswered: the first bytes back are the name line.
  EXPECT_EQ(client.exchange({'1', '2', '\r'}, name.size()), Bytes(name.begin(), name.end()));
  kill(devsim.pid(), SIGTERM);
  EXPECT_EQ(devsim.waitForExit(), 0);
}

// Started without controller options, as the README shows, the stepper-drive controller is ready
// and its counters carry a reset date, as the program reads them.
TEST(DevsimCommand, TheStepperDriveControllerStartsReadyWithAResetDate) {
  DevsimProcess devsim({"--stepper"});
  // The program's own stepper routines talk to this controller; the port is opened through them,
  // and the test stops if that fails.
  ASSERT_NO_FATAL_FAILURE(testsupport::openProgramPort(lastWord(devsim.firstLine())));
  ASSERT_EQ(device::stepper::devGetStatus(), device::kResultOk);
  // With no --state given, the stepper controller reports 0x70.
  EXPECT_EQ(device::stepper::StepperInfo.machineState, 0x70) << "ready";
  uint32_t total = 0, userBase = 0;
  device::stepper::ResetStamp stamp{};
  ASSERT_EQ(device::stepper::devGetCounters(total, stamp, userBase), device::kResultOk);
  // With no controller options the counters hold 12345, and the reset stamp ends in 0 seconds.
  EXPECT_EQ(total, 12345u);
  EXPECT_EQ(stamp, (device::stepper::ResetStamp{24, 3, 5, 14, 30, 0}));
  // The port is closed through the shared handle the stepper routines use.
  device::comPortClose(device::comPortHandle);
}

// Texts longer than the WiFi dialog's fields: a network name of 32 bytes, as given or in Latin-1,
// and a WPA key of 63 characters, whose answer line is longer than the program's line carries.
TEST(DevsimCommand, TheWifiModulesTextsFromTheCommandLine) {
  // The key is 63 characters long; only its first 46 are expected back from ST.KEY0.
  const std::string key = "0123456789abcdefghij0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-+*/.,;";
  const struct {
    const char* option;
    std::string given, ssid;
  } names[] = {{"--wifi-ssid", "Werkhalle-Nord-Stempelstation-01", "Werkhalle-Nord-Stempelstation-01"},
               {"--wifi-ssid", "Halle-Nord-Stempelstation-2-T\xC3\xBCr", "Halle-Nord-Stempelstation-2-T\xC3\xBCr"},
               {"--wifi-ssid-latin1", "B\xC3\xBCro-Nord \xC3\xA0 \xC3\xBF", "B\xFCro-Nord \xE0 \xFF"}};
  // The first two names are passed on as given, the UTF-8 ü included. The third, given to
  // --wifi-ssid-latin1, must come back as single Latin-1 bytes: ü as 0xFC, à as 0xE0 and ÿ as
  // 0xFF.
  for (const auto& name : names) {
    SCOPED_TRACE(name.given);
    DevsimProcess devsim({"--stepper", name.option, name.given, "--wifi-key", key});
    ASSERT_NO_FATAL_FAILURE(testsupport::openProgramPort(lastWord(devsim.firstLine())));
    const struct {
      const char* keyword;
      std::string text;
      bool beginning;
    } reads[] = {{"ST.SSID0", name.ssid, false}, {"ST.SSID", name.ssid, false}, {"ST.KEY0", key.substr(0, 46), true}};
    for (const auto& read : reads) {
      std::string text;
      // The flag starts as the opposite of the expected value, so a call that never sets it fails
      // the check.
      bool beginning = !read.beginning;
      // Through the pointer, wifiQueryText tells whether it got only the beginning of the text:
      // the key is expected cut, and the names whole.
      EXPECT_EQ(device::stepper::wifiQueryText(read.keyword, text, &beginning), device::kResultOk) << read.keyword;
      EXPECT_EQ(text, read.text) << read.keyword;
      EXPECT_EQ(beginning, read.beginning) << read.keyword;
    }
    device::comPortClose(device::comPortHandle);
    kill(devsim.pid(), SIGTERM);
    EXPECT_EQ(devsim.waitForExit(), 0);
  }
}

TEST(DevsimCommand, SpoilsTheStepperControllersLinesWhenAsked) {
  // --malformed short cuts the display answer. --slow 10 delays answers by 10 ms, well inside the
  // read limit.
  DevsimProcess devsim({"--stepper", "--malformed", "short", "--slow", "10"});
  LineClient client(lastWord(devsim.firstLine()));
  const std::string display = "80\r";  // only the first of the four display values
  // "20\r" asks for the display values.
  EXPECT_EQ(client.exchange({'2', '0', '\r'}, display.size()), Bytes(display.begin(), display.end()));
  kill(devsim.pid(), SIGTERM);
  EXPECT_EQ(devsim.waitForExit(), 0);
}

// A person turns the controller's lateness off and on while it runs, and sees each switch.
TEST(DevsimCommand, SwitchesTheStepperControllersLatenessOnEachSigurg) {
  // The late rounds must take at least this long, and the on-time rounds less.
  constexpr auto kLate = 1500ms;
  const struct {
    const char* what;
    std::vector<std::string> arguments;
    bool lateFirst;
  } cases[] = {
      {"late from the start", {"--stepper", "--slow", "1500"}, true},
      {"late from the first switch", {"--stepper", "--slow", "1500", "--slow-later"}, false},
  };
  const std::string name = "Ducta10stp\r";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DevsimProcess devsim(c.arguments);
    LineClient client(lastWord(devsim.firstLine()));
    bool late = c.lateFirst;
    // Three rounds, switching each time: late, on time, late when the command starts late, and the
    // other way round with --slow-later.
    for (int round = 0; round < 3; ++round) {
      SCOPED_TRACE(round);
      const auto asked = std::chrono::steady_clock::now();
      // The read limit is raised to 10 s, since the 5 s default leaves less room above the 1.5 s
      // delay.
      EXPECT_EQ(client.exchange({'1', '2', '\r'}, name.size(), 10s), Bytes(name.begin(), name.end()));
      const auto took = std::chrono::steady_clock::now() - asked;
      if (late)
        EXPECT_GE(took, kLate);
      else
        EXPECT_LT(took, kLate) << "an answer on time came as late as one held back";
      // Each SIGURG flips the lateness, and the command prints the new setting, read here with
      // nextLine.
      ASSERT_EQ(kill(devsim.pid(), SIGURG), 0);
      late = !late;
      EXPECT_EQ(devsim.nextLine(), late ? "tampora-devsim: answers 1500 ms late" : "tampora-devsim: answers on time");
    }
    kill(devsim.pid(), SIGTERM);
    EXPECT_EQ(devsim.waitForExit(), 0);
  }
}

TEST(DevsimCommand, SpoilsTheStepperControllersAnswersToTheRequestsNamed) {
  // The two options pick which answers are spoiled. The answer to "51\r" is split, and the answer
  // to "40\r" goes out again ahead of the next answer.
  DevsimProcess devsim({"--stepper", "--split-answer", "1", "--repeat-answer", "2"});
  LineClient client(lastWord(devsim.firstLine()));
  const auto exchange = [&](const std::string& request, const std::string& lines) {
    EXPECT_EQ(client.exchange(Bytes(request.begin(), request.end()), lines.size()), Bytes(lines.begin(), lines.end()))
        << request;
  };
  exchange("51\r", "\r1\r");  // split before its only character
  exchange("40\r", "23 8\r");
  exchange("12\r", "23 8\rDucta10stp\r");  // the signal light's once more
  // The repeat happens once only, so the second name request gets a plain answer.
  exchange("12\r", "Ducta10stp\r");
  kill(devsim.pid(), SIGTERM);
  EXPECT_EQ(devsim.waitForExit(), 0);
}

TEST(DevsimCommand, DropsTheStepperControllersLineEndsWhenAsked) {
  // At 100 no carriage return is expected at all, and 101 is among the refused values above.
  DevsimProcess devsim({"--stepper", "--drop-line-ends", "100"});
  LineClient client(lastWord(devsim.firstLine()));
  // A carriage return would come within the first two names' bytes.
  const std::string names = "Ducta10stpDucta10stp";
  // Two name requests go out in one write, and their answers run together: 20 bytes with no line
  // end.
  EXPECT_EQ(client.exchange({'1', '2', '\r', '1', '2', '\r'}, names.size()), Bytes(names.begin(), names.end()));
  kill(devsim.pid(), SIGTERM);
  EXPECT_EQ(devsim.waitForExit(), 0);
}

TEST(DevsimCommand, BusyForTheFirstStatusAnswers) {
  // The first two status answers carry the busy bit 0x02 in the first status byte.
  DevsimProcess devsim({"--busy", "2", "--level", "2"});
  LineClient client(lastWord(devsim.firstLine()));
  const Bytes busy = answer(1, {0x02, 0, 0, 2, 0x60}), free = answer(1, {0, 0, 0, 2, 0x60});
  EXPECT_EQ(client.exchange(kStatusRequest, busy.size()), busy);
  EXPECT_EQ(client.exchange(kStatusRequest, busy.size()), busy);
  // After the given number of busy answers, the status comes back free.
  EXPECT_EQ(client.exchange(kStatusRequest, free.size()), free);
  kill(devsim.pid(), SIGTERM);
  EXPECT_EQ(devsim.waitForExit(), 0);
}

TEST(DevsimCommand, ServesThroughALinkThatFollowsPullingAndPlugging) {
  // mkdtemp fills in the X characters in place, so each run gets its own folder for the COM3 link.
  char folder[] = "/tmp/tampora-devsim-test-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string link = std::string(folder) + "/COM3";
  {
    DevsimProcess devsim({"--link", link, "--name", "Ducta10 linked"});
    // With --link, the printed path is the link instead of the terminal.
    EXPECT_EQ(lastWord(devsim.firstLine()), link);
    const Bytes name = answer(2, textData("Ducta10 linked"));
    {
      LineClient client(link);
      EXPECT_EQ(client.exchange(kNameRequest, name.size()), name);

      // SIGUSR1 pulls the cable: the link goes away, and the client still holding the terminal
      // sees a hangup.
      ASSERT_EQ(kill(devsim.pid(), SIGUSR1), 0);
      EXPECT_EQ(devsim.nextLine(), "tampora-devsim: cable pulled");
      struct stat info {};
      EXPECT_NE(lstat(link.c_str(), &info), 0);
      pollfd pfd{client.fd(), POLLIN, 0};
      // Exactly one descriptor must become ready within 5 s.
      ASSERT_EQ(poll(&pfd, 1, 5000), 1);
      EXPECT_TRUE(pfd.revents & POLLHUP);
    }
    // SIGUSR2 plugs back in at the same path. The old client was closed at the end of the block,
    // so a new one opens the link again.
    ASSERT_EQ(kill(devsim.pid(), SIGUSR2), 0);
    const std::string plugged = devsim.nextLine();
    EXPECT_EQ(plugged, "tampora-devsim: plugged in on " + link);
    LineClient client(link);
    EXPECT_EQ(client.exchange(kNameRequest, name.size()), name);

    kill(devsim.pid(), SIGTERM);
    EXPECT_EQ(devsim.waitForExit(), 0);
  }
  struct stat info {};
  EXPECT_NE(lstat(link.c_str(), &info), 0) << "the link goes with the command";
  // rmdir succeeds only on an empty folder, so it needs the link to have gone.
  rmdir(folder);
}

// A second simulator on the same link path takes the link over: the first one, ended or pulled
// out after that, leaves the second one's link alone.
TEST(DevsimCommand, LeavesALinkThatAnotherHasTakenSince) {
  char folder[] = "/tmp/tampora-devsim-test-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string link = std::string(folder) + "/COM3";
  const Bytes secondName = answer(2, textData("Ducta10 second"));
  // SIGTERM ends the first command. SIGUSR1 only pulls its cable while it keeps running.
  for (int endSignal : {SIGTERM, SIGUSR1}) {
    SCOPED_TRACE(endSignal);
    DevsimProcess first({"--link", link, "--name", "Ducta10 first"});
    ASSERT_EQ(lastWord(first.firstLine()), link);
    // The second command is started on the same path while the first still holds it.
    DevsimProcess second({"--link", link, "--name", "Ducta10 second"});
    ASSERT_EQ(lastWord(second.firstLine()), link);

    ASSERT_EQ(kill(first.pid(), endSignal), 0);
    // After SIGUSR1 only the announcement is awaited, and the first process is left to
    // DevsimProcess at the end of the round.
    if (endSignal == SIGTERM)
      EXPECT_EQ(first.waitForExit(), 0);
    else
      EXPECT_EQ(first.nextLine(), "tampora-devsim: cable pulled");
    struct stat info {};
    ASSERT_EQ(lstat(link.c_str(), &info), 0) << "the first took the second's link with it";
    {
      LineClient client(link);
      // The name answer shows the link leads to the second command.
      EXPECT_EQ(client.exchange(kNameRequest, secondName.size()), secondName);
    }

    kill(second.pid(), SIGTERM);
    EXPECT_EQ(second.waitForExit(), 0);
    EXPECT_NE(lstat(link.c_str(), &info), 0) << "the link goes with the command that holds it";
  }
  rmdir(folder);
}

}  // namespace
