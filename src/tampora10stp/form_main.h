#pragma once
// The main window of Tampora10stp: on the frame both programs share, the printer, controller and
// options pages of the stepper-drive controller. The look of the window lies in main_layout.cpp,
// the value panels' reset in value_panels.cpp, the printer-page poll in printer_poll.cpp.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "device/trigger.h"
#include "mainwindow/main_window.h"
#include "tampora10stp/agreement.h"
#include "ui/components.h"
#include "ui/image.h"

namespace tampora10stp {

class TForm_Main : public mainwindow::MainWindow {
 public:
  TForm_Main();
  ~TForm_Main() override;

  // Re-captions the frame and the three pages by the program language.
  void setLanguage(ui::Component* sender) override;
  // The report: the printer, controller and options pages; the display, signal-light and
  // stop-output windows while their buttons are enabled; the PC page and the info window.
  std::vector<printing::ReportPage> reportPages() override;
  // Opens the variant's AVR installer, whatever the controller reported.
  void SpeedButton_FirmwareClick(ui::Component* sender);

  // The printer-page poll: the status read, which starts the device search when the controller
  // stops answering, the machine-state text and the printer page's settings.
  void Timer_JorvexTimer(ui::Component* sender);
  void showMachineState();
  // The text of showMachineState for a state (and, for the error state, the fault fields).
  std::string machineStateText() const;
  // The controller page's poll (controller_poll.cpp) and the device box.
  void Timer_DuctaTimer(ui::Component* sender);
  void SpeedButton_DeviceClick(ui::Component* sender);
  // The options page's poll (options_poll.cpp).
  void Timer_OptionenTimer(ui::Component* sender);

  // A setting's title, German and English: its dialog's and its boxes' caption.
  struct SettingTitle {
    const char* german;
    const char* english;
  };

  // Setting launchers and senders (setting_launchers.cpp).
  // The presence check: whether the controller Ducta10stp answers its name (checkController).
  Presence controllerPresence() override;
  // One read of what a dialog opens on: the result of its exchanges.
  using Read = std::function<uint8_t()>;
  // Runs a dialog's reads, each followed by the proof of the line in step: true when all went
  // through, so that every value read is the controller's own answer to its own request (a line
  // the proof finds before its answer may be one a read left, or one a read took for its own).
  // Otherwise nothing read counts: DeviceSettings is back as it was.
  bool readProven(const std::vector<Read>& reads);
  // A read into DeviceSettings, proven (readProven) and done until two reads agree (agreed_read.h):
  // true with DeviceSettings holding the agreed values; otherwise DeviceSettings is back as it was.
  bool readSettingsAgreed(const Read& read);
  void SpeedButton_StartClick(ui::Component* sender);
  void SpeedButton_ShiftClick(ui::Component* sender);
  void SpeedButton_UnterdrueckungClick(ui::Component* sender);
  void SpeedButton_UnterdrueckungShiftClick(ui::Component* sender);
  void SpeedButton_ZaehlerStepClick(ui::Component* sender);
  void SpeedButton_ZaehlerClick(ui::Component* sender);
  void SpeedButton_ZaehlerUserClick(ui::Component* sender);
  void SpeedButton_SignalleuchteEinstellungenClick(ui::Component* sender);
  void SpeedButton_EnableAusgangEinstellungenClick(ui::Component* sender);
  void SpeedButton_OLEDClick(ui::Component* sender);
  void SpeedButton_StempelungClick(ui::Component* sender);
  void applyStartMode();
  void applyShift();
  void applySuppression();
  void applySuppressionShift();
  void applyCounterIncrement();
  void resetTotalCounter();
  void resetUserCounter();
  void applySignalLight();
  void applyControlOutput();
  void applyDisplay();
  void applyDrive();

  // Service functions (service_functions.cpp): the diagnostic box of the board picture, the
  // WiFi button and the service prompt behind the "Driver Busy" lamp.
  void Image_Ducta10stpClick(ui::Component* sender);
  void SpeedButton_NetzwerkWiFiClick(ui::Component* sender);
  void applyWifi();
  void Panel_InBusySyncDblClick(ui::Component* sender);

  // Printer page.
  ui::GroupBox GroupBox_GeraetTyp{&TabSheet_Jorvex};
  ui::Label Label_GeraetTyp{&GroupBox_GeraetTyp};
  ui::Panel Panel_GeraetTyp{&GroupBox_GeraetTyp};
  ui::Label Label_Band{&GroupBox_GeraetTyp};
  ui::Panel Panel_Band{&GroupBox_GeraetTyp};
  ui::Label Label_Stempelung{&GroupBox_GeraetTyp};
  ui::Panel Panel_Stempelung{&GroupBox_GeraetTyp};
  ui::SpeedButton SpeedButton_Stempelung{&Panel_Stempelung};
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
  ui::Panel Panel_ZaehlerStart{&GroupBox_Zaehler};
  ui::Label Label_ZaehlerStep{&GroupBox_Zaehler};
  ui::Panel Panel_ZaehlerStep{&GroupBox_Zaehler};
  ui::SpeedButton SpeedButton_ZaehlerStep{&Panel_ZaehlerStep};
  ui::Label Label_ZaehlerUser{&GroupBox_Zaehler};
  ui::Panel Panel_ZaehlerUser{&GroupBox_Zaehler};
  ui::SpeedButton SpeedButton_ZaehlerUser{&Panel_ZaehlerUser};

  // Controller page.
  ui::GroupBox GroupBox_Steuerung{&TabSheet_Ducta};
  ui::Label Label_Device{&GroupBox_Steuerung};
  ui::Panel Panel_Device{&GroupBox_Steuerung};
  ui::SpeedButton SpeedButton_Device{&Panel_Device};
  ui::Label Label_Firmware{&GroupBox_Steuerung};
  ui::Panel Panel_Firmware{&GroupBox_Steuerung};
  ui::SpeedButton SpeedButton_Firmware{&Panel_Firmware};
  // The input/output view around the picture of the controller board.
  ui::GroupBox GroupBox_Eingaenge{&TabSheet_Ducta};
  ui::Image Image_Ducta10stp{&GroupBox_Eingaenge};
  ui::Label Label_InEncoder{&GroupBox_Eingaenge};
  ui::Label Label_InUnterdrueckung{&GroupBox_Eingaenge};
  ui::Label Label_InStart{&GroupBox_Eingaenge};
  ui::Label Label_OutEnable{&GroupBox_Eingaenge};
  ui::Label Label_MmiButton{&GroupBox_Eingaenge};
  ui::Label Label_OutSignal{&GroupBox_Eingaenge};
  ui::Label Label_Display{&GroupBox_Eingaenge};
  ui::Label Label_ESP{&GroupBox_Eingaenge};
  ui::Panel Panel_InEncoderA{&GroupBox_Eingaenge};
  ui::Panel Panel_InEncoderB{&GroupBox_Eingaenge};
  ui::Panel Panel_InUnterdrueckung{&GroupBox_Eingaenge};
  ui::Panel Panel_InStart{&GroupBox_Eingaenge};
  ui::Panel Panel_OutEnable{&GroupBox_Eingaenge};
  ui::Panel Panel_MmiButton{&GroupBox_Eingaenge};
  ui::Panel Panel_OutSignalR{&GroupBox_Eingaenge};
  ui::Panel Panel_OutSignalG{&GroupBox_Eingaenge};
  // The lamps: CPU heartbeat, driver busy, driver error.
  ui::Panel Panel_HerzschlagLED{&GroupBox_Eingaenge};
  ui::Panel Panel_InBusySync{&GroupBox_Eingaenge};
  ui::Panel Panel_InFlag{&GroupBox_Eingaenge};
  ui::Panel Panel_InPower{&GroupBox_Eingaenge};
  ui::Panel Panel_InEncoderPosition{&GroupBox_Eingaenge};

  // Options page.
  ui::GroupBox GroupBox_OLED{&TabSheet_Optionen};
  ui::Label Label_OLED{&GroupBox_OLED};
  ui::Panel Panel_OLED{&GroupBox_OLED};
  ui::SpeedButton SpeedButton_OLED{&Panel_OLED};
  ui::GroupBox GroupBox_Signalleuchte{&TabSheet_Optionen};
  ui::Label Label_SignalleuchteEinstellungen{&GroupBox_Signalleuchte};
  ui::Panel Panel_SignalleuchteEinstellungen{&GroupBox_Signalleuchte};
  ui::SpeedButton SpeedButton_SignalleuchteEinstellungen{&Panel_SignalleuchteEinstellungen};
  ui::GroupBox GroupBox_EnableAusgang{&TabSheet_Optionen};
  ui::Label Label_EnableAusgangEinstellungen{&GroupBox_EnableAusgang};
  ui::Panel Panel_EnableAusgangEinstellungen{&GroupBox_EnableAusgang};
  ui::SpeedButton SpeedButton_EnableAusgangEinstellungen{&Panel_EnableAusgangEinstellungen};
  ui::GroupBox GroupBox_Netzwerk{&TabSheet_Optionen};
  ui::Label Label_NetzwerkWiFi{&GroupBox_Netzwerk};
  ui::Panel Panel_NetzwerkWiFi{&GroupBox_Netzwerk};
  ui::SpeedButton SpeedButton_NetzwerkWiFi{&Panel_NetzwerkWiFi};

 private:
  void layout();
  void layoutInputView();
  void resetValuePanels() override;
  // The click handlers of the pages' buttons and of the board view (setting_launchers.cpp).
  void connectHandlers();
  // One name read of the presence check (controllerPresence).
  static NameRead readControllerName(std::string& name);
  // One hand-over of a setting whose dialog opens on the controller's values: the dialog's reads
  // (`read`: true when the values it opens on and sends were read, proven and agreed), the dialog
  // preset from them, shown, and on OK the sender. When they could not be read, a box under the
  // setting's title says so and no dialog opens.
  void launchOnRead(ui::Form& dialog, SettingTitle title, const std::function<bool()>& read,
                    const std::function<void()>& preset, void (TForm_Main::*sender)());
  // The printer poll's steps; each returns false when the step counter must stay.
  bool printerStatusStep();
  void printerStampingStep();
  void printerStartEdgeStep();
  void printerShiftStep();
  void printerSuppressionStep();
  void printerIncrementStep();
  void printerCountersStep();
  // The controller poll's steps.
  void controllerNameStep();
  void controllerFirmwareStep();
  void controllerInputsOutputsStep();
  void controllerPositionVoltageStep();
  // The options poll's steps.
  void optionsDisplayStep();
  void optionsSignalLightStep();
  void optionsStopOutputStep();
  void optionsWifiStep();
  // The diagnostic box's text, read fresh from the controller.
  std::string diagnosticText();

  // A text answer (name, firmware version, WiFi network) has no check of its own. A read counts once
  // the line is found still in step after it, at the next tick of its poll (otherwise the step
  // reads it again); and as noise may change a character of it and leave the line in step, the
  // panel changes only when two reads agree (agreement.h), the step reading it again until they do
  // or the rule is spent. Until then the panel keeps what it showed.
  struct TextRead {
    ui::Panel* panel;
    ui::SpeedButton* button;
    long step;  // the poll's step that reads it
    bool moduleText;  // the WiFi module's, which holds whatever bytes it was given
    Agreement<std::string> agreement;
    // The last read, and the line's step mark when it came, until the next tick takes it.
    std::optional<std::pair<std::string, uint64_t>> pending;
  };
  // What the printer poll's tick does first: hands the port to the search, and says so, when the
  // controller does not answer (device::controllerNotAnswering).
  bool searchedForNotAnswering();
  // The step read the text: it waits for the next tick, with the reads the step took of it before
  // when it is read again.
  static void pendingText(std::optional<TextRead>& read, ui::Panel& panel, ui::SpeedButton& button,
                          const std::string& text, long step, bool moduleText = false);
  // Takes the pending text when the line stayed in step, and shows it when two reads agree; when
  // they do not yet, the timer goes back to the step that reads it. False (the read dropped, the
  // timer back at that step) when the tick must send nothing, the line having left step.
  bool showPendingText(std::optional<TextRead>& read, ui::Timer& timer);

  // Name and version, and the WiFi module, are read again every 15 s; each runs from its
  // poll's first tick.
  std::optional<device::Trigger> controllerTrigger_;
  std::optional<device::Trigger> optionsTrigger_;
  // The text each poll is reading, if any; nothing once it was shown, could not be read, or the
  // panels were reset.
  std::optional<TextRead> controllerText_;
  std::optional<TextRead> optionsText_;
};

// The program's main window, created first.
extern TForm_Main* Form_Main;

}  // namespace tampora10stp
