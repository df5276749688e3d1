#pragma once
// When an installer whose download failed may be fetched again: one minute after the first
// failure, the pause doubling after each further one up to an hour. The installer is told by
// the description that offered it and the size the server announced: another one (a changed
// description, say) is fetched at once and starts afresh.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace update {

class InstallerRetry {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::seconds kFirstPause{60};
  static constexpr std::chrono::seconds kLongestPause{3600};

  // Whether the installer offered by these description lines with this size may be fetched now.
  bool mayFetch(const std::vector<std::string>& description, int64_t size, Clock::time_point now) const;
  // Its download failed now: the next try waits for the pause.
  void failed(const std::vector<std::string>& description, int64_t size, Clock::time_point now);
  // Its download succeeded: nothing waits any more.
  void succeeded();

 private:
  static std::string identity(const std::vector<std::string>& description, int64_t size);

  std::string failedInstaller_;  // empty: none
  Clock::time_point nextTry_{};
  std::chrono::seconds pause_{0};
};

}  // namespace update
