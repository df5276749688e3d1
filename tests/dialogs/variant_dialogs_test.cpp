// The dialogs as Tampora10stp creates them: its selection colours, values that return to their
// default when clicked, the stamping rows of the drive dialog, the display dialog presetting
// itself from the stepper controller's settings, the signal light's two masks and the changed
// state captions, the link kinds naming the network; and the typed values the launchers read
// back, alike in both programs.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "device/device_info.h"
#include "device/setting_units.h"
#include "device/stepper_records.h"
#include "dialogs/form_band.h"
#include "dialogs/form_enable_ausgang_einstellungen.h"
#include "dialogs/form_festo.h"
#include "dialogs/form_oled.h"
#include "dialogs/form_schrittgroesse.h"
#include "dialogs/form_service_kommunikation.h"
#include "dialogs/form_service_sprache.h"
#include "dialogs/form_shift.h"
#include "dialogs/form_signalleuchte_einstellungen.h"
#include "dialogs/form_start.h"
#include "dialogs/form_unterdrueckung.h"
#include "dialogs/form_unterdrueckung_shift.h"
#include "dialogs/form_zaehler_user.h"
#include "dialogs_fixture.h"
#include "support/person_click.h"

namespace {

using namespace dialogstest;
using namespace dialogs;

// The Tampora10stp scheme holds the three looks the tests compare against: chosen, notChosen and
// value. It is fetched once and shared by every test below.
const Scheme& stp = Scheme::of(Variant::Tampora10stp);

// The look a panel shows, and the look of the buttons on it.
testing::AssertionResult looks(const ui::Panel& panel, const PanelLook& look) {
  // Two controls match when both their font colour and their font style equal the look's. The
  // control's own background is not part of this check.
  auto same = [&](const ui::Control& c) {
    return c.font().color == look.fontColour && c.font().style == look.fontStyle;
  };
  // The panel must match in background colour as well as in font. On a mismatch the failure
  // message prints the colours in hex so the wrong value can be read directly.
  if (panel.color() != look.colour || !same(panel))
    return testing::AssertionFailure() << "panel colour " << std::hex << panel.color() << " font " << panel.font().color
                                       << " style " << panel.font().style;
  // Only SpeedButton children are checked, and only by font. Their background is left alone, and
  // children of any other type are skipped entirely.
  for (const ui::Control* child : panel.children())
    if (dynamic_cast<const ui::SpeedButton*>(child) && !same(*child))
      return testing::AssertionFailure() << "button " << child->caption() << " font " << std::hex
                                         << child->font().color << " style " << child->font().style;
  return testing::AssertionSuccess();
}

// The fixture builds a Tampora10stp instance of each dialog under test. The unqualified globals,
// such as FormShift, FormBand and FormOLED, are the Tampora10 instances the tests compare with.
class VariantDialogs : public Windows {
 protected:
  // Each createForm call stores a new dialog of the given variant into the member pointer it is
  // passed. The tests reach the Tampora10stp dialogs only through these members.
  void SetUp() override {
    Windows::SetUp();
    auto& app = ui::Application::instance();
    app.createForm(start_, Variant::Tampora10stp);
    app.createForm(shift_, Variant::Tampora10stp);
    app.createForm(suppression_, Variant::Tampora10stp);
    app.createForm(suppressionShift_, Variant::Tampora10stp);
    app.createForm(increment_, Variant::Tampora10stp);
    app.createForm(userCounter_, Variant::Tampora10stp);
    app.createForm(light_, Variant::Tampora10stp);
    app.createForm(output_, Variant::Tampora10stp);
    app.createForm(display_, Variant::Tampora10stp);
    app.createForm(stamping_, Variant::Tampora10stp);
    app.createForm(linkKinds_, Variant::Tampora10stp);
    app.createForm(language_, Variant::Tampora10stp);
  }
  // The controller's settings are a global. Clearing them here keeps a maxStroke or display value
  // set in one test from leaking into the next.
  void TearDown() override {
    device::stepper::DeviceSettings = {};
    Windows::TearDown();
  }
  // The main form's language value chooses the captions. Value 0 gives German and 1 gives English,
  // as the lang ? english : german checks throughout rely on.
  static void language(uint8_t value) { tampora10::Form_Main->language = value; }
  // Shows the dialog modally, runs the steps while it is open, and then closes it with Cancel. The
  // steps must not close the dialog themselves, and the dialog's result is discarded. Use showWith
  // directly when OK and its result matter.
  static void whileShown(DialogFrame& dialog, const std::function<void()>& steps) {
    showWith(dialog, [&] {
      steps();
      dialog.SpeedButton_Abbrechen.click();
    });
  }

  TFormStart* start_ = nullptr;
  TFormShift* shift_ = nullptr;
  TFormUnterdrueckung* suppression_ = nullptr;
  TFormUnterdrueckungShift* suppressionShift_ = nullptr;
  TFormSchrittgroesse* increment_ = nullptr;
  TFormZaehlerUser* userCounter_ = nullptr;
  TFormSignalleuchteEinstellungen* light_ = nullptr;
  TFormEnableAusgangEinstellungen* output_ = nullptr;
  TFormOLED* display_ = nullptr;
  TFormFESTO* stamping_ = nullptr;
  TFormServiceKommunikation* linkKinds_ = nullptr;
  TFormServiceSprache* language_ = nullptr;
};

// Each case calls a click handler directly, without a sender. It then checks that the handler
// painted its own panel with the chosen look and every sibling panel in the same group with the
// notChosen look.
TEST_F(VariantDialogs, ChoicesAreNavyWithWhiteBoldTextAndTheOthersSkyBlueWithBlackText) {
  const struct {
    const char* name;
    std::function<void()> choose;
    ui::Panel* chosen;
    std::vector<ui::Panel*> others;
  } cases[] = {
      {"start positive", [&] { start_->SpeedButton_PositivClick(nullptr); }, &start_->Panel_Positiv,
       {&start_->Panel_Negativ}},
      {"start negative", [&] { start_->SpeedButton_NegativClick(nullptr); }, &start_->Panel_Negativ,
       {&start_->Panel_Positiv}},
      {"suppression low", [&] { suppression_->SpeedButton_NegativClick(nullptr); }, &suppression_->Panel_Negativ,
       {&suppression_->Panel_Off, &suppression_->Panel_Positiv}},
      {"suppression shift on", [&] { suppressionShift_->SpeedButton_OnClick(nullptr); }, &suppressionShift_->Panel_On,
       {&suppressionShift_->Panel_Off}},
      {"language German", [&] { language_->SpeedButton_DeutschClick(nullptr); }, &language_->Panel_Deutsch,
       {&language_->Panel_English}},
      {"signal light ready red", [&] { light_->SpeedButton_GeraetBereitRotClick(nullptr); },
       &light_->Panel_GeraetBereitRot, {&light_->Panel_GeraetBereitAus, &light_->Panel_GeraetBereitGruen}},
      {"stop output error closed", [&] { output_->SpeedButton_GeraetFehlerEinClick(nullptr); },
       &output_->Panel_GeraetFehlerEin, {&output_->Panel_GeraetFehlerAus}},
  };
  // The cases run in order on the same dialogs, so each case starts from the state the previous
  // one left. For example, "start negative" runs right after "start positive".
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.choose();
    EXPECT_TRUE(looks(*c.chosen, stp.chosen));
    for (ui::Panel* other : c.others) EXPECT_TRUE(looks(*other, stp.notChosen));
  }
  // A choice marked the other way round is repainted whole: colour, text colour and style.
  start_->SpeedButton_PositivClick(nullptr);
  // The loop ended with Panel_Negativ chosen. Clicking positive must therefore restore notChosen
  // on it completely, including the SpeedButton fonts that looks() also checks.
  EXPECT_TRUE(looks(start_->Panel_Negativ, stp.notChosen));
}

// Each row is a minus panel, a value panel and a plus panel. The value panel carries the scheme's
// value look, while both step panels keep a plain sky blue look with black text.
TEST_F(VariantDialogs, ValuePanelsAreNavyAndTheirStepPanelsSkyBlue) {
  const struct {
    ui::Panel* down;
    ui::Panel* value;
    ui::Panel* up;
  } rows[] = {
      {&stamping_->Panel_HubDOWN, &stamping_->Panel_Hub, &stamping_->Panel_HubUP},
      {&stamping_->Panel_PauseDOWN, &stamping_->Panel_Pause, &stamping_->Panel_PauseUP},
      {&display_->Panel_KontrastDOWN, &display_->Panel_Kontrast, &display_->Panel_KontrastUP},
      {&display_->Panel_TrennzeichenDOWN, &display_->Panel_Trennzeichen, &display_->Panel_TrennzeichenUP},
      {&display_->Panel_InfoDOWN, &display_->Panel_Info, &display_->Panel_InfoUP},
      {&increment_->Panel_SchrittgroesseDOWN, &increment_->Panel_Schrittgroesse, &increment_->Panel_SchrittgroesseUP},
      {&shift_->Panel_SignalverschiebungDOWN, &shift_->Panel_Signalverschiebung, &shift_->Panel_SignalverschiebungUP},
  };
  // Style 0 means no font style flags at all, so the step buttons' text must be neither bold nor
  // anything else.
  const PanelLook step{ui::clSkyBlue, ui::clBlack, 0};
  auto check = [&] {
    for (const auto& row : rows) {
      SCOPED_TRACE(row.value->caption());
      EXPECT_TRUE(looks(*row.down, step));
      EXPECT_TRUE(looks(*row.value, stp.value));
      EXPECT_TRUE(looks(*row.up, step));
    }
  };
  // The first check runs before any show, so the looks must already be set when the dialogs are
  // created.
  check();
  // The display dialog repaints its information row on every show; it stays live.
  device::stepper::DeviceSettings.displayInformation = 3;
  // Information 3 lies inside the range the display dialog accepts, which the later test puts at
  // 0..6. After the show, the plus button must stay enabled and the colours unchanged.
  whileShown(*display_, [] {});
  check();
  EXPECT_TRUE(display_->SpeedButton_InfoUP.enabled());
}

// The tag holds the value and the caption shows it with its unit. A click on the value panel
// replaces an arbitrary preset with the row's default, in either language.
TEST_F(VariantDialogs, ValuePanelsTakeTheirDefaultWhenClicked) {
  // The stroke limit is set to 60 so that the stroke default of 45 falls inside the allowed range
  // and is kept as it is.
  device::stepper::DeviceSettings.maxStroke = 60;
  const struct {
    DialogFrame* dialog;
    ui::Panel* value;
    long preset;
    long defaultValue;
    const char* german;
    const char* english;
  } cases[] = {
      {stamping_, &stamping_->Panel_Hub, 12, 45, "45 mm", "45 mm"},
      {stamping_, &stamping_->Panel_Pause, 77, 0, "0 ms", "0 ms"},
      {display_, &display_->Panel_Kontrast, 0, 25, "25 %", "25 %"},
      {display_, &display_->Panel_Trennzeichen, 0, 1, "'", "'"},
      {display_, &display_->Panel_Info, 0, 2, "Stempelung", "Stamping"},
      {increment_, &increment_->Panel_Schrittgroesse, 17, 1, "1", "1"},
      {shift_, &shift_->Panel_Signalverschiebung, 1500, 0, "0 ms", "0 ms"},
  };
  // Language 0 is German and language 1 is English. The information row is the only case whose
  // caption changes with the language.
  for (uint8_t lang : {0, 1}) {
    language(lang);
    for (const auto& c : cases) {
      SCOPED_TRACE(c.value->caption());
      whileShown(*c.dialog, [&] {
        // The tag is set while the dialog is shown, after the show has preset its rows. This way
        // the click, not the show, is what brings the default.
        c.value->setTag(c.preset);
        c.value->click();
        EXPECT_EQ(c.value->tag(), c.defaultValue);
        EXPECT_EQ(c.value->caption(), lang ? c.english : c.german);
      });
    }
  }
}

// FormShift and FormSchrittgroesse are the Tampora10 dialogs. There a click on the value panel
// leaves the tag as it was, and the panel keeps the plain sky blue look.
TEST_F(VariantDialogs, Tampora10sValuePanelsIgnoreAClick) {
  auto& shift = *FormShift;
  auto& increment = *FormSchrittgroesse;
  shift.Panel_Signalverschiebung.setTag(700);
  increment.Panel_Schrittgroesse.setTag(9);
  whileShown(shift, [&] { shift.Panel_Signalverschiebung.click(); });
  whileShown(increment, [&] { increment.Panel_Schrittgroesse.click(); });
  EXPECT_EQ(shift.Panel_Signalverschiebung.tag(), 700);
  EXPECT_EQ(increment.Panel_Schrittgroesse.tag(), 9);
  EXPECT_TRUE(looks(shift.Panel_Signalverschiebung, {ui::clSkyBlue, ui::clBlack, 0}));
}

// One click, one handler: the "i" opens its help once, the value panel takes its default (or
// does nothing, in Tampora10) and opens no help, a step button at its limit does nothing.
TEST_F(VariantDialogs, APersonsClickReachesTheControlUnderTheMouseAlone) {
  // The stroke limit is 60, so 12 is a legal preset and 10 is the minimum, where the minus button
  // can do nothing.
  device::stepper::DeviceSettings.maxStroke = 60;
  auto& tampora10Shift = *FormShift;
  const struct {
    const char* name;
    DialogFrame* dialog;
    ui::Control* target;
    ui::Panel* value;
    long preset;
    long after;
    // boxes counts the message boxes the scripted interaction records. Only the "i" label is
    // expected to open one.
    size_t boxes;
  } cases[] = {
      {"information label", stamping_, &stamping_->Label_i0, &stamping_->Panel_Hub, 12, 12, 1},
      {"value panel with its default", stamping_, &stamping_->Panel_Hub, &stamping_->Panel_Hub, 12, 45, 0},
      {"minus button at the minimum", stamping_, &stamping_->SpeedButton_HubDOWN, &stamping_->Panel_Hub, 10, 10, 0},
      {"Tampora10's value panel", &tampora10Shift, &tampora10Shift.Panel_Signalverschiebung,
       &tampora10Shift.Panel_Signalverschiebung, 700, 700, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The recorded calls are cleared before each case, so the box count belongs to that case's
    // single click alone.
    interaction_->clear();
    c.value->setTag(c.preset);
    // personClicks delivers the click to the given control as a person would. Any handler that
    // also responds, such as a parent panel's, would show up as an extra box or a changed tag.
    whileShown(*c.dialog, [&] { testsupport::personClicks(*c.target); });
    EXPECT_EQ(c.value->tag(), c.after);
    EXPECT_EQ(interaction_->callsOf(ui::ScriptedInteraction::Kind::MessageBox).size(), c.boxes);
  }
}

// The launchers read plain numbers back from the dialogs. Both the Tampora10 globals and the
// Tampora10stp members must turn the same clicks into the same edge, mode, shifted and language
// values.
TEST_F(VariantDialogs, LaunchersReadTheSameTypedValuesInBothPrograms) {
  struct Program {
    TFormStart* start;
    TFormUnterdrueckung* suppression;
    TFormUnterdrueckungShift* suppressionShift;
    TFormServiceSprache* language;
  };
  const Program programs[] = {{FormStart, FormUnterdrueckung, FormUnterdrueckungShift, FormServiceSprache},
                              {start_, suppression_, suppressionShift_, language_}};
  for (const Program& p : programs) {
    // The variant reported by the start dialog tells the two rows apart in the failure trace.
    SCOPED_TRACE(p.start->variant() == Variant::Tampora10 ? "Tampora10" : "Tampora10stp");
    p.start->SpeedButton_PositivClick(nullptr);
    EXPECT_EQ(p.start->edge(), 1);
    p.start->SpeedButton_NegativClick(nullptr);
    EXPECT_EQ(p.start->edge(), 0);
    // Mode follows the button order: off gives 0, negative gives 1 and positive gives 2. The
    // handlers are called through member pointers so that one loop can serve all three buttons.
    for (auto [click, mode] : {std::pair{&TFormUnterdrueckung::SpeedButton_OffClick, 0},
                               std::pair{&TFormUnterdrueckung::SpeedButton_NegativClick, 1},
                               std::pair{&TFormUnterdrueckung::SpeedButton_PositivClick, 2}}) {
      (p.suppression->*click)(nullptr);
      EXPECT_EQ(p.suppression->mode(), mode);
    }
    p.suppressionShift->SpeedButton_OnClick(nullptr);
    EXPECT_EQ(p.suppressionShift->shifted(), 1);
    p.suppressionShift->SpeedButton_OffClick(nullptr);
    EXPECT_EQ(p.suppressionShift->shifted(), 0);
    p.language->SpeedButton_DeutschClick(nullptr);
    EXPECT_EQ(p.language->choice(), dialogs::TFormServiceSprache::Language::German);
    p.language->SpeedButton_EnglishClick(nullptr);
    EXPECT_EQ(p.language->choice(), dialogs::TFormServiceSprache::Language::English);
    // Nothing chosen at all: the first value, as the senders send it.
    for (ui::Panel* panel : {&p.start->Panel_Negativ, &p.start->Panel_Positiv, &p.suppression->Panel_Off,
                             &p.suppression->Panel_Negativ, &p.suppression->Panel_Positiv})
      panel->setColor(ui::clSilver);
    // Silver matches neither program's chosen colour, so no panel reads as chosen. The getters
    // then fall back to 0.
    EXPECT_EQ(p.start->edge(), 0);
    EXPECT_EQ(p.suppression->mode(), 0);
  }
  // A sky-blue panel is not chosen in Tampora10stp: the start dialog sends edge 0.
  start_->Panel_Positiv.setColor(ui::clSkyBlue);
  EXPECT_EQ(start_->edge(), 0);
}

// The stroke is clamped into the range 10..maxStroke when the dialog is shown. The minus button is
// disabled at 10 and the plus button is disabled at the limit.
TEST_F(VariantDialogs, StampingDialogShowsTheStrokeWithinTheMechanismsLongestStroke) {
  EXPECT_FALSE(stamping_->Panel_FahrzeitMAX.visible());
  const struct {
    uint8_t maxStroke;
    long preset;
    long shown;
    bool minusEnabled;
    bool plusEnabled;
  } cases[] = {
      {60, 70, 60, true, false}, {60, 5, 10, false, true}, {60, 10, 10, false, true},
      {60, 45, 45, true, true},  {60, 60, 60, true, false}, {0, 45, 0, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "max " << int{c.maxStroke} << " preset " << c.preset);
    device::stepper::DeviceSettings.maxStroke = c.maxStroke;
    // presetStamping sets the stroke and the pause. Its second argument, the pause, plays no part
    // in the stroke checks.
    stamping_->presetStamping(c.preset, 0);
    whileShown(*stamping_, [&] {
      EXPECT_EQ(stamping_->Panel_Hub.tag(), c.shown);
      EXPECT_EQ(stamping_->Panel_Hub.caption(), std::to_string(c.shown) + " mm");
      EXPECT_EQ(stamping_->SpeedButton_HubDOWN.enabled(), c.minusEnabled);
      EXPECT_EQ(stamping_->SpeedButton_HubUP.enabled(), c.plusEnabled);
    });
  }
  // Steps of one, the pause row as in the drive dialog, and the values handed back.
  device::stepper::DeviceSettings.maxStroke = 60;
  // Starting from 58, two steps of one reach 60, and then the plus button locks. The pause starts
  // at 99, the first step brings it to 100, and the second step stays at 100, the maximum.
  stamping_->presetStamping(58, 99);
  // showWith returns the modal result, so closing with OK rather than Cancel lets the test read
  // back the values the dialog hands on.
  const int result = showWith(*stamping_, [&] {
    stamping_->SpeedButton_HubUP.click();
    stamping_->SpeedButton_HubUP.click();
    EXPECT_FALSE(stamping_->SpeedButton_HubUP.enabled());
    stamping_->SpeedButton_PauseUP.click();
    stamping_->SpeedButton_PauseUP.click();
    EXPECT_EQ(stamping_->Panel_Pause.caption(), "100 ms");
    stamping_->SpeedButton_OK.click();
  });
  EXPECT_EQ(result, ui::mrOk);
  EXPECT_EQ(stamping_->stroke(), 60);
  EXPECT_EQ(stamping_->stampingPause(), 100);
}

// Holding the plus button starts Timer_Fahrzeit, which keeps stepping the stroke. The timer must
// switch itself off once the limit is reached, here after 55 becomes 60, or waitUntil would fail.
TEST_F(VariantDialogs, StampingRepeatFollowsTheStrokeLimit) {
  device::stepper::DeviceSettings.maxStroke = 60;
  stamping_->presetStamping(55, 0);
  whileShown(*stamping_, [&] {
    stamping_->SpeedButton_HubUPMouseDown(nullptr);
    EXPECT_TRUE(stamping_->Timer_Fahrzeit.enabled());
    EXPECT_TRUE(waitUntil([&] { return !stamping_->Timer_Fahrzeit.enabled(); }));
    EXPECT_EQ(stamping_->Panel_Hub.tag(), 60);
    EXPECT_EQ(stamping_->Panel_Hub.caption(), "60 mm");
  });
}

TEST_F(VariantDialogs, StampingCaptionsAndHelpInBothLanguages) {
  device::stepper::DeviceSettings.maxStroke = 60;
  for (uint8_t lang : {0, 1}) {
    language(lang);
    whileShown(*stamping_, [&] {
      // The stroke label carries the limit taken from the controller's settings, so a limit of 60
      // appears as "max 60 mm" in both languages.
      EXPECT_EQ(stamping_->caption(), lang ? "Device - Stamping" : "Gerät - Stempelung");
      EXPECT_EQ(stamping_->Label_Hub.caption(), lang ? "Stroke: (max 60 mm)" : "Hub: (max 60 mm)");
      EXPECT_EQ(stamping_->Label_Pause.caption(),
                lang ? "Waiting time at the out position:" : "Wartezeit in der ausgefahrenen Position:");
      EXPECT_EQ(stamping_->SpeedButton_Abbrechen.caption(), lang ? "Cancel" : "Abbrechen");
    });
    // expectHelpBoxes checks the help box for a row, reached through that row's panel and its "i"
    // label. It compares the box's title and text. The selection range in the text uses the same
    // limit as the label.
    expectHelpBoxes(*stamping_, stamping_->Panel_Mitte0, stamping_->Label_i0,
                    lang ? "Stroke: (max 60 mm)" : "Hub: (max 60 mm)",
                    lang ? "Stroke.\n\nSelection:\n- 10..60 mm\n\nDefault is 45 mm.\n\n"
                         : "Hub.\n\nAuswahl:\n- 10..60 mm\n\nStandard ist 45 mm.\n\n");
    // The pause row's help title is whatever the label shows, so it follows the language without a
    // separate string.
    expectHelpBoxes(*stamping_, stamping_->Panel_Mitte1, stamping_->Label_i1, stamping_->Label_Pause.caption(),
                    lang ? "Waiting time at the out position to press ink out.\n\nSelection:\n- 0..100 ms\n\n"
                           "Default is 0 ms.\n\n"
                         : "Wartezeit in der ausgefahrenen Position um Tinte raus zu drücken.\n\nAuswahl:\n"
                           "- 0..100 ms\n\nStandard ist 0 ms.\n\n");
  }
}

// A percent row sends back what it shows: the byte read goes back unchanged only when the person
// left the percent as shown and it is exactly that byte's percent; a percent the dialog clamped
// (the belt's 40..100) or rounded up to five is sent converted. Both belt powers and the display
// contrast of both programs, each preset the way its launcher presets it.
TEST_F(VariantDialogs, APercentRowSendsWhatItShows) {
  // sent returns the byte the dialog hands back for the byte it was preset with. clampsAtForty
  // picks which expected column of the cases applies to the row.
  struct Row {
    const char* name;
    DialogFrame* dialog;
    std::function<void(uint8_t)> preset;
    ui::SpeedButton *down, *up;
    std::function<uint8_t(uint8_t)> sent;
    bool clampsAtForty;
  };
  auto& belt = *FormBand;
  auto& display = *FormOLED;
  // Each row is preset the way its launcher presets it. The belt and the Tampora10 display receive
  // a percent, while the Tampora10stp display reads the raw byte from the controller's settings
  // when it is shown.
  const Row rows[] = {
      {"belt forward", &belt, [&](uint8_t read) { belt.Panel_PowerFwd.setTag(device::percentFromByte(read)); },
       &belt.SpeedButton_PowerFwdDOWN, &belt.SpeedButton_PowerFwdUP,
       [&](uint8_t read) { return belt.powerFwdByte(read); }, true},
      {"belt backward", &belt, [&](uint8_t read) { belt.Panel_PowerBwd.setTag(device::percentFromByte(read)); },
       &belt.SpeedButton_PowerBwdDOWN, &belt.SpeedButton_PowerBwdUP,
       [&](uint8_t read) { return belt.powerBwdByte(read); }, true},
      {"Tampora10 contrast", &display, [&](uint8_t read) { display.preset(device::percentFromByte(read), 1, 1); },
       &display.SpeedButton_KontrastDOWN, &display.SpeedButton_KontrastUP,
       [&](uint8_t read) { return display.contrastByte(read); }, false},
      {"Tampora10stp contrast", display_,
       [](uint8_t read) { device::stepper::DeviceSettings.displayContrast = read; }, &display_->SpeedButton_KontrastDOWN,
       &display_->SpeedButton_KontrastUP, [&](uint8_t read) { return display_->contrastByte(read); }, false},
  };
  enum class Steps { None, UpAndDown, Up };
  const struct {
    uint8_t read;
    Steps steps;
    uint8_t beltSent, contrastSent;
  } cases[] = {
      {128, Steps::None, 128, 128},       // 50 %, exactly the byte's percent
      {128, Steps::UpAndDown, 128, 128},  // back where it was shown
      {128, Steps::Up, 140, 140},         // 55 %
      {201, Steps::None, 204, 204},       // 78 % shown as 80 %
      {50, Steps::None, 102, 51},         // 19 %: the belt shows 40 %, the contrast 20 %
      {64, Steps::None, 102, 64},         // 25 %: the belt shows 40 %
      {255, Steps::None, 255, 255},
      {0, Steps::None, 102, 0},
  };
  // The device info is set once, before the rows run, so that every row and case sees the same
  // device.
  device::DeviceInfo.capabilities = device::kCapNewerFamily | 0x0D;
  device::DeviceInfo.protocolLevel = 8;
  for (const Row& row : rows) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << row.name << ", byte " << int{c.read} << ", steps " << int(c.steps));
      row.preset(c.read);
      const int result = showWith(*row.dialog, [&] {
        // Up followed by down brings the shown percent back to where it started. The expected byte
        // then equals the byte that was read, just as it does with no steps.
        if (c.steps != Steps::None) row.up->click();
        if (c.steps == Steps::UpAndDown) row.down->click();
        row.dialog->SpeedButton_OK.click();
      });
      // ASSERT is used so that a dialog that did not close with OK stops the case before sent
      // reads values that were never accepted.
      ASSERT_EQ(result, ui::mrOk);
      EXPECT_EQ(int{row.sent(c.read)}, int{row.clampsAtForty ? c.beltSent : c.contrastSent});
    }
  }
}

// The display dialog reads contrast, separator and information from the controller's settings on
// every show. Any launcher preset is therefore overwritten.
TEST_F(VariantDialogs, DisplayDialogPresetsItselfFromTheControllersSettings) {
  const struct {
    uint8_t contrast, separator, information;
    const char* contrastShown;
    const char* separatorShown;
    const char* informationShown;
    bool infoUpEnabled;
  } cases[] = {
      {64, 1, 2, "25 %", "'", "Stamping", true},  {60, 0, 0, "25 %", "Off", "Off", true},
      {255, 2, 6, "100 %", ".", "Encoder", false}, {0, 2, 9, "0 %", ".", "Encoder", false},
      {128, 1, 4, "50 %", "'", "Voltage", true},
  };
  language(1);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "contrast " << int{c.contrast} << " information " << int{c.information});
    device::stepper::DeviceSettings.displayContrast = c.contrast;
    device::stepper::DeviceSettings.displaySeparator = c.separator;
    device::stepper::DeviceSettings.displayInformation = c.information;
    // Whatever a launcher set before is overwritten by the show.
    display_->preset(85, 0, 0);
    whileShown(*display_, [&] {
      EXPECT_EQ(display_->Panel_Kontrast.caption(), c.contrastShown);
      EXPECT_EQ(display_->Panel_Trennzeichen.caption(), c.separatorShown);
      EXPECT_EQ(display_->Panel_Info.caption(), c.informationShown);
      EXPECT_EQ(display_->SpeedButton_InfoUP.enabled(), c.infoUpEnabled);
    });
  }
  // The values handed back after OK.
  device::stepper::DeviceSettings = {};
  device::stepper::DeviceSettings.displayContrast = 64;
  device::stepper::DeviceSettings.displayInformation = 5;
  // Contrast 25 % goes up one step of five to 30. Information 5 goes up to 6, the last entry. The
  // separator goes from 0 to 1.
  const int result = showWith(*display_, [&] {
    display_->SpeedButton_KontrastUP.click();
    display_->SpeedButton_InfoUP.click();
    display_->SpeedButton_TrennzeichenUP.click();
    display_->SpeedButton_OK.click();
  });
  EXPECT_EQ(result, ui::mrOk);
  EXPECT_EQ(display_->contrastPercent(), 30);
  EXPECT_EQ(display_->information(), 6);
  EXPECT_EQ(display_->separator(), 1);
}

TEST_F(VariantDialogs, DisplayCaptionsChoicesAndInformationHelpInBothLanguages) {
  // The names are listed by information value 0..6, with the German name first and the English
  // name second, indexed by the language value.
  const char* names[][2] = {{"Aus", "Off"},       {"Zähler Total", "Counter Total"}, {"Stempelung", "Stamping"},
                            {"Zykluszeit", "Cycle Time"}, {"Spannung", "Voltage"}, {"Version", "Version"},
                            {"Encoder", "Encoder"}};
  for (uint8_t lang : {0, 1}) {
    language(lang);
    // Each of the seven values is written to the settings before a show, because the show is what
    // sets the row's caption.
    for (uint8_t information = 0; information < 7; ++information) {
      device::stepper::DeviceSettings.displayInformation = information;
      whileShown(*display_, [&] {
        EXPECT_EQ(display_->caption(), lang ? "Display - Settings" : "Display - Einstellungen");
        EXPECT_EQ(display_->Label_Info.caption(), lang ? "Show additional information:" : "Zeige zusätzliche Information:");
        EXPECT_EQ(display_->Panel_Info.caption(), names[information][lang]);
      });
    }
    // The row is never locked: no note, whatever the Tampora10 protocol level says.
    expectHelpBoxes(*display_, display_->Panel_Mitte2, display_->Label_i2,
                    lang ? "Show additional information:" : "Zeige zusätzliche Information:",
                    lang ? "Additional information displayed.\n\nSelection:\n- Off\n- Counter Total\n- Stamping\n"
                           "- Cycle Time in ms\n- Voltage in mV\n- Version\n- Encoder\n\n"
                         : "Zusätzlich angezeigte Information.\n\nAuswahl:\n- Aus\n- Zähler Total\n- Stempelung\n"
                           "- Zykluszeit in ms\n- Spannung\n- Version\n- Encoder\n\n");
  }
}

// The shown lambda reduces each row to one letter: A for off, G for green or R for red, taken from
// the single column painted with the chosen look. A '!' marks a panel painted in neither look, and
// '?' marks a row that does not have exactly one chosen column.
TEST_F(VariantDialogs, SignalLightShowsTheMasksAndAClickKeepsOneColourPerRow) {
  // Rows on screen with their bits; columns off, green, red.
  const std::vector<std::vector<ui::Panel*>> grid{
      {&light_->Panel_GeraetEinschaltenAus, &light_->Panel_GeraetEinschaltenGruen, &light_->Panel_GeraetEinschaltenRot},
      {&light_->Panel_GeraetOffenAus, &light_->Panel_GeraetOffenGruen, &light_->Panel_GeraetOffenRot},
      {&light_->Panel_GeraetBereitAus, &light_->Panel_GeraetBereitGruen, &light_->Panel_GeraetBereitRot},
      {&light_->Panel_GeraetStempelbewegungAus, &light_->Panel_GeraetStempelbewegungGruen,
       &light_->Panel_GeraetStempelbewegungRot},
      {&light_->Panel_GeraetDruckstartendeAus, &light_->Panel_GeraetDruckstartendeGruen,
       &light_->Panel_GeraetDruckstartendeRot},
      {&light_->Panel_GeraetFehlerAus, &light_->Panel_GeraetFehlerGruen, &light_->Panel_GeraetFehlerRot}};
  auto shown = [&] {
    std::string text;
    for (const auto& row : grid) {
      std::string letters;
      // A panel that is neither chosen nor notChosen adds '!', so the row's letters can no longer
      // be a single letter, and the row shows as '?'.
      for (size_t c = 0; c < row.size(); ++c)
        if (looks(*row[c], stp.chosen)) letters += "AGR"[c];
        else if (!looks(*row[c], stp.notChosen)) letters += '!';
      text += letters.size() == 1 ? letters : "?";
    }
    return text;
  };
  const struct {
    uint8_t green, red;
    const char* rows;
  } cases[] = {
      {0x08, 0x23, "RRGAAR"}, {0x00, 0x00, "AAAAAA"}, {0x3F, 0x3F, "GGGGGG"}, {0x00, 0x3F, "RRRRRR"},
      {0x14, 0x01, "RAAGGA"}, {0xC0, 0xC0, "AAAAAA"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << "green " << int{c.green} << " red " << int{c.red});
    light_->SignalleuchteGruen = c.green;
    light_->SignalleuchteRot = c.red;
    whileShown(*light_, [&] { EXPECT_EQ(shown(), c.rows); });
  }
  // The default pattern, then clicks: green in a red row clears its red bit, and so on.
  light_->SignalleuchteGruen = TFormSignalleuchteEinstellungen::kStandardGruen;
  light_->SignalleuchteRot = TFormSignalleuchteEinstellungen::kStandardRot;
  // The four clicks change four rows. Their results, green 0x30 and red 0x09, mean the defaults
  // started as green 0x08 and red 0x23, which is the first case's pattern.
  const int result = showWith(*light_, [&] {
    light_->SpeedButton_GeraetFehlerGruen.click();  // 0x20: red to green
    light_->SpeedButton_GeraetBereitRot.click();    // 0x08: green to red
    light_->SpeedButton_GeraetOffenAus.click();     // 0x02: red to off
    light_->SpeedButton_GeraetStempelbewegungGruen.click();  // 0x10: off to green
    EXPECT_EQ(shown(), "RAR" "GAG");
    light_->SpeedButton_OK.click();
  });
  EXPECT_EQ(result, ui::mrOk);
  EXPECT_EQ(light_->SignalleuchteGruen, 0x30);
  EXPECT_EQ(light_->SignalleuchteRot, 0x09);
  // A click in a row sets that row's bit in one mask and clears it in the other, so no bit is ever
  // set in both masks.
  EXPECT_EQ(light_->SignalleuchteGruen & light_->SignalleuchteRot, 0);
  // Tampora10's bytes are not the variant's business.
  EXPECT_EQ(light_->Signalleuchte, (std::array<uint8_t, 6>{}));
}

// Both dialogs use the same six state captions, one per row. Each Captioned entry pairs a control
// with its German and English text for expectCaptionsFollowTheLanguage.
TEST_F(VariantDialogs, SignalLightAndStopOutputRowsNameTheSteppersStates) {
  const char* rows[][2] = {{"Startvorgang:", "Startup:"},
                           {"Gerät nicht bereit:", "Device not ready:"},
                           {"Gerät bereit:", "Device ready:"},
                           {"Stempelbewegung:", "Stamping:"},
                           {"Gerät wartet auf Druckstart-Ende:", "Device waits for print start finishing:"},
                           {"Fehler:", "Error:"}};
  const std::vector<ui::Label*> lightLabels{&light_->Label_SignalleuchteInit,  &light_->Label_SignalleuchteOffen,
                                            &light_->Label_SignalleuchteBand,  &light_->Label_SignalleuchteStamp,
                                            &light_->Label_SignalleuchteFrei,  &light_->Label_SignalleuchteError};
  const std::vector<ui::Label*> outputLabels{&output_->Label_Init,  &output_->Label_Offen, &output_->Label_Band,
                                             &output_->Label_Stamp, &output_->Label_Frei,  &output_->Label_Error};
  std::vector<Captioned> lightTexts{{light_, "Signal - Einstellungen", "Signal - Settings"},
                                    {&light_->SpeedButton_GeraetFehlerGruen, "Grün", "Green"}};
  std::vector<Captioned> outputTexts{{output_, "Stopp Ausgang - Einstellungen", "Stop Output - Settings"},
                                     {&output_->SpeedButton_GeraetFehlerEin, "Geschlossen", "Closed"}};
  // The six label vectors follow the row order of rows, so rows[r] is paired with the r-th label
  // of each dialog.
  for (size_t r = 0; r < 6; ++r) {
    lightTexts.push_back({lightLabels[r], rows[r][0], rows[r][1]});
    outputTexts.push_back({outputLabels[r], rows[r][0], rows[r][1]});
  }
  expectCaptionsFollowTheLanguage(*light_, lightTexts);
  expectCaptionsFollowTheLanguage(*output_, outputTexts);
}

// 28 is 0x1C. It holds the ready bit 0x08, which shows Ein chosen, and not the error bit 0x20.
// Clearing ready and setting error therefore gives 28 - 8 + 32 = 52.
TEST_F(VariantDialogs, StopOutputKeepsItsMaskInTheVariantsColours) {
  output_->EnableAusgang = 28;
  const int result = showWith(*output_, [&] {
    EXPECT_TRUE(looks(output_->Panel_GeraetBereitEin, stp.chosen));
    EXPECT_TRUE(looks(output_->Panel_GeraetBereitAus, stp.notChosen));
    EXPECT_TRUE(looks(output_->Panel_GeraetEinschaltenAus, stp.chosen));
    EXPECT_TRUE(looks(output_->Panel_GeraetEinschaltenEin, stp.notChosen));
    output_->SpeedButton_GeraetFehlerEinClick(nullptr);
    output_->SpeedButton_GeraetBereitAusClick(nullptr);
    output_->SpeedButton_OK.click();
  });
  EXPECT_EQ(result, ui::mrOk);
  EXPECT_EQ(output_->EnableAusgang, 28 - 0x08 + 0x20);
}

TEST_F(VariantDialogs, LinkKindsToggleInTheVariantsColoursAndNameTheNetwork) {
  // The link kinds are reported through a panel on the main form. showKommunikation writes the
  // caption there, starting with a space.
  auto& panel = tampora10::Form_Main->linkKindPanel();
  // The network button is disabled as in Tampora10; the program may still hold the flag.
  EXPECT_FALSE(linkKinds_->SpeedButton_LANWLAN.enabled());
  const struct {
    uint8_t serial, bluetooth, network, language;
    const char* text;
  } cases[] = {
      {0, 0, 0, 1, " -"},
      {0, 0, 1, 1, " Network"},
      {0, 0, 1, 0, " Netzwerk"},
      {1, 0, 1, 1, " RS232 + USB, Network"},
      {1, 1, 1, 0, " RS232 + USB, Bluetooth, Netzwerk"},
      {0, 1, 0, 1, " Bluetooth"},
  };
  // The caption lists the kinds that are set, separated by commas. It names the network in the
  // current language and shows " -" when no kind is set.
  for (const auto& c : cases) {
    language(c.language);
    linkKinds_->searchRS232USB = c.serial;
    linkKinds_->searchBluetooth = c.bluetooth;
    linkKinds_->searchLANWLAN = c.network;
    linkKinds_->showKommunikation();
    EXPECT_EQ(panel.caption(), c.text);
  }
  // Tampora10 names neither the network nor the lack of any kind.
  FormServiceKommunikation->searchRS232USB = 0;
  FormServiceKommunikation->searchBluetooth = 0;
  FormServiceKommunikation->searchLANWLAN = 1;
  FormServiceKommunikation->showKommunikation();
  EXPECT_EQ(panel.caption(), " ");

  // Toggling: navy becomes sky blue, anything else navy; OK takes the navy panels.
  linkKinds_->searchRS232USB = 1;
  linkKinds_->searchBluetooth = 0;
  linkKinds_->searchLANWLAN = 0;
  // Starting from serial only, the two clicks flip each panel's look. OK then stores 1 for each
  // panel that is navy and 0 for each other panel, including the network flag, which was never
  // shown as chosen.
  const int result = showWith(*linkKinds_, [&] {
    EXPECT_TRUE(looks(linkKinds_->Panel_RS232USB, stp.chosen));
    EXPECT_TRUE(looks(linkKinds_->Panel_Bluetooth, stp.notChosen));
    linkKinds_->SpeedButton_RS232USB.click();
    linkKinds_->SpeedButton_Bluetooth.click();
    EXPECT_TRUE(looks(linkKinds_->Panel_RS232USB, stp.notChosen));
    EXPECT_TRUE(looks(linkKinds_->Panel_Bluetooth, stp.chosen));
    linkKinds_->SpeedButton_OK.click();
  });
  EXPECT_EQ(result, ui::mrOk);
  EXPECT_EQ(linkKinds_->searchRS232USB, 0);
  EXPECT_EQ(linkKinds_->searchBluetooth, 1);
  EXPECT_EQ(linkKinds_->searchLANWLAN, 0);
}

// The Tampora10stp help texts, in both languages, end with how to reset the counter with the red
// button.
TEST_F(VariantDialogs, UserCounterHelpEndsWithTheRedButton) {
  const std::string stpGerman =
      "Dieser Zähler kann auch mit der roten Taste\nzurückgesetzt werden.\n\n"
      "Die rote Taste 5 Sekunden lang gedrückt halten,\nund der Zähler ist auf 0.\n\n";
  const std::string stpEnglish =
      "This counter can also be reset with the\nred button.\n\n"
      "Press and hold the red button for 5 seconds,\nand the counter is at 0.\n\n";
  language(0);
  expectHelpBoxes(*userCounter_, userCounter_->Panel_Mitte, userCounter_->Label_Info, "Druckzähler - Benutzer",
                  stpGerman);
  language(1);
  expectHelpBoxes(*userCounter_, userCounter_->Panel_Mitte, userCounter_->Label_Info, "Print Counter - User",
                  stpEnglish);
  // Tampora10 still names the display.
  expectHelpBoxes(*FormZaehlerUser, FormZaehlerUser->Panel_Mitte, FormZaehlerUser->Label_Info, "Print Counter - User",
                  stpEnglish.substr(0, stpEnglish.size() - 1) + "\nThe count is shown on the optional display.\n\n");
}

}  // namespace
