#pragma once
// Tampora10 as a whole process in a folder of its own, polling a simulated belt controller and
// fetching its update from the given FTP server; for the tests and the benchmark of its end.

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "devsim/bench.h"
#include "ftp_server.h"
#include "support/child_process.h"

namespace testsupport {

class UpdatingProgram {
 public:
  static constexpr const char* kAccount = "update-shutdown@loopback.test";

  // A server that offers a newer installer which trickles in at three bytes a second.
  static std::unique_ptr<FtpServer> tricklingServer() {
    auto server = std::make_unique<FtpServer>(std::vector<std::string>{kAccount});
    server->put("INFO.UPD", "1\r\n20250401\r\n0\r\nsetup.exe\r\n");
    server->put("setup.exe", std::string(250000, 's'));
    server->misbehave("setup.exe", "pace 3 1000");
    return server;
  }

  explicit UpdatingProgram(const FtpServer& server) {
    devsim::ControllerConfig config;
    config.name = "Ducta10 Band";
    line_ = &bench_.addPort(3, devsim::PortKind::Vcp, config);
    port_ = std::filesystem::canonical(line_->path()).string();
    std::filesystem::create_directories(root_.path() + "run");
    std::filesystem::permissions(root_.path() + "run", std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    std::filesystem::create_directories(root_.path() + "Veltrax/Tampora10");
    process_ = std::make_unique<ChildProcess>(TAMPORA10_PROGRAM, std::vector<std::string>{},
                                              std::map<std::string, std::string>{
                                                  {"QT_QPA_PLATFORM", "offscreen"},
                                                  {"XDG_RUNTIME_DIR", root_.path() + "run"},
                                                  {"TAMPORA_SYSTEM_DRIVE", root_.path() + "C"},
                                                  {"TAMPORA_INTERACTION_LOG", boxLog()},
                                                  {"TAMPORA_COM_PORTS", bench_.comPorts()},
                                                  {"TAMPORA_FTP_HOST", server.host()},
                                                  {"TAMPORA_UPDATE_FTP_USER", kAccount},
                                                  {"TAMPORA_MAKER_WEB_HOST", " "},
                                                  {"TAMPORA_PUBLIC_WEB_HOST", " "}},
                                              root_.path() + "Veltrax/Tampora10");
  }

  ChildProcess& process() { return *process_; }
  // Polling the controller: the last request of a printer-page cycle has come.
  bool polling() const {
    const auto requests = line_->controller().requests();
    return std::count(requests.begin(), requests.end(), uint8_t{42}) >= 1;
  }
  // Whether the program has the controller's line open (false once it is gone).
  bool holdsPort() const {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(process_->pid()) + "/fd", error)) {
      std::error_code unreadable;
      if (std::filesystem::read_symlink(entry.path(), unreadable).string() == port_) return true;
    }
    return false;
  }
  // Whether another program could take the single-instance lock now.
  bool lockFree() const {
    const int fd = ::open((root_.path() + "run/Tampora10.lock").c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    const bool taken = flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return taken;
  }
  std::string boxLog() const { return root_.path() + "boxes.log"; }
  std::string updateFolder() const { return root_.path() + "Veltrax/UPDATE/"; }

 private:
  devsim::Bench bench_;
  devsim::Simulator* line_ = nullptr;
  std::string port_;
  TempFolder root_;
  std::unique_ptr<ChildProcess> process_;
};

}  // namespace testsupport
