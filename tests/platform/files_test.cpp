// The owner's execute right and the free space of a folder's disk.
#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "support/child_process.h"

namespace {

namespace fs = std::filesystem;
using testsupport::TempFolder;

TEST(OwnerExecutable, AddsTheOwnersRightAndKeepsTheOthers) {
  struct Case {
    fs::perms before;
    fs::perms after;
  };
  const Case cases[] = {
      {fs::perms(0644), fs::perms(0744)},
      {fs::perms(0600), fs::perms(0700)},
      {fs::perms(0640), fs::perms(0740)},
      {fs::perms(0755), fs::perms(0755)},
      {fs::perms(0400), fs::perms(0500)},
  };
  TempFolder folder;
  const std::string file = folder.path() + "setup.exe";
  testsupport::writeFile(file, "installer");
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.before));
    fs::permissions(file, c.before, fs::perm_options::replace);
    EXPECT_TRUE(platform::setOwnerExecutable(file));
    EXPECT_EQ(fs::status(file).permissions(), c.after);
    EXPECT_EQ(testsupport::readFile(file), "installer");
  }
}

TEST(OwnerExecutable, RefusesWhatIsNoRegularFileAndFollowsNoLink) {
  TempFolder folder;
  const std::string target = folder.path() + "target";
  testsupport::writeFile(target, "t");
  fs::permissions(target, fs::perms(0644), fs::perm_options::replace);
  fs::create_symlink(target, folder.path() + "link");
  fs::create_directory(folder.path() + "folder");
  fs::permissions(folder.path() + "folder", fs::perms(0600), fs::perm_options::replace);
  ASSERT_EQ(mkfifo((folder.path() + "fifo").c_str(), 0644), 0);
  for (const char* name : {"missing", "link", "folder", "fifo"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(platform::setOwnerExecutable(folder.path() + name));
  }
  EXPECT_FALSE(platform::setOwnerExecutable(""));
  EXPECT_EQ(fs::status(target).permissions(), fs::perms(0644));
  EXPECT_EQ(fs::status(folder.path() + "folder").permissions(), fs::perms(0600));
  EXPECT_EQ(fs::status(folder.path() + "fifo").permissions(), fs::perms(0644));
}

TEST(FreeDiskSpace, IsWhatThisUserMayStillWrite) {
  TempFolder folder;
  testsupport::writeFile(folder.path() + "file", "x");
  for (const std::string& path : {folder.path(), folder.path() + "file"}) {
    SCOPED_TRACE(path);
    const int64_t free = platform::freeDiskSpace(path);
    const auto expected = static_cast<int64_t>(fs::space(path).available);
    // Other programs write meanwhile; the superuser's reserve (5 % of a disk) would be far more.
    EXPECT_LT(std::llabs(free - expected), int64_t{64} << 20);
  }
  EXPECT_EQ(platform::freeDiskSpace(folder.path() + "missing/"), -1);
  EXPECT_EQ(platform::freeDiskSpace(""), -1);
}

}  // namespace
