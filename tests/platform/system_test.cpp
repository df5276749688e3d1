/*
 * Tests the platform layer's named mutex, folder helpers, program folder, system drive, volume
 * serial, operating-system family and tick clock against the running POSIX system.
 * ScopedEnvironment and TempFolder give a test its own environment variables and scratch folder
 * and undo both when they are destroyed. The named-mutex fixture points XDG_RUNTIME_DIR at a fresh
 * folder so each test's lock files stay in a folder of its own, and forks children to see the
 * mutex as another process would. The environment-driven functions are checked through tables of
 * cases, each case in a fresh ScopedEnvironment.
 */
#include "platform/system.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Sets environment variables for one test and puts the old values back afterwards.
class ScopedEnvironment {
 public:
  // Only the first value seen for a name is saved, so several sets in one test still restore the
  // value from before the test; a variable that was unset is remembered as nullopt and unset
  // again.
  void set(const std::string& name, const std::optional<std::string>& value) {
    if (!saved_.count(name)) {
      const char* old = std::getenv(name.c_str());
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    apply(name, value);
  }
  ~ScopedEnvironment() {
    for (const auto& [name, value] : saved_) apply(name, value);
  }

 private:
  // An empty string still sets the variable, leaving it present but empty, which is not the same
  // as nullopt.
  static void apply(const std::string& name, const std::optional<std::string>& value) {
    if (value)
      setenv(name.c_str(), value->c_str(), 1);
    else
      unsetenv(name.c_str());
  }
  std::map<std::string, std::optional<std::string>> saved_;
};

// A fresh folder that is removed with the test.
class TempFolder {
 public:
  // mkdtemp replaces the trailing XXXXXX in the buffer itself, so the pattern string becomes the
  // name of the created folder.
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "tampora-system-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  // The error_code overload keeps remove_all from throwing inside a destructor.
  ~TempFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }
  std::string str() const { return path_.string(); }

 private:
  fs::path path_;
};

// ---- named mutex ----

class NamedMutex : public ::testing::Test {
 protected:
  // The runtime folder is pointed at before any test body creates a mutex.
  void SetUp() override { env_.set("XDG_RUNTIME_DIR", runtime_.str()); }
  // The running test's name keeps each test on its own mutex and lock file, e.g.
  // Tampora10-test-OtherNamesAreIndependent.
  std::string name() const {
    return std::string("Tampora10-test-") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
  }
  // Runs fn in a child process and returns its exit code.
  template <typename Fn>
  static int inChild(Fn fn) {
    const pid_t child = fork();
    // _exit skips the destructors and gtest state copied from the parent, so only fn's result
    // leaves the child.
    if (child == 0) _exit(fn());
    int status = 0;
    waitpid(child, &status, 0);
    // A child ended by a signal gives -1, which none of the expected codes match.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // Exit code of a child that tries the mutex: 1 already existed, 0 it got it, 2 no handle.
  int childTries() const {
    const std::string mutexName = name();
    return inChild([&] {
      bool existed = false;
      // The child cannot share the parent's handle, so the code shows whether the mutex is seen
      // across processes.
      platform::NamedMutexHandle handle = platform::namedMutexCreate(mutexName, existed);
      if (!handle) return 2;
      return existed ? 1 : 0;
    });
  }

  // Declared before env_, so it is destroyed after the environment is restored and exists as long
  // as XDG_RUNTIME_DIR names it.
  TempFolder runtime_;
  ScopedEnvironment env_;
};

TEST_F(NamedMutex, SecondCreateInThisProcessSeesTheHolderUntilItCloses) {
  bool existed = true;
  platform::NamedMutexHandle first = platform::namedMutexCreate(name(), existed);
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(existed);

  // A second create of the same name in the same process still reports existed.
  platform::NamedMutexHandle second = platform::namedMutexCreate(name(), existed);
  ASSERT_NE(second, nullptr) << "the handle comes back even when the mutex existed";
  EXPECT_TRUE(existed);
  // Closing the handle that did not get the mutex leaves the holder holding it.
  EXPECT_TRUE(platform::namedMutexClose(second));
  platform::NamedMutexHandle third = platform::namedMutexCreate(name(), existed);
  EXPECT_TRUE(existed);
  EXPECT_TRUE(platform::namedMutexClose(third));

  // Only closing the handle that got the mutex frees the name for the next create.
  EXPECT_TRUE(platform::namedMutexClose(first));
  platform::NamedMutexHandle again = platform::namedMutexCreate(name(), existed);
  ASSERT_NE(again, nullptr);
  EXPECT_FALSE(existed);
  EXPECT_TRUE(platform::namedMutexClose(again));
  // The lock file stays in the runtime folder after the last close; only the hold on it ends.
  EXPECT_TRUE(fs::exists(runtime_.path() / (name() + ".lock")));
}

TEST_F(NamedMutex, OtherNamesAreIndependent) {
  bool existed = true;
  platform::NamedMutexHandle a = platform::namedMutexCreate(name() + "A", existed);
  EXPECT_FALSE(existed);
  platform::NamedMutexHandle b = platform::namedMutexCreate(name() + "B", existed);
  EXPECT_FALSE(existed);
  platform::namedMutexClose(a);
  platform::namedMutexClose(b);
}

TEST_F(NamedMutex, AnotherProcessSeesTheHolderAndTheRelease) {
  bool existed = true;
  platform::NamedMutexHandle mine = platform::namedMutexCreate(name(), existed);
  ASSERT_NE(mine, nullptr);
  ASSERT_FALSE(existed);
  EXPECT_EQ(childTries(), 1);
  EXPECT_TRUE(platform::namedMutexClose(mine));
  EXPECT_EQ(childTries(), 0);
}

TEST_F(NamedMutex, AHolderThatDiesReleasesIt) {
  // ready carries the child's one-byte result; hold keeps the child alive until the parent closes
  // its write end and the child's read returns end of file.
  int ready[2], hold[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(hold), 0);
  const std::string mutexName = name();
  const pid_t child = fork();
  if (child == 0) {
    // Each side closes the ends it does not use; with hold[1] still open in the child its read
    // would never see end of file.
    close(ready[0]);
    close(hold[1]);
    bool existed = false;
    platform::NamedMutexHandle handle = platform::namedMutexCreate(mutexName, existed);
    // 'y' only when the child got the mutex fresh, so the parent knows the child is the holder.
    const char got = (handle && !existed) ? 'y' : 'n';
    (void)!write(ready[1], &got, 1);
    char ignored;
    (void)!read(hold[0], &ignored, 1);  // until the parent lets go; the handle is never closed
    _exit(0);
  }
  close(ready[1]);
  close(hold[0]);
  char got = 0;
  ASSERT_EQ(read(ready[0], &got, 1), 1);
  ASSERT_EQ(got, 'y');

  bool existed = false;
  platform::NamedMutexHandle mine = platform::namedMutexCreate(mutexName, existed);
  EXPECT_TRUE(existed);
  platform::namedMutexClose(mine);

  // Closing hold lets the child exit without closing its handle; waitpid makes sure it is gone
  // before the next create.
  close(hold[1]);
  int status = 0;
  waitpid(child, &status, 0);
  close(ready[0]);
  // The release here comes only from the holder's process ending.
  mine = platform::namedMutexCreate(mutexName, existed);
  EXPECT_FALSE(existed);
  platform::namedMutexClose(mine);
}

TEST_F(NamedMutex, AProgramStartedByTheHolderDoesNotInheritIt) {
  // A document viewer started from the program may outlive it; it must not keep the
  // program from starting again.
  bool existed = true;
  platform::NamedMutexHandle mine = platform::namedMutexCreate(name(), existed);
  ASSERT_FALSE(existed);
  // The pipe closes on exec, so reading its end tells when the viewer has replaced the fork.
  int execed[2];
  // The write end closes at exec, so once the parent closes its own copy, read returns 0 as soon
  // as the child has exec'd or exited.
  ASSERT_EQ(pipe2(execed, O_CLOEXEC), 0);
  const pid_t viewer = fork();
  if (viewer == 0) {
    // sleep stands for the started viewer and outlives the rest of the test until it is killed.
    execl("/bin/sleep", "sleep", "60", static_cast<char*>(nullptr));
    _exit(127);
  }
  ASSERT_GT(viewer, 0);
  close(execed[1]);
  char ignored;
  ASSERT_EQ(read(execed[0], &ignored, 1), 0);
  close(execed[0]);
  // The exec'd program still runs, so a child getting the mutex shows the hold did not pass to it.
  platform::namedMutexClose(mine);
  EXPECT_EQ(childTries(), 0);
  kill(viewer, SIGKILL);
  waitpid(viewer, nullptr, 0);
}

TEST_F(NamedMutex, WithoutARuntimeFolderUsesAPrivateFolderInTmp) {
  env_.set("XDG_RUNTIME_DIR", std::nullopt);
  bool existed = true;
  platform::NamedMutexHandle mine = platform::namedMutexCreate(name(), existed);
  ASSERT_NE(mine, nullptr);
  EXPECT_FALSE(existed);
  EXPECT_EQ(childTries(), 1);
  // The fallback folder is named after the user id, e.g. /tmp/tampora-1000 for uid 1000, and must
  // be owner-only.
  const fs::path folder = "/tmp/tampora-" + std::to_string(getuid());
  struct stat info {};
  ASSERT_EQ(stat(folder.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_TRUE(fs::exists(folder / (name() + ".lock")));
  platform::namedMutexClose(mine);
}

// ---- folders ----

class Folders : public ::testing::Test {
 protected:
  // setCurrentDirectory changes the folder of the whole process, so the start folder is kept to
  // put back.
  void SetUp() override { start_ = fs::current_path(); }
  // TearDown runs before temp_ is destroyed, so the process has left the temporary folder before
  // it is removed.
  void TearDown() override { fs::current_path(start_); }
  fs::path start_;
  TempFolder temp_;
};

TEST_F(Folders, ForceDirectoriesCreatesEveryMissingLevel) {
  const std::string nested = temp_.str() + "/a/b/c";
  EXPECT_TRUE(platform::forceDirectories(nested));
  EXPECT_TRUE(fs::is_directory(nested));
  // Again, and with a trailing separator: nothing to do, still success.
  EXPECT_TRUE(platform::forceDirectories(nested + "/"));
  EXPECT_TRUE(platform::forceDirectories(temp_.str() + "/a/b/d/"));
  EXPECT_TRUE(fs::is_directory(temp_.path() / "a/b/d"));

  std::ofstream(temp_.path() / "file") << "x";
  // A path through a file, a path naming a file and an empty path all fail.
  EXPECT_FALSE(platform::forceDirectories(temp_.str() + "/file/sub"));
  EXPECT_FALSE(platform::forceDirectories(temp_.str() + "/file"));
  EXPECT_FALSE(platform::forceDirectories(""));
}

TEST_F(Folders, ExistenceTestsTellFilesAndFoldersApart) {
  std::ofstream(temp_.path() / "file") << "x";
  fs::create_directory(temp_.path() / "dir");
  // The permissions and write time are kept to show below that setHiddenAttribute leaves the file
  // as it was.
  const auto modeBefore = fs::status(temp_.path() / "file").permissions();
  const auto timeBefore = fs::last_write_time(temp_.path() / "file");
  struct Case {
    std::string path;
    bool file, directory, hidden;
  };
  // setHiddenAttribute succeeds for an existing file or folder and fails for a missing or empty
  // path.
  const Case cases[] = {
      {temp_.str() + "/file", true, false, true},
      {temp_.str() + "/dir", false, true, true},
      {temp_.str() + "/dir/", false, true, true},
      {temp_.str() + "/missing", false, false, false},
      {"", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(platform::fileExists(c.path), c.file);
    EXPECT_EQ(platform::directoryExists(c.path), c.directory);
    EXPECT_EQ(platform::setHiddenAttribute(c.path), c.hidden);
  }
  // The hidden attribute changes nothing and creates nothing.
  EXPECT_EQ(fs::status(temp_.path() / "file").permissions(), modeBefore);
  EXPECT_EQ(fs::last_write_time(temp_.path() / "file"), timeBefore);
  EXPECT_FALSE(fs::exists(temp_.path() / "missing"));
}

TEST_F(Folders, CurrentDirectoryEndsInTheSeparatorAndFollowsChanges) {
  // The temporary path may go through symbolic links, so currentDirectory is compared against the
  // resolved path.
  const std::string canonical = fs::canonical(temp_.path()).string();
  ASSERT_TRUE(platform::setCurrentDirectory(temp_.str()));
  EXPECT_EQ(platform::currentDirectory(), canonical + "/");
  fs::create_directory(temp_.path() / "sub");
  ASSERT_TRUE(platform::setCurrentDirectory("sub"));
  EXPECT_EQ(platform::currentDirectory(), canonical + "/sub/");
  ASSERT_TRUE(platform::setCurrentDirectory(".."));
  EXPECT_EQ(platform::currentDirectory(), canonical + "/");

  // A failed change leaves the current directory where it was.
  EXPECT_FALSE(platform::setCurrentDirectory(temp_.str() + "/missing"));
  EXPECT_EQ(platform::currentDirectory(), canonical + "/");
  ASSERT_TRUE(platform::setCurrentDirectory("/"));
  // The root already ends in the separator and gets no second one.
  EXPECT_EQ(platform::currentDirectory(), "/");
}

TEST(ProgramFile, FolderIsTheOneHoldingThisTestProgram) {
  const std::string folder = platform::programFileFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  // TAMPORA_BINARY_DIR comes from the build; both sides are resolved so links or a trailing
  // separator do not matter.
  EXPECT_EQ(fs::canonical(folder), fs::canonical(fs::path(TAMPORA_BINARY_DIR) / "tests"));
  EXPECT_TRUE(platform::fileExists(folder + "tests_platform" + platform::executableSuffix()));
}

// ---- system drive and volume serial ----

TEST(SystemDrive, ChosenByTheEnvironment) {
  struct Case {
    std::optional<std::string> drive, dataHome, home;
    std::string expected;
  };
  // TAMPORA_SYSTEM_DRIVE wins, then XDG_DATA_HOME plus tampora10, then HOME plus
  // .local/share/tampora10; an empty value counts as unset and the result ends in exactly one
  // separator.
  const Case cases[] = {
      {"/srv/c", "/x/data", "/home/u", "/srv/c/"},
      {"/srv/c/", std::nullopt, "/home/u", "/srv/c/"},
      {std::nullopt, "/x/data", "/home/u", "/x/data/tampora10/"},
      {"", "/x/data/", "/home/u", "/x/data/tampora10/"},
      {std::nullopt, std::nullopt, "/home/u", "/home/u/.local/share/tampora10/"},
      {std::nullopt, "", "/home/u/", "/home/u/.local/share/tampora10/"},
      // A relative data home is not valid and is passed over.
      {std::nullopt, "relative/data", "/home/u", "/home/u/.local/share/tampora10/"},
  };
  for (const Case& c : cases) {
    ScopedEnvironment env;
    env.set("TAMPORA_SYSTEM_DRIVE", c.drive);
    env.set("XDG_DATA_HOME", c.dataHome);
    env.set("HOME", c.home);
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(platform::systemDrive(), c.expected);
  }
}

TEST(SystemDrive, VolumeSerialComesFromTheNearestExistingFolderAndCreatesNothing) {
  TempFolder temp;
  ScopedEnvironment env;
  const std::string missing = temp.str() + "/not/yet/there";
  // The drive folder does not exist yet; the serial must come from its nearest existing ancestor,
  // the temp folder.
  env.set("TAMPORA_SYSTEM_DRIVE", missing);
  uint32_t ofMissing = 0;
  ASSERT_TRUE(platform::volumeSerial(ofMissing));
  EXPECT_FALSE(fs::exists(temp.path() / "not"));

  env.set("TAMPORA_SYSTEM_DRIVE", temp.str());
  uint32_t ofTemp = 0;
  ASSERT_TRUE(platform::volumeSerial(ofTemp));
  // Same serial for the missing path and its existing ancestor, and the same again on a second
  // call.
  EXPECT_EQ(ofMissing, ofTemp);
  uint32_t again = 0;
  ASSERT_TRUE(platform::volumeSerial(again));
  EXPECT_EQ(again, ofTemp);
}

TEST(SystemDrive, VolumeSerialTellsFilesystemsApart) {
  struct stat root {}, proc {};
  ASSERT_EQ(stat("/", &root), 0);
  // Without a separate filesystem at /proc, the two paths share a device and nothing can be told
  // apart.
  if (stat("/proc", &proc) != 0 || proc.st_dev == root.st_dev) GTEST_SKIP() << "no second filesystem at /proc";
  ScopedEnvironment env;
  uint32_t ofRoot = 0, ofProc = 0;
  env.set("TAMPORA_SYSTEM_DRIVE", "/");
  ASSERT_TRUE(platform::volumeSerial(ofRoot));
  env.set("TAMPORA_SYSTEM_DRIVE", "/proc/self");
  ASSERT_TRUE(platform::volumeSerial(ofProc));
  EXPECT_NE(ofRoot, ofProc);
}

// ---- operating system and time ----

TEST(OsVersion, FamilyOverride) {
  struct Case {
    std::optional<std::string> value;
    bool queried, nt;
  };
  // Unset, empty and nt give a queried NT family, win9x a queried non-NT family, and unknown
  // neither.
  const Case cases[] = {
      {std::nullopt, true, true}, {"nt", true, true},     {"win9x", true, false},
      {"unknown", false, false},  {"", true, true},
  };
  for (const Case& c : cases) {
    ScopedEnvironment env;
    env.set("TAMPORA_OS_FAMILY", c.value);
    SCOPED_TRACE(c.value.value_or("(unset)"));
    const platform::OsVersion version = platform::osVersion();
    EXPECT_EQ(version.queried, c.queried);
    EXPECT_EQ(version.ntFamily, c.nt);
  }
}

TEST(Ticks, MonotonicAndTheShortCountIsTheLowPartOfTheLongOne) {
  uint64_t previous = platform::tickCount64();
  for (int i = 0; i < 1000; ++i) {
    const uint64_t before = platform::tickCount64();
    const uint32_t shortCount = platform::tickCount();
    const uint64_t after = platform::tickCount64();
    ASSERT_GE(before, previous);
    ASSERT_GE(after, before);
    // Both come from the same clock; the 32-bit one wraps.
    ASSERT_LE(static_cast<uint32_t>(shortCount - static_cast<uint32_t>(before)), after - before);
    previous = after;
  }
}

TEST(Ticks, SleepLastsAtLeastItsTime) {
  const uint64_t start = platform::tickCount64();
  platform::sleepMs(60);
  // Measured on the same clock as the ticks, so the sleep must cover at least 60 of them.
  EXPECT_GE(platform::tickCount64() - start, 60u);
}

}  // namespace
