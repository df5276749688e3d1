// The look of the main window: geometry, colours, fonts and the captions of both languages.
#include <initializer_list>

#include "device/device_info.h"
#include "mainwindow/page_layout.h"
#include "tampora10/form_main.h"
#include "ui/resources.h"

namespace tampora10 {

using namespace mainwindow;

void TForm_Main::layout() {
  // Printer page.
  placeGroup(GroupBox_GeraetTyp, 12, 2);
  placeRow(Label_GeraetTyp, Panel_GeraetTyp, &SpeedButton_GeraetTyp, 0);
  placeRow(Label_Band, Panel_Band, &SpeedButton_Band, 1);
  // Groups stack downward with 12-pixel gaps: this top is 12, plus the height of the two-row
  // device group, plus 12. The counter group below adds the four-row height and a further 12.
  placeGroup(GroupBox_Start, 12 + groupHeight(2) + 12, 4);
  placeRow(Label_Start, Panel_Start, &SpeedButton_Start, 0);
  placeRow(Label_Shift, Panel_Shift, &SpeedButton_Shift, 1);
  placeRow(Label_Unterdrueckung, Panel_Unterdrueckung, &SpeedButton_Unterdrueckung, 2);
  placeRow(Label_UnterdrueckungShift, Panel_UnterdrueckungShift, &SpeedButton_UnterdrueckungShift, 3);
  placeGroup(GroupBox_Zaehler, 12 + groupHeight(2) + 12 + groupHeight(4) + 12, 4);
  placeRow(Label_ZaehlerStand, Panel_Zaehler, &SpeedButton_Zaehler, 0);
  placeRow(Label_ZaehlerStep, Panel_ZaehlerStep, &SpeedButton_ZaehlerStep, 1);
  placeRow(Label_ZaehlerUser, Panel_ZaehlerUser, &SpeedButton_ZaehlerUser, 2);
  // Row 3 is the counter group's fourth row. It has no button and is drawn flat in the face colour
  // with an empty caption, so it reads as plain text rather than as a value box.
  placeValue(Panel_ZaehlerStart, nullptr, 3);
  Panel_ZaehlerStart.setBevelOuter(ui::Bevel::None);
  Panel_ZaehlerStart.setColor(ui::clBtnFace);
  Panel_ZaehlerStart.setCaption("");

  // Any button not listed here never gets a click handler, so a new launcher needs its own row.
  struct Launcher {
    ui::SpeedButton& button;
    void (TForm_Main::*handler)(ui::Component*);
  };
  const Launcher launchers[] = {
      {SpeedButton_Start, &TForm_Main::SpeedButton_StartClick},
      {SpeedButton_Shift, &TForm_Main::SpeedButton_ShiftClick},
      {SpeedButton_Unterdrueckung, &TForm_Main::SpeedButton_UnterdrueckungClick},
      {SpeedButton_UnterdrueckungShift, &TForm_Main::SpeedButton_UnterdrueckungShiftClick},
      {SpeedButton_ZaehlerStep, &TForm_Main::SpeedButton_ZaehlerStepClick},
      {SpeedButton_Zaehler, &TForm_Main::SpeedButton_ZaehlerClick},
      {SpeedButton_ZaehlerUser, &TForm_Main::SpeedButton_ZaehlerUserClick},
      {SpeedButton_SignalleuchteEinstellungen, &TForm_Main::SpeedButton_SignalleuchteEinstellungenClick},
      {SpeedButton_OfflineEinstellung, &TForm_Main::SpeedButton_OfflineEinstellungClick},
      {SpeedButton_EnableAusgangEinstellungen, &TForm_Main::SpeedButton_EnableAusgangEinstellungenClick},
      {SpeedButton_Firmware, &TForm_Main::SpeedButton_FirmwareClick},
      {SpeedButton_GeraetTyp, &TForm_Main::SpeedButton_GeraetTypClick},
      {SpeedButton_Band, &TForm_Main::SpeedButton_BandClick},
      {SpeedButton_DisplaySprache, &TForm_Main::SpeedButton_DisplaySpracheClick},
      {SpeedButton_OLED, &TForm_Main::SpeedButton_OLEDClick},
      {SpeedButton_FESTO, &TForm_Main::SpeedButton_FESTOClick},
      {SpeedButton_Device, &TForm_Main::SpeedButton_DeviceClick},
      {SpeedButton_Rodscan, &TForm_Main::SpeedButton_RodscanClick},
  };
  for (const Launcher& launcher : launchers)
    launcher.button.onClick = [this, handler = launcher.handler](ui::Component* sender) { (this->*handler)(sender); };
  // The panel around SpeedButton_OLED gets its own handler, Panel_OLEDClick, alongside its
  // button's.
  Panel_OLED.onClick = [this](ui::Component* sender) { Panel_OLEDClick(sender); };

  // Controller page.
  placeGroup(GroupBox_Steuerung, 12, 2);
  placeRow(Label_Device, Panel_Device, &SpeedButton_Device, 0);
  placeRow(Label_Firmware, Panel_Firmware, &SpeedButton_Firmware, 1);
  // Its place is kViewLeft + 303 = 323 across and 40 down, right of the stamp motor's contacts.
  Panel_StampTime.setBounds(kViewLeft + 303, 40, 120, 21);
  Panel_StampTime.setCaption("");
  // The input/output view around the board picture; the controller poll moves the parts that
  // sit elsewhere on the cs board.
  GroupBox_Eingaenge.setBounds(kGroupLeft, 12 + groupHeight(2) + 12, kGroupWidth, 330);
  // The group font is 10-point bold; the signal panels and input labels below set their own
  // smaller fonts.
  GroupBox_Eingaenge.setFont({ui::kDefaultFontName, 10, ui::clBlack, ui::fsBold});
  struct Board {
    ui::Image& image;
    const char* picture;
    int left, top, width, height;
    bool shown;
  };
  // Only the plain board starts visible. The V2 picture shares its place, while the cs board sits
  // lower and further right (171, 74) and is smaller. The converter picture sits at 320, 180.
  const Board boards[] = {
      {Image_Ducta10, "Ducta10", kViewLeft + 84, 25, 139, 212, true},
      {Image_Ducta10V2, "Ducta10V2", kViewLeft + 84, 25, 139, 212, false},
      {Image_Ducta10cs, "Ducta10cs", kViewLeft + 151, 74, 90, 155, false},
      {Image_24TO5, "24TO5", kViewLeft + 300, 180, 72, 44, false},
  };
  for (const Board& board : boards) {
    board.image.setBounds(board.left, board.top, board.width, board.height);
    board.image.setPicture(ui::resourcePicture(board.picture));
    board.image.setStretch(true);
    // board.picture is a const char*, so it is wrapped in a std::string to compare text, not
    // addresses. Only the V2 picture gets a hint different from its resource name.
    board.image.setHint(board.picture == std::string("Ducta10V2") ? "Ducta10 V02.00" : board.picture);
    board.image.setVisible(board.shown);
  }
  struct Signal {
    ui::Panel& panel;
    int left, top;
  };
  // Inputs X0 to X7 and X11 form a column at 57, one every 24 pixels from 36 to 228. X8 and the
  // motor contacts sit in a second column at 229. Outputs P20 to P27 run along 252, with a wider
  // gap between P23 at 156 and P24 at 200.
  const Signal signals_in_view[] = {
      {Panel_X0, 57, 36},   {Panel_X1, 57, 60},   {Panel_X2, 57, 84},   {Panel_X3, 57, 108},
      {Panel_X4, 57, 132},  {Panel_X5, 57, 156},  {Panel_X6, 57, 180},  {Panel_X7, 57, 204},
      {Panel_X11, 57, 228}, {Panel_X8, 229, 149}, {Panel_StempelMotorX61, 229, 28}, {Panel_StempelMotorX62, 229, 52},
      {Panel_BandMotorX51, 229, 88},  {Panel_BandMotorX52, 229, 112},
      {Panel_P20, 84, 252}, {Panel_P21, 108, 252}, {Panel_P22, 132, 252}, {Panel_P23, 156, 252},
      {Panel_P24, 200, 252}, {Panel_P25, 224, 252}, {Panel_P26, 248, 252}, {Panel_P27, 272, 252},
  };
  for (const Signal& signal : signals_in_view) {
    // Offsets are relative to kViewLeft, so X3 lands at 77, 108 as a 21-by-21 square.
    signal.panel.setBounds(kViewLeft + signal.left, signal.top, 21, 21);
    signal.panel.setBevelOuter(ui::Bevel::None);
    signal.panel.setColor(ui::clYellow);
    // Every signal starts yellow with "?" until the controller poll has read it.
    signal.panel.setCaption("?");
    signal.panel.setFont({ui::kDefaultFontName, 8, ui::clBlack, ui::fsBold});
  }
  struct InputLabel {
    ui::Label& label;
    const ui::Panel* panel;  // right-aligned before it; null: placed below
    int left, top;
  };
  // Labels with a panel get only right alignment here, and their zero coordinates are unused.
  // Labels without one go to the given spot: X9 to 104, 278, under the first outputs.
  const InputLabel input_labels[] = {
      {Label_X0, &Panel_X0, 0, 0},   {Label_X1, &Panel_X1, 0, 0},   {Label_X2, &Panel_X2, 0, 0},
      {Label_X3, &Panel_X3, 0, 0},   {Label_X4, &Panel_X4, 0, 0},   {Label_X5, &Panel_X5, 0, 0},
      {Label_X6, &Panel_X6, 0, 0},   {Label_X7, &Panel_X7, 0, 0},   {Label_X11, &Panel_X11, 0, 0},
      {Label_X8, nullptr, 251, 155}, {Label_X9, nullptr, 84, 278},  {Label_X10, nullptr, 200, 278},
  };
  for (const InputLabel& entry : input_labels) {
    // The 7-point font is set before any caption, so the label sizes alignInputLabels works with
    // come from this font.
    entry.label.setFont({ui::kDefaultFontName, 7, ui::clBlack, 0});
    if (entry.panel) {
      entry.label.setAlignment(ui::TextAlign::Right);
    } else {
      // Only the position changes; the label keeps its current width and height.
      entry.label.setBounds(kViewLeft + entry.left, entry.top, entry.label.width(), entry.label.height());
    }
  }
  // The two motor panels are text fields, not indicators: flat, left-aligned and in the face
  // colour.
  for (ui::Panel* motor : {&Panel_StempelMotor, &Panel_BandMotor}) {
    motor->setBevelOuter(ui::Bevel::None);
    motor->setAlignment(ui::TextAlign::Left);
    motor->setColor(ui::clBtnFace);
    motor->setCaption("");
  }
  // The stamp motor's text starts at 271, 40, right of its contacts X61 and X62 at 249. The belt
  // motor's text is 60 pixels lower, beside X51 and X52.
  Panel_StempelMotor.setBounds(kViewLeft + 251, 40, 118, 21);
  Panel_BandMotor.setBounds(kViewLeft + 251, 100, 118, 21);
  // Working storage of the gear text and the cycle times: never shown.
  Panel_StampTime.setVisible(false);
  struct CsButton {
    ui::Panel& panel;
    ui::SpeedButton& button;
    const char* caption;
    int top;
  };
  const CsButton cs_buttons[] = {{Panel_OLED, SpeedButton_OLED, " Display", 200}, {Panel_FESTO, SpeedButton_FESTO, " Antrieb", 240}};
  for (const CsButton& entry : cs_buttons) {
    // Both cs panels start hidden, at 440 across, with tops 200 and 240.
    entry.panel.setBounds(kViewLeft + 420, entry.top, 200, kRowPanelHeight);
    entry.panel.setColor(ui::clSkyBlue);
    entry.panel.setBevelOuter(ui::Bevel::None);
    entry.panel.setAlignment(ui::TextAlign::Left);
    entry.panel.setFont(kValueFont);
    entry.panel.setCaption(entry.caption);
    entry.panel.setVisible(false);
    // The flat button fills its panel, so a click anywhere on the panel reaches it.
    entry.button.setAlign(ui::Align::Client);
    entry.button.setFlat(true);
  }
  // The view starts in the arrangement for boards other than cs.
  placeInputView(false);

  // Options page.
  placeGroup(GroupBox_Rodscan, 12, 1);
  placeRow(Label_Rodscan, Panel_Rodscan, &SpeedButton_Rodscan, 0);
  placeGroup(GroupBox_Display, 12 + groupHeight(1) + 12, 1);
  placeRow(Label_DisplaySprache, Panel_DisplaySprache, &SpeedButton_DisplaySprache, 0);
  // Below two one-row groups, each with its 12-pixel gap, after a top margin of 12.
  placeGroup(GroupBox_Signalleuchte, 12 + 2 * (groupHeight(1) + 12), 2);
  placeRow(Label_SignalleuchteEinstellungen, Panel_SignalleuchteEinstellungen, &SpeedButton_SignalleuchteEinstellungen,
           0);
  placeRow(Label_OfflineEinstellung, Panel_OfflineEinstellung, &SpeedButton_OfflineEinstellung, 1);
  placeGroup(GroupBox_EnableAusgang, 12 + 2 * (groupHeight(1) + 12) + groupHeight(2) + 12, 1);
  placeRow(Label_EnableAusgangEinstellungen, Panel_EnableAusgangEinstellungen,
           &SpeedButton_EnableAusgangEinstellungen, 0);

  // Captions come last, because every control they name must exist and carry its font first.
  setLanguage(this);
}

// Captions follow DeviceInfo.capabilities as of this call, so input names change only when it runs
// again.
void TForm_Main::setLanguage(ui::Component*) {
  captionFrame();
  struct Caption {
    ui::Control& control;
    const char* german;
    const char* english;
  };
  const uint8_t caps = device::DeviceInfo.capabilities;
  // With the drive bit, X1 and X2 read "Index IN" and "Index OUT" and X3 is left empty. Without it
  // they read Index, Cover and Lid.
  const bool drive = caps & device::kCapDrive;
  const Caption captions[] = {
      // Printer page.
      {GroupBox_GeraetTyp, "Gerät", "Device"},
      {Label_GeraetTyp, "Typ:", "Type:"},
      {Label_Band, "Band:", "Belt:"},
      {GroupBox_Start, "Start", "Start"},
      {Label_Start, "Modus:", "Mode:"},
      {Label_Shift, "Verschieben:", "Shift:"},
      {Label_Unterdrueckung, "Unterdrückung:", "Suppression:"},
      {Label_UnterdrueckungShift, "Verschieben:", "Shift:"},
      {GroupBox_Zaehler, "Druckzähler", "Print Counter"},
      {Label_ZaehlerStep, "Inkrement:", "Increment:"},
      {Label_ZaehlerStand, "Total:", "Total:"},
      {Label_ZaehlerUser, "Benutzer:", "User:"},
      // Controller page; some input names follow the controller's capabilities.
      {GroupBox_Steuerung, "Device", "Device"},
      {Label_Device, "Typ:", "Type:"},
      {Label_Firmware, "Firmware:", "Firmware:"},
      {GroupBox_Eingaenge, "Eingänge/Ausgänge", "Inputs/Outputs"},
      {Label_X0, "Start", "Start"},
      {Label_X1, drive ? "Index IN" : "Index", drive ? "Index IN" : "Index"},
      {Label_X2, drive ? "Index OUT" : "Abdeckung", drive ? "Index OUT" : "Cover"},
      {Label_X3, drive ? "" : "Verschluss", drive ? "" : "Lid"},
      {Label_X4, "LED <-", "LED <-"},
      {Label_X5, caps & device::kCapStopInput ? "Stopp <-" : "", caps & device::kCapStopInput ? "Stop <-" : ""},
      {Label_X6, caps & device::kCapNewerFamily ? "Hot Start" : "", caps & device::kCapNewerFamily ? "Hot Start" : ""},
      {Label_X7, caps & device::kCapNewerFamily ? "Dry Start" : "", caps & device::kCapNewerFamily ? "Dry Start" : ""},
      {Label_X8, "Taste", "Button"},
      {Label_X9, caps & device::kCapReader ? "Rodscan10" : "-> Display", caps & device::kCapReader ? "Rodscan10" : "-> Display"},
      {Label_X10, "Drehschalter", "Rotary Switch"},
      {Label_X11, "Unterdrückung", "Suppression"},
      {Panel_OLED, " Display", " Display"},
      {Panel_FESTO, " Antrieb", " Drive"},
      // Options page.
      {GroupBox_Rodscan, "Stempelstangen Leser", "Stamping Bar Reader"},
      {Label_Rodscan, "Typ:", "Type:"},
      {GroupBox_Display, "Display", "Display"},
      {Label_DisplaySprache, "Sprache:", "Language:"},
      {GroupBox_Signalleuchte, "Signal", "Signal"},
      {Label_SignalleuchteEinstellungen, "Einstellungen:", "Settings:"},
      {Label_OfflineEinstellung, "Offline Alarm:", "Offline Alarm:"},
      {GroupBox_EnableAusgang, "Stopp Ausgang", "Stop Output"},
      {Label_EnableAusgangEinstellungen, "Einstellungen:", "Settings:"},
  };
  // Language 0 means German; every other value gives the English captions.
  const bool german = language == 0;
  for (const Caption& caption : captions) caption.control.setCaption(german ? caption.german : caption.english);
  // Right-aligning the input labels needs their final caption widths, so it runs after all the
  // captions are set.
  alignInputLabels();
}

}  // namespace tampora10
