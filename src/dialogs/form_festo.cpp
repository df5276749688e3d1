#include "dialogs/form_festo.h"

#include <string>

namespace dialogs {

TFormFESTO* FormFESTO = nullptr;

namespace {

constexpr unsigned kRepeatDelay = 500;
constexpr unsigned kRepeatInterval = 25;
// Where a step from "Maximum" lands.
constexpr long kFirstValue = 200;
constexpr long kPauseMax = 100;

const Help kFahrzeitHelp{.description = {{"Ausfahrzeit.", "Move time out."}},
                         .selection = {{"- 50..500 ms", "- 50..500 ms"},
                                       {"- Maximum, d.h. es wird ganz nach unten gefahren.",
                                        "- Maximum, i.e. it is driven all the way down."}},
                         .defaultLine = Text{"Standard ist Maximum.", "Default is Maximum."}};

const Help kPauseHelp{.description = {{"Wartezeit in der ausgefahrenen Position um Tinte raus zu drücken.",
                                       "Waiting time at the out position to press ink out."}},
                      .selection = {{"- 0..100 ms", "- 0..100 ms"}},
                      .defaultLine = Text{"Standard ist 0 ms.", "Default is 0 ms."}};

std::string milliseconds(long tag) { return std::to_string(tag) + " ms"; }

}  // namespace

TFormFESTO::TFormFESTO()
    : fahrzeit_({Panel_FahrzeitDOWN, SpeedButton_FahrzeitDOWN, Panel_Fahrzeit, Panel_FahrzeitUP, SpeedButton_FahrzeitUP},
                {steps::plain1, 50, 500, milliseconds}),
      pause_({Panel_PauseDOWN, SpeedButton_PauseDOWN, Panel_Pause, Panel_PauseUP, SpeedButton_PauseUP},
             {steps::plain1, 0, kPauseMax, milliseconds}) {
  layout();
  fahrzeit_.refresher = [this] { showFahrzeit(); };
  pause_.refresher = [this] { showPause(); };
  fahrzeit_.setRepeat(Timer_Fahrzeit, kRepeatDelay, kRepeatInterval);
  pause_.setRepeat(Timer_Pause, kRepeatDelay, kRepeatInterval);
  on(onShow, this, &TFormFESTO::FormShow);
  on(SpeedButton_FahrzeitDOWN.onClick, this, &TFormFESTO::SpeedButton_FahrzeitDOWNClick);
  on(SpeedButton_FahrzeitUP.onClick, this, &TFormFESTO::SpeedButton_FahrzeitUPClick);
  on(SpeedButton_FahrzeitDOWN.onMouseDown, this, &TFormFESTO::SpeedButton_FahrzeitDOWNMouseDown);
  on(SpeedButton_FahrzeitDOWN.onMouseUp, this, &TFormFESTO::SpeedButton_FahrzeitDOWNMouseUp);
  on(SpeedButton_FahrzeitUP.onMouseDown, this, &TFormFESTO::SpeedButton_FahrzeitUPMouseDown);
  on(SpeedButton_FahrzeitUP.onMouseUp, this, &TFormFESTO::SpeedButton_FahrzeitUPMouseUp);
  on(Timer_Fahrzeit.onTimer, this, &TFormFESTO::Timer_FahrzeitTimer);
  on(SpeedButton_FahrzeitMAX.onClick, this, &TFormFESTO::SpeedButton_FahrzeitMAXClick);
  on(SpeedButton_PauseDOWN.onClick, this, &TFormFESTO::SpeedButton_PauseDOWNClick);
  on(SpeedButton_PauseUP.onClick, this, &TFormFESTO::SpeedButton_PauseUPClick);
  on(SpeedButton_PauseDOWN.onMouseDown, this, &TFormFESTO::SpeedButton_PauseDOWNMouseDown);
  on(SpeedButton_PauseDOWN.onMouseUp, this, &TFormFESTO::SpeedButton_PauseDOWNMouseUp);
  on(SpeedButton_PauseUP.onMouseDown, this, &TFormFESTO::SpeedButton_PauseUPMouseDown);
  on(SpeedButton_PauseUP.onMouseUp, this, &TFormFESTO::SpeedButton_PauseUPMouseUp);
  on(Timer_Pause.onTimer, this, &TFormFESTO::Timer_PauseTimer);
}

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
  Panel_Fahrzeit.setCaption("200 ms");
  Panel_Pause.setCaption("0 ms");
  placeBottom(282, 49, 145);
}

void TFormFESTO::FormShow(ui::Component* sender) {
  DialogFrame::FormShow(sender);
  showFahrzeit();
  showPause();
}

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
void TFormFESTO::SpeedButton_FahrzeitDOWNMouseUp(ui::Component*) { fahrzeit_.released(); }
void TFormFESTO::SpeedButton_FahrzeitUPMouseUp(ui::Component*) { fahrzeit_.released(); }
void TFormFESTO::Timer_FahrzeitTimer(ui::Component*) { fahrzeit_.repeat(); }

void TFormFESTO::SpeedButton_FahrzeitMAXClick(ui::Component*) {
  Panel_Fahrzeit.setTag(0);
  showFahrzeit();
}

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

void TFormFESTO::SpeedButton_PauseDOWNClick(ui::Component*) { pause_.step(-1); }
void TFormFESTO::SpeedButton_PauseUPClick(ui::Component*) { pause_.step(+1); }
void TFormFESTO::SpeedButton_PauseDOWNMouseDown(ui::Component*) { pause_.pressed(-1); }
void TFormFESTO::SpeedButton_PauseUPMouseDown(ui::Component*) { pause_.pressed(+1); }
void TFormFESTO::SpeedButton_PauseDOWNMouseUp(ui::Component*) { pause_.released(); }
void TFormFESTO::SpeedButton_PauseUPMouseUp(ui::Component*) { pause_.released(); }
void TFormFESTO::Timer_PauseTimer(ui::Component*) { pause_.repeat(); }

void TFormFESTO::Panel_Mitte0Click(ui::Component*) { showHelp(Label_Fahrzeit.caption(), kFahrzeitHelp, nullptr); }
void TFormFESTO::Panel_Mitte1Click(ui::Component*) { showHelp(Label_Pause.caption(), kPauseHelp, nullptr); }

}  // namespace dialogs
