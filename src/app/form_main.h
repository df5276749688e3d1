#pragma once
// The main window of Tampora10: its start-up checks, data folders, settings file, the pages
// with their value panels, the three poll timers, and its life cycle. The look of the window
// lies in main_layout.cpp, the page switching and poll gate in page_scheduling.cpp, the
// printer-page poll in printer_poll.cpp.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "app/setting_cache.h"
#include "platform/system.h"
#include "ui/components.h"
#include "ui/image.h"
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

  // The PC page's services (pc_page.cpp).
  // Opens the user guide of the program language, else the other one (also F1 of every window).
  void SpeedButton_BenutzerhandbuchClick(ui::Component* sender);
  void SpeedButton_SpracheClick(ui::Component* sender);
  void SpeedButton_KommunikationClick(ui::Component* sender);
  void SpeedButton_ShortcutsClick(ui::Component* sender);
  void SpeedButton_FirmwareClick(ui::Component* sender);
  void SpeedButton_TeamViewerClick(ui::Component* sender);
  void SpeedButton_EmailClick(ui::Component* sender);
  void SpeedButton_TreiberUSBClick(ui::Component* sender);

  // Page buttons: select their page; with a sender they also re-arm the polls.
  void SpeedButton_DruckerClick(ui::Component* sender);
  void SpeedButton_SteuerungClick(ui::Component* sender);
  void SpeedButton_OptionenClick(ui::Component* sender);
  void SpeedButton_PCClick(ui::Component* sender);
  // Re-arms the three polls for the page shown and resets every value panel to " ?".
  void setTimer(ui::Component* sender);
  // The test every poll tick passes before it touches the port.
  bool pollGateOpen() const;

  // Setting launchers and senders (setting_launchers.cpp).
  // 1 when a supported controller answers its name, else 0 after a box saying why.
  int checkController();
  void SpeedButton_StartClick(ui::Component* sender);
  void SpeedButton_ShiftClick(ui::Component* sender);
  void SpeedButton_UnterdrueckungClick(ui::Component* sender);
  void SpeedButton_UnterdrueckungShiftClick(ui::Component* sender);
  void SpeedButton_ZaehlerStepClick(ui::Component* sender);
  void SpeedButton_ZaehlerClick(ui::Component* sender);
  void SpeedButton_ZaehlerUserClick(ui::Component* sender);
  void applyStartMode();
  void applyShift();
  void applySuppression();
  void applySuppressionShift();
  void applyCounterIncrement();
  void resetTotalCounter();
  void resetUserCounter();
  void SpeedButton_SignalleuchteEinstellungenClick(ui::Component* sender);
  void SpeedButton_OfflineEinstellungClick(ui::Component* sender);
  void SpeedButton_EnableAusgangEinstellungenClick(ui::Component* sender);
  void applySignalLight();
  void applyOfflineAlarm();
  void applyControlOutput();

  void Timer_JorvexTimer(ui::Component* sender);
  void showMachineState();
  void Timer_DuctaTimer(ui::Component* sender);
  void Timer_OptionenTimer(ui::Component* sender);

  // Left by the polls for the launchers and the reports.
  SettingCacheRecord SettingCache;
  std::string deviceId;
  ReaderInfoRecord readerInfo;
  // Failed status reads in a row.
  int32_t statusFailures = 0;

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

  // Printer page.
  ui::GroupBox GroupBox_GeraetTyp{&TabSheet_Jorvex};
  ui::Label Label_GeraetTyp{&GroupBox_GeraetTyp};
  ui::Panel Panel_GeraetTyp{&GroupBox_GeraetTyp};
  ui::SpeedButton SpeedButton_GeraetTyp{&Panel_GeraetTyp};
  ui::Label Label_Band{&GroupBox_GeraetTyp};
  ui::Panel Panel_Band{&GroupBox_GeraetTyp};
  ui::SpeedButton SpeedButton_Band{&Panel_Band};
  ui::GroupBox GroupBox_Start{&TabSheet_Jorvex};
  ui::Label Label_Start{&GroupBox_Start};
  ui::Panel Panel_Start{&GroupBox_Start};
  ui::SpeedButton SpeedButton_Start{&Panel_Start};
  ui::Label Label_Shift{&GroupBox_Start};
  ui::Panel Panel_Shift{&GroupBox_Start};
  ui::SpeedButton SpeedButton_Shift{&Panel_Shift};
  ui::Label Label_Unterdrueckung{&GroupBox_Start};
  ui::Panel Panel_Unterdrueckung{&GroupBox_Start};
  ui::SpeedButton SpeedButton_Unterdrueckung{&Panel_Unterdrueckung};
  ui::Label Label_UnterdrueckungShift{&GroupBox_Start};
  ui::Panel Panel_UnterdrueckungShift{&GroupBox_Start};
  ui::SpeedButton SpeedButton_UnterdrueckungShift{&Panel_UnterdrueckungShift};
  ui::GroupBox GroupBox_Zaehler{&TabSheet_Jorvex};
  ui::Label Label_ZaehlerStand{&GroupBox_Zaehler};
  ui::Panel Panel_Zaehler{&GroupBox_Zaehler};
  ui::SpeedButton SpeedButton_Zaehler{&Panel_Zaehler};
  ui::Label Label_ZaehlerStep{&GroupBox_Zaehler};
  ui::Panel Panel_ZaehlerStep{&GroupBox_Zaehler};
  ui::SpeedButton SpeedButton_ZaehlerStep{&Panel_ZaehlerStep};
  ui::Label Label_ZaehlerUser{&GroupBox_Zaehler};
  ui::Panel Panel_ZaehlerUser{&GroupBox_Zaehler};
  ui::SpeedButton SpeedButton_ZaehlerUser{&Panel_ZaehlerUser};
  ui::Panel Panel_ZaehlerStart{&GroupBox_Zaehler};

  // Controller page.
  ui::GroupBox GroupBox_Steuerung{&TabSheet_Ducta};
  ui::Label Label_Device{&GroupBox_Steuerung};
  ui::Panel Panel_Device{&GroupBox_Steuerung};
  ui::SpeedButton SpeedButton_Device{&Panel_Device};
  ui::Label Label_Firmware{&GroupBox_Steuerung};
  ui::Panel Panel_Firmware{&GroupBox_Steuerung};
  ui::SpeedButton SpeedButton_Firmware{&Panel_Firmware};
  ui::GroupBox GroupBox_Eingaenge{&TabSheet_Ducta};
  // The board pictures, one shown at a time, and the converter of the suppression input.
  ui::Image Image_Ducta10{&GroupBox_Eingaenge};
  ui::Image Image_Ducta10V2{&GroupBox_Eingaenge};
  ui::Image Image_Ducta10cs{&GroupBox_Eingaenge};
  ui::Image Image_24TO5{&GroupBox_Eingaenge};
  // Inputs X0 to X8 and X11 with their labels, X9 and X10 as labels only.
  ui::Label Label_X0{&GroupBox_Eingaenge}, Label_X1{&GroupBox_Eingaenge}, Label_X2{&GroupBox_Eingaenge},
      Label_X3{&GroupBox_Eingaenge}, Label_X4{&GroupBox_Eingaenge}, Label_X5{&GroupBox_Eingaenge},
      Label_X6{&GroupBox_Eingaenge}, Label_X7{&GroupBox_Eingaenge}, Label_X8{&GroupBox_Eingaenge},
      Label_X9{&GroupBox_Eingaenge}, Label_X10{&GroupBox_Eingaenge}, Label_X11{&GroupBox_Eingaenge};
  ui::Panel Panel_X0{&GroupBox_Eingaenge}, Panel_X1{&GroupBox_Eingaenge}, Panel_X2{&GroupBox_Eingaenge},
      Panel_X3{&GroupBox_Eingaenge}, Panel_X4{&GroupBox_Eingaenge}, Panel_X5{&GroupBox_Eingaenge},
      Panel_X6{&GroupBox_Eingaenge}, Panel_X7{&GroupBox_Eingaenge}, Panel_X8{&GroupBox_Eingaenge},
      Panel_X11{&GroupBox_Eingaenge};
  // Outputs P20 to P27 and the two motors with their contacts.
  ui::Panel Panel_P20{&GroupBox_Eingaenge}, Panel_P21{&GroupBox_Eingaenge}, Panel_P22{&GroupBox_Eingaenge},
      Panel_P23{&GroupBox_Eingaenge}, Panel_P24{&GroupBox_Eingaenge}, Panel_P25{&GroupBox_Eingaenge},
      Panel_P26{&GroupBox_Eingaenge}, Panel_P27{&GroupBox_Eingaenge};
  ui::Panel Panel_StempelMotor{&GroupBox_Eingaenge};
  // Never shown: holds the gear text and the cycle times for the stamp motor's panel.
  ui::Panel Panel_StampTime{&GroupBox_Eingaenge};
  ui::Panel Panel_StempelMotorX61{&GroupBox_Eingaenge}, Panel_StempelMotorX62{&GroupBox_Eingaenge};
  ui::Panel Panel_BandMotor{&GroupBox_Eingaenge};
  ui::Panel Panel_BandMotorX51{&GroupBox_Eingaenge}, Panel_BandMotorX52{&GroupBox_Eingaenge};
  // The display and drive buttons of the cs variant.
  ui::Panel Panel_OLED{&GroupBox_Eingaenge};
  ui::SpeedButton SpeedButton_OLED{&Panel_OLED};
  ui::Panel Panel_FESTO{&GroupBox_Eingaenge};
  ui::SpeedButton SpeedButton_FESTO{&Panel_FESTO};

  // Options page.
  ui::GroupBox GroupBox_Rodscan{&TabSheet_Optionen};
  ui::Label Label_Rodscan{&GroupBox_Rodscan};
  ui::Panel Panel_Rodscan{&GroupBox_Rodscan};
  ui::SpeedButton SpeedButton_Rodscan{&Panel_Rodscan};
  ui::GroupBox GroupBox_Display{&TabSheet_Optionen};
  ui::Label Label_DisplaySprache{&GroupBox_Display};
  ui::Panel Panel_DisplaySprache{&GroupBox_Display};
  ui::SpeedButton SpeedButton_DisplaySprache{&Panel_DisplaySprache};
  ui::GroupBox GroupBox_Signalleuchte{&TabSheet_Optionen};
  ui::Label Label_SignalleuchteEinstellungen{&GroupBox_Signalleuchte};
  ui::Panel Panel_SignalleuchteEinstellungen{&GroupBox_Signalleuchte};
  ui::SpeedButton SpeedButton_SignalleuchteEinstellungen{&Panel_SignalleuchteEinstellungen};
  ui::Label Label_OfflineEinstellung{&GroupBox_Signalleuchte};
  ui::Panel Panel_OfflineEinstellung{&GroupBox_Signalleuchte};
  ui::SpeedButton SpeedButton_OfflineEinstellung{&Panel_OfflineEinstellung};
  ui::GroupBox GroupBox_EnableAusgang{&TabSheet_Optionen};
  ui::Label Label_EnableAusgangEinstellungen{&GroupBox_EnableAusgang};
  ui::Panel Panel_EnableAusgangEinstellungen{&GroupBox_EnableAusgang};
  ui::SpeedButton SpeedButton_EnableAusgangEinstellungen{&Panel_EnableAusgangEinstellungen};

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
  ui::Panel Panel_TreiberUSB{&GroupBox_Hilfe};
  ui::SpeedButton SpeedButton_TreiberUSB{&Panel_TreiberUSB};

  // The polls of the printer, controller and options pages; each Tag is the next step.
  ui::Timer Timer_Jorvex{this};
  ui::Timer Timer_Ducta{this};
  ui::Timer Timer_Optionen{this};

 private:
  void layout();
  void runStartupChecks();
  void createDataFolders();
  void selectPage(int page);
  // Value panels in the poll's vocabulary.
  void showUnavailable(ui::Panel& panel, ui::SpeedButton& button, const char* text = " -");
  void showFailed(ui::Panel& panel, ui::SpeedButton& button);
  void showRead(ui::Panel& panel, ui::SpeedButton& button, const std::string& text);
  void resetValuePanels();
  // One hand-over: preset the dialog, show it, and send on OK.
  void launch(ui::Form& dialog, const std::function<void()>& preset, void (TForm_Main::*sender)());
  // The presence check, the command, and the box under the setting's title when it fails.
  void sendSetting(const char* germanTitle, const char* englishTitle, const std::function<uint8_t()>& command,
                   bool resetText = false);
  // The printer poll's steps; each returns false when the step counter must stay.
  bool printerStatusStep();
  void printerDeviceTypeStep();
  void printerBeltValuesStep();
  void printerBeltPanelStep();
  void printerStartEdgeStep();
  void printerShiftStep();
  void printerSuppressionStep();
  void printerIncrementStep();
  void printerCountersStep();
  // The controller poll's steps (controller_poll.cpp).
  void controllerNameStep();
  void controllerFirmwareStep();
  void controllerCycleTimeStep();
  void controllerInputsOutputsStep();
  bool controllerDisplayStep();
  void controllerDriveStep();
  void showInputsOutputs(const std::array<uint8_t, 3>& io);
  void showStampMotor(uint8_t b1);
  void showBeltMotor(uint8_t b2);
  // The options poll's steps (options_poll.cpp).
  void optionsReaderStep();
  void optionsDisplayLanguageStep();
  void optionsSignalLightStep();
  void optionsOfflineStep();
  void optionsStopOutputStep();
  // Puts the input/output view where the board picture of the controller has its terminals.
  void placeInputView(bool cs);
  void alignInputLabels();
};

// The program's main window, created first.
extern TForm_Main* Form_Main;

}  // namespace app
