// The browser thread against a real FTP server on loopback, and the browser window's handlers.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "ftp_server.h"
#include "platform/net.h"
#include "program_fixture.h"
#include "ui/detail/gui_call.h"
#include "update/form_browser.h"

namespace {

namespace fs = std::filesystem;
using testsupport::FtpServer;
using testsupport::serveUntil;
using update::BrowserResult;

class BrowserThread : public testsupport::ProgramFixture {
 protected:
  // Points the program's FTP host setting at the loopback server through its environment variable,
  // so every pass of the browser thread talks to that server.
  void SetUp() override {
    ProgramFixture::SetUp();
    ASSERT_TRUE(server_.running());
    setenv(settings::settingVariable(settings::Setting::FtpHost), server_.host().c_str(), 1);
  }
  // Which hosts answer the connectivity check: a blank host fails at once without traffic.
  static void answering(bool maker, bool publicHost) {
    setenv(settings::settingVariable(settings::Setting::MakerWebHost), maker ? "127.0.0.1" : " ", 1);
    setenv(settings::settingVariable(settings::Setting::PublicWebHost), publicHost ? "127.0.0.1" : " ", 1);
  }
  // Tests that need a host to answer skip when the process cannot open an ICMP endpoint; the tests
  // where no host answers run anywhere.
  static bool icmpAvailable() { return platform::IcmpEndpoint::open() != nullptr; }
  void startBrowser() { ui::Application::instance().createForm(update::FormBrowser); }
  // Valid only while the form has its thread: after formsEnding, browserThread() is null.
  BrowserResult result() const { return update::FormBrowser->browserThread()->lastResult(); }
  std::string urlFile() const { return browserFolder() + "URL.BRW"; }

  FtpServer server_{{testsupport::kBrowserAccount}};
};

TEST_F(BrowserThread, WithoutInternetTheServerIsNeverAskedAndAnOldFileGoes) {
  answering(false, false);
  server_.put("URL.BRW", "https://example.test/\r\n");
  testsupport::writeFile(urlFile(), "from the last run");
  startBrowser();
  ASSERT_TRUE(serveUntil([&] { return result() == BrowserResult::NoInternet; }));
  // No host answered, so the stale URL.BRW is deleted and the FTP server logs no request at all.
  EXPECT_FALSE(fs::exists(urlFile()));
  EXPECT_TRUE(server_.requests().empty());
}

TEST_F(BrowserThread, OnlyThePublicHostAnsweringAsksNoServer) {
  if (!icmpAvailable()) GTEST_SKIP() << "this system offers no ICMP echo to the process";
  answering(false, true);
  server_.put("URL.BRW", "https://example.test/\r\n");
  startBrowser();
  ASSERT_TRUE(serveUntil([&] { return result() == BrowserResult::NoMakerHost; }));
  EXPECT_TRUE(server_.requests().empty());
}

TEST_F(BrowserThread, MissingFileOnTheServerLeavesNoLocalFile) {
  if (!icmpAvailable()) GTEST_SKIP() << "this system offers no ICMP echo to the process";
  answering(true, false);
  startBrowser();
  ASSERT_TRUE(serveUntil([&] { return result() == BrowserResult::NoRemoteFile; }));
  // The thread asks for the file's size before fetching; the missing file ends the pass without a
  // local copy.
  EXPECT_TRUE(server_.requested("SIZE /Tampora10/URL.BRW"));
  EXPECT_FALSE(fs::exists(urlFile()));
}

TEST_F(BrowserThread, FetchedFileLivesOnlyWhileTheThreadRuns) {
  if (!icmpAvailable()) GTEST_SKIP() << "this system offers no ICMP echo to the process";
  answering(true, false);
  const std::string address = "https://example.test/tampora\r\n";
  server_.put("URL.BRW", address);
  startBrowser();
  ASSERT_TRUE(serveUntil([&] { return result() == BrowserResult::Fetched; }));
  EXPECT_EQ(testsupport::readFile(urlFile()), address);
  // No file with the TMP suffix stays behind once the fetch is done.
  EXPECT_FALSE(fs::exists(urlFile() + "TMP"));
  // Closing: the thread leaves its ten-second wait and deletes the file.
  auto before = std::chrono::steady_clock::now();
  update::FormBrowser->formsEnding();
  // This is well under the ten-second wait: formsEnding wakes the thread instead of outlasting it.
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5));
  EXPECT_EQ(update::FormBrowser->browserThread(), nullptr);
  EXPECT_FALSE(fs::exists(urlFile()));
}

// The check may take seconds (a name server that does not answer, dropped echoes): the windows
// must never wait for it. Here the GUI thread is held in a call of its own, queued right behind
// the thread's first deletion, until the pass has ended; the pass still reaches its end.
TEST_F(BrowserThread, TheConnectivityCheckDoesNotWaitForTheGuiThread) {
  answering(false, false);
  startBrowser();
  // The thread has queued exactly its first GUI call, so the holder's call below becomes the
  // second in line.
  ASSERT_TRUE(testsupport::waitUntil([] { return ui::detail::queuedGuiCalls() == 1; }, std::chrono::seconds(20)));
  std::atomic<bool> passEnded{false};
  std::atomic<bool> held{false};
  std::thread holder([&] {
    // Runs on the GUI thread and keeps it busy until the pass has a result or twenty seconds have
    // passed.
    ui::Application::instance().runOnGuiThread([&] {
      passEnded = testsupport::waitUntil([&] { return result() != BrowserResult::None; }, std::chrono::seconds(20));
      held = true;
    });
  });
  ASSERT_TRUE(testsupport::waitUntil([] { return ui::detail::queuedGuiCalls() == 2; }, std::chrono::seconds(20)));
  // Serving runs the thread's deletion and then the holder's call, which blocks here until the
  // pass has ended; held turns true only then.
  serveUntil([&] { return held.load(); }, std::chrono::seconds(30));
  holder.join();
  // passEnded proves the pass finished while the GUI thread was held, so the check never waited
  // for it.
  EXPECT_TRUE(passEnded);
  EXPECT_EQ(result(), BrowserResult::NoInternet);
}

using BrowserWindow = BrowserThread;

TEST_F(BrowserWindow, WaitPanelWhileLoadingAndTheBrowserOnceComplete) {
  answering(false, false);
  startBrowser();
  auto& window = *update::FormBrowser;
  EXPECT_EQ(window.caption(), "Plumex - Veltrax AG");
  EXPECT_EQ(window.clientWidth(), 800);
  EXPECT_EQ(window.clientHeight(), 600);
  EXPECT_EQ(window.Panel_Wait.cursor(), ui::Cursor::HourGlass);
  EXPECT_TRUE(window.Panel_Wait.isInFrontOf(window.WebBrowser));

  int loading_seen = -1;
  // Wraps the form's own handler to record the state during loading and to check that the wait
  // panel came forward.
  window.WebBrowser.onDownloadBegin = [&](ui::Component* sender) {
    window.WebBrowserDownloadBegin(sender);
    loading_seen = window.WebBrowser.readyState();
    EXPECT_TRUE(window.Panel_Wait.isInFrontOf(window.WebBrowser));
  };
  // The browser is put in front first, so the check inside the handler shows that the handler
  // itself raised the panel.
  window.WebBrowser.bringToFront();
  window.WebBrowser.navigate("about:blank");
  EXPECT_EQ(loading_seen, ui::READYSTATE_LOADING);
  // navigate has returned with the page complete and the browser back in front of the panel.
  EXPECT_EQ(window.WebBrowser.readyState(), ui::READYSTATE_COMPLETE);
  EXPECT_TRUE(window.WebBrowser.isInFrontOf(window.Panel_Wait));

  window.show();
  // Showing the window puts the wait panel in front again.
  EXPECT_TRUE(window.Panel_Wait.isInFrontOf(window.WebBrowser));
  window.hide();
}

}  // namespace
