/*
 * Tests the shell helpers: pinging a host, the internet check that reports which configured host
 * answers, the PC identifier derived from a volume serial, and the message boxes in German and
 * English. Ping and internet-check tests skip when the process cannot open an ICMP endpoint. The
 * internet check reads its two hosts from environment variables set just before the call, and the
 * fixture's TearDown puts the process back offline. The message box tests run on the main-window
 * fixture, whose scripted interaction answers boxes from a queue and records every box shown.
 */
#include "shell/utility.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/net.h"
#include "settings/configuration.h"
#include "windows_fixture.h"

namespace {

using Kind = ui::ScriptedInteraction::Kind;

// ICMP counts as available when opening an echo endpoint gives a non-null result.
bool icmpAvailable() { return platform::IcmpEndpoint::open() != nullptr; }

// A host of only blanks fails like an empty one, and the address out-parameter is emptied even
// though it held text before the call.
TEST(PingHost, BlankHostFailsWithoutEcho) {
  std::string address = "stale";
  EXPECT_EQ(shell::pingHost("  \t ", 1, 1000, &address), -1);
  EXPECT_EQ(address, "");
  EXPECT_EQ(shell::pingHost("", 1, 1000), -1);
}

// Surrounding blanks are trimmed, zero echoes still yields a round trip, and a name resolves to
// the numeric address reported back.
TEST(PingHost, LoopbackAnswersWithItsAddress) {
  if (!icmpAvailable()) GTEST_SKIP() << "this system offers no ICMP echo to the process";
  const struct {
    const char* host;
    unsigned echoes;
  } cases[] = {{"127.0.0.1", 1}, {" 127.0.0.1 ", 0}, {"127.0.0.1", 3}, {"localhost", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.host);
    std::string address;
    int round_trip = shell::pingHost(c.host, c.echoes, 2000, &address);
    EXPECT_GE(round_trip, 0);
    EXPECT_EQ(address, "127.0.0.1");
  }
}

// Three echoes take at least 400 ms, which is the only evidence the test has of the pauses.
TEST(PingHost, SeveralEchoesArePausedBetween) {
  if (!icmpAvailable()) GTEST_SKIP() << "this system offers no ICMP echo to the process";
  auto started = std::chrono::steady_clock::now();
  ASSERT_GE(shell::pingHost("127.0.0.1", 3, 2000), 0);
  // Two pauses of 200 ms lie between three echoes.
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(400));
}

class InternetCheck : public testing::Test {
 protected:
  void SetUp() override {
    if (!icmpAvailable()) GTEST_SKIP() << "this system offers no ICMP echo to the process";
  }
  // Runs even when SetUp skipped, so the offline state is restored after every test of the suite.
  void TearDown() override { testsupport::stayOffline(); }
  // A blank host fails at once without any traffic.
  static int checkWith(const char* maker, const char* publicHost) {
    // The last setenv argument of 1 overwrites any earlier value, so each call sees only the hosts
    // it was given.
    setenv(settings::settingVariable(settings::Setting::MakerWebHost), maker, 1);
    setenv(settings::settingVariable(settings::Setting::PublicWebHost), publicHost, 1);
    return shell::internetCheck();
  }
};

TEST_F(InternetCheck, AnswersByWhichHostIsReached) {
  // Maker host reachable gives 2, only the public host gives 1, neither gives 0; a blank host
  // stands for one that cannot be reached.
  EXPECT_EQ(checkWith("127.0.0.1", " "), 2);
  EXPECT_EQ(checkWith(" ", "127.0.0.1"), 1);
  EXPECT_EQ(checkWith(" ", " "), 0);
}

TEST(PcIdentifier, ReordersTheComplementedSerial) {
  // Complement bytes 87 A9 CB ED (lowest first) give A9 ED 87 CB.
  EXPECT_EQ(shell::pcIdentifierOf(~0xEDCBA987u), 0xCB87EDA9u);
  // All ones complement to zero, so the byte order has no effect and the identifier is 0.
  EXPECT_EQ(shell::pcIdentifierOf(0xFFFFFFFFu), 0u);
  uint32_t serial = 0;
  // The live identifier is compared only when the volume serial can be read on this machine.
  if (platform::volumeSerial(serial)) {
    EXPECT_EQ(shell::pcIdentifier(), shell::pcIdentifierOf(serial));
  }
}

class MessageBoxes : public MainWindow {};

TEST_F(MessageBoxes, NoInternetAsksAndYesShowsTheFirewallBox) {
  tampora10::Form_Main->language = 1;
  // Yes to the question leads to a second, firewall box; the queued answer is used by the first
  // box.
  interaction_->queueAnswer(ui::IDYES);
  shell::msgNoInternet();
  auto boxes = interaction_->callsOf(Kind::MessageBox);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "No Internet connection. \n\nDo you have access to the Internet via an Internet browser? \n\n");
  EXPECT_EQ(boxes[0].flags, 0x1044u);
  EXPECT_EQ(boxes[0].caption, "Tampora10 - Veltrax AG");
  EXPECT_EQ(boxes[1].text, "The program is blocked by the firewall! \n\nPlease solve the problem and restart the program. \n\n");
  EXPECT_EQ(boxes[1].flags, 0x1040u);

  // Recorded boxes are cleared so the German run is counted on its own.
  interaction_->clear();
  tampora10::Form_Main->language = 0;
  // No ends the dialog after the single question box.
  interaction_->queueAnswer(ui::IDNO);
  shell::msgNoInternet();
  boxes = interaction_->callsOf(Kind::MessageBox);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text,
            "Es besteht keine Verbindung zum Internet. \n\nHaben Sie mit einem Internetbrowser Zugang zum Internet? \n\n");
}

TEST_F(MessageBoxes, FixedSituationsInBothLanguages) {
  const struct {
    void (*show)();
    const char* german;
    const char* english;
  } cases[] = {
      {shell::msgNoUserGuide, "Das Benutzerhandbuch ist nicht vorhanden. \n\n", "The User Guide is not available. \n\n"},
      {shell::msgNoTeamViewer, "TeamViewer ist nicht vorhanden. \n\n", "TeamViewer is not available. \n\n"},
      {shell::msgNoUsbDriver, "Der USB Treiber ist nicht vorhanden. \n\n", "The USB Driver is not available. \n\n"},
      {shell::msgProgramPartMissing, "Ein Teil des Programms 'Ducta10' ist nicht vorhanden. \n\n",
       "Part of the 'Ducta10' program is not available. \n\n"},
  };
  // Language 0 selects the German text and 1 the English, as the expected captions show.
  for (uint8_t language : {0, 1}) {
    tampora10::Form_Main->language = language;
    for (const auto& c : cases) {
      interaction_->clear();
      c.show();
      auto boxes = interaction_->callsOf(Kind::MessageBox);
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, language == 0 ? c.german : c.english);
      EXPECT_EQ(boxes[0].flags, 0x1040u);
    }
  }
}

TEST_F(MessageBoxes, ExpressInstallAnswersOneForYes) {
  // Answers are used in queue order: the first call gets Yes and returns 1, the second gets No and
  // returns 0.
  interaction_->queueAnswer(ui::IDYES);
  interaction_->queueAnswer(ui::IDNO);
  EXPECT_EQ(shell::askExpressInstall(), 1);
  EXPECT_EQ(shell::askExpressInstall(), 0);
  EXPECT_EQ(interaction_->callsOf(Kind::MessageBox)[0].text,
            "Eine neue Version ist auf dem PC bereit. \n\nMöchten Sie die Express-Installation jetzt starten? \n\n");
}

}  // namespace
