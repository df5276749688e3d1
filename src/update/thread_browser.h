#pragma once
// The browser thread: every ten seconds, when the maker's web host answers, it fetches the
// browser address file "URL.BRW" into the BROWSER folder. The file lives only while the thread
// runs.

#include <atomic>
#include <cstdint>
#include <string>

#include "update/ftp_thread.h"

namespace update {

// Outcomes of a pass of the browser thread.
enum class BrowserResult : int32_t {
  None = 0,
  Fetched = 1,
  NoInternet = -1,       // no host answers
  NoMakerHost = -2,      // only the public host answers
  ConnectFailed = -3,
  SizeQueryFailed = -4,
  NoRemoteFile = -5,     // a size not greater than 0
  DownloadFailed = -6,
  OtherError = -8,
  LeftLoop = -9,
};

class ThreadBrowser : public FtpThread {
 public:
  explicit ThreadBrowser(bool createSuspended);
  ~ThreadBrowser() override;

  // The outcome of the last pass; may be read from any thread.
  BrowserResult lastResult() const { return lastResult_.load(std::memory_order_acquire); }

 protected:
  void execute() override;

 private:
  // The connectivity check, run on this thread so that the windows never wait for the network
  // (only its result matters to the pass); 0 when it fails.
  int checkConnectivity();
  BrowserResult pass();

  std::string urlPath;
  std::string remoteUrlPath;
  // The hosts of the check, read from the settings when the thread is made (on the GUI thread).
  std::string makerHost_;
  std::string publicHost_;
  std::atomic<BrowserResult> lastResult_{BrowserResult::None};
};

}  // namespace update
