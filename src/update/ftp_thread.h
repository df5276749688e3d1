#pragma once
// What the two FTP threads share: the FTP client of their account, the file operations they
// hand to the GUI thread, and the download through a temporary file that only a complete
// transfer turns into the wanted file.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "settings/configuration.h"
#include "ui/thread.h"
#include "update/ftp_client.h"

namespace update {

// The client of one account on the maker's server: passive, binary, 1000 ms time-outs.
// Reads the settings, so it is made on the GUI thread.
std::unique_ptr<FtpClient> makeFtpClient(settings::Setting account);

// "/%s/%s" of the remote product folder and a file name.
std::string remotePath(const std::string& name);

class FtpThread : public ui::Thread {
 protected:
  // Creates and configures the client; a failure there ends the process with exit code -1.
  explicit FtpThread(settings::Setting account);
  ~FtpThread() override;

  // Fetches remote into local through temp: 0 when the transfer ran to its end with exactly
  // size bytes (and accept, when given, takes the fetched file), -1 otherwise (local is then as
  // it was, unless the final rename failed after local was deleted).
  int downloadFile(const std::string& remote, const std::string& local, const std::string& temp, int64_t size,
                   const std::function<bool(const std::string& fetched)>& accept = {});
  // Deletion and renaming run on the GUI thread; their failures (and the call's) are
  // swallowed. The rename tells whether it happened.
  void syncDeleteFile(const std::string& path);
  bool syncRenameFile(const std::string& oldPath, const std::string& newPath);
  // Ends the thread's session; errors are ignored.
  void disconnectQuietly();
  // Sleeps count times 100 ms, ending early once the thread is terminated.
  void waitTicks(int count);
  // A transfer under way ends at once and no other begins: the thread is to end.
  void wake() override;

  std::unique_ptr<FtpClient> ftp_;

 private:
  // The arguments of the file operations on the GUI thread.
  std::string deleteSlot_;
  std::string renameOldSlot_;
  std::string renameNewSlot_;
};

}  // namespace update
