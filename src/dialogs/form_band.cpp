/*
 * Sets up the belt dialog's four value rows on the shared frame and turns their Tags into
 * captions, help boxes and locks. The constructor binds each row to its panels, step rule, limits
 * and caption function, and routes every step through a show... method that runs the row's
 * refresh. On each show the frame is centred and re-captioned first, then a capability bit of the
 * controller decides: the newer family gets three live rows whose powers are rounded, clamped and
 * remembered, the older family gets them locked at fixed captions, and the sleep row is refreshed
 * either way.
 */
#include "dialogs/form_band.h"

#include <string>

#include "device/device_info.h"

namespace dialogs {

TFormBand* FormBand = nullptr;

namespace {

// One note shared by the three rows that lock() can freeze; showHelp adds it only while the row's
// value panel is out of the live colour.
const std::vector<Text> kLockNote{{"Einstellung kann nur bei 'Ducta10 V02.00' verändert werden.",
                                   "Setting can only be changed with 'Ducta10 V02.00'."}};

const Help kPowerFwdHelp{.description = {{"Geschwindigkeit vom Band bei der Produktion.", "Belt production speed."}},
                         .selection = {{"- 40..100 %", "- 40..100 %"}},
                         .defaultLine = Text{"Standard ist 100 %.", "Default is 100 %."},
                         .lockNote = kLockNote};

const Help kSleepHelp{
    .description = {{"Lärm und Energieverbrauch reduzieren.", "Reduce noise and energy consumption."},
                    {"", ""},
                    {"Das Band wird angehalten, wenn das Geräte", "The belt is stopped, if the device"},
                    {"innerhalb dieser Zeit nicht verwendet wird.", "is not used within this time."}},
    .selection = {{"- Aus", "- Off"}, {"- 10 Sekunden bis 42 Minuten", "- 10 seconds to 42 minutes"}},
    .defaultLine = Text{"Standard ist 1 Minute.", "Default is 1 minute."},
    // The note on the start sensor stands whatever the lock.
    .more = {{"Das Gerät kann auf 2 Arten reaktiviert werden:", "The device can be reactivated in 2 ways:"},
             {"a) Rote Taste drücken", "a) Press the red button"},
             {"b) Gebinde in den Startsensor schieben", "b) Move a container into the start sensor"},
             {"", ""},
             {"Hinweis:", "Note:"},
             {"- b) deaktivieren mit 'Rückfahrzeit' auf 'Aus' setzen.", "- Disable b) by setting 'Back move time' to 'Off'."},
             {"", ""}}};

const Help kTimeBwdHelp{.description = {{"Nach dem Reaktivieren über den Startsensor,", "After reactivation via the start sensor,"},
                                        {"wird das Gebinde für diese Dauer", "the container is aligned"},
                                        {"ausgerichtet.", "for this duration."}},
                        .selection = {{"- Aus", "- Off"}, {"- 50..2000 ms", "- 50..2000 ms"}},
                        .defaultLine = Text{"Standard ist 1000 ms.", "Default is 1000 ms."},
                        .lockNote = kLockNote};

const Help kPowerBwdHelp{.description = {{"Nach dem Reaktivieren über den Startsensor,", "After reactivation via the start sensor,"},
                                         {"wird das Gebinde mit dieser Geschwindigkeit", "the container is aligned"},
                                         {"ausgerichtet.", "at this speed."}},
                         .selection = {{"- 40..100 %", "- 40..100 %"}},
                         .defaultLine = Text{"Standard ist 100 %.", "Default is 100 %."},
                         .lockNote = kLockNote};

// Caption of both power rows, e.g. Tag 85 gives "85 %"; the row calls it only with a Tag already
// clamped to 40..100.
std::string percent(long tag) { return std::to_string(tag) + " %"; }

// Tag 0 is the off setting of the back-move time; any other Tag is shown as it is, e.g. 1000 gives
// "1000 ms". The language is picked at each call, so the caption follows the program language of
// that moment.
std::string backTime(long tag) {
  return tag == 0 ? Text{"Aus", "Off"}.pick() : std::to_string(tag) + " ms";
}

// Below a minute the seconds are shown, from a minute on whole minutes by integer division: 50
// gives "50 Sekunden", 60 the singular "1 Minute", and the row's maximum 2540 gives 2540 / 60 = 42
// "Minuten".
std::string sleepTime(long tag) {
  if (tag == 0) return Text{" Aus", " Off"}.pick();
  if (tag < 60) return std::to_string(tag) + Text{" Sekunden", " seconds"}.pick();
  if (tag == 60) return "1" + Text{" Minute", " minute"}.pick();
  return std::to_string(tag / 60) + Text{" Minuten", " minutes"}.pick();
}

// A value that is no multiple of 5 goes up to the next one.
long upToFive(long tag) { return tag % 5 == 0 ? tag : tag - tag % 5 + 5; }

}  // namespace

// Powers snap to the grid of 5 within 40..100, sleep moves in its two zones within 0..2540,
// back-move time snaps to 50 within 0..2000. The panels are members declared before the rows, so
// they are constructed before the rows that hold references to them.
TFormBand::TFormBand()
    : powerFwd_({Panel_PowerFwdDOWN, SpeedButton_PowerFwdDOWN, Panel_PowerFwd, Panel_PowerFwdUP, SpeedButton_PowerFwdUP},
                {steps::snap5, 40, 100, percent}),
      sleep_({Panel_SleepDOWN, SpeedButton_SleepDOWN, Panel_Sleep, Panel_SleepUP, SpeedButton_SleepUP},
             {steps::twoZone, 0, 2540, sleepTime}),
      timeBwd_({Panel_TimeBwdDOWN, SpeedButton_TimeBwdDOWN, Panel_TimeBwd, Panel_TimeBwdUP, SpeedButton_TimeBwdUP},
               {steps::snap50, 0, 2000, backTime}),
      powerBwd_({Panel_PowerBwdDOWN, SpeedButton_PowerBwdDOWN, Panel_PowerBwd, Panel_PowerBwdUP, SpeedButton_PowerBwdUP},
                {steps::snap5, 40, 100, percent}) {
  // Layout comes first, so the rows are placed before any handler is connected; each refresher
  // then sends steps and repeats through the dialog's show... method.
  layout();
  powerFwd_.refresher = [this] { showPowerFwd(); };
  sleep_.refresher = [this] { showSleep(); };
  timeBwd_.refresher = [this] { showTimeBwd(); };
  powerBwd_.refresher = [this] { showPowerBwd(); };
  // Only the step buttons are connected here; the help clicks on the row panels and their "i"
  // labels are handed over in layout through placeHelpRow.
  on(onShow, this, &TFormBand::FormShow);
  on(SpeedButton_PowerFwdDOWN.onClick, this, &TFormBand::SpeedButton_PowerFwdDOWNClick);
  on(SpeedButton_PowerFwdUP.onClick, this, &TFormBand::SpeedButton_PowerFwdUPClick);
  on(SpeedButton_SleepDOWN.onClick, this, &TFormBand::SpeedButton_SleepDOWNClick);
  on(SpeedButton_SleepUP.onClick, this, &TFormBand::SpeedButton_SleepUPClick);
  on(SpeedButton_TimeBwdDOWN.onClick, this, &TFormBand::SpeedButton_TimeBwdDOWNClick);
  on(SpeedButton_TimeBwdUP.onClick, this, &TFormBand::SpeedButton_TimeBwdUPClick);
  on(SpeedButton_PowerBwdDOWN.onClick, this, &TFormBand::SpeedButton_PowerBwdDOWNClick);
  on(SpeedButton_PowerBwdUP.onClick, this, &TFormBand::SpeedButton_PowerBwdUPClick);
}

void TFormBand::layout() {
  bilingualCaption(*this, {"Gerät - Band", "Device - Belt"});
  // Turns a member handler into a callable bound to this dialog, the form placeHelpRow takes for a
  // click on the row or its "i".
  auto help = [this](void (TFormBand::*handler)(ui::Component*)) {
    return [this, handler](ui::Component* sender) { (this->*handler)(sender); };
  };
  // placeHelpRow stacks each row below the one placed before, so the call order is the order on
  // screen; rows 0 and 3 get no separating line, rows 1 and 2 draw Bevel1 and Bevel2 at their
  // tops.
  placeHelpRow(Panel_Mitte0, nullptr, Label_PowerFwd, {"Produktion Power:", "Production power:"}, Label_i0, powerFwd_,
               help(&TFormBand::Panel_Mitte0Click));
  placeHelpRow(Panel_Mitte1, &Bevel1, Label_Sleep, {"Pause:", "Sleep:"}, Label_i1, sleep_,
               help(&TFormBand::Panel_Mitte1Click));
  placeHelpRow(Panel_Mitte2, &Bevel2, Label_TimeBwd, {"Rückfahrzeit:", "Back move time:"}, Label_i2, timeBwd_,
               help(&TFormBand::Panel_Mitte2Click));
  placeHelpRow(Panel_Mitte3, nullptr, Label_PowerBwd, {"Rückfahr Power:", "Back move power:"}, Label_i3, powerBwd_,
               help(&TFormBand::Panel_Mitte3Click));
  // Placeholder texts only: on every show, refresh() or lock() replaces each of the four before
  // the dialog is seen.
  Panel_PowerFwd.setCaption("0 %");
  Panel_Sleep.setCaption("Aus");
  Panel_TimeBwd.setCaption("Aus");
  Panel_PowerBwd.setCaption("0 %");
  // The bottom panel spans the rows' width of 282, with OK at 49 and cancel at 145.
  placeBottom(282, 49, 145);
}

void TFormBand::FormShow(ui::Component* sender) {
  DialogFrame::FormShow(sender);
  // The capability bit is read anew on every show, so the same dialog object can open live on one
  // controller and locked on another.
  if (device::DeviceInfo.capabilities & device::kCapNewerFamily) {
    for (ValueRow* row : {&powerFwd_, &timeBwd_, &powerBwd_})
      for (ui::Panel* panel : {&row->parts().down, &row->parts().value, &row->parts().up}) panel->setColor(ui::clSkyBlue);
    // Rounds the preset power up onto the grid of 5 before refresh clamps it: 43 becomes 45, and
    // 102 becomes 105 and then 100.
    Panel_PowerFwd.setTag(upToFive(Panel_PowerFwd.tag()));
    Panel_PowerBwd.setTag(upToFive(Panel_PowerBwd.tag()));
    showPowerFwd();
    showSleep();
    showPowerBwd();
    showTimeBwd();
    // Only the power rows are marked, and only after rounding and clamping, because their bytes go
    // back through percentByte; on the older family they are not marked at all, so changed()
    // reports them as changed.
    powerFwd_.markShown();
    powerBwd_.markShown();
    return;
  }
  // The older controllers run the belt at their own fixed values; the tags stay as preset.
  lock(powerFwd_, "100 %");
  lock(powerBwd_, "100 %");
  lock(timeBwd_, "1000 ms");
  // The sleep row is live on either family and is the only row refreshed on this path.
  showSleep();
}

// Freezes a row at a fixed, untranslated caption without touching its Tag: both buttons are
// disabled so no step reaches it, and the silver panels make showHelp add the lock note.
void TFormBand::lock(ValueRow& row, const char* caption) {
  row.parts().value.setCaption(caption);
  row.parts().downButton.setEnabled(false);
  row.parts().upButton.setEnabled(false);
  for (ui::Panel* panel : {&row.parts().down, &row.parts().value, &row.parts().up}) panel->setColor(ui::clSilver);
}

// Each click makes one step by the row's rule; step() then runs the refresher set in the
// constructor, which clamps, enables the buttons and captions.
void TFormBand::SpeedButton_PowerFwdDOWNClick(ui::Component*) { powerFwd_.step(-1); }
void TFormBand::SpeedButton_PowerFwdUPClick(ui::Component*) { powerFwd_.step(+1); }
void TFormBand::SpeedButton_SleepDOWNClick(ui::Component*) { sleep_.step(-1); }
void TFormBand::SpeedButton_SleepUPClick(ui::Component*) { sleep_.step(+1); }
void TFormBand::SpeedButton_TimeBwdDOWNClick(ui::Component*) { timeBwd_.step(-1); }
void TFormBand::SpeedButton_TimeBwdUPClick(ui::Component*) { timeBwd_.step(+1); }
void TFormBand::SpeedButton_PowerBwdDOWNClick(ui::Component*) { powerBwd_.step(-1); }
void TFormBand::SpeedButton_PowerBwdUPClick(ui::Component*) { powerBwd_.step(+1); }

// The box takes the row caption in its current language; the value panel lets showHelp tell from
// its colour whether the row is locked.
void TFormBand::Panel_Mitte0Click(ui::Component*) { showHelp(Label_PowerFwd.caption(), kPowerFwdHelp, &Panel_PowerFwd); }
// The sleep row is never locked; its note is part of its text.
void TFormBand::Panel_Mitte1Click(ui::Component*) { showHelp(Label_Sleep.caption(), kSleepHelp, nullptr); }
void TFormBand::Panel_Mitte2Click(ui::Component*) { showHelp(Label_TimeBwd.caption(), kTimeBwdHelp, &Panel_TimeBwd); }
void TFormBand::Panel_Mitte3Click(ui::Component*) { showHelp(Label_PowerBwd.caption(), kPowerBwdHelp, &Panel_PowerBwd); }

void TFormBand::showPowerFwd() { powerFwd_.refresh(); }
void TFormBand::showSleep() { sleep_.refresh(); }
void TFormBand::showTimeBwd() { timeBwd_.refresh(); }
void TFormBand::showPowerBwd() { powerBwd_.refresh(); }

}  // namespace dialogs
