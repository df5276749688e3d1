#pragma once
// Runs a program of the project as a child process with its own environment and working folder,
// for tests that need a whole process (single instance, exit codes, signals).

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

class ChildProcess {
 public:
  ChildProcess(std::string program, std::vector<std::string> args, std::map<std::string, std::string> env,
               std::string folder);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  // The exit code once the child ended within the limit (a signal gives 128 + its number).
  std::optional<int> waitForExit(std::chrono::milliseconds limit);
  void signal(int number);

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
};

// Whether a thread (of this process or of another, by its id) sleeps in a wait, as a thread does
// that waits for a line, a pause or a signal.
bool threadSleeps(pid_t thread);

// Polls a condition until it holds or the limit passes.
template <typename Condition>
bool waitUntil(Condition condition, std::chrono::milliseconds limit = std::chrono::seconds(10));

// A fresh folder below the system's temporary folder, removed with everything in it at the end.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  const std::string& path() const { return path_; }  // ends in '/'

 private:
  std::string path_;
};

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);

}  // namespace testsupport

#include "support/child_process_impl.h"
