/*
 * Starts outside programs detached from this process. startProgram runs an executable file with
 * its blank-split parameters and hands anything else that exists to openDocument, which runs
 * xdg-open on it. Both go through spawnDetached, which forks twice, reaps only the middle child
 * and learns of a failed chdir or exec from a close-on-exec pipe.
 */
#include "platform/shell.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <sstream>
#include <vector>

namespace platform {
namespace {

// Starts argv[0] detached from this process: a double fork so that no zombie is left and the
// child outlives us. A pipe with close-on-exec tells whether exec succeeded.
bool spawnDetached(const std::vector<std::string>& args, const std::string& folder) {
  if (args.empty()) return false;
  int status_pipe[2];
  if (pipe2(status_pipe, O_CLOEXEC) != 0) return false;

  pid_t child = fork();
  if (child < 0) {
    close(status_pipe[0]);
    close(status_pipe[1]);
    return false;
  }
  if (child == 0) {
    close(status_pipe[0]);
    setsid();
    pid_t grandchild = fork();
    // The middle child exits at once so the parent's waitpid returns; a failed second fork gives
    // it exit status 1.
    if (grandchild != 0) _exit(grandchild < 0 ? 1 : 0);
    signal(SIGPIPE, SIG_DFL);
    if (!folder.empty() && chdir(folder.c_str()) != 0) {
      int error = errno;
      (void)!write(status_pipe[1], &error, sizeof error);
      _exit(127);
    }
    std::vector<char*> argv;
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    int error = errno;
    (void)!write(status_pipe[1], &error, sizeof error);
    _exit(127);
  }
  close(status_pipe[1]);
  int child_status = 0;
  while (waitpid(child, &child_status, 0) < 0 && errno == EINTR) {
  }
  int error = 0;
  ssize_t got;
  // Blocks until the grandchild execs (the pipe closes, got == 0) or writes its errno.
  while ((got = read(status_pipe[0], &error, sizeof error)) < 0 && errno == EINTR) {
  }
  close(status_pipe[0]);
  // Success needs both an empty pipe and the middle child exiting 0.
  return got == 0 && WIFEXITED(child_status) && WEXITSTATUS(child_status) == 0;
}

}  // namespace

bool startProgram(const std::string& file, const std::string& parameters, const std::string& folder) {
  struct stat info {};
  if (stat(file.c_str(), &info) != 0) return false;
  // A non-regular or non-executable file goes to the desktop's handler instead.
  if (!S_ISREG(info.st_mode) || access(file.c_str(), X_OK) != 0) return openDocument(file);
  std::vector<std::string> args{file};
  std::istringstream words(parameters);
  for (std::string word; words >> word;) args.push_back(word);
  return spawnDetached(args, folder);
}

bool openDocument(const std::string& target) {
  if (target.empty()) return false;
  return spawnDetached({"xdg-open", target}, "");
}

}  // namespace platform
