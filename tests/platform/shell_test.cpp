/*
 * Checks that platform::startProgram runs an executable script in the given working folder, with
 * the parameter string split into its arguments, and that a missing program, a missing folder or
 * an empty document path make the start functions return false.
 */
#include "platform/shell.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/child_process.h"

namespace {

namespace fs = std::filesystem;

TEST(StartProgram, RunsTheFileInItsFolderWithItsParameters) {
  testsupport::TempFolder folder;
  const std::string program = folder.path() + "tool";
  testsupport::writeFile(program, "#!/bin/sh\necho \"$1 $2\" > \"$PWD/ran\"\n");
  chmod(program.c_str(), 0755);
  fs::create_directories(folder.path() + "work");
  ASSERT_TRUE(platform::startProgram(program, "first second", folder.path() + "work"));
  // The started program runs apart from the test, so the file it writes is polled for rather than
  // read at once; echo adds the trailing newline.
  ASSERT_TRUE(testsupport::waitUntil([&] { return testsupport::readFile(folder.path() + "work/ran") == "first second\n"; }));
}

TEST(StartProgram, MissingFilesAndFoldersAreReported) {
  testsupport::TempFolder folder;
  EXPECT_FALSE(platform::startProgram(folder.path() + "absent", "", ""));
  const std::string program = folder.path() + "tool";
  testsupport::writeFile(program, "#!/bin/sh\n");
  chmod(program.c_str(), 0755);
  EXPECT_FALSE(platform::startProgram(program, "", folder.path() + "no-such-folder"));
  EXPECT_FALSE(platform::openDocument(""));
}

}  // namespace
