#include "platform/system.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <climits>
#include <cstdlib>
#include <ctime>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace platform {
namespace {

// The value of an environment variable, empty when unset.
std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

std::string withSeparator(std::string path) {
  if (path.empty() || path.back() != kPathSeparator) path += kPathSeparator;
  return path;
}

std::string homeDirectory() {
  std::string home = environment("HOME");
  if (!home.empty()) return home;
  if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
  return "/";
}

uint64_t monotonicMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
}

// A folder only this user can enter, for the lock files. Refuses anything that another user
// could have planted there (a symlink, a foreign owner), since the lock must not be stealable.
bool ensurePrivateFolder(const std::string& path) {
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) return false;
  if (!S_ISDIR(info.st_mode) || info.st_uid != getuid()) return false;
  if ((info.st_mode & 0077) != 0 && chmod(path.c_str(), 0700) != 0) return false;
  return true;
}

// Where the lock files of the named mutexes live.
std::string lockFolder() {
  std::string runtime = environment("XDG_RUNTIME_DIR");
  struct stat info {};
  if (!runtime.empty() && runtime.front() == '/' && stat(runtime.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
    return withSeparator(runtime);
  std::string fallback = "/tmp/tampora-" + std::to_string(getuid());
  if (!ensurePrivateFolder(fallback)) return {};
  return withSeparator(fallback);
}

// The folder above path ("/" above a top-level folder, "." above a bare relative name).
std::string parentFolder(std::string path) {
  while (path.size() > 1 && path.back() == kPathSeparator) path.pop_back();
  const std::size_t cut = path.find_last_of(kPathSeparator);
  if (cut == std::string::npos) return ".";
  return cut == 0 ? std::string("/") : path.substr(0, cut);
}

struct NamedMutex {
  int fd = -1;
};

}  // namespace

OsVersion osVersion() {
  // The override stands in for the answers a Windows system could give.
  const std::string family = environment("TAMPORA_OS_FAMILY");
  if (family == "unknown") return {false, false};
  if (family == "win9x") return {true, false};
  utsname name{};
  if (uname(&name) != 0) return {false, false};
  return {true, true};
}

uint32_t tickCount() { return static_cast<uint32_t>(monotonicMs()); }

uint64_t tickCount64() { return monotonicMs(); }

void sleepMs(uint32_t ms) {
  timespec remaining{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
  }
}

NamedMutexHandle namedMutexCreate(const std::string& name, bool& alreadyExisted) {
  alreadyExisted = false;
  if (name.empty()) return nullptr;
  const std::string folder = lockFolder();
  if (folder.empty()) return nullptr;
  std::string fileName = name;
  for (char& c : fileName)
    if (c == kPathSeparator) c = '_';
  const std::string path = folder + fileName + ".lock";
  // CLOEXEC: a program started by this one must not inherit the lock.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return nullptr;
  // Each open file description carries its own flock, so a second create in this very
  // process sees the first one just as another process would.
  int result;
  do {
    result = flock(fd, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    if (errno != EWOULDBLOCK) {
      ::close(fd);
      return nullptr;
    }
    alreadyExisted = true;
  }
  return new NamedMutex{fd};
}

bool namedMutexClose(NamedMutexHandle handle) {
  if (!handle) return false;
  auto* mutex = static_cast<NamedMutex*>(handle);
  // Closing the descriptor drops the lock, if this handle held it.
  const bool closed = ::close(mutex->fd) == 0;
  delete mutex;
  return closed;
}

std::string currentDirectory() {
  std::string buffer(PATH_MAX, '\0');
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return {};
    buffer.resize(buffer.size() * 2);
  }
  buffer.resize(std::char_traits<char>::length(buffer.c_str()));
  return withSeparator(buffer);
}

bool setCurrentDirectory(const std::string& path) { return !path.empty() && chdir(path.c_str()) == 0; }

bool forceDirectories(const std::string& path) {
  if (path.empty()) return false;
  std::string partial;
  std::size_t position = 0;
  while (position <= path.size()) {
    std::size_t next = path.find(kPathSeparator, position);
    if (next == std::string::npos) next = path.size();
    partial = path.substr(0, next);
    if (!partial.empty() && mkdir(partial.c_str(), 0777) != 0 && errno != EEXIST) return false;
    position = next + 1;
  }
  return directoryExists(path);
}

bool fileExists(const std::string& path) {
  struct stat info {};
  return !path.empty() && stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool directoryExists(const std::string& path) {
  struct stat info {};
  return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool readRegularFile(const std::string& path, std::size_t limit, std::string& content) {
  if (path.empty()) return false;
  // Non-blocking: opening a FIFO without a writer must not wait for one.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  struct stat info {};
  bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  std::string bytes;
  while (ok && bytes.size() < limit) {
    char buffer[512];
    const std::size_t wanted = std::min(sizeof buffer, limit - bytes.size());
    const ssize_t got = ::read(fd, buffer, wanted);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) ok = false;
    if (got <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  if (ok) content = std::move(bytes);
  return ok;
}

bool replaceFile(const std::string& path, const std::string& content) {
  if (path.empty()) return false;
  std::string temporary = path + ".XXXXXX";
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = true;
  std::size_t done = 0;
  while (ok && done < content.size()) {
    const ssize_t put = ::write(fd, content.data() + done, content.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0)
      ok = false;
    else
      done += static_cast<std::size_t>(put);
  }
  // On disk before the name points at it, or a crash could leave an empty file behind.
  if (ok) ok = fsync(fd) == 0;
  if (::close(fd) != 0) ok = false;
  // rename replaces a symbolic link itself, never its target.
  if (ok) ok = std::rename(temporary.c_str(), path.c_str()) == 0;
  if (!ok) ::unlink(temporary.c_str());
  return ok;
}

std::string systemDrive() {
  std::string drive = environment("TAMPORA_SYSTEM_DRIVE");
  if (!drive.empty()) return withSeparator(drive);
  // A relative XDG_DATA_HOME is invalid by the XDG rules and is ignored.
  const std::string dataHome = environment("XDG_DATA_HOME");
  if (!dataHome.empty() && dataHome.front() == '/') return withSeparator(dataHome) + "tampora10/";
  return withSeparator(homeDirectory()) + ".local/share/tampora10/";
}

std::string systemDriveWorkingFolder() {
  const std::string drive = systemDrive();
  return directoryExists(drive) ? drive : std::string();
}

bool setHiddenAttribute(const std::string& path) {
  struct stat info {};
  return !path.empty() && stat(path.c_str(), &info) == 0;
}

bool volumeSerial(uint32_t& serial) {
  // The system drive folder need not exist yet; its filesystem is that of its nearest
  // existing ancestor.
  std::string path = systemDrive();
  struct stat info {};
  while (stat(path.c_str(), &info) != 0) {
    if (path == "/" || path == ".") return false;
    path = parentFolder(path);
  }
  struct statvfs volume {};
  uint64_t id = 0;
  // The filesystem id survives a reboot on disk filesystems; some (tmpfs) report none,
  // and then the device number has to do.
  if (statvfs(path.c_str(), &volume) == 0) id = static_cast<uint64_t>(volume.f_fsid);
  if (id == 0) id = static_cast<uint64_t>(info.st_dev);
  serial = static_cast<uint32_t>(id ^ (id >> 32));
  return true;
}

std::string programFileFolder() {
  std::string buffer(PATH_MAX, '\0');
  const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
  if (length <= 0 || static_cast<std::size_t>(length) >= buffer.size()) return {};
  buffer.resize(static_cast<std::size_t>(length));
  const std::size_t cut = buffer.find_last_of(kPathSeparator);
  if (cut == std::string::npos) return {};
  return buffer.substr(0, cut + 1);
}

std::string executableSuffix() { return {}; }

}  // namespace platform
