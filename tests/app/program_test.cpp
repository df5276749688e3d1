// The program as a whole process: started headless it creates its folders and runs until it
// is told to end; a second instance and a refused system end with -1 after their box.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>

#include "support/child_process.h"

namespace {

using namespace std::chrono_literals;
using testsupport::ChildProcess;
using testsupport::TempFolder;
namespace fs = std::filesystem;

// Each test gets its own temporary root holding a runtime folder and the product folder that the
// child process starts in; the program's other folders are looked for beside the product folder.
class Program : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(root_.path() + "run");
    fs::create_directories(root_.path() + "Veltrax/Tampora10");
    // The runtime folder is given mode 0700, owner only, as the XDG runtime-directory convention
    // expects of XDG_RUNTIME_DIR.
    fs::permissions(root_.path() + "run", fs::perms::owner_all, fs::perm_options::replace);
  }

  std::unique_ptr<ChildProcess> start(std::map<std::string, std::string> extra = {}) {
    // Offscreen runs Qt without a display. The interaction log records each box the program would
    // show, and an empty port list leaves the program no serial ports.
    std::map<std::string, std::string> env{
        {"QT_QPA_PLATFORM", "offscreen"},
        {"XDG_RUNTIME_DIR", root_.path() + "run"},
        {"TAMPORA_SYSTEM_DRIVE", root_.path() + "C"},
        {"TAMPORA_INTERACTION_LOG", log()},
        {"TAMPORA_COM_PORTS", ""},
    };
    // Extra entries override the defaults of the same name.
    for (auto& [name, value] : extra) env[name] = value;
    return std::make_unique<ChildProcess>(TAMPORA10_PROGRAM, std::vector<std::string>{}, env,
                                          root_.path() + "Veltrax/Tampora10");
  }

  std::string log() const { return root_.path() + "interaction.log"; }
  bool foldersCreated() const {
    for (const char* name : {"CONFIG", "DRIVER", "TEAMVIEWER", "HELP", "TMP", "HEX", "UPDATE", "BROWSER"})
      if (!fs::is_directory(root_.path() + "Veltrax/" + name)) return false;
    return true;
  }

  TempFolder root_;
};

TEST_F(Program, StartsHeadlessCreatesItsFoldersAndEndsOnRequest) {
  auto program = start();
  ASSERT_TRUE(program->started());
  ASSERT_TRUE(testsupport::waitUntil([&] { return foldersCreated(); }, 20s));
  // The process must still be running 200 ms later, so that the ending seen afterwards comes from
  // the signal.
  EXPECT_FALSE(program->waitForExit(200ms).has_value()) << "the program ended by itself";
  program->signal(SIGTERM);
  auto code = program->waitForExit(20s);
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(*code, 0);
  // An empty log means no box was shown.
  EXPECT_EQ(testsupport::readFile(log()), "");
}

TEST_F(Program, SecondInstanceIsRefusedWithItsBox) {
  auto first = start();
  ASSERT_TRUE(testsupport::waitUntil([&] { return foldersCreated(); }, 20s));
  auto second = start();
  auto code = second->waitForExit(20s);
  ASSERT_TRUE(code.has_value());
  // The parent sees only the low 8 bits of the exit status, so -1 arrives as 255.
  EXPECT_EQ(*code, 255);  // exit code -1
  EXPECT_EQ(testsupport::readFile(log()),
            "messageBox|4112|Tampora10 - Veltrax AG|Das Programm 'Tampora10' wird bereits ausgeführt...     "
            "  The 'Tampora10' program is already running...       \n");
  // The first one goes on.
  EXPECT_FALSE(first->waitForExit(100ms).has_value());
  first->signal(SIGTERM);
  EXPECT_EQ(first->waitForExit(20s), 0);
}

TEST_F(Program, OlderSystemFamilyIsRefusedBeforeAnythingIsCreated) {
  auto program = start({{"TAMPORA_OS_FAMILY", "win9x"}});
  auto code = program->waitForExit(20s);
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(*code, 255);
  EXPECT_EQ(testsupport::readFile(log()),
            "messageBox|4112|Tampora10 - Veltrax AG|Microsoft Windows 95/98/Me wird nicht unterstützt...     "
            "  Microsoft Windows 95/98/Me not supported...       \n");
  // None of the program's folders may exist, since the refusal comes before they are created.
  EXPECT_FALSE(fs::exists(root_.path() + "Veltrax/CONFIG"));
}

TEST_F(Program, FailedSystemQueryLetsTheStartContinue) {
  // An unknown family counts as a failed query and does not stop the start.
  auto program = start({{"TAMPORA_OS_FAMILY", "unknown"}});
  ASSERT_TRUE(testsupport::waitUntil([&] { return foldersCreated(); }, 20s));
  program->signal(SIGTERM);
  EXPECT_EQ(program->waitForExit(20s), 0);
}

}  // namespace
