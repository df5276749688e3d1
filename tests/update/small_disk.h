#pragma once
// A disk of a few MiB that only this test sees: a tmpfs mounted in a mount namespace of its own
// (unshare by an unprivileged user), reached from here through /proc/<pid>/root of the process
// that holds the namespace. Where the system allows no user namespaces it is not ready.

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "support/child_process.h"

namespace testsupport {

class SmallDisk {
 public:
  explicit SmallDisk(int mebibytes) {
    const std::string mount_point = folder_.path() + "disk";
    std::filesystem::create_directories(mount_point);
    holder_ = std::make_unique<ChildProcess>(
        "/usr/bin/unshare",
        std::vector<std::string>{"--user", "--map-root-user", "--mount", "/bin/sh", "-c",
                                 "mount -t tmpfs -o size=\"$1\"m tmpfs \"$2\" && : > \"$2/ready\" && exec sleep infinity",
                                 "sh", std::to_string(mebibytes), mount_point},
        std::map<std::string, std::string>{}, "");
    if (!holder_->started()) return;
    const std::string path = "/proc/" + std::to_string(holder_->pid()) + "/root" + mount_point + "/";
    const bool mounted = waitUntil(
        [&] { return std::filesystem::exists(path + "ready") || holder_->waitForExit(std::chrono::milliseconds(0)); },
        std::chrono::seconds(30));
    std::error_code error;
    if (mounted && std::filesystem::remove(path + "ready", error)) path_ = path;
  }

  bool ready() const { return !path_.empty(); }
  // The disk's root folder, ending in '/'.
  const std::string& path() const { return path_; }

 private:
  TempFolder folder_;
  std::unique_ptr<ChildProcess> holder_;
  std::string path_;
};

}  // namespace testsupport
