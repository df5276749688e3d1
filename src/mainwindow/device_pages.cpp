// What both programs' device pages share: the status watchdog that starts the device search,
// the value panels' vocabulary, the device box, and the hand-over of a setting from its dialog
// to the controller.
#include <cstdio>

#include "device/result.h"
#include "mainwindow/device_box.h"
#include "mainwindow/main_window.h"
#include "platform/process.h"
#include "search/form_service_com_port.h"
#include "ui/application.h"

namespace mainwindow {
namespace {

// The sixth failed status read in a row hands the port to the device search.
constexpr int32_t kStatusFailuresBeforeSearch = 5;
constexpr unsigned kSearchTimerInterval = 100;
constexpr int kNameReadsBeforeGivingUp = 10;
constexpr uint32_t kNameReadPauseMs = 100;
constexpr unsigned kErrorBox = ui::MB_SYSTEMMODAL | ui::MB_ICONERROR;

std::string twoDigits(unsigned value) { return (value < 10 ? "0" : "") + std::to_string(value); }

}  // namespace

std::string deviceBoxText(const std::string& devicePanelText, const std::string& deviceId) {
  return "-" + devicePanelText + "\n" + std::string(68, ' ') + "\n" + "- ID " + deviceId + "\n" + "\n";
}

void MainWindow::statusReadFailed() {
  if (++statusFailures <= kStatusFailuresBeforeSearch) return;
  startDeviceSearch();
}

void MainWindow::startDeviceSearch() {
  setTimer(this);
  auto& search = search::FormServiceComPort->Timer_DruckerSuchen;
  search.setInterval(kSearchTimerInterval);
  search.setEnabled(true);
  statusFailures = 0;
}

void MainWindow::showUnavailable(ui::Panel& panel, ui::SpeedButton& button, const char* text) {
  panel.setCaption(text);
  panel.setColor(ui::clSilver);
  button.setEnabled(false);
}

void MainWindow::showFailed(ui::Panel& panel, ui::SpeedButton& button) {
  panel.setCaption(" -");
  panel.setColor(ui::clSkyBlue);
  button.setEnabled(false);
}

void MainWindow::showRead(ui::Panel& panel, ui::SpeedButton& button, const std::string& text) {
  panel.setCaption(text);
  panel.setColor(ui::clSkyBlue);
  button.setEnabled(true);
}

void MainWindow::showCountersFailed(ui::Panel& total, ui::SpeedButton& totalButton, ui::Panel& user,
                                    ui::SpeedButton& userButton, ui::Panel& start) {
  showFailed(total, totalButton);
  start.setCaption("");
  user.setCaption(" -");
  // The user count keeps a colour that says something (not applicable), but a failure mark never
  // stands on the colour of a value not yet read.
  if (user.color() == ui::clYellow) user.setColor(ui::clSkyBlue);
  userButton.setEnabled(false);
}

std::string MainWindow::startEdgeText(uint8_t edge) const {
  return edge == 1 ? textByLanguage(" Positive Flanke", " Positive edge")
                   : textByLanguage(" Negative Flanke", " Negative edge");
}

std::string MainWindow::suppressionText(uint8_t mode) const {
  switch (mode) {
    case 1: return textByLanguage(" Low Pegel", " Low level");
    case 2: return textByLanguage(" High Pegel", " High level");
    default: return offText();
  }
}

std::string MainWindow::counterStartText(const std::array<uint8_t, 6>& stamp) const {
  const auto [year, month, day, hour, minute, second] = stamp;
  return textByLanguage("Start ", "Started ") + twoDigits(day) + "." + twoDigits(month) + ".20" + twoDigits(year) +
         " - " + twoDigits(hour) + ":" + twoDigits(minute) + ":" + twoDigits(second);
}

std::string MainWindow::counterStampId(const std::array<uint8_t, 6>& stamp) {
  char text[16];
  std::snprintf(text, sizeof text, "%02X%02X-%02X%02X-%02X%02X", stamp[0], stamp[1], stamp[2], stamp[3], stamp[4],
                stamp[5]);
  return text;
}

void MainWindow::showDeviceBox(const std::string& devicePanelText, const std::string& deviceId) {
  ui::Application::instance().messageBox(deviceBoxText(devicePanelText, deviceId),
                                         textByLanguage("Device - Typ", "Device - Type"),
                                         ui::MB_SYSTEMMODAL | ui::MB_ICONINFORMATION);
}

MainWindow::Presence MainWindow::checkControllerName(const std::function<NameRead(std::string&)>& readName,
                                                    const std::function<bool(const std::string&)>& accepted,
                                                    int agreeingReads, const char* wrongGerman,
                                                    const char* wrongEnglish) {
  bool answered = false;
  // Another name, and how many name reads in a row gave it (reads that gave no name aside).
  std::string other;
  int otherReads = 0;
  for (int reads = 0; reads < kNameReadsBeforeGivingUp;) {
    std::string name;
    const NameRead read = readName(name);
    if (read == NameRead::Answered) {
      ++reads;
      if (accepted(name)) return Presence::Present;
      answered = true;
      otherReads = name == other ? otherReads + 1 : 1;
      other = name;
      if (otherReads < agreeingReads) continue;
      ui::Application::instance().messageBox(textByLanguage(wrongGerman, wrongEnglish), kProgramTitle, kErrorBox);
      return Presence::Absent;
    }
    // A read that could not go out is no answer missed.
    if (read == NameRead::Failed) ++reads;
    // A program being ended tells nobody and sends nothing (its requests stay unsent, its reads
    // fail at once, and its pause here breaks off).
    if (ui::Application::instance().ending()) return Presence::Absent;
    if (read == NameRead::Silent) break;
    platform::pauseUnlessEnding(kNameReadPauseMs);
  }
  // Names came, none that could be vouched for: no ground to say the controller is not there.
  if (answered) return Presence::Unread;
  ui::Application::instance().messageBox(textByLanguage("Kein Drucker vorhanden.", "Printer not found."),
                                         kProgramTitle, kErrorBox);
  return Presence::Absent;
}

int MainWindow::checkController(const std::function<void()>& unread) {
  switch (controllerPresence()) {
    case Presence::Present: return 1;
    case Presence::Absent: return 0;
    case Presence::Unread: break;
  }
  if (unread) {
    unread();
  } else {
    ui::Application::instance().messageBox(textByLanguage(kNotTransferredGerman, kNotTransferredEnglish),
                                           kProgramTitle, kErrorBox);
  }
  return 0;
}

int MainWindow::checkController() { return checkController(nullptr); }

void MainWindow::sendSetting(const char* germanTitle, const char* englishTitle, const std::function<uint8_t()>& command,
                             bool resetText) {
  const auto failed = [&](uint8_t result) {
    if (resetText)
      resetFailed(germanTitle, englishTitle);
    else
      transferred(result, germanTitle, englishTitle);
  };
  if (!checkController([&] { failed(device::kResultTransferError); })) return;
  const uint8_t result = command();
  if (result != device::kResultOk) failed(result);
}

bool MainWindow::transferred(uint8_t result, const char* germanTitle, const char* englishTitle) {
  if (result == device::kResultOk) return true;
  ui::Application::instance().messageBox(
      textByLanguage(kNotTransferredGerman, kNotTransferredEnglish), textByLanguage(germanTitle, englishTitle), kErrorBox);
  return false;
}

void MainWindow::resetFailed(const char* germanTitle, const char* englishTitle) {
  ui::Application::instance().messageBox(
      textByLanguage("Reset wurde nicht erfolgreich ausgeführt.", "Reset was not completed successfully."),
      textByLanguage(germanTitle, englishTitle), kErrorBox);
}

}  // namespace mainwindow
