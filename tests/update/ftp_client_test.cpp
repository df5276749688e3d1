// The FTP client against a real server on loopback.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "ftp_server.h"
#include "update/ftp_client.h"

namespace {

using testsupport::FtpServer;
using update::FtpClient;
using update::FtpError;
using update::FtpSettings;

constexpr const char* kAccount = "client-test@loopback.test";

// Parses the server's host and port into the settings, using EXPECT rather than ASSERT because
// ASSERT needs a void function and this one returns settings; the user is set after parsing.
FtpSettings settingsFor(const FtpServer& server, const std::string& user = kAccount) {
  FtpSettings settings;
  EXPECT_TRUE(update::parseHostSetting(server.host(), settings));
  settings.user = user;
  return settings;
}

TEST(FtpClient, HostSettingTakesAnOptionalPort) {
  struct Case {
    const char* text;
    bool ok;
    const char* host;
    uint16_t port;
  };
  // Without a port, or with an empty one, the port is 21; 0, 70000, a trailing letter and an empty
  // host are refused, and an IPv6 address keeps its brackets.
  const Case cases[] = {
      {"ftp.example.test", true, "ftp.example.test", 21}, {"127.0.0.1:2121", true, "127.0.0.1", 2121},
      {"[::1]:2121", true, "[::1]", 2121},                 {"[::1]", true, "[::1]", 21},
      {"host:", true, "host", 21},                         {"host:0", false, "", 0},
      {"host:70000", false, "", 0},                        {"host:21x", false, "", 0},
      {":21", false, "", 0},                               {"", false, "", 0},
  };
  for (const Case& c : cases) {
    FtpSettings settings;
    ASSERT_EQ(update::parseHostSetting(c.text, settings), c.ok) << c.text;
    // A refused text leaves nothing to check in the settings.
    if (!c.ok) continue;
    EXPECT_EQ(settings.host, c.host);
    EXPECT_EQ(settings.port, c.port);
  }
}

class FtpClientSession : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server_.running()); }
  // cut.bin is named to the server here; it is the file whose transfer the test below expects to
  // break, and the server logs it as CUT.
  FtpServer server_{{kAccount}, "cut.bin"};
  testsupport::TempFolder local_;
};

TEST_F(FtpClientSession, SizesAndFetchesWholeFilesInBinary) {
  std::string bytes;
  // Every byte value appears, and the CR/LF run at the end would change in an ASCII transfer, so
  // equal contents prove binary mode.
  for (int i = 0; i < 70000; ++i) bytes += static_cast<char>(i * 7 % 256);
  bytes += "\r\n\n\r";
  server_.put("data.bin", bytes);
  FtpClient client(settingsFor(server_));
  client.connect();
  EXPECT_EQ(client.size("/Tampora10/data.bin"), static_cast<int64_t>(bytes.size()));
  EXPECT_EQ(client.size("/Tampora10/missing.bin"), -1);
  // size answers -1 for a missing file and for a missing folder, without an exception.
  EXPECT_EQ(client.size("/Nowhere/missing.bin"), -1);
  // An existing local file is overwritten, not resumed.
  testsupport::writeFile(local_.path() + "data.bin", std::string(100000, 'x'));
  // The stale 100000-byte file is larger than the download, so equal contents show it was
  // truncated and rewritten from the start.
  EXPECT_EQ(client.get("/Tampora10/data.bin", local_.path() + "data.bin", static_cast<int64_t>(bytes.size())),
            static_cast<int64_t>(bytes.size()));
  EXPECT_EQ(testsupport::readFile(local_.path() + "data.bin"), bytes);
  // Names with blanks travel escaped.
  server_.put("Setup 8.1.exe", "abc");
  EXPECT_EQ(client.size("/Tampora10/Setup 8.1.exe"), 3);
  client.disconnect();
  EXPECT_FALSE(client.connected());
  // After disconnect, size throws instead of answering -1.
  EXPECT_THROW(client.size("/Tampora10/data.bin"), FtpError);
}

TEST_F(FtpClientSession, MoreThanAnnouncedOrABrokenTransferIsAFailure) {
  server_.put("data.bin", std::string(5000, 'd'));
  server_.put("cut.bin", std::string(200000, 'c'));
  FtpClient client(settingsFor(server_));
  client.connect();
  // 5000 bytes arrive where 4999 were announced, and that is a failure, not a truncated success.
  EXPECT_THROW(client.get("/Tampora10/data.bin", local_.path() + "a", 4999), FtpError);
  EXPECT_THROW(client.get("/Tampora10/cut.bin", local_.path() + "b", 200000), FtpError);
  EXPECT_TRUE(server_.requested("CUT /Tampora10/cut.bin"));
  // get of a missing file throws, unlike size, which returns -1.
  EXPECT_THROW(client.get("/Tampora10/missing.bin", local_.path() + "c", 10), FtpError);
}

// libcurl asks the size itself and would end the transfer after that many bytes as a success.
TEST_F(FtpClientSession, AFileLongerThanItsAnnouncedSizeIsAFailure) {
  struct Case {
    const char* name;
    size_t bytes;
    int64_t announced;
  };
  const Case cases[] = {{"replaced.bin", 250000, 249000}, {"grown.bin", 800000, 200000}};
  FtpClient client(settingsFor(server_));
  client.connect();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server_.put(c.name, std::string(c.bytes, 'r'));
    // The server answers SIZE with the smaller announced value while still sending the whole file.
    server_.misbehave(c.name, "size " + std::to_string(c.announced));
    const std::string remote = std::string("/Tampora10/") + c.name;
    ASSERT_EQ(client.size(remote), c.announced);
    // 250000 or 800000 bytes arrive against 249000 or 200000 announced, so get throws.
    EXPECT_THROW(client.get(remote, local_.path() + c.name, c.announced), FtpError);
  }
}

TEST_F(FtpClientSession, ADataConnectionSilentForTheTransferTimeOutFails) {
  server_.put("stalls.bin", std::string(5000, 's'));
  // This misbehaviour leaves the data connection of stalls.bin silent for longer than the transfer
  // time-out; SLOW in the log shows that the server applied it.
  server_.misbehave("stalls.bin", "pause 1000 4000");
  // Steady pieces well inside the time-out arrive whole.
  server_.put("steady.bin", std::string(5000, 'p'));
  server_.misbehave("steady.bin", "pace 1000 150");
  FtpClient client(settingsFor(server_));
  client.connect();
  EXPECT_THROW(client.get("/Tampora10/stalls.bin", local_.path() + "stalls", 5000), FtpError);
  EXPECT_TRUE(server_.requested("SLOW /Tampora10/stalls.bin"));
  // A fresh connect follows the failed transfer, before the next one starts.
  client.connect();
  EXPECT_EQ(client.get("/Tampora10/steady.bin", local_.path() + "steady", 5000), 5000);
}

TEST_F(FtpClientSession, StopEndsATransferThatTricklesAndEveryLaterOne) {
  server_.put("trickle.bin", std::string(250000, 't'));
  server_.misbehave("trickle.bin", "pace 3 1000");
  FtpClient client(settingsFor(server_));
  client.connect();
  std::thread stopper([&] {
    // SLOW in the log means the trickle has begun, so stop lands in the middle of the transfer.
    testsupport::waitUntil([&] { return server_.requested("SLOW /Tampora10/trickle.bin"); }, std::chrono::seconds(30));
    client.stop();
  });
  EXPECT_THROW(client.get("/Tampora10/trickle.bin", local_.path() + "trickle", 250000), FtpError);
  stopper.join();
  EXPECT_TRUE(server_.requested("SLOW /Tampora10/trickle.bin"));
  // stop stays in force: even a new connect fails, unlike after abort.
  EXPECT_THROW(client.connect(), FtpError);
  EXPECT_FALSE(client.connected());
}

TEST_F(FtpClientSession, RefusedLoginAndClosedPortFailToConnect) {
  FtpClient stranger(settingsFor(server_, "nobody@loopback.test"));
  EXPECT_THROW(stranger.connect(), FtpError);
  EXPECT_FALSE(stranger.connected());
  FtpSettings closed;
  // Port 1 on loopback has no listener; default settings have no host.
  ASSERT_TRUE(update::parseHostSetting("127.0.0.1:1", closed));
  FtpClient nowhere(closed);
  EXPECT_THROW(nowhere.connect(), FtpError);
  FtpClient unnamed(FtpSettings{});
  EXPECT_THROW(unnamed.connect(), FtpError);
}

TEST_F(FtpClientSession, AbortEndsTheTransferAndConnectStartsAfresh) {
  server_.put("data.bin", std::string(3000000, 'd'));
  FtpClient client(settingsFor(server_));
  client.connect();
  // abort before get makes the next transfer fail, but a new connect clears it.
  client.abort();
  EXPECT_THROW(client.get("/Tampora10/data.bin", local_.path() + "a", 3000000), FtpError);
  client.connect();
  EXPECT_EQ(client.get("/Tampora10/data.bin", local_.path() + "a", 3000000), 3000000);
}

// The data connection of a transfer gets the login's connect time-out: a passive data port that
// never accepts fails the transfer at that time-out, not at libcurl's own five minutes.
TEST_F(FtpClientSession, APassiveDataPortThatNeverAcceptsFailsAtTheConnectTimeOut) {
  server_.put("data.bin", std::string(5000, 'd'));
  FtpClient client(settingsFor(server_));
  client.connect();
  // From here on, the passive data port of every file is never accepted; behave("*") below undoes
  // this.
  server_.misbehave("*", "noaccept");
  std::atomic<bool> ended{false};
  // Bounds the test where the time-out is missing.
  std::thread watchdog([&] {
    // If the transfer has not ended after 60 s, abort ends it so the test cannot hang.
    if (!testsupport::waitUntil([&] { return ended.load(); }, std::chrono::seconds(60))) client.abort();
  });
  const auto before = std::chrono::steady_clock::now();
  EXPECT_THROW(client.get("/Tampora10/data.bin", local_.path() + "a", 5000), FtpError);
  const auto took = std::chrono::steady_clock::now() - before;
  // Set before join, so the watchdog's wait returns and its thread can end.
  ended = true;
  watchdog.join();
  EXPECT_TRUE(server_.requested("NOACCEPT"));
  // A hang guard: the time-out is 1 s.
  EXPECT_LT(took, std::chrono::seconds(20));
  // The next session's data connections open as before.
  server_.behave("*");
  client.connect();
  // The whole 5000 bytes arrive again over the new session.
  EXPECT_EQ(client.get("/Tampora10/data.bin", local_.path() + "a", 5000), 5000);
}

}  // namespace
