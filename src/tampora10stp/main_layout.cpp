// The look of the main window: geometry, colours, fonts and the captions of both languages.
#include <initializer_list>

#include "mainwindow/page_layout.h"
#include "tampora10stp/form_main.h"
#include "ui/resources.h"

namespace tampora10stp {

using namespace mainwindow;

namespace {

// The board picture in the input/output view; the signal panels stand beside its terminals
// (terminal centres in picture pixels, see tools/pictures).
constexpr int kBoardLeft = 262;
// The board picture's top-left corner within the input/output group. Every panel and label of the
// view is placed from these.
constexpr int kBoardTop = 30;
constexpr int kBoardWidth = 150;
constexpr int kBoardHeight = 232;
constexpr int kSignalSize = 21;
constexpr int kLampSize = 13;
// The inputs' column, ending 2 px left of the picture: 262 - 21 - 2 = 239.
constexpr int kLeftPanels = kBoardLeft - kSignalSize - 2;
// The outputs' column, starting 2 px right of the picture: 262 + 150 + 2 = 414.
constexpr int kRightPanels = kBoardLeft + kBoardWidth + 2;
constexpr int kMeasureWidth = 70;
// Size 8, black, no style, used by every label of the view.
const ui::Font kViewLabelFont{ui::kDefaultFontName, 8, ui::clBlack, 0};

// The top of a panel of the given height centred on a terminal at picture row y.
constexpr int besideTerminal(int y, int height = kSignalSize) { return kBoardTop + y - height / 2; }

}  // namespace

void TForm_Main::layout() {
  // Printer page: the device, start and counter groups; the panels of the device model and the
  // belt only show.
  placeGroup(GroupBox_GeraetTyp, kGroupGap, 3);
  // A null button leaves the row display-only. The type and belt panels cannot be clicked.
  placeRow(Label_GeraetTyp, Panel_GeraetTyp, nullptr, 0);
  placeRow(Label_Band, Panel_Band, nullptr, 1);
  placeRow(Label_Stempelung, Panel_Stempelung, &SpeedButton_Stempelung, 2);
  // The start group sits under the three-row device group with one gap above and below it. The
  // counter group is stacked the same way under the four-row start group.
  const int start_top = kGroupGap + groupHeight(3) + kGroupGap;
  placeGroup(GroupBox_Start, start_top, 4);
  placeRow(Label_Start, Panel_Start, &SpeedButton_Start, 0);
  placeRow(Label_Shift, Panel_Shift, &SpeedButton_Shift, 1);
  placeRow(Label_Unterdrueckung, Panel_Unterdrueckung, &SpeedButton_Unterdrueckung, 2);
  placeRow(Label_UnterdrueckungShift, Panel_UnterdrueckungShift, &SpeedButton_UnterdrueckungShift, 3);
  placeGroup(GroupBox_Zaehler, start_top + groupHeight(4) + kGroupGap, 3);
  placeRow(Label_ZaehlerStand, Panel_Zaehler, &SpeedButton_Zaehler, 0);
  placeRow(Label_ZaehlerStep, Panel_ZaehlerStep, &SpeedButton_ZaehlerStep, 1);
  placeRow(Label_ZaehlerUser, Panel_ZaehlerUser, &SpeedButton_ZaehlerUser, 2);
  // The total shares its row with the text of the last reset.
  const int half = kRowPanelWidth / 2;
  Panel_Zaehler.setWidth(half - 4);
  placeValue(Panel_ZaehlerStart, nullptr, 0);
  // Placed on Panel_Zaehler's top so that it shares the total's row.
  Panel_ZaehlerStart.setBounds(kRowPanelLeft + half, Panel_Zaehler.top(), kRowPanelWidth - half, kRowPanelHeight);
  // No bevel and the face colour make it read as plain text rather than a value box.
  Panel_ZaehlerStart.setBevelOuter(ui::Bevel::None);
  Panel_ZaehlerStart.setColor(ui::clBtnFace);
  Panel_ZaehlerStart.setCaption("");
  // Silver marks the panels that only show a value. Sky blue marks those that carry a settings
  // button.
  for (ui::Panel* panel : {&Panel_GeraetTyp, &Panel_Band}) panel->setColor(ui::clSilver);
  for (ui::Panel* panel : {&Panel_Stempelung, &Panel_Start, &Panel_Shift, &Panel_Unterdrueckung,
                           &Panel_UnterdrueckungShift, &Panel_Zaehler, &Panel_ZaehlerStep, &Panel_ZaehlerUser})
    panel->setColor(ui::clSkyBlue);

  // Controller page.
  placeGroup(GroupBox_Steuerung, kGroupGap, 2);
  placeRow(Label_Device, Panel_Device, &SpeedButton_Device, 0);
  placeRow(Label_Firmware, Panel_Firmware, &SpeedButton_Firmware, 1);
  for (ui::Panel* panel : {&Panel_Device, &Panel_Firmware}) panel->setColor(ui::clSkyBlue);
  layoutInputView();

  // Options page: four groups of one row each.
  struct OptionRow {
    ui::GroupBox& group;
    ui::Label& label;
    ui::Panel& panel;
    ui::SpeedButton& button;
  };
  const OptionRow options[] = {
      {GroupBox_OLED, Label_OLED, Panel_OLED, SpeedButton_OLED},
      {GroupBox_Signalleuchte, Label_SignalleuchteEinstellungen, Panel_SignalleuchteEinstellungen,
       SpeedButton_SignalleuchteEinstellungen},
      {GroupBox_EnableAusgang, Label_EnableAusgangEinstellungen, Panel_EnableAusgangEinstellungen,
       SpeedButton_EnableAusgangEinstellungen},
      {GroupBox_Netzwerk, Label_NetzwerkWiFi, Panel_NetzwerkWiFi, SpeedButton_NetzwerkWiFi},
  };
  // Group i starts at kGroupGap + i × (groupHeight(1) + kGroupGap).
  int top = kGroupGap;
  for (const OptionRow& option : options) {
    placeGroup(option.group, top, 1);
    placeRow(option.label, option.panel, &option.button, 0);
    option.panel.setColor(ui::clSkyBlue);
    top += groupHeight(1) + kGroupGap;
  }

  // Captions are set last, once every control exists in its place.
  setLanguage(this);
}

void TForm_Main::layoutInputView() {
  // The group sits under the two-row device group. Its height is 30 + 232 + 28 = 290, leaving room
  // for the labels below the picture.
  GroupBox_Eingaenge.setBounds(kGroupLeft, kGroupGap + groupHeight(2) + kGroupGap, kGroupWidth,
                               kBoardTop + kBoardHeight + 28);
  // The bold group font is for the group's caption. Each child of the view sets its own font.
  GroupBox_Eingaenge.setFont({ui::kDefaultFontName, 10, ui::clBlack, ui::fsBold});
  Image_Ducta10stp.setBounds(kBoardLeft, kBoardTop, kBoardWidth, kBoardHeight);
  Image_Ducta10stp.setPicture(ui::resourcePicture("Ducta10stp"));
  Image_Ducta10stp.setHint("Ducta10stp");
  Image_Ducta10stp.setCursor(ui::Cursor::Help);

  // The state panels, each beside its terminal: inputs on the left, outputs on the right.
  struct Signal {
    ui::Panel& panel;
    int left, terminal;
  };
  // Terminal rows are in picture pixels. For example, encoder A at row 24 gets top
  // besideTerminal(24) = 30 + 24 - 10 = 44, at left 239.
  const Signal signal_panels[] = {
      {Panel_InEncoderA, kLeftPanels, 24},       {Panel_InEncoderB, kLeftPanels, 48},
      {Panel_InUnterdrueckung, kLeftPanels, 84}, {Panel_InStart, kLeftPanels, 108},
      {Panel_MmiButton, kLeftPanels, 144},       {Panel_OutEnable, kRightPanels, 24},
      {Panel_OutSignalR, kRightPanels, 60},      {Panel_OutSignalG, kRightPanels, 84},
  };
  for (const Signal& signal : signal_panels) {
    // Each signal panel is a 21 px square centred on its terminal's row.
    signal.panel.setBounds(signal.left, besideTerminal(signal.terminal), kSignalSize, kSignalSize);
    signal.panel.setBevelOuter(ui::Bevel::None);
    signal.panel.setColor(ui::clWhite);
    // "?" shows until the first inputs/outputs read.
    signal.panel.setCaption("?");
    signal.panel.setFont({ui::kDefaultFontName, 8, ui::clBlack, ui::fsBold});
  }
  // The lamps lie on the board's own lamps.
  struct Lamp {
    ui::Panel& panel;
    int x;
    const char* hint;
  };
  const Lamp lamps[] = {
      {Panel_HerzschlagLED, 62, "CPU Hartbeat"},
      {Panel_InBusySync, 80, "Driver Busy"},
      {Panel_InFlag, 98, "Driver Error"},
  };
  for (const Lamp& lamp : lamps) {
    // The three lamps sit on picture row 196. The heartbeat lamp, for example, is at left 262 + 62
    // - 6 = 318 and top 30 + 196 - 6 = 220, a 13 px square.
    lamp.panel.setBounds(kBoardLeft + lamp.x - kLampSize / 2, besideTerminal(196, kLampSize), kLampSize, kLampSize);
    lamp.panel.setBevelOuter(ui::Bevel::None);
    lamp.panel.setColor(ui::clWhite);
    lamp.panel.setCaption("");
    // The hint names the lamp, since the lamp itself carries no caption.
    lamp.panel.setHint(lamp.hint);
    lamp.panel.setCursor(ui::Cursor::Help);
  }
  // Supply voltage beside the supply terminal, position below the encoder's label.
  struct Measure {
    ui::Panel& panel;
    int left, terminal;
    const char* caption;
  };
  const Measure measures[] = {
      {Panel_InEncoderPosition, kLeftPanels - 4 - kMeasureWidth, 48, " ? mm"},
      {Panel_InPower, kBoardLeft - 2 - kMeasureWidth, 195, " ? V"},
  };
  for (const Measure& measure : measures) {
    measure.panel.setBounds(measure.left, besideTerminal(measure.terminal), kMeasureWidth, kSignalSize);
    measure.panel.setBevelOuter(ui::Bevel::None);
    // Left-aligned so that the leading space of captions such as " 24.0 V" stays a margin.
    measure.panel.setAlignment(ui::TextAlign::Left);
    measure.panel.setColor(ui::clWhite);
    measure.panel.setFont({ui::kDefaultFontName, 8, ui::clBlack, 0});
    measure.panel.setCaption(measure.caption);
  }

  // Labels: right-aligned before the input panels, left-aligned after the output panels,
  // centred below the display headers.
  struct ViewLabel {
    ui::Label& label;
    int left, top, width;
    ui::TextAlign alignment;
  };
  constexpr int kLabelWidth = 140;
  // The +3 centres a 15 px label on a 21 px panel, since (21 - 15) / 2 = 3. Input labels end 4 px
  // before their panel, at left 239 - 4 - 140 = 95. Output labels start 4 px after it, at 414 + 21
  // + 4 = 439.
  const ViewLabel labels[] = {
      {Label_InEncoder, kLeftPanels - 4 - kLabelWidth, besideTerminal(24) + 3, kLabelWidth, ui::TextAlign::Right},
      {Label_InUnterdrueckung, kLeftPanels - 4 - kLabelWidth, besideTerminal(84) + 3, kLabelWidth,
       ui::TextAlign::Right},
      {Label_InStart, kLeftPanels - 4 - kLabelWidth, besideTerminal(108) + 3, kLabelWidth, ui::TextAlign::Right},
      {Label_MmiButton, kLeftPanels - 4 - kLabelWidth, besideTerminal(144) + 3, kLabelWidth, ui::TextAlign::Right},
      {Label_OutEnable, kRightPanels + kSignalSize + 4, besideTerminal(24) + 3, kLabelWidth, ui::TextAlign::Left},
      {Label_OutSignal, kRightPanels + kSignalSize + 4, besideTerminal(60) + 3, kLabelWidth, ui::TextAlign::Left},
      {Label_Display, kBoardLeft + 46 - 40, kBoardTop + kBoardHeight + 2, 80, ui::TextAlign::Center},
      {Label_ESP, kBoardLeft + 111 - 50, kBoardTop + kBoardHeight + 2, 100, ui::TextAlign::Center},
  };
  for (const ViewLabel& entry : labels) {
    // With auto-size off, the fixed bounds hold, so the alignment set here takes effect within the
    // given width.
    entry.label.setAutoSize(false);
    entry.label.setFont(kViewLabelFont);
    entry.label.setAlignment(entry.alignment);
    entry.label.setBounds(entry.left, entry.top, entry.width, 15);
  }
  // Fixed names in both languages.
  Label_Display.setCaption("Display");
  Label_ESP.setCaption("Touch Display");
}

void TForm_Main::setLanguage(ui::Component*) {
  // The shared frame's captions come first, then this window's three pages.
  captionFrame();
  struct Caption {
    ui::Control& control;
    const char* german;
    const char* english;
  };
  // Each control with its German and English caption. The view's display labels are absent because
  // their names are fixed.
  const Caption captions[] = {
      // Printer page.
      {GroupBox_GeraetTyp, "Gerät", "Device"},
      {Label_GeraetTyp, "Typ:", "Type:"},
      {Label_Stempelung, "Stempelung:", "Stamping:"},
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
      // Controller page.
      {GroupBox_Steuerung, "Device", "Device"},
      {Label_Device, "Typ:", "Type:"},
      {Label_Firmware, "Firmware:", "Firmware:"},
      {GroupBox_Eingaenge, "Eingänge/Ausgänge", "Inputs/Outputs"},
      {Label_InEncoder, "Encoder (A, B)", "Encoder (A, B)"},
      {Label_InUnterdrueckung, "Unterdrückung", "Suppression"},
      {Label_InStart, "Start", "Start"},
      {Label_OutEnable, "Stopp", "Stop"},
      {Label_MmiButton, "Taste", "Button"},
      {Label_OutSignal, "Signal (R, G)", "Signal (R, G)"},
      // Options page.
      {GroupBox_OLED, "Display", "Display"},
      {Label_OLED, "Einstellungen:", "Settings:"},
      {GroupBox_Signalleuchte, "Signal", "Signal"},
      {Label_SignalleuchteEinstellungen, "Einstellungen:", "Settings:"},
      {GroupBox_EnableAusgang, "Stopp Ausgang", "Stop Output"},
      {Label_EnableAusgangEinstellungen, "Einstellungen:", "Settings:"},
      {GroupBox_Netzwerk, "Netzwerk", "Network"},
      {Label_NetzwerkWiFi, "WiFi:", "WiFi:"},
  };
  // Language 0 selects German; any other value selects English.
  const bool german = language == 0;
  for (const Caption& caption : captions) caption.control.setCaption(german ? caption.german : caption.english);
}

}  // namespace tampora10stp
