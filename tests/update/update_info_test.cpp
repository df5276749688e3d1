// The update description: which builds count as newer, which descriptions are valid and which
// installer names are taken from the network.
#include <gtest/gtest.h>

#include "support/child_process.h"
#include "update/update_info.h"

namespace {

using update::decimalOrZero;
using update::isNewer;
using update::isPlainFileName;
using update::judgeDescription;

// The reference is this build itself, 20250311/1800, as the first case shows. The date decides
// first, and the time counts only when the dates are equal.
TEST(UpdateDescription, NewerGoesByDateThenTimeAsUnsignedNumbers) {
  struct Case {
    int32_t date, time;
    bool newer;
  };
  const Case cases[] = {
      {20250311, 1800, false},  // this very build
      {20250311, 1801, true},
      {20250312, 0, true},
      {20250310, 2359, false},
      {0, 9999, false},         // a date line of letters
      {-1, 0, true},            // negative counts as greater
      {20250311, -1, true},
      {20250310, -1, false},
  };
  for (const Case& c : cases) EXPECT_EQ(isNewer(c.date, c.time), c.newer) << c.date << " " << c.time;
}

TEST(UpdateDescription, LinesConvertAsDecimalOrZero) {
  EXPECT_EQ(decimalOrZero("20250311"), 20250311);
  EXPECT_EQ(decimalOrZero("-1"), -1);
  // Only a whole decimal number with an optional sign converts. Any other string gives 0: spaces,
  // a hex prefix, a value too large for 32 bits, or a bare sign.
  EXPECT_EQ(decimalOrZero("+7"), 7);
  for (const char* none : {"", "abc", "12a", " 12", "12 ", "0x10", "99999999999", "-"})
    EXPECT_EQ(decimalOrZero(none), 0) << '"' << none << '"';
}

// A description is valid only if its first line is exactly "1", it has at least four lines, the
// build is newer and the fourth line is a plain name. Lines after the fourth are ignored.
TEST(UpdateDescription, OnlyAFormatOneDescriptionOfANewerBuildWithAPlainNameIsValid) {
  using Lines = std::vector<std::string>;
  EXPECT_TRUE(judgeDescription(Lines{"1", "20250311", "1801", "setup.exe"}).valid);
  EXPECT_EQ(judgeDescription(Lines{"1", "20250311", "1801", "setup.exe", "more", "lines"}).installerName, "setup.exe");
  // The invalid cases, in turn: only three lines, a format line with a trailing blank, format 2,
  // this very build, a date of letters (it becomes 0 and so is not newer), and a name that leaves
  // the folder.
  for (const Lines& invalid : {Lines{"1", "20250312", "0"}, Lines{"1 ", "20250312", "0", "setup.exe"},
                               Lines{"2", "20250312", "0", "setup.exe"}, Lines{"1", "20250311", "1800", "setup.exe"},
                               Lines{"1", "letters", "1801", "setup.exe"}, Lines{"1", "20250312", "0", "../setup.exe"}})
    EXPECT_FALSE(judgeDescription(invalid).valid) << invalid[0] << "|" << invalid[1];
}

TEST(UpdateDescription, HostileInstallerNamesAreRefused) {
  // Refused: empty and dot names, ".." anywhere in the name, either slash, a drive colon, control
  // bytes including DEL, 256 characters, and the update's own file names INFO.UPD and ~TODEL.TMP.
  const std::string refused[] = {"",
                                 ".",
                                 "..",
                                 "../setup.exe",
                                 "a..b",
                                 "sub/setup.exe",
                                 "/setup.exe",
                                 "sub\\setup.exe",
                                 "C:setup.exe",
                                 std::string("set\x01up.exe"),
                                 std::string("setup.exe\x7f"),
                                 std::string(256, 'a'),
                                 "INFO.UPD",
                                 "~TODEL.TMP"};
  for (const std::string& name : refused) EXPECT_FALSE(isPlainFileName(name)) << name;
  // 255 characters pass where 256 fail, which puts the limit at 255. Blanks inside a name are
  // allowed.
  for (const std::string& name : {std::string("setup.exe"), std::string("Tampora10 Setup 8.1.exe"), std::string(255, 'a')})
    EXPECT_TRUE(isPlainFileName(name)) << name;
}

TEST(UpdateDescription, LinesEndInCrLfLfOrCr) {
  testsupport::TempFolder folder;
  std::vector<std::string> lines;
  // "0\r" followed by "setup.exe" shows that a lone CR ends a line. The final CRLF adds no empty
  // line at the end.
  testsupport::writeFile(folder.path() + "a", "1\r\n20250312\n0\rsetup.exe\r\n");
  ASSERT_TRUE(update::loadLines(folder.path() + "a", lines));
  EXPECT_EQ(lines, (std::vector<std::string>{"1", "20250312", "0", "setup.exe"}));
  // An empty line in the middle is kept, and a last line without a terminator still counts.
  testsupport::writeFile(folder.path() + "b", "1\n\n0");
  ASSERT_TRUE(update::loadLines(folder.path() + "b", lines));
  EXPECT_EQ(lines, (std::vector<std::string>{"1", "", "0"}));
  // A leading UTF-8 byte-order mark is dropped; one further on stays.
  testsupport::writeFile(folder.path() + "c", "\xEF\xBB\xBF" "1\r\n\xEF\xBB\xBF" "2\r\n");
  ASSERT_TRUE(update::loadLines(folder.path() + "c", lines));
  EXPECT_EQ(lines, (std::vector<std::string>{"1", "\xEF\xBB\xBF" "2"}));
  // A missing file returns false and empties the vector, even though it held the previous call's
  // three lines.
  EXPECT_FALSE(update::loadLines(folder.path() + "missing", lines));
  EXPECT_TRUE(lines.empty());
}

TEST(UpdateDescription, TheInstallerMustMatchItsRecord) {
  testsupport::TempFolder folder;
  testsupport::writeFile(folder.path() + "setup.exe", "12345");
  // An installer of the right name is not enough: without SIZE.UPD beside it, it does not match.
  EXPECT_FALSE(update::installerMatchesRecord(folder.path(), "setup.exe"));  // no record
  // The record holds a name and a size. It matches this 5-byte file, but not another name and not
  // the same file cut to 4 bytes.
  testsupport::writeFile(folder.path() + "SIZE.UPD", update::installerRecord("setup.exe", 5));
  EXPECT_TRUE(update::installerMatchesRecord(folder.path(), "setup.exe"));
  EXPECT_FALSE(update::installerMatchesRecord(folder.path(), "other.exe"));
  testsupport::writeFile(folder.path() + "setup.exe", "1234");
  EXPECT_FALSE(update::installerMatchesRecord(folder.path(), "setup.exe"));
}

}  // namespace
