// Tampora10 as a whole process ending while its update trickles in from a server that sends
// three bytes a second: a termination signal (a log-out, a shutdown) aborts the transfer, the
// threads end and close the port, and only then is the single-instance lock let go.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "devsim/bench.h"
#include "ftp_server.h"
#include "support/child_process.h"
#include "support/offline.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr const char* kAccount = "update-shutdown@loopback.test";
constexpr uint8_t kCountersCommand = 42;  // the last request of a printer-page cycle

// Whether another process could take the lock file now (and so start the program).
bool lockIsFree(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return false;
  const bool taken = flock(fd, LOCK_EX | LOCK_NB) == 0;
  ::close(fd);
  return taken;
}

// Whether the process has the file open (false once it is gone).
bool holdsOpen(pid_t pid, const std::string& path) {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    std::error_code unreadable;
    if (fs::read_symlink(entry.path(), unreadable).string() == path) return true;
  }
  return false;
}

TEST(ProgramShutdown, ATerminationSignalDuringATricklingUpdateEndsTheThreadsBeforeTheLock) {
  testsupport::FtpServer server({kAccount});
  ASSERT_TRUE(server.running());
  server.put("INFO.UPD", "1\r\n20250401\r\n0\r\nsetup.exe\r\n");
  server.put("setup.exe", std::string(250000, 's'));
  server.misbehave("setup.exe", "pace 3 1000");

  devsim::Bench bench;
  devsim::ControllerConfig config;
  config.name = "Ducta10 Band";
  devsim::Simulator& line = bench.addPort(3, devsim::PortKind::Vcp, config);
  const std::string port = fs::canonical(line.path()).string();

  testsupport::TempFolder root;
  fs::create_directories(root.path() + "run");
  fs::permissions(root.path() + "run", fs::perms::owner_all, fs::perm_options::replace);
  fs::create_directories(root.path() + "Veltrax/Tampora10");
  testsupport::ChildProcess program(TAMPORA10_PROGRAM, {},
                                    {{"QT_QPA_PLATFORM", "offscreen"},
                                     {"XDG_RUNTIME_DIR", root.path() + "run"},
                                     {"TAMPORA_SYSTEM_DRIVE", root.path() + "C"},
                                     {"TAMPORA_INTERACTION_LOG", root.path() + "boxes.log"},
                                     {"TAMPORA_COM_PORTS", bench.comPorts()},
                                     {"TAMPORA_FTP_HOST", server.host()},
                                     {"TAMPORA_UPDATE_FTP_USER", kAccount},
                                     {"TAMPORA_MAKER_WEB_HOST", " "},
                                     {"TAMPORA_PUBLIC_WEB_HOST", " "}},
                                    root.path() + "Veltrax/Tampora10");
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(testsupport::waitUntil(
      [&] {
        const auto requests = line.controller().requests();
        return std::count(requests.begin(), requests.end(), kCountersCommand) >= 1;
      },
      60s));
  ASSERT_TRUE(testsupport::waitUntil([&] { return server.requested("SLOW /Tampora10/setup.exe"); }, 60s));
  ASSERT_TRUE(holdsOpen(program.pid(), port));

  program.signal(SIGTERM);
  const std::string lock = root.path() + "run/Tampora10.lock";
  bool port_open_without_lock = false;
  // Far more than it takes (the benchmark shows the time); the trickle alone would take a day.
  const bool ended = testsupport::waitUntil(
      [&] {
        if (lockIsFree(lock) && holdsOpen(program.pid(), port)) port_open_without_lock = true;
        return program.waitForExit(0ms).has_value();
      },
      20s);
  ASSERT_TRUE(ended) << "the program still runs";
  EXPECT_FALSE(port_open_without_lock) << "the lock was free while the program still held the port";
  EXPECT_EQ(program.waitForExit(0ms), 0);
  EXPECT_EQ(testsupport::readFile(root.path() + "boxes.log"), "");
  EXPECT_FALSE(fs::exists(root.path() + "Veltrax/UPDATE/setup.exe"));
}

}  // namespace
