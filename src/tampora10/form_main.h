#pragma once
// The main window of Tampora10: on the frame both programs share, the printer, controller and
// options pages with their value panels, their polls and the launchers of the settings. The look of the window
// lies in main_layout.cpp, the page switching and poll gate in page_scheduling.cpp, the
// printer-page poll in printer_poll.cpp.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "mainwindow/main_window.h"
#include "tampora10/setting_cache.h"
#include "ui/components.h"
#include "ui/image.h"

namespace tampora10 {

class TForm_Main : public mainwindow::MainWindow {
 public:
  TForm_Main();
  ~TForm_Main() override;

  // Re-captions the frame and the three pages by the program language.
  void setLanguage(ui::Component* sender) override;
  // The report: the three device pages, the signal-light and stop-output windows when their
  // buttons are enabled, the PC page and the info window.
  std::vector<printing::ReportPage> reportPages() override;
  // The controller page's firmware button: the installer that fits the controller.
  void SpeedButton_FirmwareClick(ui::Component* sender);

  // Setting launchers and senders (setting_launchers.cpp).
  // The presence check: whether a supported controller answers its name (checkController).
  Presence controllerPresence() override;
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
  void SpeedButton_GeraetTypClick(ui::Component* sender);
  void SpeedButton_BandClick(ui::Component* sender);
  void SpeedButton_DisplaySpracheClick(ui::Component* sender);
  void SpeedButton_OLEDClick(ui::Component* sender);
  void SpeedButton_FESTOClick(ui::Component* sender);
  // The display panel of the cs variant while its display is not available.
  void Panel_OLEDClick(ui::Component* sender);
  void applyDeviceType();
  void applyBelt();
  void uploadDisplayLanguage();
  void applyDisplay();
  void applyDrive();

  // Device box and reader report (reader_report.cpp): what the polls last read, or the offer to
  // switch the option port to the reader.
  void SpeedButton_DeviceClick(ui::Component* sender);
  void SpeedButton_RodscanClick(ui::Component* sender);

  void Timer_JorvexTimer(ui::Component* sender);
  void showMachineState();
  void Timer_DuctaTimer(ui::Component* sender);
  void Timer_OptionenTimer(ui::Component* sender);

  // Left by the polls for the launchers and the reports.
  SettingCacheRecord SettingCache;
  std::string deviceId;
  ReaderInfoRecord readerInfo;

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

 private:
  void layout();
  void resetValuePanels() override;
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
  // The longest motor states (a German direction with the gear behind it) are wider than the
  // panel in the window's font: those alone are drawn smaller, by a point at a time.
  void showMotorText(ui::Panel& panel, const std::string& text);
  // The point size each motor text fits its panel in: measuring it takes a font and its metrics
  // for every size tried, too much for every read of the inputs.
  std::map<std::pair<const ui::Panel*, std::string>, int> motorTextSizes_;
  // The options poll's steps (options_poll.cpp).
  void optionsReaderStep();
  void optionsDisplayLanguageStep();
  void optionsSignalLightStep();
  void optionsOfflineStep();
  void optionsStopOutputStep();
  // Puts the input/output view where the board picture of the controller has its terminals.
  // The input/output view's places are drawn from this left edge, so that the labels right-aligned
  // before its left column ("Unterdrückung" before X11) have room inside the group.
  static constexpr int kViewLeft = 20;
  void placeInputView(bool cs);
  void alignInputLabels();
};

// The program's main window, created first.
extern TForm_Main* Form_Main;

}  // namespace tampora10
