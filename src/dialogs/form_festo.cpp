/*
 * Runs the drive dialog's two rows through two ValueRow objects. fahrzeit_ serves the first row
 * and pause_ the second, and each is given its panels, a step rule, a range, a caption formatter
 * and a repeat timer. The constructor picks one of two setups by variant: the stamping variant
 * gets a stroke row refreshed by showHub, and the other gets an out-time row with a "Maximum"
 * button refreshed by showFahrzeit. Each setup wires only the handlers its row uses. The button
 * handlers forward to their row's step, pressed or released, and each refresh clamps the value
 * panel's Tag and writes its caption from it.
 */
#include "dialogs/form_festo.h"

#include <string>

#include "device/stepper_records.h"

namespace dialogs {

TFormFESTO* FormFESTO = nullptr;

namespace {

// A held button waits kRepeatDelay before repeating and then repeats every kRepeatInterval, both
// in the timer's units.
constexpr unsigned kRepeatDelay = 500;
constexpr unsigned kRepeatInterval = 25;
// Where a step from "Maximum" lands.
constexpr long kFirstValue = 200;
// Upper bound of the pause, used both as pause_'s range and as showPause's clamp.
constexpr long kPauseMax = 100;

// First-row help outside the stamping variant, shown by Panel_Mitte0Click; each Text holds German
// first, then English.
const Help kFahrzeitHelp{.description = {{"Ausfahrzeit.", "Move time out."}},
                         .selection = {{"- 50..500 ms", "- 50..500 ms"},
                                       {"- Maximum, d.h. es wird ganz nach unten gefahren.",
                                        "- Maximum, i.e. it is driven all the way down."}},
                         .defaultLine = Text{"Standard ist Maximum.", "Default is Maximum."}};

// Pause help, shown by Panel_Mitte1Click in both variants.
const Help kPauseHelp{.description = {{"Wartezeit in der ausgefahrenen Position um Tinte raus zu drücken.",
                                       "Waiting time at the out position to press ink out."}},
                      .selection = {{"- 0..100 ms", "- 0..100 ms"}},
                      .defaultLine = Text{"Standard ist 0 ms.", "Default is 0 ms."}};

// First-row help in the stamping variant.
const Help kHubHelp{.description = {{"Hub.", "Stroke."}},
                    .selection = {{"- 10..60 mm", "- 10..60 mm"}},
                    .defaultLine = Text{"Standard ist 45 mm.", "Default is 45 mm."}};

// Lower bound of the stroke; showHub clamps up to it and disables DOWN there.
constexpr long kStrokeMin = 10;
constexpr long kDefaultStroke = 45;
constexpr long kDefaultPause = 0;

// Caption formatter for both millisecond rows, e.g. 200 becomes "200 ms".
std::string milliseconds(long tag) { return std::to_string(tag) + " ms"; }

}  // namespace

// fahrzeit_ is given the 50..500 range in both variants; in the stamping variant its refresher is
// showHub, which clamps the Tag with its own limits of 10..maxStroke.
TFormFESTO::TFormFESTO(Variant variant)
    : DialogFrame(variant),
      fahrzeit_({Panel_FahrzeitDOWN, SpeedButton_FahrzeitDOWN, Panel_Fahrzeit, Panel_FahrzeitUP, SpeedButton_FahrzeitUP},
                {steps::plain1, 50, 500, milliseconds}),
      pause_({Panel_PauseDOWN, SpeedButton_PauseDOWN, Panel_Pause, Panel_PauseUP, SpeedButton_PauseUP},
             {steps::plain1, 0, kPauseMax, milliseconds}) {
  // The pause row's refresher is the same in both variants; the first row's refresher is set
  // below, once the variant branch is known.
  pause_.refresher = [this] { showPause(); };
  // Both rows share one delay and interval, but each has its own timer, so the two rows repeat
  // independently.
  fahrzeit_.setRepeat(Timer_Fahrzeit, kRepeatDelay, kRepeatInterval);
  pause_.setRepeat(Timer_Pause, kRepeatDelay, kRepeatInterval);
  // The first-row timer handler is wired in both variants, since both variants step through
  // fahrzeit_.
  on(onShow, this, &TFormFESTO::FormShow);
  on(Timer_Fahrzeit.onTimer, this, &TFormFESTO::Timer_FahrzeitTimer);
  // The stamping variant uses the stroke names, which refer to the same components as the out-time
  // names, so these bindings land on the first row's buttons.
  if (stamping()) {
    layoutStamping();
    fahrzeit_.refresher = [this] { showHub(); };
    on(SpeedButton_HubDOWN.onClick, this, &TFormFESTO::SpeedButton_HubDOWNClick);
    on(SpeedButton_HubUP.onClick, this, &TFormFESTO::SpeedButton_HubUPClick);
    on(SpeedButton_HubDOWN.onMouseDown, this, &TFormFESTO::SpeedButton_HubDOWNMouseDown);
    on(SpeedButton_HubDOWN.onMouseUp, this, &TFormFESTO::SpeedButton_HubDOWNMouseUp);
    on(SpeedButton_HubUP.onMouseDown, this, &TFormFESTO::SpeedButton_HubUPMouseDown);
    on(SpeedButton_HubUP.onMouseUp, this, &TFormFESTO::SpeedButton_HubUPMouseUp);
    on(Panel_Hub.onClick, this, &TFormFESTO::Panel_HubClick);
    // Only the stamping variant resets a value to its default on a click of its value panel.
    on(Panel_Pause.onClick, this, &TFormFESTO::Panel_PauseClick);
  } else {
    // Out-time variant: the DOWN and UP clicks go through stepFahrzeit so that they can leave
    // "Maximum", and only this variant wires the MAX button.
    layout();
    fahrzeit_.refresher = [this] { showFahrzeit(); };
    on(SpeedButton_FahrzeitDOWN.onClick, this, &TFormFESTO::SpeedButton_FahrzeitDOWNClick);
    on(SpeedButton_FahrzeitUP.onClick, this, &TFormFESTO::SpeedButton_FahrzeitUPClick);
    on(SpeedButton_FahrzeitDOWN.onMouseDown, this, &TFormFESTO::SpeedButton_FahrzeitDOWNMouseDown);
    on(SpeedButton_FahrzeitDOWN.onMouseUp, this, &TFormFESTO::SpeedButton_FahrzeitDOWNMouseUp);
    on(SpeedButton_FahrzeitUP.onMouseDown, this, &TFormFESTO::SpeedButton_FahrzeitUPMouseDown);
    on(SpeedButton_FahrzeitUP.onMouseUp, this, &TFormFESTO::SpeedButton_FahrzeitUPMouseUp);
    on(SpeedButton_FahrzeitMAX.onClick, this, &TFormFESTO::SpeedButton_FahrzeitMAXClick);
  }
  // The pause row is wired the same way in both variants.
  on(SpeedButton_PauseDOWN.onClick, this, &TFormFESTO::SpeedButton_PauseDOWNClick);
  on(SpeedButton_PauseUP.onClick, this, &TFormFESTO::SpeedButton_PauseUPClick);
  on(SpeedButton_PauseDOWN.onMouseDown, this, &TFormFESTO::SpeedButton_PauseDOWNMouseDown);
  on(SpeedButton_PauseDOWN.onMouseUp, this, &TFormFESTO::SpeedButton_PauseDOWNMouseUp);
  on(SpeedButton_PauseUP.onMouseDown, this, &TFormFESTO::SpeedButton_PauseUPMouseDown);
  on(SpeedButton_PauseUP.onMouseUp, this, &TFormFESTO::SpeedButton_PauseUPMouseUp);
  on(Timer_Pause.onTimer, this, &TFormFESTO::Timer_PauseTimer);
}

// Lays out the out-time variant: the out-time row with its help panel, the "Maximum" button beside
// it, the pause row below a bevel, and the bottom row.
void TFormFESTO::layout() {
  bilingualCaption(*this, {"Eingänge/Ausgänge - Antrieb", "Inputs/Outputs - Drive"});
  placeHelpRow(Panel_Mitte0, nullptr, Label_Fahrzeit, {"Ausfahrzeit:", "Move time out:"}, Label_i0, fahrzeit_,
               [this](ui::Component* sender) { Panel_Mitte0Click(sender); }, false, 136);
  // "Maximum" reads the same in both languages.
  placeButtonPanel(Panel_FahrzeitMAX, SpeedButton_FahrzeitMAX, 8, 80, 266, 48);
  SpeedButton_FahrzeitMAX.setCaption("Maximum");
  placeHelpRow(Panel_Mitte1, &Bevel1, Label_Pause,
               {"Wartezeit in der ausgefahrenen Position:", "Waiting time at the out position:"}, Label_i1, pause_,
               [this](ui::Component* sender) { Panel_Mitte1Click(sender); });
  // As designed: maximum mode, with 200 ms behind it.
  for (ui::Panel* panel : {&Panel_FahrzeitDOWN, &Panel_Fahrzeit, &Panel_FahrzeitUP}) panel->setColor(ui::clSilver);
  Panel_FahrzeitMAX.setColor(ui::clSkyBlue);
  // These captions only stand until FormShow refreshes both rows from their Tags.
  Panel_Fahrzeit.setCaption("200 ms");
  Panel_Pause.setCaption("0 ms");
  placeBottom(282, 49, 145);
}

// Lays out the same two rows for the stamping variant, with the "Maximum" button hidden so the
// first row has only the stroke buttons.
void TFormFESTO::layoutStamping() {
  bilingualCaption(*this, {"Gerät - Stempelung", "Device - Stamping"});
  // The caption names the longest stroke: FormShow writes it whole.
  placeHelpRow(Panel_Mitte0, nullptr, Label_Hub, {"Hub:", "Stroke:"}, Label_i0, fahrzeit_,
               [this](ui::Component* sender) { Panel_Mitte0Click(sender); });
  Panel_FahrzeitMAX.setVisible(false);
  placeHelpRow(Panel_Mitte1, &Bevel1, Label_Pause,
               {"Wartezeit in der ausgefahrenen Position:", "Waiting time at the out position:"}, Label_i1, pause_,
               [this](ui::Component* sender) { Panel_Mitte1Click(sender); });
  Panel_Hub.setCaption("45 mm");
  Panel_Pause.setCaption("0 ms");
  placeBottom(282, 49, 145);
}

// Shows the frame first, then the first row by variant, then the pause row; the stroke label is
// rebuilt on each show, e.g. "Stroke: (max 60 mm)" for a maxStroke of 60.
void TFormFESTO::FormShow(ui::Component* sender) {
  DialogFrame::FormShow(sender);
  if (stamping()) {
    Label_Hub.setCaption(Text{"Hub: (max ", "Stroke: (max "}.pick() +
                         std::to_string(device::stepper::DeviceSettings.maxStroke) + " mm)");
    showHub();
  } else {
    showFahrzeit();
  }
  showPause();
}

// Clamps the Tag to kStrokeMin..maxStroke and enables the buttons by position. With maxStroke 60,
// a Tag of 65 becomes 60 with UP disabled, and a Tag of 10 keeps DOWN disabled. While maxStroke is
// still 0, a Tag of 20 falls into the last branch and becomes 0.
void TFormFESTO::showHub() {
  // The limit is the stroke the mechanism allows as last read; before it is read that is 0.
  const long maxStroke = device::stepper::DeviceSettings.maxStroke;
  long tag = Panel_Hub.tag();
  if (tag <= kStrokeMin) {
    tag = kStrokeMin;
    SpeedButton_HubDOWN.setEnabled(false);
    SpeedButton_HubUP.setEnabled(true);
  } else if (tag < maxStroke) {
    SpeedButton_HubDOWN.setEnabled(true);
    SpeedButton_HubUP.setEnabled(true);
  } else {
    tag = maxStroke;
    SpeedButton_HubDOWN.setEnabled(true);
    SpeedButton_HubUP.setEnabled(false);
  }
  Panel_Hub.setTag(tag);
  Panel_Hub.setCaption(std::to_string(tag) + " mm");
}

// The stroke buttons drive fahrzeit_, whose refresher in this variant is showHub.
void TFormFESTO::SpeedButton_HubDOWNClick(ui::Component*) { fahrzeit_.step(-1); }
void TFormFESTO::SpeedButton_HubUPClick(ui::Component*) { fahrzeit_.step(+1); }
void TFormFESTO::SpeedButton_HubDOWNMouseDown(ui::Component*) { fahrzeit_.pressed(-1); }
void TFormFESTO::SpeedButton_HubUPMouseDown(ui::Component*) { fahrzeit_.pressed(+1); }
void TFormFESTO::SpeedButton_HubDOWNMouseUp(ui::Component*) { fahrzeit_.released(); }
void TFormFESTO::SpeedButton_HubUPMouseUp(ui::Component*) { fahrzeit_.released(); }

// Resets the stroke to the 45 mm default; showHub still clamps it to maxStroke.
void TFormFESTO::Panel_HubClick(ui::Component*) {
  Panel_Hub.setTag(kDefaultStroke);
  showHub();
}

// Resets the pause to 0 ms and refreshes the pause row.
void TFormFESTO::Panel_PauseClick(ui::Component*) {
  Panel_Pause.setTag(kDefaultPause);
  showPause();
}

// A Tag of 0 means "Maximum". In that mode the three value panels turn silver and the MAX panel
// sky blue, and in value mode the colours swap. valueMode() and maximum() read these colours back,
// so this method is what switches the mode. In value mode the clamping and button states are left
// to fahrzeit_.refresh().
void TFormFESTO::showFahrzeit() {
  const bool maximumMode = Panel_Fahrzeit.tag() == 0;
  for (ui::Panel* panel : {&Panel_FahrzeitDOWN, &Panel_Fahrzeit, &Panel_FahrzeitUP})
    panel->setColor(maximumMode ? ui::clSilver : ui::clSkyBlue);
  Panel_FahrzeitMAX.setColor(maximumMode ? ui::clSkyBlue : ui::clSilver);
  if (maximumMode) {
    // Both steps lead out of "Maximum"; the value panel keeps the last value shown.
    SpeedButton_FahrzeitDOWN.setEnabled(true);
    SpeedButton_FahrzeitUP.setEnabled(true);
    return;
  }
  fahrzeit_.refresh();
}

// In value mode a step goes to the row. From "Maximum", either direction sets kFirstValue and
// showFahrzeit turns the row blue, so the next step moves on from 200.
void TFormFESTO::stepFahrzeit(int direction) {
  if (valueMode()) return fahrzeit_.step(direction);
  Panel_Fahrzeit.setTag(kFirstValue);
  showFahrzeit();
}

void TFormFESTO::SpeedButton_FahrzeitDOWNClick(ui::Component*) { stepFahrzeit(-1); }
void TFormFESTO::SpeedButton_FahrzeitUPClick(ui::Component*) { stepFahrzeit(+1); }
// "Maximum" does not repeat.
void TFormFESTO::SpeedButton_FahrzeitDOWNMouseDown(ui::Component*) {
  if (valueMode()) fahrzeit_.pressed(-1);
}
void TFormFESTO::SpeedButton_FahrzeitUPMouseDown(ui::Component*) {
  if (valueMode()) fahrzeit_.pressed(+1);
}
// The release is forwarded in either mode, so it also reaches the row after a press that started
// no repeat.
void TFormFESTO::SpeedButton_FahrzeitDOWNMouseUp(ui::Component*) { fahrzeit_.released(); }
void TFormFESTO::SpeedButton_FahrzeitUPMouseUp(ui::Component*) { fahrzeit_.released(); }
void TFormFESTO::Timer_FahrzeitTimer(ui::Component*) { fahrzeit_.repeat(); }

// Tag 0 is the value outTime() sends for "Maximum"; showFahrzeit then recolours the row into
// maximum mode.
void TFormFESTO::SpeedButton_FahrzeitMAXClick(ui::Component*) {
  Panel_Fahrzeit.setTag(0);
  showFahrzeit();
}

// Worked cases: a Tag of 101 is put back to 100 with UP disabled, and a Tag of -1 to 0 with DOWN
// disabled, while 0 and 100 leave both buttons enabled.
void TFormFESTO::showPause() {
  // Unlike the other rows, both buttons stay live at the limits themselves: only a step
  // beyond one is put back and disables its button.
  long tag = Panel_Pause.tag();
  if (tag < 0) {
    tag = 0;
    SpeedButton_PauseDOWN.setEnabled(false);
    SpeedButton_PauseUP.setEnabled(true);
  } else if (tag <= kPauseMax) {
    SpeedButton_PauseDOWN.setEnabled(true);
    SpeedButton_PauseUP.setEnabled(true);
  } else {
    tag = kPauseMax;
    SpeedButton_PauseDOWN.setEnabled(true);
    SpeedButton_PauseUP.setEnabled(false);
  }
  Panel_Pause.setTag(tag);
  Panel_Pause.setCaption(milliseconds(tag));
}

// The pause buttons drive pause_, whose refresher is showPause.
void TFormFESTO::SpeedButton_PauseDOWNClick(ui::Component*) { pause_.step(-1); }
void TFormFESTO::SpeedButton_PauseUPClick(ui::Component*) { pause_.step(+1); }
void TFormFESTO::SpeedButton_PauseDOWNMouseDown(ui::Component*) { pause_.pressed(-1); }
void TFormFESTO::SpeedButton_PauseUPMouseDown(ui::Component*) { pause_.pressed(+1); }
void TFormFESTO::SpeedButton_PauseDOWNMouseUp(ui::Component*) { pause_.released(); }
void TFormFESTO::SpeedButton_PauseUPMouseUp(ui::Component*) { pause_.released(); }
void TFormFESTO::Timer_PauseTimer(ui::Component*) { pause_.repeat(); }

// In the stamping variant Label_Fahrzeit is Label_Hub, so the help title is the stroke label with
// its maximum.
void TFormFESTO::Panel_Mitte0Click(ui::Component*) {
  showHelp(Label_Fahrzeit.caption(), stamping() ? kHubHelp : kFahrzeitHelp, nullptr);
}
// The help title is the pause label's current caption.
void TFormFESTO::Panel_Mitte1Click(ui::Component*) { showHelp(Label_Pause.caption(), kPauseHelp, nullptr); }

}  // namespace dialogs
