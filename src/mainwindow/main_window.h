#pragma once
// The frame both programs' main windows share: the start-up checks, the data folders and the
// settings file, the state column, the page buttons over the page control, the PC page with its
// services, the three poll timers with their re-arming and gate, and the life cycle. Each
// program derives its `TForm_Main` and adds its printer, controller and options pages.

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "printing/print_host.h"
#include "shell/program_window.h"
#include "ui/components.h"
#include "ui/form.h"

namespace mainwindow {

using shell::kInstanceMutexName;
using shell::kProgramTitle;
using shell::kProgramVersion;

class MainWindow : public ui::Form, public shell::ProgramWindow, public printing::PrintHost {
 public:
  using shell::ProgramWindow::textByLanguage;

  // The checks, the lock and the data folders; a refused start ends the process.
  MainWindow();
  ~MainWindow() override;

  void loadSettings();
  void saveSettings();
  // Re-captions the fixed texts of the window by the program language.
  virtual void setLanguage(ui::Component* sender);

  void FormShow(ui::Component* sender);
  virtual void FormKeyDown(ui::Component* sender, uint16_t& key, ui::ShiftState shift);
  void FormClose(ui::Component* sender, ui::CloseAction& action);

  // The PC page's services.
  // Opens the user guide of the program language, else the other one (also F1 of every window).
  void SpeedButton_BenutzerhandbuchClick(ui::Component* sender);
  void SpeedButton_SpracheClick(ui::Component* sender);
  void SpeedButton_KommunikationClick(ui::Component* sender);
  void SpeedButton_ShortcutsClick(ui::Component* sender);
  void SpeedButton_TeamViewerClick(ui::Component* sender);
  void SpeedButton_EmailClick(ui::Component* sender);
  // Asks for the express installation (once) and, on Yes, closes the program to start it.
  void SpeedButton_UpdateClick(ui::Component* sender);
  void SpeedButton_TreiberUSBClick(ui::Component* sender);
  void SpeedButton_VersionClick(ui::Component* sender);
  void SpeedButton_ToolsClick(ui::Component* sender);

  // Page buttons: select their page; with a sender they also re-arm the polls.
  void SpeedButton_DruckerClick(ui::Component* sender);
  void SpeedButton_SteuerungClick(ui::Component* sender);
  void SpeedButton_OptionenClick(ui::Component* sender);
  void SpeedButton_PCClick(ui::Component* sender);
  // Re-arms the three polls for the page shown and resets every value panel to " ?".
  void setTimer(ui::Component* sender);
  // The test every poll tick passes before it touches the port.
  bool pollGateOpen() const;
  // 1 when the program's controller answers its name, else 0 after a box saying why. When names
  // came but none could be vouched for (a line too noisy), nothing could be read: `unread` shows the
  // box of the sender's failed transfer; without it the box says so under the program's title.
  int checkController(const std::function<void()>& unread);
  int checkController();

  // Failed status reads in a row.
  int32_t statusFailures = 0;

  // What the shared windows see of the program.
  ui::Form& window() override { return *this; }
  void openUserGuide(ui::Component* sender) override { SpeedButton_BenutzerhandbuchClick(sender); }
  ui::Panel& connectionPanel() override { return Panel_XCOM; }
  ui::Panel& machineStatePanel() override { return Panel_MaschineStatus; }
  ui::Panel& linkKindPanel() override { return Panel_Kommunikation; }
  ui::SpeedButton& updateButton() override { return SpeedButton_Update; }
  bool deviceSearchRunning() const override;
  void printScreen(ui::Form& window) override;
  void printReport() override;

  // What printing needs: the pages of the report come from each program.
  ui::Form& mainWindow() override { return *this; }
  int activePage() const override { return PageControl_Main.activePageIndex(); }
  std::string pageButtonCaption(int page) const override;
  void restorePage(int page) override;

  // The frame: the left column with machine state and connection, the page buttons, the pages.
  ui::Panel Panel_Links{this};
  ui::Panel Panel_MaschineStatus{&Panel_Links};
  ui::Panel Panel_XCOM{&Panel_Links};
  ui::Panel Panel_Top{this};
  ui::Panel Panel_Drucker{&Panel_Top};
  ui::SpeedButton SpeedButton_Drucker{&Panel_Drucker};
  ui::Panel Panel_Steuerung{&Panel_Top};
  ui::SpeedButton SpeedButton_Steuerung{&Panel_Steuerung};
  ui::Panel Panel_Optionen{&Panel_Top};
  ui::SpeedButton SpeedButton_Optionen{&Panel_Optionen};
  ui::Panel Panel_PC{&Panel_Top};
  ui::SpeedButton SpeedButton_PC{&Panel_PC};
  ui::PageControl PageControl_Main{this};
  ui::TabSheet TabSheet_Jorvex{&PageControl_Main};
  ui::TabSheet TabSheet_Ducta{&PageControl_Main};
  ui::TabSheet TabSheet_Optionen{&PageControl_Main};
  ui::TabSheet TabSheet_PC{&PageControl_Main};

  // PC page.
  ui::GroupBox GroupBox_Version{&TabSheet_PC};
  ui::Label Label_Version{&GroupBox_Version};
  ui::Panel Panel_Version{&GroupBox_Version};
  ui::SpeedButton SpeedButton_Version{&Panel_Version};
  ui::Label Label_Sprache{&GroupBox_Version};
  ui::Panel Panel_Sprache{&GroupBox_Version};
  ui::SpeedButton SpeedButton_Sprache{&Panel_Sprache};
  ui::Label Label_Kommunikation{&GroupBox_Version};
  ui::Panel Panel_Kommunikation{&GroupBox_Version};
  ui::SpeedButton SpeedButton_Kommunikation{&Panel_Kommunikation};
  ui::GroupBox GroupBox_Hilfe{&TabSheet_PC};
  ui::Panel Panel_Shortcuts{&GroupBox_Hilfe};
  ui::SpeedButton SpeedButton_Shortcuts{&Panel_Shortcuts};
  ui::Panel Panel_Benutzerhandbuch{&GroupBox_Hilfe};
  ui::SpeedButton SpeedButton_Benutzerhandbuch{&Panel_Benutzerhandbuch};
  ui::Panel Panel_TeamViewer{&GroupBox_Hilfe};
  ui::SpeedButton SpeedButton_TeamViewer{&Panel_TeamViewer};
  ui::Panel Panel_Email{&GroupBox_Hilfe};
  ui::SpeedButton SpeedButton_Email{&Panel_Email};
  ui::Panel Panel_Update{&GroupBox_Hilfe};
  ui::SpeedButton SpeedButton_Update{&Panel_Update};
  ui::Panel Panel_Tools{&GroupBox_Hilfe};
  ui::SpeedButton SpeedButton_Tools{&Panel_Tools};
  ui::Panel Panel_TreiberUSB{&GroupBox_Hilfe};
  ui::SpeedButton SpeedButton_TreiberUSB{&Panel_TreiberUSB};

  // The polls of the printer, controller and options pages; each Tag is the next step.
  ui::Timer Timer_Jorvex{this};
  ui::Timer Timer_Ducta{this};
  ui::Timer Timer_Optionen{this};

 protected:
  // The program's own pages: every value panel back to " ?" and its button disabled.
  virtual void resetValuePanels() = 0;
  // The captions of the frame and the PC page by the program language.
  void captionFrame();
  // A report page of the main window: the page selected without re-arming the polls.
  printing::ReportPage framePage(int page);
  // A settings window the report holds while its button on the options page is enabled.
  struct OptionalReportPage {
    const ui::SpeedButton& button;
    ui::Form* window;
  };
  // The report of both programs: the three device pages, the optional settings windows, the PC
  // page and the info window.
  std::vector<printing::ReportPage> reportPagesWith(std::initializer_list<OptionalReportPage> optional);

  // The device pages (device_pages.cpp).
  // A failed status read: the sixth in a row re-arms the pages and hands the port to the search.
  void statusReadFailed();
  // Every panel back to unread, and the port handed to the device search.
  void startDeviceSearch();
  // Value panels in the polls' vocabulary: not applicable, read failed, read.
  void showUnavailable(ui::Panel& panel, ui::SpeedButton& button, const char* text = " -");
  void showFailed(ui::Panel& panel, ui::SpeedButton& button);
  void showRead(ui::Panel& panel, ui::SpeedButton& button, const std::string& text);
  // A failed counters read: both counts " -" with their buttons disabled and no start text; of
  // the two panels only the total's takes the colour of a failed read.
  void showCountersFailed(ui::Panel& total, ui::SpeedButton& totalButton, ui::Panel& user, ui::SpeedButton& userButton,
                          ui::Panel& start);
  // The texts of the printer page's values by the program language.
  std::string startEdgeText(uint8_t edge) const;
  std::string suppressionText(uint8_t mode) const;
  std::string offText() const { return textByLanguage(" Aus", " Off"); }
  // The last total-counter reset (year - 2000, month, day, hour, minute, second): when, and the
  // identifier it gives the device.
  std::string counterStartText(const std::array<uint8_t, 6>& stamp) const;
  static std::string counterStampId(const std::array<uint8_t, 6>& stamp);
  // The device box: the name as its panel shows it and the identifier of the counter reads.
  void showDeviceBox(const std::string& devicePanelText, const std::string& deviceId);
  // What the presence check found. Absent has shown its box; Unread shows none.
  enum class Presence { Present, Absent, Unread };
  // The program's presence check.
  virtual Presence controllerPresence() = 0;
  // One name read of the presence check, as the program's line tells it.
  enum class NameRead {
    Answered,  // a name came
    Failed,    // the request went out, or no port is open, and no answer of its own came
    Unsent,    // nothing could go out (answers still owed): it tells nothing of the controller
    Silent,    // the controller has answered nothing for the time an answer is waited for
  };
  // The presence check: up to ten reads that went out, each that gave no name followed by 100 ms. An
  // accepted name decides at once; another name only when `agreeingReads` name reads in a row gave
  // it (reads that gave none between them aside), and the box then says so. When names came but never enough of one, the controller answered but
  // nothing could be read (Unread). Otherwise, after ten failed reads or the controller's silence,
  // the box says that no controller is there.
  Presence checkControllerName(const std::function<NameRead(std::string&)>& readName,
                               const std::function<bool(const std::string&)>& accepted, int agreeingReads,
                               const char* wrongGerman, const char* wrongEnglish);
  // One hand-over of a setting: preset the dialog, show it, and on OK run the sender.
  template <typename Window>
  void launch(ui::Form& dialog, const std::function<void()>& preset, void (Window::*sender)()) {
    if (preset) preset();
    if (dialog.showModal() != ui::mrOk) return;
    (static_cast<Window*>(this)->*sender)();
  }
  // The presence check, the command, and the box under the setting's title when it fails (a
  // reset's text with resetText).
  void sendSetting(const char* germanTitle, const char* englishTitle, const std::function<uint8_t()>& command,
                   bool resetText = false);
  // The box under the setting's title when a command failed; true when it went through.
  bool transferred(uint8_t result, const char* germanTitle, const char* englishTitle);
  // The text of that box.
  static constexpr const char* kNotTransferredGerman = "Konfiguration wurde nicht übertragen.";
  static constexpr const char* kNotTransferredEnglish = "Configuration has not been transferred.";
  // The box under the setting's title when a reset failed.
  void resetFailed(const char* germanTitle, const char* englishTitle);

 private:
  void layoutFrame();
  void layoutPcPage();
  void runStartupChecks();
  void createDataFolders();
  void selectPage(int page);
};

}  // namespace mainwindow
