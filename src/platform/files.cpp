#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

bool deleteFile(const std::string& path) { return !path.empty() && unlink(path.c_str()) == 0; }

bool renameFile(const std::string& oldPath, const std::string& newPath) {
  if (oldPath.empty() || newPath.empty()) return false;
  // The platform's rename refuses an existing target; a hard link does the same atomically.
  if (link(oldPath.c_str(), newPath.c_str()) == 0) return unlink(oldPath.c_str()) == 0;
  if (errno == EEXIST) return false;
  // Filesystems without hard links: check, then rename.
  struct stat info {};
  if (lstat(newPath.c_str(), &info) == 0) return false;
  return rename(oldPath.c_str(), newPath.c_str()) == 0;
}

int64_t regularFileSize(const std::string& path) {
  struct stat info {};
  if (path.empty() || lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
  return static_cast<int64_t>(info.st_size);
}

bool setOwnerExecutable(const std::string& path) {
  if (path.empty()) return false;
  // Non-blocking: a FIFO in its place must not hold the caller.
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  const bool changed = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && fchmod(fd, (info.st_mode & 07777) | S_IXUSR) == 0;
  close(fd);
  return changed;
}

std::vector<std::string> regularFilesIn(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return names;
  const int dir_fd = dirfd(dir);
  while (const dirent* entry = readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    struct stat info {};
    if (fstatat(dir_fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode))
      names.emplace_back(entry->d_name);
  }
  closedir(dir);
  return names;
}

int64_t freeDiskSpace(const std::string& path) {
  struct statvfs info {};
  if (path.empty() || statvfs(path.c_str(), &info) != 0) return -1;
  // The blocks left to unprivileged users, not those kept for the superuser.
  return static_cast<int64_t>(info.f_bavail) * static_cast<int64_t>(info.f_frsize);
}

}  // namespace platform
