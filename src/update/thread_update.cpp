#include "update/thread_update.h"

#include <fstream>

#include "platform/files.h"
#include "platform/system.h"
#include "shell/program_window.h"
#include "ui/components.h"
#include "update/form_update.h"
#include "update/update_info.h"

namespace update {

namespace {
// Fifty ticks of 100 ms between two passes.
constexpr int kWaitTicks = 50;
// Four short lines are all a description holds: a larger one is not even fetched.
constexpr int64_t kMaxDescriptionSize = 64 * 1024;
}  // namespace

ThreadUpdate::ThreadUpdate(TForm_Update& holder, bool createSuspended, UpdateClock clock)
    : FtpThread(settings::Setting::UpdateFtpUser),
      holder_(holder),
      clock_(clock ? std::move(clock) : UpdateClock(&InstallerRetry::Clock::now)) {
  if (!createSuspended) start();
}

ThreadUpdate::~ThreadUpdate() {
  terminate();
  waitFor();
}

void ThreadUpdate::execute() {
  setName("ThreadUpdate");
  lines_.clear();
  if (const shell::ProgramWindow* program = shell::programWindow()) {
    folder_ = program->folderUpdate;
    programFolder_ = program->folderProgram;
  }
  tempInfoPath = folder_ + kTempInfoFileName;
  infoPath = folder_ + kInfoFileName;
  tempDownloadPath = folder_ + kTempDownloadFileName;
  remoteInfoPath = remotePath(kInfoFileName);

  while (!terminated()) {
    try {
      serverPhase();
    } catch (...) {
      // Failures of the server phase are nobody's business; the local phase tells the state.
    }
    disconnectQuietly();
    localPhase();
    waitTicks(kWaitTicks);
  }

  lines_.clear();
  try {
    ftp_->abort();
  } catch (...) {
  }
}

void ThreadUpdate::serverPhase() {
  if (folder_.empty()) return;
  ftp_->connect();
  const int64_t info_size = ftp_->size(remoteInfoPath);
  if (info_size <= 0 || info_size > kMaxDescriptionSize) return;
  if (downloadFile(remoteInfoPath, tempInfoPath, tempDownloadPath, info_size) != 0) return;
  const bool loaded = loadLines(tempInfoPath, lines_);
  // Read once, the fetched description has served, whatever it says.
  syncDeleteFile(tempInfoPath);
  if (!loaded || lines_.size() < 4) return;
  // The installer's name comes from the server: only a plain name within UPDATE is taken.
  const UpdateInfo offered = judgeDescription(lines_);
  if (!offered.valid) return;
  installerPath = folder_ + offered.installerName;
  remoteInstallerPath = remotePath(offered.installerName);
  // Fetched in an earlier pass (and never overwritten: it may be no file of ours).
  if (platform::fileExists(installerPath)) return;
  const int64_t installer_size = ftp_->size(remoteInstallerPath);
  if (installer_size <= 0 || !installerFits(installer_size)) return;
  // A server that keeps failing the same installer is not asked for it every pass.
  if (!retry_.mayFetch(lines_, installer_size, clock_())) return;

  markUpdateNotReady();
  syncClearUpdateFolder();
  if (downloadInstaller(installer_size) != 0) {
    retry_.failed(lines_, installer_size, clock_());
    return;
  }
  retry_.succeeded();
  if (!storeInstallerRecord(offered.installerName, installer_size)) return;
  // The description comes last: it names an installer that is complete. It is fetched anew,
  // so it is kept only when it still offers the installer just fetched.
  downloadFile(remoteInfoPath, infoPath, tempDownloadPath, info_size, [&](const std::string& fetched) {
    std::vector<std::string> lines;
    if (!loadLines(fetched, lines)) return false;
    const UpdateInfo stored = judgeDescription(lines);
    return stored.valid && stored.installerName == offered.installerName;
  });
}

bool ThreadUpdate::installerFits(int64_t size) const {
  return size <= kMaxInstallerSize && size <= platform::freeDiskSpace(folder_);
}

int ThreadUpdate::downloadInstaller(int64_t size) {
  // Executable before it takes its name: it is started as a program once the user agrees.
  return downloadFile(remoteInstallerPath, installerPath, tempDownloadPath, size,
                      [](const std::string& fetched) { return platform::setOwnerExecutable(fetched); });
}

bool ThreadUpdate::storeInstallerRecord(const std::string& name, int64_t size) {
  syncDeleteFile(tempDownloadPath);
  {
    std::ofstream out(tempDownloadPath, std::ios::binary | std::ios::trunc);
    out << installerRecord(name, size);
    if (!out.flush()) {
      out.close();
      syncDeleteFile(tempDownloadPath);
      return false;
    }
  }
  const std::string record_path = folder_ + kInstallerRecordFileName;
  syncDeleteFile(record_path);
  const bool renamed = syncRenameFile(tempDownloadPath, record_path);
  syncDeleteFile(tempDownloadPath);
  return renamed;
}

void ThreadUpdate::syncClearUpdateFolder() {
  try {
    synchronize([this] {
      if (folder_ != programFolder_) {
        for (const std::string& name : platform::regularFilesIn(folder_)) platform::deleteFile(folder_ + name);
        return;
      }
      // UPDATE stands for the start folder: only what updates placed there goes, and of the
      // installers only the one this program recorded as fetched, never a name a server gave.
      std::vector<std::string> names = {kInfoFileName, kTempInfoFileName, kTempDownloadFileName,
                                        kInstallerRecordFileName};
      std::vector<std::string> lines;
      if (loadLines(folder_ + kInstallerRecordFileName, lines) && !lines.empty() && isPlainFileName(lines[0]))
        names.push_back(lines[0]);
      for (const std::string& name : names) platform::deleteFile(folder_ + name);
    });
  } catch (...) {
  }
}

void ThreadUpdate::localPhase() {
  bool ready = false;
  try {
    if (!folder_.empty() && platform::fileExists(infoPath) && loadLines(infoPath, lines_)) {
      const UpdateInfo local = judgeDescription(lines_);
      ready = local.valid && installerMatchesRecord(folder_, local.installerName);
    }
  } catch (...) {
    ready = false;
  }
  if (ready)
    markUpdateReady();
  else
    markUpdateNotReady();
}

void ThreadUpdate::markUpdateReady() {
  try {
    synchronize([this] {
      holder_.updateReady = 1;
      if (shell::ProgramWindow* program = shell::programWindow()) program->updateButton().setEnabled(true);
    });
  } catch (...) {
  }
}

void ThreadUpdate::markUpdateNotReady() {
  try {
    synchronize([this] {
      holder_.updateReady = 0;
      if (shell::ProgramWindow* program = shell::programWindow()) program->updateButton().setEnabled(false);
    });
  } catch (...) {
  }
}

}  // namespace update
