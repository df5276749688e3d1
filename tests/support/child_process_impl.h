/*
 * Implements the process and file helpers declared beside it. ChildProcess forks; the child
 * changes folder, sets its environment, reads standard input from /dev/null and execs the program,
 * and the parent reaps it by polling waitpid. waitForExit and waitUntil both poll every 10 ms
 * until a steady-clock deadline. The destructor kills and reaps a child that has not been seen to
 * end.
 */
#pragma once
// Header-only implementation; each test program that includes it gets its own copy.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace testsupport {

inline ChildProcess::ChildProcess(std::string program, std::vector<std::string> args,
                                  std::map<std::string, std::string> env, std::string folder) {
  // fork gives 0 in the child, the child's id in the parent and -1 on failure; the last two return
  // here, and started() tells them apart.
  pid_ = fork();
  if (pid_ != 0) return;
  // Exit code 126 marks a folder that could not be entered, and 127 below marks an exec that
  // failed, so waitForExit can report either.
  if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(126);
  for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
  int null_fd = open("/dev/null", O_RDWR);
  if (null_fd >= 0) {
    dup2(null_fd, STDIN_FILENO);
  }
  // argv[0] is the program path itself; the pointers stay valid because program and args live
  // until execv replaces the process.
  std::vector<char*> argv{program.data()};
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  execv(program.c_str(), argv.data());
  _exit(127);
}

inline ChildProcess::~ChildProcess() {
  if (pid_ > 0 && !status_) {
    kill(pid_, SIGKILL);
    // Reaping after the kill leaves no zombie behind.
    waitpid(pid_, nullptr, 0);
  }
}

inline std::optional<int> ChildProcess::waitForExit(std::chrono::milliseconds limit) {
  if (status_) return status_;
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (true) {
    int status = 0;
    pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      // A child killed by SIGKILL (signal 9) gives 137.
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return status_;
    }
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

inline void ChildProcess::signal(int number) {
  if (pid_ > 0 && !status_) kill(pid_, number);
}

inline bool threadSleeps(pid_t thread) {
  const std::string stat = readFile("/proc/" + std::to_string(thread) + "/stat");
  // The state follows the name in parentheses, which may itself hold blanks and parentheses.
  const std::size_t close = stat.rfind(')');
  // In "12 (a) b) S 1 ...", rfind finds the last ')', and the state letter stands two characters
  // after it.
  return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'S';
}

template <typename Condition>
bool waitUntil(Condition condition, std::chrono::milliseconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

inline TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tampora-test-XXXXXX").string();
  char* made = mkdtemp(pattern.data());
  // An empty path marks a failed mkdtemp, and the destructor then removes nothing.
  path_ = made ? std::string(made) + "/" : std::string();
}

inline TempFolder::~TempFolder() {
  if (path_.empty()) return;
  std::error_code ignored;
  // Owner permissions are given back so that remove_all can still enter a folder whose rights a
  // test took away.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
  std::filesystem::remove_all(path_, ignored);
}

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  // A file that cannot be opened gives an empty string.
  content << in.rdbuf();
  return content.str();
}

inline void writeFile(const std::string& path, const std::string& bytes) {
  // Any old content is truncated, and write errors are not reported.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

}  // namespace testsupport
