#include "firmware/installer_procedure.h"

#include <utility>

#include "settings/configuration.h"
#include "device/comport.h"
#include "device/line_discipline.h"
#include "firmware/form_zip_unzip.h"
#include "platform/process.h"
#include "platform/system.h"

namespace firmware {
namespace {

// Where the clock of the waiting periods starts.
const uint32_t kProgramStart = platform::tickCount();

}  // namespace

int32_t WaitingPeriod::milliseconds() { return static_cast<int32_t>(platform::tickCount() - kProgramStart); }

void WaitingPeriod::setTimeout(uint32_t ms) {
  deadline = static_cast<int32_t>(static_cast<uint32_t>(milliseconds()) + ms);
}

bool WaitingPeriod::timeoutExpired() const {
  // By the difference, so that the answer stays right when the clock wraps.
  return static_cast<int32_t>(static_cast<uint32_t>(milliseconds()) - static_cast<uint32_t>(deadline)) >= 0;
}

InstallerProcedure::InstallerProcedure(InstallerView& view, ImageSource imageSource)
    : view_(view), imageSource_(std::move(imageSource)) {}

std::string InstallerProcedure::text(Bilingual pair) const {
  return view_.language() == 0 ? pair.german : pair.english;
}

void InstallerProcedure::setStatus(Bilingual pair) { view_.setStatus(text(pair)); }

void InstallerProcedure::errorBox(Bilingual pair) { view_.errorBox(text(pair)); }

void InstallerProcedure::startProgress(int maximum) {
  view_.setProgressMax(maximum);
  view_.setProgress(0);
  view_.processMessages();
}

void InstallerProcedure::advance(int amount) {
  view_.setProgress(view_.progress() + amount);
  view_.processMessages();
}

bool InstallerProcedure::retry(uint32_t periodMs, uint32_t pauseMs, const std::function<int()>& exchange) {
  setTimeout(periodMs);
  for (;;) {
    if (exchange() == 0) return true;
    // The program is to end and failed the exchange for it: the window's messages end the
    // procedure before any failure path (and its box).
    if (platform::terminationPending()) view_.processMessages();
    if (timeoutExpired()) return false;
    view_.processMessages();
    if (pauseMs > 0) platform::pauseUnlessEnding(pauseMs);
    // Clearing the port is not enough: the answer the try gave up on may still be on its way,
    // late or in the middle, and would be taken for the answer to the next try.
    device::markLineBusy(device::comPortHandle);
    const auto left = static_cast<int32_t>(static_cast<uint32_t>(deadline) - static_cast<uint32_t>(milliseconds()));
    device::waitLineQuiet(device::comPortHandle, left > 0 ? static_cast<uint32_t>(left) : 0);
  }
}

int InstallerProcedure::end(int result) {
  setStatus(texts::kReady);
  view_.setProgress(0);
  view_.processMessages();
  return result;
}

InstallerProcedure::ImageSource archiveWindowImageSource(TForm_ZipUnzip& archiveWindow, std::string tmpFolder) {
  return [&archiveWindow, tmpFolder = std::move(tmpFolder)](const std::string& archivePath, uint8_t* buffer,
                                                            int32_t count) {
    archiveWindow.setTempDir(tmpFolder + "FL10" + platform::kPathSeparator);
    return archiveWindow.extractToMemory(archivePath, buffer, settings::setting(settings::Setting::ArchivePassword), count);
  };
}

}  // namespace firmware
