#pragma once
// The update thread: every five seconds after a pass it asks the maker's server for the update
// description and, when it offers a newer build, fetches the installer and then the
// description into the UPDATE folder. After every pass it judges what lies on disk and tells
// the holder window and the update button whether an update is ready. An installer is fetched
// only when its announced size fits (at most 1 GiB and the free space of the folder's disk); one
// whose download failed waits for the pause of InstallerRetry. The installer is stored
// executable.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "update/ftp_thread.h"
#include "update/installer_retry.h"

namespace update {

class TForm_Update;

// Where the update thread reads the time that paces its retries (tests give a clock of their own).
using UpdateClock = std::function<InstallerRetry::Clock::time_point()>;

// An installer announced larger than this is never fetched.
inline constexpr int64_t kMaxInstallerSize = int64_t{1} << 30;

class ThreadUpdate : public FtpThread {
 public:
  // An empty clock is the steady clock.
  ThreadUpdate(TForm_Update& holder, bool createSuspended, UpdateClock clock = {});
  ~ThreadUpdate() override;

 protected:
  void execute() override;

 private:
  // Fetches a newer update when the server offers one; any failure just ends it.
  void serverPhase();
  // Ready when the local description is newer and its installer is the one fetched.
  void localPhase();
  // Whether an installer of the announced size may come into the UPDATE folder: at most 1 GiB and
  // no more than the folder's disk has free.
  bool installerFits(int64_t size) const;
  // Fetches the installer into the UPDATE folder, stored executable: 0 done, -1 failed.
  int downloadInstaller(int64_t size);
  // Stores the installer's announced name and size beside it.
  bool storeInstallerRecord(const std::string& name, int64_t size);
  // Deletes what earlier updates left in the folder, on the GUI thread.
  void syncClearUpdateFolder();
  // Run on the GUI thread: the holder's flag and the update button.
  void markUpdateReady();
  void markUpdateNotReady();

  TForm_Update& holder_;
  UpdateClock clock_;
  // Pauses the fetching of an installer whose download failed.
  InstallerRetry retry_;
  std::vector<std::string> lines_;
  // The UPDATE folder and the start folder, read once at the start.
  std::string folder_;
  std::string programFolder_;
  std::string tempInfoPath, infoPath, tempDownloadPath, remoteInfoPath;
  std::string installerPath, remoteInstallerPath;
};

}  // namespace update
