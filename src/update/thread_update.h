#pragma once
// The update thread: every five seconds after a pass it asks the maker's server for the update
// description and, when it offers a newer build, fetches the installer and then the
// description into the UPDATE folder. After every pass it judges what lies on disk and tells
// the holder window and the update button whether an update is ready.

#include <cstdint>
#include <string>
#include <vector>

#include "update/ftp_thread.h"

namespace update {

class TForm_Update;

class ThreadUpdate : public FtpThread {
 public:
  ThreadUpdate(TForm_Update& holder, bool createSuspended);
  ~ThreadUpdate() override;

 protected:
  void execute() override;

 private:
  // Fetches a newer update when the server offers one; any failure just ends it.
  void serverPhase();
  // Ready when the local description is newer and its installer is the one fetched.
  void localPhase();
  // Stores the installer's announced name and size beside it.
  bool storeInstallerRecord(const std::string& name, int64_t size);
  // Deletes what earlier updates left in the folder, on the GUI thread.
  void syncClearUpdateFolder();
  // Run on the GUI thread: the holder's flag and the update button.
  void markUpdateReady();
  void markUpdateNotReady();

  TForm_Update& holder_;
  std::vector<std::string> lines_;
  // The UPDATE folder and the start folder, read once at the start.
  std::string folder_;
  std::string programFolder_;
  std::string tempInfoPath, infoPath, tempDownloadPath, remoteInfoPath;
  std::string installerPath, remoteInstallerPath;
};

}  // namespace update
