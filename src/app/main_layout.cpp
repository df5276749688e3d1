// The look of the main window: geometry, colours, fonts and the captions of both languages.
#include <initializer_list>

#include "app/form_main.h"
#include "device/device_info.h"
#include "ui/resources.h"

namespace app {
namespace {

// Four page buttons of this width sit side by side from x 0 in the top strip, at 0, 90, 180 and
// 270, so together they take 360 of its 900 pixels.
constexpr int kPageButtonWidth = 90;
constexpr int kTopHeight = 48;
constexpr int kLeftWidth = 200;
constexpr int kPageWidth = 700;
// With kLeftWidth and kPageWidth this gives a 900 by 600 client area, and the left column and the
// pages share the 552 pixels under the 48-pixel top strip.
constexpr int kPageHeight = 552;
constexpr int kGroupLeft = 12;
// 676 pixels, so each group box keeps a 12-pixel margin on both sides of the page.
constexpr int kGroupWidth = kPageWidth - 2 * kGroupLeft;
constexpr int kRowTop = 24;
// Row n of a group starts at kRowTop + n * kRowPitch inside its group box; row 2, for example,
// starts at 24 + 76 = 100.
constexpr int kRowPitch = 38;
constexpr int kRowLabelLeft = 16;
constexpr int kRowPanelLeft = 150;
// 510 pixels: the value panel runs from x 150 to 16 pixels short of the group's right edge (676 -
// 150 - 16).
constexpr int kRowPanelWidth = kGroupWidth - kRowPanelLeft - 16;
constexpr int kRowPanelHeight = 32;
// Both fonts hold the same values, but labels use kLabelFont and value panels kValueFont, so
// either can be changed alone.
const ui::Font kValueFont{"DejaVu Sans", 10, ui::clBlack, 0};
const ui::Font kLabelFont{"DejaVu Sans", 10, ui::clBlack, 0};

// Height of a group box with the given number of rows plus 6 pixels under the last one: 1 row
// gives 68, 2 give 106, 3 give 144 and 4 give 182. The group tops further down are sums of these
// heights with 12-pixel gaps.
int groupHeight(int rows) { return kRowTop + rows * kRowPitch + 6; }

// A value panel with the flat launcher button that covers it.
void placeValue(ui::Panel& panel, ui::SpeedButton* button, int row) {
  // Each value starts as an unread yellow panel showing " ?", the same look resetValuePanels gives
  // it before every new round of polls.
  panel.setBounds(kRowPanelLeft, kRowTop + row * kRowPitch, kRowPanelWidth, kRowPanelHeight);
  panel.setBevelOuter(ui::Bevel::Lowered);
  panel.setAlignment(ui::TextAlign::Left);
  panel.setColor(ui::clYellow);
  panel.setFont(kValueFont);
  panel.setCaption(" ?");
  // A null button places only the panel, as done for Panel_ZaehlerStart.
  if (!button) return;
  // The button fills the whole panel so a click anywhere on it counts, and it stays disabled until
  // showRead enables it for a read value.
  button->setAlign(ui::Align::Client);
  button->setFlat(true);
  button->setEnabled(false);
}

void placeRow(ui::Label& label, ui::Panel& panel, ui::SpeedButton* button, int row) {
  label.setFont(kLabelFont);
  // The 18-pixel label sits 7 pixels below the row top, which centres it on the 32-pixel panel:
  // (32 - 18) / 2 = 7.
  label.setBounds(kRowLabelLeft, kRowTop + row * kRowPitch + 7, 120, 18);
  placeValue(panel, button, row);
}

void placeGroup(ui::GroupBox& group, int top, int rows) {
  // Every group box spans the page's full width; only its top and its row count vary.
  group.setBounds(kGroupLeft, top, kGroupWidth, groupHeight(rows));
  group.setFont({"DejaVu Sans", 10, ui::clBlack, ui::fsBold});
}

}  // namespace

// Builds the whole window once from fixed coordinates and wires the click handlers. It ends with
// setLanguage, so the captions given here to the page buttons and to panels such as Panel_Sprache
// are replaced at once by the table there.
void TForm_Main::layout() {
  setCaption(kProgramTitle);
  setPosition(ui::Position::ScreenCenter);
  setBorderStyle(ui::BorderStyle::Single);
  setClientSize(kLeftWidth + kPageWidth, kTopHeight + kPageHeight);

  // The page buttons on top, the state column and the pages below them.
  Panel_Top.setAlign(ui::Align::Top);
  Panel_Top.setBounds(0, 0, kLeftWidth + kPageWidth, kTopHeight);
  Panel_Top.setBevelOuter(ui::Bevel::None);
  Panel_Links.setAlign(ui::Align::Left);
  Panel_Links.setBounds(0, kTopHeight, kLeftWidth, kPageHeight);
  Panel_Links.setBevelOuter(ui::Bevel::None);
  // The state panel takes the top 90 pixels of the left column and Panel_XCOM its bottom 24.
  Panel_MaschineStatus.setAlign(ui::Align::Top);
  Panel_MaschineStatus.setHeight(90);
  Panel_MaschineStatus.setColor(ui::clSilver);
  Panel_MaschineStatus.setFont({"DejaVu Sans", 10, ui::clBlack, ui::fsBold});
  Panel_MaschineStatus.setCaption("");
  Panel_XCOM.setAlign(ui::Align::Bottom);
  Panel_XCOM.setHeight(24);
  Panel_XCOM.setColor(ui::clRed);
  Panel_XCOM.setEnabled(false);

  // The four page buttons are listed in page-index order so that one loop can place and wire them
  // alike.
  struct PageButton {
    ui::Panel& panel;
    ui::SpeedButton& button;
    const char* caption;
    void (TForm_Main::*handler)(ui::Component*);
  };
  const PageButton page_buttons[] = {
      {Panel_Drucker, SpeedButton_Drucker, "Printer", &TForm_Main::SpeedButton_DruckerClick},
      {Panel_Steuerung, SpeedButton_Steuerung, "Steuerung", &TForm_Main::SpeedButton_SteuerungClick},
      {Panel_Optionen, SpeedButton_Optionen, "Optionen", &TForm_Main::SpeedButton_OptionenClick},
      {Panel_PC, SpeedButton_PC, "PC", &TForm_Main::SpeedButton_PCClick},
  };
  int left = 0;
  for (const PageButton& page : page_buttons) {
    page.panel.setBounds(left, 0, kPageButtonWidth, kTopHeight);
    page.panel.setColor(ui::clSilver);
    page.panel.setBevelOuter(ui::Bevel::None);
    page.button.setAlign(ui::Align::Client);
    page.button.setFlat(true);
    page.button.setFontSize(10);
    page.button.setCaption(page.caption);
    // The lambda keeps its own copy of the member pointer, so it stays valid after this table on
    // the stack is gone, and it calls the handler on this form with the sender it receives.
    page.button.onClick = [this, handler = page.handler](ui::Component* sender) { (this->*handler)(sender); };
    left += kPageButtonWidth;
  }

  PageControl_Main.setAlign(ui::Align::Client);
  PageControl_Main.setBounds(kLeftWidth, kTopHeight, kPageWidth, kPageHeight);
  TabSheet_Jorvex.setCaption("Drucker");
  TabSheet_Ducta.setCaption("Steuerung");
  TabSheet_Optionen.setCaption("Optionen");
  TabSheet_PC.setCaption("PC");
  // The page buttons above choose the page; the tabs stay hidden.
  for (ui::TabSheet* page : PageControl_Main.pages()) page->setTabVisible(false);
  // The controller page is the one in view at start.
  PageControl_Main.setActivePage(&TabSheet_Ducta);

  // Printer page.
  placeGroup(GroupBox_GeraetTyp, 12, 2);
  placeRow(Label_GeraetTyp, Panel_GeraetTyp, &SpeedButton_GeraetTyp, 0);
  placeRow(Label_Band, Panel_Band, &SpeedButton_Band, 1);
  // Top of the second group: 12 + 106 + 12 = 130.
  placeGroup(GroupBox_Start, 12 + groupHeight(2) + 12, 4);
  placeRow(Label_Start, Panel_Start, &SpeedButton_Start, 0);
  placeRow(Label_Shift, Panel_Shift, &SpeedButton_Shift, 1);
  placeRow(Label_Unterdrueckung, Panel_Unterdrueckung, &SpeedButton_Unterdrueckung, 2);
  placeRow(Label_UnterdrueckungShift, Panel_UnterdrueckungShift, &SpeedButton_UnterdrueckungShift, 3);
  // Top of the third group: 130 + 182 + 12 = 324. At a height of 182 it ends at 506, inside the
  // 552-pixel page.
  placeGroup(GroupBox_Zaehler, 12 + groupHeight(2) + 12 + groupHeight(4) + 12, 4);
  placeRow(Label_ZaehlerStand, Panel_Zaehler, &SpeedButton_Zaehler, 0);
  placeRow(Label_ZaehlerStep, Panel_ZaehlerStep, &SpeedButton_ZaehlerStep, 1);
  placeRow(Label_ZaehlerUser, Panel_ZaehlerUser, &SpeedButton_ZaehlerUser, 2);
  // Row 3 of the counter group has no label and no button: the panel is placed like a value, then
  // made flat and blank so it reads as plain text.
  placeValue(Panel_ZaehlerStart, nullptr, 3);
  Panel_ZaehlerStart.setBevelOuter(ui::Bevel::None);
  Panel_ZaehlerStart.setColor(ui::clBtnFace);
  Panel_ZaehlerStart.setCaption("");

  struct Launcher {
    ui::SpeedButton& button;
    void (TForm_Main::*handler)(ui::Component*);
  };
  // Only the buttons listed here, the page buttons, the service buttons and the two PC-page rows
  // get an onClick in this method; row buttons such as SpeedButton_GeraetTyp, SpeedButton_Band and
  // SpeedButton_Device get none here.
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
  };
  // As with the page buttons, each lambda holds its own copy of the handler pointer.
  for (const Launcher& launcher : launchers)
    launcher.button.onClick = [this, handler = launcher.handler](ui::Component* sender) { (this->*handler)(sender); };

  // Controller page.
  placeGroup(GroupBox_Steuerung, 12, 2);
  placeRow(Label_Device, Panel_Device, &SpeedButton_Device, 0);
  placeRow(Label_Firmware, Panel_Firmware, &SpeedButton_Firmware, 1);
  Panel_StampTime.setBounds(303, 40, 120, 21);
  Panel_StampTime.setCaption("");
  // The input/output view around the board picture; the controller poll moves the parts that
  // sit elsewhere on the cs board.
  GroupBox_Eingaenge.setBounds(kGroupLeft, 12 + groupHeight(2) + 12, kGroupWidth, 330);
  GroupBox_Eingaenge.setFont({"DejaVu Sans", 10, ui::clBlack, ui::fsBold});
  struct Board {
    ui::Image& image;
    const char* picture;
    int left, top, width, height;
    bool shown;
  };
  // Only Ducta10 starts visible. Ducta10 and Ducta10V2 share one rectangle, and the other pictures
  // stay hidden until other code shows them.
  const Board boards[] = {
      {Image_Ducta10, "Ducta10", 84, 25, 139, 212, true},
      {Image_Ducta10V2, "Ducta10V2", 84, 25, 139, 212, false},
      {Image_Ducta10cs, "Ducta10cs", 151, 74, 90, 155, false},
      {Image_24TO5, "24TO5", 300, 180, 72, 44, false},
  };
  for (const Board& board : boards) {
    board.image.setBounds(board.left, board.top, board.width, board.height);
    board.image.setPicture(ui::resourcePicture(board.picture));
    board.image.setStretch(true);
    // Comparing with std::string compares the text, not the pointer. That one picture gets a hint
    // of its own, and every other picture uses its resource name.
    board.image.setHint(board.picture == std::string("Ducta10V2") ? "Ducta10 V02.00" : board.picture);
    board.image.setVisible(board.shown);
  }
  struct Signal {
    ui::Panel& panel;
    int left, top;
  };
  // X0 to X7 and X11 form one column at x 57, 24 pixels apart from y 36 to 228. P20 to P27 form
  // one row at y 252, 24 apart, in two groups of four with a gap between P23 at 156 and P24 at
  // 200.
  const Signal signals_in_view[] = {
      {Panel_X0, 57, 36},   {Panel_X1, 57, 60},   {Panel_X2, 57, 84},   {Panel_X3, 57, 108},
      {Panel_X4, 57, 132},  {Panel_X5, 57, 156},  {Panel_X6, 57, 180},  {Panel_X7, 57, 204},
      {Panel_X11, 57, 228}, {Panel_X8, 229, 149}, {Panel_StempelMotorX61, 229, 28}, {Panel_StempelMotorX62, 229, 52},
      {Panel_BandMotorX51, 229, 88},  {Panel_BandMotorX52, 229, 112},
      {Panel_P20, 84, 252}, {Panel_P21, 108, 252}, {Panel_P22, 132, 252}, {Panel_P23, 156, 252},
      {Panel_P24, 200, 252}, {Panel_P25, 224, 252}, {Panel_P26, 248, 252}, {Panel_P27, 272, 252},
  };
  for (const Signal& signal : signals_in_view) {
    // Every signal is a 21-pixel square that starts as an unread yellow "?", matching the look
    // resetValuePanels gives it.
    signal.panel.setBounds(signal.left, signal.top, 21, 21);
    signal.panel.setBevelOuter(ui::Bevel::None);
    signal.panel.setColor(ui::clYellow);
    signal.panel.setCaption("?");
    signal.panel.setFont({"DejaVu Sans", 8, ui::clBlack, ui::fsBold});
  }
  struct InputLabel {
    ui::Label& label;
    const ui::Panel* panel;  // right-aligned before it; null: placed below
    int left, top;
  };
  const InputLabel input_labels[] = {
      {Label_X0, &Panel_X0, 0, 0},   {Label_X1, &Panel_X1, 0, 0},   {Label_X2, &Panel_X2, 0, 0},
      {Label_X3, &Panel_X3, 0, 0},   {Label_X4, &Panel_X4, 0, 0},   {Label_X5, &Panel_X5, 0, 0},
      {Label_X6, &Panel_X6, 0, 0},   {Label_X7, &Panel_X7, 0, 0},   {Label_X11, &Panel_X11, 0, 0},
      {Label_X8, nullptr, 251, 155}, {Label_X9, nullptr, 84, 278},  {Label_X10, nullptr, 200, 278},
  };
  // Labels tied to a panel only get right-aligned text here. The free ones, X8, X9 and X10, are
  // moved to their fixed spot.
  for (const InputLabel& entry : input_labels) {
    entry.label.setFont({"DejaVu Sans", 7, ui::clBlack, 0});
    if (entry.panel) {
      entry.label.setAlignment(ui::TextAlign::Right);
    } else {
      // Width and height are read back, so only the position changes.
      entry.label.setBounds(entry.left, entry.top, entry.label.width(), entry.label.height());
    }
  }
  for (ui::Panel* motor : {&Panel_StempelMotor, &Panel_BandMotor}) {
    motor->setBevelOuter(ui::Bevel::None);
    motor->setAlignment(ui::TextAlign::Left);
    motor->setColor(ui::clBtnFace);
    motor->setCaption("");
  }
  // The motor text panels sit at x 251, to the right of the signal squares at x 229.
  Panel_StempelMotor.setBounds(251, 40, 118, 21);
  Panel_BandMotor.setBounds(251, 100, 118, 21);
  // Working storage of the gear text and the cycle times: never shown.
  Panel_StampTime.setVisible(false);
  struct CsButton {
    ui::Panel& panel;
    ui::SpeedButton& button;
    const char* caption;
    int top;
  };
  // Both cs-board buttons start hidden and stand at x 420, one 40 pixels below the other.
  const CsButton cs_buttons[] = {{Panel_OLED, SpeedButton_OLED, " Display", 200}, {Panel_FESTO, SpeedButton_FESTO, " Antrieb", 240}};
  for (const CsButton& entry : cs_buttons) {
    entry.panel.setBounds(420, entry.top, 200, kRowPanelHeight);
    entry.panel.setColor(ui::clSkyBlue);
    entry.panel.setBevelOuter(ui::Bevel::None);
    entry.panel.setAlignment(ui::TextAlign::Left);
    entry.panel.setFont(kValueFont);
    entry.panel.setCaption(entry.caption);
    entry.panel.setVisible(false);
    entry.button.setAlign(ui::Align::Client);
    entry.button.setFlat(true);
  }
  placeInputView(false);

  // Options page.
  placeGroup(GroupBox_Rodscan, 12, 1);
  placeRow(Label_Rodscan, Panel_Rodscan, &SpeedButton_Rodscan, 0);
  // Tops of the option groups: 12, then 12 + 68 + 12 = 92, then 12 + 2 * 80 = 172, and the last at
  // 172 + 106 + 12 = 290.
  placeGroup(GroupBox_Display, 12 + groupHeight(1) + 12, 1);
  placeRow(Label_DisplaySprache, Panel_DisplaySprache, &SpeedButton_DisplaySprache, 0);
  placeGroup(GroupBox_Signalleuchte, 12 + 2 * (groupHeight(1) + 12), 2);
  placeRow(Label_SignalleuchteEinstellungen, Panel_SignalleuchteEinstellungen, &SpeedButton_SignalleuchteEinstellungen,
           0);
  placeRow(Label_OfflineEinstellung, Panel_OfflineEinstellung, &SpeedButton_OfflineEinstellung, 1);
  placeGroup(GroupBox_EnableAusgang, 12 + 2 * (groupHeight(1) + 12) + groupHeight(2) + 12, 1);
  placeRow(Label_EnableAusgangEinstellungen, Panel_EnableAusgangEinstellungen,
           &SpeedButton_EnableAusgangEinstellungen, 0);

  // PC page.
  placeGroup(GroupBox_Version, 12, 3);
  placeRow(Label_Version, Panel_Version, &SpeedButton_Version, 0);
  placeRow(Label_Sprache, Panel_Sprache, &SpeedButton_Sprache, 1);
  placeRow(Label_Kommunikation, Panel_Kommunikation, &SpeedButton_Kommunikation, 2);
  // resetValuePanels leaves these three panels alone, so they keep the sky blue given here.
  for (ui::Panel* panel : {&Panel_Version, &Panel_Sprache, &Panel_Kommunikation}) panel->setColor(ui::clSkyBlue);
  // setTimer writes the same caption again after each reset.
  Panel_Version.setCaption(std::string(" ") + kProgramVersion);
  Panel_Sprache.setCaption(" Deutsch");
  Panel_Kommunikation.setCaption(" RS232 + USB");
  // Top 12 + 144 + 12 = 168.
  placeGroup(GroupBox_Hilfe, 12 + groupHeight(3) + 12, 2);
  struct ServiceButton {
    ui::Panel& panel;
    ui::SpeedButton& button;
    void (TForm_Main::*handler)(ui::Component*);
  };
  // Panel_Update has no handler, so its button gets no onClick.
  const ServiceButton services[] = {
      {Panel_Shortcuts, SpeedButton_Shortcuts, &TForm_Main::SpeedButton_ShortcutsClick},
      {Panel_Benutzerhandbuch, SpeedButton_Benutzerhandbuch, &TForm_Main::SpeedButton_BenutzerhandbuchClick},
      {Panel_TeamViewer, SpeedButton_TeamViewer, &TForm_Main::SpeedButton_TeamViewerClick},
      {Panel_Email, SpeedButton_Email, &TForm_Main::SpeedButton_EmailClick},
      {Panel_Update, SpeedButton_Update, nullptr},
      {Panel_TreiberUSB, SpeedButton_TreiberUSB, &TForm_Main::SpeedButton_TreiberUSBClick},
  };
  int service = 0;
  for (const ServiceButton& entry : services) {
    // Three per row: entry i goes to column i % 3 and row i / 3, so the lefts are 16, 232 and 448
    // and the tops 24 and 62. The fifth entry, Update, lands at 232, 62.
    entry.panel.setBounds(16 + (service % 3) * 216, kRowTop + (service / 3) * kRowPitch, 200, kRowPanelHeight);
    entry.panel.setColor(ui::clSkyBlue);
    entry.panel.setBevelOuter(ui::Bevel::None);
    entry.button.setAlign(ui::Align::Client);
    entry.button.setFlat(true);
    entry.button.setFont(kValueFont);
    if (entry.handler)
      entry.button.onClick = [this, handler = entry.handler](ui::Component* sender) { (this->*handler)(sender); };
    ++service;
  }
  // Ready only when an update lies ready.
  SpeedButton_Update.setEnabled(false);
  // These two buttons are wired directly and, unlike the other rows placed by placeRow, start
  // enabled.
  SpeedButton_Sprache.onClick = [this](ui::Component* sender) { SpeedButton_SpracheClick(sender); };
  SpeedButton_Kommunikation.onClick = [this](ui::Component* sender) { SpeedButton_KommunikationClick(sender); };
  SpeedButton_Sprache.setEnabled(true);
  SpeedButton_Kommunikation.setEnabled(true);

  // Sets every caption last, once all controls are placed; the sender is not used there.
  setLanguage(this);
}

// Writes every caption from one table in the chosen language, then realigns the input labels. Some
// input names depend on the controller's capability bits, so calling it again after DeviceInfo
// changes brings them up to date.
void TForm_Main::setLanguage(ui::Component*) {
  struct Caption {
    ui::Control& control;
    const char* german;
    const char* english;
  };
  // The capability bits are read once per call; the drive bit alone decides the names of X1, X2
  // and X3.
  const uint8_t caps = device::DeviceInfo.capabilities;
  const bool drive = caps & device::kCapDrive;
  const Caption captions[] = {
      // Printer page.
      {SpeedButton_Drucker, "Printer", "Printer"},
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
      {SpeedButton_Steuerung, "Steuerung", "Controller"},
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
      {SpeedButton_Optionen, "Optionen", "Options"},
      {GroupBox_Rodscan, "Stempelstangen Leser", "Stamping Bar Reader"},
      {Label_Rodscan, "Typ:", "Type:"},
      {GroupBox_Display, "Display", "Display"},
      {Label_DisplaySprache, "Sprache:", "Language:"},
      {GroupBox_Signalleuchte, "Signal", "Signal"},
      {Label_SignalleuchteEinstellungen, "Einstellungen:", "Settings:"},
      {Label_OfflineEinstellung, "Offline Alarm:", "Offline Alarm:"},
      {GroupBox_EnableAusgang, "Stopp Ausgang", "Stop Output"},
      {Label_EnableAusgangEinstellungen, "Einstellungen:", "Settings:"},
      // PC page.
      {SpeedButton_PC, "PC", "PC"},
      {GroupBox_Version, "Tampora10", "Tampora10"},
      {Label_Version, "Version:", "Version:"},
      {Label_Sprache, "Sprache:", "Language:"},
      {Panel_Sprache, " Deutsch", " English"},
      {Label_Kommunikation, "Kommunikation:", "Communication:"},
      {GroupBox_Hilfe, "Hilfe", "Help"},
      {SpeedButton_Shortcuts, "Tastenkürzel", "Shortcuts"},
      {SpeedButton_Benutzerhandbuch, "Benutzerhandbuch", "User Guide"},
      {SpeedButton_TeamViewer, "TeamViewer", "TeamViewer"},
      {SpeedButton_Email, "E-Mail", "E-mail"},
      {SpeedButton_Update, "Update", "Update"},
      {SpeedButton_TreiberUSB, "USB Treiber", "USB Driver"},
  };
  // Only language 0 selects German; any other value gives English.
  const bool german = language == 0;
  for (const Caption& caption : captions) caption.control.setCaption(german ? caption.german : caption.english);
  // Runs after every caption has been written, so it works on the current texts.
  alignInputLabels();
}

}  // namespace app
