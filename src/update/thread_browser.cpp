/*
 * Runs the browser thread's loop. Each pass checks connectivity, logs in, asks the size of the
 * address file and downloads it through a temp name, then stores its outcome in lastResult_ for
 * other threads. The local address file is deleted before the first pass and again after the loop.
 */
#include "update/thread_browser.h"

#include "shell/program_window.h"
#include "shell/utility.h"
#include "update/update_info.h"

namespace update {

namespace {
constexpr const char* kUrlFileName = "URL.BRW";
// A hundred ticks of 100 ms between two passes.
constexpr int kWaitTicks = 100;
}  // namespace

ThreadBrowser::ThreadBrowser(bool createSuspended)
    : FtpThread(settings::Setting::BrowserFtpUser),
      makerHost_(settings::setting(settings::Setting::MakerWebHost)),
      publicHost_(settings::setting(settings::Setting::PublicWebHost)) {
  if (!createSuspended) start();
}

ThreadBrowser::~ThreadBrowser() {
  terminate();
  waitFor();
}

void ThreadBrowser::execute() {
  setName("ThreadBrowser");
  // Without a program window urlPath stays empty, so every pass ends with OtherError after the
  // connectivity check.
  if (const shell::ProgramWindow* program = shell::programWindow()) urlPath = program->folderBrowser + kUrlFileName;
  remoteUrlPath = remotePath(kUrlFileName);
  if (!urlPath.empty()) syncDeleteFile(urlPath);

  while (!terminated()) {
    BrowserResult result = BrowserResult::OtherError;
    try {
      result = pass();
    } catch (...) {
      result = BrowserResult::OtherError;
    }
    // However the pass returned, the session is closed before the wait, so no connection is held
    // between passes.
    disconnectQuietly();
    lastResult_.store(result, std::memory_order_release);
    waitTicks(kWaitTicks);
  }

  // LeftLoop is published before the cleanup, so readers see the loop's end at once.
  lastResult_.store(BrowserResult::LeftLoop, std::memory_order_release);
  if (!urlPath.empty()) syncDeleteFile(urlPath);
  try {
    ftp_->abort();
  } catch (...) {
  }
}

BrowserResult ThreadBrowser::pass() {
  switch (checkConnectivity()) {
    case 0: return BrowserResult::NoInternet;
    case 1: return BrowserResult::NoMakerHost;
    default: break;
  }
  if (urlPath.empty()) return BrowserResult::OtherError;
  try {
    ftp_->connect();
  } catch (...) {
    return BrowserResult::ConnectFailed;
  }
  int64_t size = 0;
  try {
    size = ftp_->size(remoteUrlPath);
  } catch (...) {
    return BrowserResult::SizeQueryFailed;
  }
  // This also covers the -1 that size returns when the server gives no size.
  if (size <= 0) return BrowserResult::NoRemoteFile;
  // The temp file is the address file's path with "TMP" appended, so it lies in the same folder.
  if (downloadFile(remoteUrlPath, urlPath, urlPath + "TMP", size) != 0) return BrowserResult::DownloadFailed;
  return BrowserResult::Fetched;
}

int ThreadBrowser::checkConnectivity() {
  try {
    // The check gets the thread's termination test so that it can see a stop request.
    return shell::internetCheck(makerHost_, publicHost_, [this] { return terminated(); });
  } catch (...) {
    return 0;
  }
}

}  // namespace update
