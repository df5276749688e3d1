/*
 * Tests reading and writing the program settings file, whose first four bytes give the language
 * and three search flags. Missing trailing bytes take their defaults, and any byte past the fourth
 * is ignored. A missing or special file leaves the settings as they were and reports false. A
 * write that cannot finish must leave the old file whole, with nothing left beside it, and a
 * symbolic link or FIFO at the path is replaced by a regular file. Each test works in its own
 * TempFolder and uses the file helpers from the support headers.
 */
#include "settings/program_settings.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>

#include "support/child_process.h"

namespace {

using settings::ProgramSettings;
using testsupport::TempFolder;

// One read case: a label for the trace, the raw file content and the settings the read must give.
struct ReadCase {
  const char* name;
  std::string bytes;
  ProgramSettings expected;
};

TEST(ProgramSettingsFile, EachByteReadsByItsOwnRule) {
  // For example, the two bytes "\x00\x00" give German with RS232/USB off, and the two missing
  // flags default to off.
  const ReadCase cases[] = {
      {"empty file: English, RS232/USB on, the rest off", std::string(), {1, 1, 0, 0}},
      {"one byte 0: German with the same defaults", std::string(1, '\0'), {0, 1, 0, 0}},
      {"all zero", std::string(4, '\0'), {0, 0, 0, 0}},
      {"any value but 0 is English", std::string("\x02\x01\x00\x00", 4), {1, 1, 0, 0}},
      {"non-zero flags count as on", std::string("\x00\x07\x05\xFF", 4), {0, 1, 1, 1}},
      {"bytes beyond the fourth are ignored", std::string("\x00\x00\x01\x00\x09\x09", 6), {0, 0, 1, 0}},
      {"two bytes: the missing ones take their defaults", std::string("\x00\x00", 2), {0, 0, 0, 0}},
  };
  TempFolder folder;
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder.path() + "Tampora10.ini";
    testsupport::writeFile(path, c.bytes);
    // Every field starts at 9, so a field the read leaves unset shows up as a mismatch, including
    // for bytes the file lacks.
    ProgramSettings settings{9, 9, 9, 9};
    ASSERT_TRUE(settings::readProgramSettings(path, settings));
    EXPECT_EQ(settings.language, c.expected.language);
    EXPECT_EQ(settings.searchRS232USB, c.expected.searchRS232USB);
    EXPECT_EQ(settings.searchBluetooth, c.expected.searchBluetooth);
    EXPECT_EQ(settings.searchLANWLAN, c.expected.searchLANWLAN);
  }
}

TEST(ProgramSettingsFile, MissingFileChangesNothing) {
  TempFolder folder;
  ProgramSettings settings{0, 1, 0, 0};
  // The read reports false and keeps the preset values.
  EXPECT_FALSE(settings::readProgramSettings(folder.path() + "Tampora10.ini", settings));
  EXPECT_EQ(settings.language, 0);
  EXPECT_EQ(settings.searchRS232USB, 1);
}

TEST(ProgramSettingsFile, WritesFourBytesWithFlagsAsZeroOrOne) {
  TempFolder folder;
  const std::string path = folder.path() + "Tampora10.ini";
  ASSERT_TRUE(settings::writeProgramSettings(path, {1, 1, 7, 0}));
  EXPECT_EQ(testsupport::readFile(path), std::string("\x01\x01\x00\x00", 4));
  ASSERT_TRUE(settings::writeProgramSettings(path, {0, 0, 1, 1}));
  EXPECT_EQ(testsupport::readFile(path), std::string("\x00\x00\x01\x01", 4));
}

TEST(ProgramSettingsFile, UnwritableFileKeepsItsOldContent) {
  TempFolder folder;
  const std::string path = folder.path() + "Tampora10.ini";
  testsupport::writeFile(path, std::string("\x00\x01\x00\x00", 4));
  // The write fails because the folder does not exist, and the file already at the real path keeps
  // its bytes.
  EXPECT_FALSE(settings::writeProgramSettings(folder.path() + "missing/Tampora10.ini", {1, 0, 0, 0}));
  EXPECT_EQ(testsupport::readFile(path), std::string("\x00\x01\x00\x00", 4));
}

std::vector<std::string> namesIn(const std::string& folder) {
  std::vector<std::string> names;
  // Only file names are collected, so the check below sees any leftover temporary file beside the
  // settings file.
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  return names;
}

TEST(ProgramSettingsFile, WriteThatFailsHalfWayLeavesTheOldFileWhole) {
  TempFolder folder;
  const std::string path = folder.path() + "Tampora10.ini";
  testsupport::writeFile(path, std::string("\x00\x01\x01\x00", 4));
  // Files may grow to two bytes only: the write stops half-way, as on a full disk.
  rlimit previous{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
  rlimit small = previous;
  // A soft limit of two bytes lets a four-byte write stop half-way.
  small.rlim_cur = 2;
  // Going past the limit would raise SIGXFSZ and end the process; ignoring it makes the write fail
  // with an error instead.
  sighandler_t previous_handler = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool written = settings::writeProgramSettings(path, {1, 0, 0, 1});
  // Limit and handler are restored before the expectations, so the rest of the run writes
  // normally.
  setrlimit(RLIMIT_FSIZE, &previous);
  signal(SIGXFSZ, previous_handler);
  EXPECT_FALSE(written);
  EXPECT_EQ(testsupport::readFile(path), std::string("\x00\x01\x01\x00", 4));
  // No half-written file is left beside it.
  EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"Tampora10.ini"});
}

TEST(ProgramSettingsFile, SymbolicLinkInItsPlaceIsReplacedNotFollowed) {
  TempFolder folder;
  const std::string path = folder.path() + "Tampora10.ini";
  const std::string elsewhere = folder.path() + "elsewhere";
  testsupport::writeFile(elsewhere, "keep me");
  // The settings path becomes a link to another file whose content must survive the write.
  ASSERT_EQ(symlink(elsewhere.c_str(), path.c_str()), 0);
  ASSERT_TRUE(settings::writeProgramSettings(path, {1, 1, 0, 0}));
  EXPECT_EQ(testsupport::readFile(elsewhere), "keep me");
  EXPECT_FALSE(std::filesystem::is_symlink(path));
  EXPECT_EQ(testsupport::readFile(path), std::string("\x01\x01\x00\x00", 4));
}

TEST(ProgramSettingsFile, SpecialFilesInItsPlaceAreNoSettingsAndDoNotBlock) {
  TempFolder folder;
  const std::string fifo = folder.path() + "Tampora10.ini";
  // Opening a FIFO without a writer for reading blocks in open, which is the hang this test guards
  // against.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    const char* name;
    std::string path;
  };
  const Case cases[] = {{"a FIFO without a writer", fifo}, {"a folder", folder.path()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The read runs on its own thread so that a blocked open shows up as a time-out and not as a
    // hung test.
    auto read = std::async(std::launch::async, [&c] {
      ProgramSettings settings{0, 1, 0, 0};
      bool ok = settings::readProgramSettings(c.path, settings);
      return !ok && settings.language == 0 && settings.searchRS232USB == 1;
    });
    if (read.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
      // Let a blocked open go, so that the test ends and reports.
      int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
      ADD_FAILURE() << "the read blocked";
      if (writer >= 0) close(writer);
      // The thread must finish before the case ends, because the lambda holds a reference to the
      // loop's case.
      read.wait();
      continue;
    }
    EXPECT_TRUE(read.get());
  }
  // Saving puts a regular file in the FIFO's place.
  ASSERT_TRUE(settings::writeProgramSettings(fifo, {0, 1, 1, 0}));
  ProgramSettings settings;
  ASSERT_TRUE(settings::readProgramSettings(fifo, settings));
  EXPECT_EQ(settings.searchBluetooth, 1);
}

}  // namespace
