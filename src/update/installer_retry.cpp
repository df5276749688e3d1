/*
 * Remembers at most one failed installer, the current pause and the earliest time of the next try.
 * failed grows the pause, succeeded forgets the installer, and mayFetch compares both the identity
 * and the clock.
 */
#include "update/installer_retry.h"

#include <algorithm>

namespace update {

std::string InstallerRetry::identity(const std::vector<std::string>& description, int64_t size) {
  // Line ends cannot occur inside a line, so the joined lines tell descriptions apart.
  std::string text = std::to_string(size);
  for (const std::string& line : description) text += "\n" + line;
  return text;
}

bool InstallerRetry::mayFetch(const std::vector<std::string>& description, int64_t size, Clock::time_point now) const {
  // With failures at t and t+60 s the pause becomes 120 s, so the same installer waits until t+180
  // s.
  return failedInstaller_.empty() || identity(description, size) != failedInstaller_ || now >= nextTry_;
}

void InstallerRetry::failed(const std::vector<std::string>& description, int64_t size, Clock::time_point now) {
  std::string installer = identity(description, size);
  if (installer == failedInstaller_) {
    // From 60 s doubling gives 120, 240, … 1920; the next, 3840, is capped at 3600.
    pause_ = std::min(pause_ * 2, kLongestPause);
  } else {
    failedInstaller_ = std::move(installer);
    pause_ = kFirstPause;
  }
  nextTry_ = now + pause_;
}

void InstallerRetry::succeeded() {
  failedInstaller_.clear();
  pause_ = std::chrono::seconds(0);
}

}  // namespace update
