#pragma once
// The main window of Tampora10: its start-up checks, data folders, settings file, the frame
// of page buttons and pages, and its life cycle.

#include <cstdint>
#include <string>

#include "platform/system.h"
#include "ui/components.h"
#include "ui/form.h"

namespace app {

inline constexpr const char* kProgramTitle = "Tampora10 - Veltrax AG";
inline constexpr const char* kProgramVersion = "Tampora10 V08.00";
inline constexpr const char* kInstanceMutexName = "Tampora10";

class TForm_Main : public ui::Form {
 public:
  TForm_Main();
  ~TForm_Main() override;

  // The German or the English text by the program language (any value but 0 is English).
  std::string textByLanguage(const std::string& german, const std::string& english) const;

  void loadSettings();
  void saveSettings();
  // Re-captions the fixed texts of the window by the program language.
  void setLanguage(ui::Component* sender);

  void FormShow(ui::Component* sender);
  void FormKeyDown(ui::Component* sender, uint16_t& key, ui::ShiftState shift);
  void FormClose(ui::Component* sender, ui::CloseAction& action);

  // Opens the user guide of the program language, else the other one (also F1 of every window).
  void SpeedButton_BenutzerhandbuchClick(ui::Component* sender);

  void SpeedButton_DruckerClick(ui::Component* sender);
  void SpeedButton_SteuerungClick(ui::Component* sender);
  void SpeedButton_OptionenClick(ui::Component* sender);
  void SpeedButton_PCClick(ui::Component* sender);

  // Data folders, each ending in the path separator.
  std::string folderProgram;
  std::string folderConfig;
  std::string folderDriver;
  std::string folderTeamViewer;
  std::string folderHelp;
  std::string folderTmp;
  std::string folderHex;
  std::string folderUpdate;
  std::string folderBrowser;

  platform::NamedMutexHandle instanceMutex = nullptr;
  uint8_t language = 0;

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
  ui::Panel Panel_Version{&TabSheet_PC};
  ui::Panel Panel_Kommunikation{&TabSheet_PC};

 private:
  void layout();
  void runStartupChecks();
  void createDataFolders();
  void selectPage(int page);
};

// The program's main window, created first.
extern TForm_Main* Form_Main;

}  // namespace app
