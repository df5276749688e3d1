// The update thread and its holder window against a real FTP server on loopback.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>

#include "ftp_server.h"
#include "platform/shell.h"
#include "platform/system.h"
#include "program_fixture.h"
#include "small_disk.h"
#include "support/pty_pair.h"
#include "support/starting_interaction.h"
#include "update/form_update.h"
#include "update/update_info.h"

namespace {

namespace fs = std::filesystem;
using testsupport::FtpServer;
using testsupport::serveUntil;
using Kind = ui::ScriptedInteraction::Kind;

// Builds a four-line description with CRLF endings. The first line is the format, "1" by default,
// so tests can pass "2" or "1 " to make it invalid.
std::string description(const std::string& date, const std::string& time, const std::string& name,
                        const std::string& first = "1") {
  return first + "\r\n" + date + "\r\n" + time + "\r\n" + name + "\r\n";
}

// Produces bytes that vary with position: byte i is (131·i+7) mod 256, so bytes 0, 1 and 2 are 7,
// 138 and 13. A truncated or shifted copy therefore differs from the original.
std::string installerBytes(size_t size) {
  std::string bytes;
  for (size_t i = 0; i < size; ++i) bytes += static_cast<char>((i * 131 + 7) % 256);
  return bytes;
}

bool ownerMayExecute(const std::string& path) {
  return (fs::status(path).permissions() & fs::perms::owner_exec) != fs::perms::none;
}

using testsupport::StartingInteraction;

// The names are sorted, so comparisons with expected lists do not depend on directory order.
std::vector<std::string> filesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class UpdateThread : public testsupport::ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    ASSERT_TRUE(server_.running());
    // server_ is a member, so it is already running before SetUp. Its host becomes the FtpHost
    // setting before any test starts an update.
    setenv(settings::settingVariable(settings::Setting::FtpHost), server_.host().c_str(), 1);
  }

  void startUpdate(update::UpdateClock clock = {}) {
    // The counts are taken before the holder is created, so runOnePass waits for this pass's fetch
    // and closed session rather than earlier ones from the same server.
    descriptionsFetched_ = fetchesOfDescription();
    sessionsClosed_ = server_.sessionsClosed();
    ui::Application::instance().createForm(update::Form_Update, std::move(clock));
  }
  // Counts every RETR of the description in the server's log since the server started, across all
  // earlier passes.
  size_t fetchesOfDescription() const { return server_.count("RETR /Tampora10/INFO.UPD"); }
  update::TForm_Update& holder() { return *update::Form_Update; }
  bool buttonEnabled() const { return program_->update.enabled(); }

  // Waits until the server has sent the description and the pass has left the server, then
  // ends the holder: its thread finishes the local phase of that pass (a transfer under way
  // would be aborted).
  void runOnePass() {
    ASSERT_TRUE(serveUntil([&] {
      // Both are needed: a fetch of the description since startUpdate, and a session that ended
      // since then.
      return fetchesOfDescription() > descriptionsFetched_ && server_.sessionsClosed() > sessionsClosed_;
    }));
    holder().formsEnding();
  }
  size_t descriptionsFetched_ = 0;
  size_t sessionsClosed_ = 0;

  // A complete earlier download: the description, its installer and the installer's record.
  void placeDownload(const std::string& info, const std::string& name, const std::string& bytes) {
    testsupport::writeFile(updateFolder() + "INFO.UPD", info);
    testsupport::writeFile(updateFolder() + name, bytes);
    // The record uses the installer's true length, so installerMatchesRecord holds and the folder
    // looks like a finished earlier update.
    testsupport::writeFile(updateFolder() + "SIZE.UPD", update::installerRecord(name, bytes.size()));
  }

  // An installer of 200000 bytes announced with a size (0: its true size), fetched or refused
  // into the update folder (or into the one given), each case from a fresh start with an earlier
  // download ready.
  struct SizeCase {
    const char* what;
    int64_t announced;
    bool fetched;
  };
  // A given folder is set again for each case, because restartProgram rebuilds the window with the
  // fixture's UPDATE folder.
  void expectInstallerSizes(const std::vector<SizeCase>& cases, const std::string& folder = {}) {
    const std::string bytes = installerBytes(200000);
    server_.put("INFO.UPD", description("20250401", "0", "setup.exe"));
    server_.put("setup.exe", bytes);
    for (const SizeCase& c : cases) {
      SCOPED_TRACE(c.what);
      if (!folder.empty()) program_->folderUpdate = folder;
      for (const std::string& name : filesIn(updateFolder())) fs::remove(updateFolder() + name);
      placeDownload(description("20250320", "0", "earlier.exe"), "earlier.exe", "earlier installer");
      // A positive value makes the server announce that size. 0 drops the rule, so the server
      // reports the true 200000.
      if (c.announced > 0)
        server_.misbehave("setup.exe", "size " + std::to_string(c.announced));
      else
        server_.behave("setup.exe");
      // Snapshots of the counts, because the server's log keeps growing across cases.
      const size_t fetched = server_.count("RETR /Tampora10/setup.exe");
      const size_t asked = server_.count("SIZE /Tampora10/setup.exe");
      startUpdate();
      runOnePass();
      // SIZE is asked in every case, refused ones included, before any decision to download.
      EXPECT_GT(server_.count("SIZE /Tampora10/setup.exe"), asked);
      EXPECT_EQ(server_.count("RETR /Tampora10/setup.exe") > fetched, c.fetched);
      if (!c.fetched) {
        // Refused without a change: the earlier download stays ready.
        EXPECT_EQ(filesIn(updateFolder()), (std::vector<std::string>{"INFO.UPD", "SIZE.UPD", "earlier.exe"}));
        EXPECT_EQ(holder().updateReady, 1);
      }
      if (c.announced == 0) {
        // With the true size announced, the whole installer arrives and becomes the ready update.
        EXPECT_EQ(testsupport::readFile(updateFolder() + "setup.exe"), bytes);
        EXPECT_EQ(holder().updateReady, 1);
      }
      // Ends the holder and its thread and rebuilds the window, so the next case starts fresh.
      restartProgram();
    }
  }

  // The server knows only the update account. Downloads of "cut.exe" break off halfway, which
  // BrokenTransferLeavesNoInstallerAndNoDescription relies on.
  FtpServer server_{{testsupport::kUpdateAccount}, "cut.exe"};
};

TEST_F(UpdateThread, NewerDescriptionFetchesTheInstallerThenTheDescriptionAndMarksReady) {
  const std::string info = description("20250311", "1801", "Setup 8.1.exe");
  const std::string bytes = installerBytes(300000);
  server_.put("INFO.UPD", info);
  server_.put("Setup 8.1.exe", bytes);
  testsupport::writeFile(updateFolder() + "old.exe", "from an earlier update");
  startUpdate();
  // The button stays disabled from the start of the update until an installer is ready.
  EXPECT_FALSE(buttonEnabled());
  ASSERT_TRUE(serveUntil([&] { return holder().updateReady == 1; }));
  EXPECT_TRUE(buttonEnabled());
  EXPECT_EQ(testsupport::readFile(updateFolder() + "Setup 8.1.exe"), bytes);
  // The saved installer has its owner execute bit set, so it can be started.
  EXPECT_TRUE(ownerMayExecute(updateFolder() + "Setup 8.1.exe"));
  EXPECT_EQ(testsupport::readFile(updateFolder() + "INFO.UPD"), info);
  // The folder was cleared first; no temporary file stays.
  EXPECT_EQ(filesIn(updateFolder()), (std::vector<std::string>{"INFO.UPD", "SIZE.UPD", "Setup 8.1.exe"}));
  // Only RETR lines are kept. The expected order shows the description judged, then the installer
  // fetched, then the description fetched again to be stored.
  std::vector<std::string> fetched;
  for (const std::string& request : server_.requests())
    if (request.rfind("RETR ", 0) == 0) fetched.push_back(request);
  EXPECT_EQ(fetched, (std::vector<std::string>{"RETR /Tampora10/INFO.UPD", "RETR /Tampora10/Setup 8.1.exe",
                                               "RETR /Tampora10/INFO.UPD"}));
  // Ending the holder also ends the thread's wait.
  auto before = std::chrono::steady_clock::now();
  // The thread waits between passes; ending the holder has to cut that wait short, within 3 s.
  holder().formsEnding();
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(3));
}

TEST_F(UpdateThread, OnlyANewerValidDescriptionFetchesTheInstaller) {
  struct Case {
    const char* first;
    const char* date;
    const char* time;
    bool fetched;
  };
  // The same build rules as isNewer and judgeDescription, checked end to end: this build, a later
  // time, a later date, an earlier build, a date of letters, date -1 (newer as unsigned), and the
  // formats "1 " and "2".
  const Case cases[] = {
      {"1", "20250311", "1800", false}, {"1", "20250311", "1801", true}, {"1", "20250312", "0", true},
      {"1", "20250310", "2359", false}, {"1", "letters", "1801", false}, {"1", "-1", "0", true},
      {"1 ", "20250312", "0", false},   {"2", "20250312", "0", false},
  };
  server_.put("setup.exe", installerBytes(1000));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + "|" + c.date + "|" + c.time);
    // Clearing the folder keeps one case's installer or description from counting in the next.
    for (const std::string& name : filesIn(updateFolder())) fs::remove(updateFolder() + name);
    const std::string info = description(c.date, c.time, "setup.exe", c.first);
    server_.put("INFO.UPD", info);
    startUpdate();
    runOnePass();
    EXPECT_EQ(fs::exists(updateFolder() + "setup.exe"), c.fetched);
    EXPECT_EQ(fs::exists(updateFolder() + "INFO.UPD"), c.fetched);
    // A refused description leaves nothing behind, not even the fetched copy.
    EXPECT_FALSE(fs::exists(updateFolder() + "~INFO.UPD"));
    // updateReady and the button both follow whether the installer came.
    EXPECT_EQ(holder().updateReady, c.fetched ? 1 : 0);
    EXPECT_EQ(buttonEnabled(), c.fetched);
    restartProgram();
  }
}

TEST_F(UpdateThread, ThreeLineDescriptionFetchesNothingAndTheEarlierDownloadStaysReady) {
  // The served description lacks the installer line, so it is invalid.
  const std::string served = "1\r\n20250401\r\n0\r\n";
  server_.put("INFO.UPD", served);
  server_.put("setup.exe", installerBytes(10));
  placeDownload(description("20250320", "0", "earlier.exe"), "earlier.exe", "earlier installer");
  startUpdate();
  runOnePass();
  EXPECT_EQ(holder().updateReady, 1);
  EXPECT_TRUE(buttonEnabled());
  // No SIZE request shows the refusal happens before the installer is even looked at on the
  // server, and the earlier download stays untouched and ready.
  EXPECT_FALSE(server_.requested("SIZE /Tampora10/setup.exe"));
  EXPECT_EQ(testsupport::readFile(updateFolder() + "earlier.exe"), "earlier installer");
  EXPECT_EQ(filesIn(updateFolder()), (std::vector<std::string>{"INFO.UPD", "SIZE.UPD", "earlier.exe"}));
}

TEST_F(UpdateThread, InstallerAlreadyPresentIsNotFetchedAgain) {
  const std::string info = description("20250401", "0", "setup.exe");
  server_.put("INFO.UPD", info);
  server_.put("setup.exe", installerBytes(1000));
  // Without a description naming it: nothing is ready, and nothing is fetched.
  testsupport::writeFile(updateFolder() + "setup.exe", "placed by hand");
  startUpdate();
  runOnePass();
  EXPECT_EQ(holder().updateReady, 0);
  EXPECT_EQ(testsupport::readFile(updateFolder() + "setup.exe"), "placed by hand");
  // Not even the size is asked for a file that is already present.
  EXPECT_FALSE(server_.requested("SIZE /Tampora10/setup.exe"));
  restartProgram();

  // With its description and record: ready, still without a download.
  placeDownload(info, "setup.exe", "placed by hand");
  startUpdate();
  runOnePass();
  EXPECT_EQ(holder().updateReady, 1);
  // A present installer that matches its description and record counts as fetched, so no RETR
  // follows.
  EXPECT_FALSE(server_.requested("RETR /Tampora10/setup.exe"));
}

TEST_F(UpdateThread, InstallerWithoutSizeOnTheServerChangesNothing) {
  placeDownload(description("20250320", "0", "earlier.exe"), "earlier.exe", "earlier installer");
  // The first round has no setup.exe on the server, while the second puts an empty one there. Both
  // end at SIZE with no RETR.
  for (const bool empty : {false, true}) {
    SCOPED_TRACE(empty ? "empty installer" : "missing installer");
    const std::string info = description("20250401", "0", "setup.exe");
    if (empty) server_.put("setup.exe", "");
    server_.put("INFO.UPD", info);
    startUpdate();
    runOnePass();
    EXPECT_TRUE(server_.requested("SIZE /Tampora10/setup.exe"));
    EXPECT_FALSE(server_.requested("RETR /Tampora10/setup.exe"));
    EXPECT_FALSE(fs::exists(updateFolder() + "setup.exe"));
    EXPECT_EQ(testsupport::readFile(updateFolder() + "earlier.exe"), "earlier installer");
    // The earlier complete download still makes the update ready.
    EXPECT_EQ(holder().updateReady, 1);
    restartProgram();
  }
}

TEST_F(UpdateThread, BrokenTransferLeavesNoInstallerAndNoDescription) {
  const std::string info = description("20250401", "0", "cut.exe");
  server_.put("INFO.UPD", info);
  server_.put("cut.exe", installerBytes(400000));
  startUpdate();
  runOnePass();
  // The log's CUT line confirms that the server broke the transfer off.
  EXPECT_TRUE(server_.requested("CUT /Tampora10/cut.exe"));
  EXPECT_EQ(holder().updateReady, 0);
  EXPECT_FALSE(buttonEnabled());
  // No file of the attempt stays: no partial installer, description, temporary file or record.
  for (const char* name : {"cut.exe", "INFO.UPD", "~TODEL.TMP", "SIZE.UPD"})
    EXPECT_FALSE(fs::exists(updateFolder() + name)) << name;
}

TEST_F(UpdateThread, HostileInstallerNamesReachNothingOutsideTheFolder) {
  fs::create_directories(server_.productFolder() + "sub");
  server_.put("sub/evil.exe", "evil");
  testsupport::writeFile(server_.rootFolder() + "evil.exe", "evil");
  testsupport::writeFile(updateFolder() + "keep.exe", "kept");
  // Snapshot of the fixture's own folder, used to check that nothing appears beside Start, UPDATE
  // and BROWSER.
  const std::vector<std::string> outside = filesIn(folders_.path());
  const std::string names[] = {"../evil.exe", "sub/evil.exe", "..", "/Tampora10/evil.exe", "sub\\evil.exe",
                               std::string("evil\x01.exe"), std::string(256, 'e'), ".", "INFO.UPD"};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const std::string info = description("20250401", "0", name);
    server_.put("INFO.UPD", info);
    startUpdate();
    runOnePass();
    EXPECT_EQ(filesIn(folders_.path()), outside);
    // keep.exe stays, so a refused name leads to no clearing of the folder.
    EXPECT_EQ(filesIn(updateFolder()), (std::vector<std::string>{"keep.exe"}));
    EXPECT_EQ(holder().updateReady, 0);
    restartProgram();
  }
  // The whole log holds only the description's SIZE and RETR. No hostile name was ever asked of
  // the server, and "INFO.UPD" as an installer name is refused too.
  for (const std::string& request : server_.requests())
    EXPECT_TRUE(request == "SIZE /Tampora10/INFO.UPD" || request == "RETR /Tampora10/INFO.UPD") << request;
}

TEST_F(UpdateThread, UnreachableServerLeavesAnEarlierCompleteDownloadReady) {
  // kClosedFtpHost replaces the server's host, so no connection reaches server_.
  setenv(settings::settingVariable(settings::Setting::FtpHost), testsupport::kClosedFtpHost, 1);
  placeDownload(description("20250320", "0", "earlier.exe"), "earlier.exe", "earlier installer");
  startUpdate();
  // The button is enabled by the earlier complete download alone, without any server.
  ASSERT_TRUE(serveUntil([&] { return buttonEnabled(); }));
  EXPECT_EQ(holder().updateReady, 1);
  EXPECT_TRUE(server_.requests().empty());
}

TEST_F(UpdateThread, AStartFolderStandingForUpdateKeepsTheProgramsOwnFiles) {
  // The update folder is the program's own start folder, so clearing before a download must spare
  // the files found there.
  program_->folderUpdate = program_->folderProgram;
  const std::string start = program_->folderProgram;
  testsupport::writeFile(start + "Tampora10", "the program");
  testsupport::writeFile(start + "notes.txt", "the user's");
  placeDownload(description("20250320", "0", "earlier.exe"), "earlier.exe", "earlier installer");
  const std::string info = description("20250401", "0", "setup.exe");
  server_.put("INFO.UPD", info);
  server_.put("setup.exe", installerBytes(5000));
  startUpdate();
  ASSERT_TRUE(serveUntil([&] { return fs::exists(start + "setup.exe") && holder().updateReady == 1; }));
  // earlier.exe, which the earlier description named, is gone. The program file and the user's
  // notes, which no description named, stay.
  EXPECT_EQ(filesIn(start), (std::vector<std::string>{"INFO.UPD", "SIZE.UPD", "Tampora10", "notes.txt", "setup.exe"}));
}

TEST_F(UpdateThread, AnInstallerOfAnotherSizeThanAnnouncedIsNotKept) {
  struct Case {
    const char* what;
    size_t bytes;
    int64_t announced;
  };
  // As when the maker replaces the file while it is fetched, or the server miscounts.
  const Case cases[] = {{"longer", 250000, 249000}, {"far longer", 800000, 200000}, {"shorter", 249000, 250000}};
  // Placed once, so only the first case starts with an earlier download; later cases start with
  // none.
  placeDownload(description("20250320", "0", "earlier.exe"), "earlier.exe", "earlier installer");
  server_.put("INFO.UPD", description("20250401", "0", "setup.exe"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    server_.put("setup.exe", installerBytes(c.bytes));
    server_.misbehave("setup.exe", "size " + std::to_string(c.announced));
    startUpdate();
    runOnePass();
    EXPECT_TRUE(server_.requested("SIZE /Tampora10/setup.exe"));
    // Even the earlier download's description and record are gone: the folder was cleared before
    // the fetch, and a wrong length restores nothing.
    for (const char* name : {"setup.exe", "INFO.UPD", "SIZE.UPD", "~TODEL.TMP"})
      EXPECT_FALSE(fs::exists(updateFolder() + name)) << name;
    EXPECT_EQ(holder().updateReady, 0);
    EXPECT_FALSE(buttonEnabled());
    restartProgram();
  }
}

// The description is fetched twice in a pass; only the first is judged before the installer.
TEST_F(UpdateThread, TheStoredDescriptionNamesTheInstallerJustFetched) {
  program_->folderUpdate = program_->folderProgram;
  const std::string start = program_->folderProgram;
  testsupport::writeFile(start + "victim.dat", "the user's");
  server_.put("INFO.UPD", description("20250401", "0", "SetupA.exe"));
  // Slow enough for the test to change the description while the installer comes.
  server_.put("SetupA.exe", installerBytes(60000));
  // 10000 bytes every 400 ms puts the 60000-byte installer at about 2.4 s, time enough to swap the
  // description.
  server_.misbehave("SetupA.exe", "pace 10000 400");
  startUpdate();
  ASSERT_TRUE(serveUntil([&] { return server_.requested("SLOW /Tampora10/SetupA.exe"); }));
  // The same size, another name.
  server_.put("INFO.UPD", description("20250401", "0", "victim.dat"));
  ASSERT_TRUE(serveUntil([&] { return server_.sessionsClosed() > sessionsClosed_; }));
  // The pass fetched the description twice, once to judge it and once to store it.
  EXPECT_EQ(fetchesOfDescription(), descriptionsFetched_ + 2);
  EXPECT_TRUE(fs::exists(start + "SetupA.exe"));
  // The installer is kept, but the second description names another file, so it is not stored and
  // nothing is ready.
  EXPECT_FALSE(fs::exists(start + "INFO.UPD"));

  // The next newer update clears what the last one left: never a file a server named alone.
  server_.put("INFO.UPD", description("20250402", "0", "SetupB.exe"));
  server_.put("SetupB.exe", installerBytes(3000));
  // No restart here: the same holder's thread runs another pass after its wait.
  ASSERT_TRUE(serveUntil([&] { return holder().updateReady == 1; }));
  EXPECT_EQ(testsupport::readFile(start + "victim.dat"), "the user's");
  // SetupA.exe, which the program itself fetched, is removed. victim.dat, which only the server
  // named, is untouched.
  EXPECT_FALSE(fs::exists(start + "SetupA.exe"));
  EXPECT_EQ(filesIn(start), (std::vector<std::string>{"INFO.UPD", "SIZE.UPD", "SetupB.exe", "victim.dat"}));
}

TEST_F(UpdateThread, ADescriptionLargerThan64KiBIsNotFetched) {
  const std::string info = description("20250401", "0", "setup.exe");
  server_.put("setup.exe", installerBytes(1000));
  // Exactly 64 KiB, and one byte more.
  for (const size_t size : {size_t{64 * 1024}, size_t{64 * 1024 + 1}}) {
    SCOPED_TRACE(size);
    const bool fetched = size <= 64 * 1024;
    for (const std::string& name : filesIn(updateFolder())) fs::remove(updateFolder() + name);
    // 'x' bytes pad the four lines to exactly size bytes. The padding forms a fifth line, which
    // judgeDescription ignores.
    server_.put("INFO.UPD", info + std::string(size - info.size(), 'x'));
    startUpdate();
    ASSERT_TRUE(serveUntil([&] { return server_.sessionsClosed() > sessionsClosed_; }));
    // Two fetches for the allowed size (judge and store), none for the larger one, so the limit
    // applies before any RETR.
    EXPECT_EQ(fetchesOfDescription(), descriptionsFetched_ + (fetched ? 2 : 0));
    EXPECT_EQ(fs::exists(updateFolder() + "setup.exe"), fetched);
    restartProgram();
  }
}

TEST_F(UpdateThread, ADescriptionWithAByteOrderMarkIsRead) {
  const std::string info = "\xEF\xBB\xBF" + description("20250401", "0", "setup.exe");
  server_.put("INFO.UPD", info);
  server_.put("setup.exe", installerBytes(2000));
  startUpdate();
  ASSERT_TRUE(serveUntil([&] { return holder().updateReady == 1; }));
  // The stored description keeps the byte-order mark byte for byte.
  EXPECT_EQ(testsupport::readFile(updateFolder() + "INFO.UPD"), info);
  EXPECT_EQ(testsupport::readFile(updateFolder() + "setup.exe"), installerBytes(2000));
}

TEST_F(UpdateThread, EndingTheHolderAbortsATransferThatTrickles) {
  placeDownload(description("20250320", "0", "earlier.exe"), "earlier.exe", "earlier installer");
  server_.put("INFO.UPD", description("20250401", "0", "setup.exe"));
  server_.put("setup.exe", installerBytes(250000));
  // 3 bytes per second puts the 250000 bytes at about 83000 seconds, close to a day.
  server_.misbehave("setup.exe", "pace 3 1000");
  startUpdate();
  ASSERT_TRUE(serveUntil([&] { return server_.requested("SLOW /Tampora10/setup.exe"); }));
  // Far more than it takes; the trickle itself would take a day.
  const auto before = std::chrono::steady_clock::now();
  holder().formsEnding();
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(20));
  // Nothing of the cut transfer stays. INFO.UPD is missing too, because the earlier download was
  // cleared when the fetch began.
  for (const char* name : {"setup.exe", "~TODEL.TMP", "INFO.UPD"}) EXPECT_FALSE(fs::exists(updateFolder() + name)) << name;
}

// A server whose SIZE overstates the installer fails every download of it. The same installer is
// asked for again only after a pause, which doubles; a changed description is fetched at once.
TEST_F(UpdateThread, AFailedInstallerIsFetchedAgainOnlyAfterAPauseThatDoubles) {
  using std::chrono::seconds;
  const int64_t start = 1000000;
  // Atomic, because the update thread reads the clock while the test moves it.
  std::atomic<int64_t> now{start};
  server_.put("INFO.UPD", description("20250401", "0", "setup.exe"));
  server_.put("setup.exe", installerBytes(5000));
  // 6000 announced against 5000 sent makes every download of this installer fail.
  server_.misbehave("setup.exe", "size 6000");
  auto fetches = [&] { return server_.count("RETR /Tampora10/setup.exe"); };
  // Waits for the end of the pass under way (or, when it has ended, of the next one).
  auto endOfPass = [&] {
    const size_t closed = server_.sessionsClosed();
    return serveUntil([&] { return server_.sessionsClosed() > closed; });
  };
  // Moves the clock to just before the end of the pause and lets a whole pass run there, then to
  // the end of the pause, where the installer comes again.
  auto pauseEndsAt = [&](int64_t end) {
    // At end-1 the pause still holds. Two pass ends are awaited, because the first may belong to a
    // pass that began before the clock moved.
    now = end - 1;
    const size_t fetched = fetches();
    const size_t descriptions = fetchesOfDescription();
    ASSERT_TRUE(endOfPass());
    ASSERT_TRUE(endOfPass());
    // The description is fetched in that pass, but the installer is not.
    EXPECT_GT(fetchesOfDescription(), descriptions);
    EXPECT_EQ(fetches(), fetched);
    now = end;
    ASSERT_TRUE(serveUntil([&] { return fetches() > fetched; }));
    // The pass ends with the failure noted at this time.
    ASSERT_TRUE(endOfPass());
  };
  // The update's clock reads the test's seconds, so the pauses pass without real waiting.
  startUpdate([&now] { return update::InstallerRetry::Clock::time_point(seconds(now.load())); });
  ASSERT_TRUE(serveUntil([&] { return fetches() == 1; }));
  // The first failure, at start, sets a 60 s pause.
  ASSERT_TRUE(endOfPass());
  pauseEndsAt(start + 60);
  // The second failure, at start+60, doubles the pause to 120 s, so it ends at start+180.
  pauseEndsAt(start + 60 + 120);
  EXPECT_EQ(fetches(), 3u);
  EXPECT_FALSE(fs::exists(updateFolder() + "setup.exe"));
  EXPECT_FALSE(fs::exists(updateFolder() + "~TODEL.TMP"));

  // The maker puts up a new description: no pause holds it back.
  server_.put("INFO.UPD", description("20250401", "1", "setup.exe"));
  ASSERT_TRUE(serveUntil([&] { return fetches() == 4; }));
  // The clock still reads start+180, so the fourth fetch came from the new description and not
  // from an ended pause.
  EXPECT_EQ(now.load(), start + 180);
}

TEST_F(UpdateThread, AnInstallerOver1GiBIsNotFetched) {
  expectInstallerSizes({
      {"over 1 GiB", update::kMaxInstallerSize + 1, false},
      // Fetched, and then shorter than announced.
      {"1 GiB", update::kMaxInstallerSize, true},
  });
}

TEST_F(UpdateThread, AnInstallerOverTheFreeSpaceOfItsDiskIsNotFetched) {
  // A 4 MiB tmpfs. Its free space is asserted to lie between 1 MiB and 8 MiB.
  testsupport::SmallDisk disk(4);
  if (!disk.ready()) GTEST_SKIP() << "no user namespace to mount a small disk in: the free space is not tried";
  const std::string small_folder = disk.path() + "UPDATE/";
  fs::create_directories(small_folder);
  const auto small_free = static_cast<int64_t>(fs::space(small_folder).available);
  ASSERT_GT(small_free, 1 << 20);
  ASSERT_LT(small_free, 8 << 20);
  // One byte beyond the disk's free space is refused. The true 200000 bytes fit and are kept.
  expectInstallerSizes({{"over the free space", small_free + 1, false}, {"within the free space", 0, true}},
                       small_folder);
}

// Started after the user's Yes, the fetched installer runs: in the system drive's folder, or in
// the current one while that folder does not exist.
TEST_F(UpdateThread, TheFetchedInstallerRunsWhenStarted) {
  const std::string ran = folders_.path() + "ran";
  server_.put("INFO.UPD", description("20250401", "0", "Setup.exe"));
  // The installer is a shell script that writes its working folder to ran.part and then renames
  // it, so the wait never reads a half-written file.
  server_.put("Setup.exe", "#!/bin/sh\npwd -P > '" + ran + ".part' && mv '" + ran + ".part' '" + ran + "'\n");
  ui::Application::instance().setInteraction(std::make_unique<StartingInteraction>());
  startUpdate();
  ASSERT_TRUE(serveUntil([&] { return holder().updateReady == 1; }));
  // The holder's thread is ended first; runInstaller still works afterwards.
  holder().formsEnding();
  EXPECT_TRUE(ownerMayExecute(updateFolder() + "Setup.exe"));
  const std::string drive = folders_.path() + "C/";
  // The drive comes from this variable, as the assertion on platform::systemDrive() confirms.
  testsupport::ScopedEnv driveSetting("TAMPORA_SYSTEM_DRIVE", drive);
  ASSERT_EQ(platform::systemDrive(), drive);
  // Without the drive folder the installer runs in the current folder; once the folder exists, it
  // runs there.
  for (const bool driveExists : {false, true}) {
    SCOPED_TRACE(driveExists ? "system drive" : "no system drive");
    if (driveExists) fs::create_directories(drive);
    fs::remove(ran);
    holder().runInstaller();
    ASSERT_TRUE(testsupport::waitUntil([&] { return fs::exists(ran); }, std::chrono::seconds(30)));
    // canonical, because pwd -P prints the path with symlinks resolved.
    const fs::path folder = driveExists ? fs::canonical(drive) : fs::current_path();
    EXPECT_EQ(testsupport::readFile(ran), folder.string() + "\n");
  }
}

// The installer is started when the program closes, only if it is the one the update fetched.
class UpdateWindow : public UpdateThread {
 protected:
  void SetUp() override {
    UpdateThread::SetUp();
    // A closed host keeps the thread from changing the folder while the cases below set it up.
    setenv(settings::settingVariable(settings::Setting::FtpHost), testsupport::kClosedFtpHost, 1);
  }
};

TEST_F(UpdateWindow, RunInstallerStartsOnlyTheFetchedInstaller) {
  struct Case {
    const char* what;
    std::string info;
    std::string record;
    bool started;
  };
  const std::string bytes = "the installer";
  const Case cases[] = {
      {"complete", description("20250401", "0", "setup.exe"), update::installerRecord("setup.exe", bytes.size()), true},
      // No build test here: the thread made it before it set the flag.
      {"older build", description("20200101", "0", "setup.exe"), update::installerRecord("setup.exe", bytes.size()), true},
      {"no description", "", update::installerRecord("setup.exe", bytes.size()), false},
      {"three lines", "1\n20250401\n0\n", update::installerRecord("setup.exe", bytes.size()), false},
      {"wrong format", description("20250401", "0", "setup.exe", "2"), update::installerRecord("setup.exe", bytes.size()), false},
      {"other size", description("20250401", "0", "setup.exe"), update::installerRecord("setup.exe", bytes.size() + 1), false},
      {"no record", description("20250401", "0", "setup.exe"), "", false},
      {"outside", description("20250401", "0", "../setup.exe"), update::installerRecord("../setup.exe", bytes.size()), false},
  };
  startUpdate();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& name : filesIn(updateFolder())) fs::remove(updateFolder() + name);
    testsupport::writeFile(updateFolder() + "setup.exe", bytes);
    // A copy beside the folder gives "../setup.exe" a real file to reach, so only the name check
    // can stop it.
    testsupport::writeFile(folders_.path() + "setup.exe", bytes);
    if (!c.info.empty()) testsupport::writeFile(updateFolder() + "INFO.UPD", c.info);
    if (!c.record.empty()) testsupport::writeFile(updateFolder() + "SIZE.UPD", c.record);
    // The recorded calls are cleared, so each case sees only its own.
    interaction_->clear();
    holder().runInstaller();
    // The installer is never opened as a document.
    EXPECT_TRUE(interaction_->callsOf(Kind::OpenDocument).empty());
    auto started = interaction_->callsOf(Kind::StartProgram);
    auto beeps = interaction_->callsOf(Kind::Beep);
    if (c.started) {
      ASSERT_EQ(started.size(), 1u);
      EXPECT_EQ(started[0].text, updateFolder() + "setup.exe");
      EXPECT_EQ(started[0].caption, "");
      EXPECT_TRUE(beeps.empty());
    } else {
      EXPECT_TRUE(started.empty());
      ASSERT_EQ(beeps.size(), 1u);
      // A refusal shows up as a single error beep and no start.
      EXPECT_EQ(beeps[0].flags, unsigned(ui::BEEP_ERROR));
    }
  }
}

TEST_F(UpdateWindow, ConfirmAsksUntilTheUserSaysYes) {
  startUpdate();
  // Language 1 selects the English text checked below.
  program_->language = 1;
  // "No" comes first, then "Yes". Each call asks exactly once.
  for (int answer : {ui::IDNO, ui::IDYES}) {
    interaction_->clear();
    interaction_->queueAnswer(answer);
    holder().confirmUpdate();
    auto boxes = interaction_->callsOf(Kind::MessageBox);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].flags, 0x1044u);
    EXPECT_EQ(boxes[0].text,
              "A new version is available on the PC. \n\nDo you want to start the Express installation now? \n\n");
  }
  // Only the "Yes" sets the flag.
  EXPECT_EQ(holder().updateConfirmed, 1);
  interaction_->clear();
  holder().confirmUpdate();
  // Once confirmed, confirmUpdate asks nothing more and makes no calls at all.
  EXPECT_TRUE(interaction_->calls().empty());
}

}  // namespace
