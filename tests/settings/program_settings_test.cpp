#include "settings/program_settings.h"

#include <gtest/gtest.h>

#include "support/child_process.h"

namespace {

using settings::ProgramSettings;
using testsupport::TempFolder;

struct ReadCase {
  const char* name;
  std::string bytes;
  ProgramSettings expected;
};

TEST(ProgramSettingsFile, EachByteReadsByItsOwnRule) {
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
  EXPECT_FALSE(settings::writeProgramSettings(folder.path() + "missing/Tampora10.ini", {1, 0, 0, 0}));
  EXPECT_EQ(testsupport::readFile(path), std::string("\x00\x01\x00\x00", 4));
}

}  // namespace
