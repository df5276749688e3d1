/*
 * Builds the FTP client for each update thread from the settings, and downloads files for those
 * threads. A file is fetched into a temp path. It replaces the local file only when the byte count
 * matches and accept agrees: then local is deleted and temp is renamed onto it. Deleting and
 * renaming go through synchronize, and their arguments travel in member slots.
 */
#include "update/ftp_thread.h"

#include "platform/files.h"
#include "platform/process.h"
#include "platform/system.h"
#include "update/update_info.h"

namespace update {

namespace {
// The same value serves for the read, listen and transfer time-outs.
constexpr uint32_t kTimeoutMs = 1000;
constexpr uint32_t kTickMs = 100;
}  // namespace

std::unique_ptr<FtpClient> makeFtpClient(settings::Setting account) {
  FtpSettings ftp;
  // A host setting that cannot be read leaves the host empty: every connect then fails.
  parseHostSetting(settings::setting(settings::Setting::FtpHost), ftp);
  ftp.user = settings::setting(account);
  ftp.password = "";
  ftp.readTimeoutMs = kTimeoutMs;
  ftp.listenTimeoutMs = kTimeoutMs;
  ftp.transferTimeoutMs = kTimeoutMs;
  return std::make_unique<FtpClient>(std::move(ftp));
}

// For the name "a.txt" and a remote folder F, this gives "/F/a.txt".
std::string remotePath(const std::string& name) { return std::string("/") + kRemoteFolder + "/" + name; }

FtpThread::FtpThread(settings::Setting account) : ui::Thread(true) {
  try {
    ftp_ = makeFtpClient(account);
  } catch (...) {
    platform::exitProcess(-1);
  }
}

FtpThread::~FtpThread() {
  // The client goes after the thread that uses it.
  terminate();
  waitFor();
  try {
    ftp_.reset();
  } catch (...) {
  }
}

int FtpThread::downloadFile(const std::string& remote, const std::string& local, const std::string& temp,
                            int64_t size, const std::function<bool(const std::string& fetched)>& accept) {
  try {
    syncDeleteFile(temp);
    // size is also maxBytes, so a server that sends more than it announced makes get throw, and
    // the catch below removes temp.
    const int64_t received = ftp_->get(remote, temp, size);
    // A transfer that ended short is no download: nothing replaces the file it was meant for.
    if (received != size || (accept && !accept(temp))) {
      syncDeleteFile(temp);
      return -1;
    }
    // local is removed first so that the rename meets no existing file; if the rename then fails,
    // neither file remains.
    syncDeleteFile(local);
    const bool renamed = syncRenameFile(temp, local);
    // After a successful rename temp is already gone; after a failed one, this removes the
    // complete download.
    syncDeleteFile(temp);
    return renamed ? 0 : -1;
  } catch (...) {
    syncDeleteFile(temp);
    return -1;
  }
}

void FtpThread::syncDeleteFile(const std::string& path) {
  try {
    // The lambda captures only this, so the path reaches the GUI thread through the slot.
    deleteSlot_ = path;
    synchronize([this] { platform::deleteFile(deleteSlot_); });
  } catch (...) {
  }
}

bool FtpThread::syncRenameFile(const std::string& oldPath, const std::string& newPath) {
  bool renamed = false;
  try {
    renameOldSlot_ = oldPath;
    renameNewSlot_ = newPath;
    synchronize([this, &renamed] { renamed = platform::renameFile(renameOldSlot_, renameNewSlot_); });
  } catch (...) {
    renamed = false;
  }
  return renamed;
}

void FtpThread::disconnectQuietly() {
  try {
    ftp_->disconnect();
  } catch (...) {
  }
}

void FtpThread::wake() {
  if (ftp_) ftp_->stop();
}

void FtpThread::waitTicks(int count) {
  // terminated is checked before each tick, so termination costs at most one more 100 ms sleep; a
  // count of 0 or less returns at once.
  for (int i = 0; i < count && !terminated(); ++i) platform::sleepMs(kTickMs);
}

}  // namespace update
