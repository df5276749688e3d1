// The shared dialog frame: step rules, clamping and enabling, auto-repeat, help boxes, keys,
// centring and re-captioning, on the real dialogs and on a small dialog of its own with a
// lockable help row.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "dialogs/dialog_frame.h"
#include "dialogs/form_schrittgroesse.h"
#include "dialogs/form_service_kommunikation.h"
#include "dialogs/form_service_sprache.h"
#include "dialogs/form_shift.h"
#include "dialogs/form_start.h"
#include "dialogs/form_unterdrueckung.h"
#include "dialogs/form_unterdrueckung_shift.h"
#include "dialogs/form_zaehler.h"
#include "dialogs/form_zaehler_user.h"
#include "dialogs_fixture.h"
#include "support/window_system_close.h"

namespace {

using namespace dialogstest;
using dialogs::FormSchrittgroesse;
using dialogs::FormShift;

// Tests the shared dialog frame in two parts. First the step rules are checked as plain functions.
// Then, through the Windows fixture, the tests cover the shift and increment value rows, the
// hold-to-repeat timer, keys, the window system's close, centring, sizing and help boxes on every
// dialog. A value row is driven by presetting its panel's tag, showing the dialog with showWith
// and clicking minus or plus in the modal hook. The resulting tag, caption and button enabling
// show how the frame clamped and stepped.
TEST(StepRules, EachRuleMovesTheTagAsItsTableSays) {
  const struct {
    const char* rule;
    dialogs::StepRule step;
    long tag, minus, plus;
  } cases[] = {
      {"plain 1", dialogs::steps::plain1, 7, 6, 8},
      {"plain 1", dialogs::steps::plain1, 0, -1, 1},
      {"plain 5", dialogs::steps::plain5, 43, 38, 48},
      {"snap 5", dialogs::steps::snap5, 43, 35, 45},
      {"snap 5", dialogs::steps::snap5, 45, 40, 50},
      {"snap 5", dialogs::steps::snap5, 40, 35, 45},
      {"snap 50", dialogs::steps::snap50, 1020, 950, 1050},
      {"snap 50", dialogs::steps::snap50, 49, -50, 50},
      {"two-zone", dialogs::steps::twoZone, 0, -10, 10},
      {"two-zone", dialogs::steps::twoZone, 55, 40, 60},
      {"two-zone", dialogs::steps::twoZone, 60, 50, 120},
      {"two-zone", dialogs::steps::twoZone, 90, 60, 120},  // onto the minute, never past it to "off"
      {"two-zone", dialogs::steps::twoZone, 119, 60, 120},
      {"two-zone", dialogs::steps::twoZone, 120, 60, 180},
      {"two-zone", dialogs::steps::twoZone, 2540, 2460, 2580},
  };
  // The table reads as follows. Snap 5 from 43 gives 35 and 45: the tag moves by 5 and then drops
  // to the multiple at or below. Snap 50 from 49 gives -50, so the drop goes toward negative
  // values, not toward zero. Two-zone steps by 10 below 60 and by 60 from there. From 90 down it
  // stops at 60, not at 30.
  for (const auto& c : cases) {
    EXPECT_EQ(c.step(c.tag, -1), c.minus) << c.rule << " from " << c.tag;
    EXPECT_EQ(c.step(c.tag, +1), c.plus) << c.rule << " from " << c.tag;
  }
}

// Bundles each value row's panel and step buttons, and lists the dialogs built on the frame, so
// the tests can loop over them.
class Frame : public Windows {
 protected:
  struct Row {
    dialogs::DialogFrame* dialog;
    ui::Panel* value;
    ui::SpeedButton* minus;
    ui::SpeedButton* plus;
  };
  Row shift() const {
    return {FormShift, &FormShift->Panel_Signalverschiebung, &FormShift->SpeedButton_SignalverschiebungDOWN,
            &FormShift->SpeedButton_SignalverschiebungUP};
  }
  Row increment() const {
    return {FormSchrittgroesse, &FormSchrittgroesse->Panel_Schrittgroesse,
            &FormSchrittgroesse->SpeedButton_SchrittgroesseDOWN, &FormSchrittgroesse->SpeedButton_SchrittgroesseUP};
  }
  // Every dialog on the frame.
  std::vector<dialogs::DialogFrame*> dialogs() const {
    return {dialogs::FormStart,   dialogs::FormShift,       dialogs::FormUnterdrueckung,
            dialogs::FormUnterdrueckungShift, dialogs::FormSchrittgroesse, dialogs::FormZaehler,
            dialogs::FormZaehlerUser,         dialogs::FormServiceKommunikation, dialogs::FormServiceSprache};
  }
};

// Presets inside, at and beyond each range. For example, shift preset 2500 shows "2000 ms" with
// only minus enabled, and the increment preset 0 shows "1" with only plus enabled.
TEST_F(Frame, ShowingAndSteppingClampToTheLimitsAndEnableOnlyTheWayBackIntoTheRange) {
  const struct {
    const char* row;
    long preset;
    // One character per click: '-' is minus and any other character is plus.
    const char* clicks;
    long tag;
    const char* caption;
    bool minus_enabled, plus_enabled;
  } cases[] = {
      // start shift, 0..2000 ms
      {"shift", 2500, "", 2000, "2000 ms", true, false},
      {"shift", -7, "", 0, "0 ms", false, true},
      {"shift", 0, "+", 1, "1 ms", true, true},
      {"shift", 1, "-", 0, "0 ms", false, true},
      {"shift", 0, "-", 0, "0 ms", false, true},  // a disabled button does not step
      {"shift", 1999, "+", 2000, "2000 ms", true, false},
      {"shift", 2000, "+-", 1999, "1999 ms", true, true},
      {"shift", 700, "++-", 701, "701 ms", true, true},
      // counter increment, 1..20, the bare number
      {"increment", 0, "", 1, "1", false, true},
      {"increment", 25, "", 20, "20", true, false},
      {"increment", 1, "+", 2, "2", true, true},
      {"increment", 2, "-", 1, "1", false, true},
      {"increment", 20, "-", 19, "19", true, true},
      {"increment", 19, "+", 20, "20", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.row) + " preset " + std::to_string(c.preset) + " clicks '" + c.clicks + "'");
    Row row = std::string(c.row) == "shift" ? shift() : increment();
    row.value->setTag(c.preset);
    int result = showWith(*row.dialog, [&] {
      // The clicks run after the show has clamped the preset, so "+-" from 2000 clamps to 2000,
      // steps up to 2000 and then down to 1999.
      for (const char* click = c.clicks; *click; ++click) (*click == '-' ? row.minus : row.plus)->click();
      row.dialog->SpeedButton_OK.click();
    });
    EXPECT_EQ(result, ui::mrOk);
    EXPECT_EQ(row.value->tag(), c.tag);
    EXPECT_EQ(row.value->caption(), c.caption);
    EXPECT_EQ(row.minus->enabled(), c.minus_enabled);
    EXPECT_EQ(row.plus->enabled(), c.plus_enabled);
    // A live row keeps its colours, whatever the refresher did.
    EXPECT_EQ(row.value->color(), ui::clSkyBlue);
  }
}

// Esc does not roll back a change made during the show: 100 stepped up stays 101 after the abort.
TEST_F(Frame, ACancelledDialogKeepsWhatTheUserChangedUntilTheNextPreset) {
  FormShift->Panel_Signalverschiebung.setTag(100);
  EXPECT_EQ(showWith(*FormShift,
                     [&] {
                       FormShift->SpeedButton_SignalverschiebungUP.click();
                       FormShift->dispatchKeyDown(ui::VK_ESCAPE, ui::ssNone);
                     }),
            ui::mrAbort);
  EXPECT_EQ(FormShift->Panel_Signalverschiebung.tag(), 101);
}

// A press enables Timer1 at 500 ms and steps nothing. Each timer event steps once and sets 10 ms
// for the next, and the release stops the timer and restores 500 ms. The click after the release
// adds one more step, so 1000 ends at 997 or 1003.
TEST_F(Frame, AHeldButtonRepeatsAfterTheDelayByOnePerTimerEventAndItsClickAddsOneMore) {
  auto& timer = FormShift->Timer1;
  EXPECT_FALSE(timer.enabled());
  for (int direction : {-1, +1}) {
    SCOPED_TRACE(direction);
    ui::SpeedButton& button = direction < 0 ? FormShift->SpeedButton_SignalverschiebungDOWN
                                            : FormShift->SpeedButton_SignalverschiebungUP;
    FormShift->Panel_Signalverschiebung.setTag(1000);
    showWith(*FormShift, [&] {
      button.onMouseDown(&button);
      EXPECT_TRUE(timer.enabled());
      EXPECT_EQ(timer.interval(), 500u);
      EXPECT_EQ(FormShift->Panel_Signalverschiebung.tag(), 1000);  // nothing before the first repeat
      timer.fire();
      EXPECT_EQ(timer.interval(), 10u);  // the following repeats come fast
      timer.fire();
      EXPECT_EQ(FormShift->Panel_Signalverschiebung.tag(), 1000 + 2 * direction);
      EXPECT_EQ(FormShift->Panel_Signalverschiebung.caption(), std::to_string(1000 + 2 * direction) + " ms");
      button.onMouseUp(&button);
      EXPECT_FALSE(timer.enabled());
      EXPECT_EQ(timer.interval(), 500u);
      button.click();
      FormShift->SpeedButton_OK.click();
    });
    EXPECT_EQ(FormShift->Panel_Signalverschiebung.tag(), 1000 + 3 * direction);
  }
}

// From 2000 the held minus walks to 0, where the repeat switches itself and the minus button off.
// A late event, the release and its click then leave 0.
TEST_F(Frame, HoldingAButtonStopsAtTheLimitAndTheRepeatEndsThere) {
  auto& timer = FormShift->Timer1;
  auto& down = FormShift->SpeedButton_SignalverschiebungDOWN;
  auto& value = FormShift->Panel_Signalverschiebung;
  value.setTag(2000);
  showWith(*FormShift, [&] {
    down.onMouseDown(&down);
    // Far more events than the way down needs: the repeat must end by itself at the limit.
    for (int i = 0; i < 2100 && timer.enabled(); ++i) timer.fire();
    EXPECT_FALSE(timer.enabled());
    EXPECT_EQ(value.tag(), 0);
    EXPECT_FALSE(down.enabled());
    EXPECT_TRUE(FormShift->SpeedButton_SignalverschiebungUP.enabled());
    // A late event and the release leave the value at the limit.
    timer.fire();
    down.onMouseUp(&down);
    down.click();
    FormShift->SpeedButton_OK.click();
  });
  EXPECT_EQ(value.tag(), 0);
  EXPECT_EQ(value.caption(), "0 ms");
}

// waitUntil pumps real messages until its condition holds or 20 s pass. From 1990 the first step
// must come about 400 ms or more after the press. The repeat must then stop by itself at 2000 with
// plus disabled.
TEST_F(Frame, TheRepeatRunsOnTheRealTimerFromHalfASecondAfterThePressUpToTheMaximum) {
  auto& up = FormShift->SpeedButton_SignalverschiebungUP;
  auto& value = FormShift->Panel_Signalverschiebung;
  value.setTag(1990);
  showWith(*FormShift, [&] {
    const auto pressed = std::chrono::steady_clock::now();
    up.onMouseDown(&up);
    ASSERT_TRUE(waitUntil([&] { return value.tag() != 1990; }));
    // The first repeat waits for the delay (timers may come a little early, never much).
    EXPECT_GE(std::chrono::steady_clock::now() - pressed, std::chrono::milliseconds(400));
    ASSERT_TRUE(waitUntil([&] { return !FormShift->Timer1.enabled(); }));
    EXPECT_EQ(value.tag(), 2000);
    EXPECT_FALSE(up.enabled());
    up.onMouseUp(&up);
    FormShift->SpeedButton_OK.click();
  });
  EXPECT_EQ(value.tag(), 2000);
}

// On every dialog, Enter, Esc and F1 with any modifier, and any other key, leave no modal result
// and record nothing. Plain F1 opens one document without closing, plain Enter gives OK, and plain
// Esc or the cancel button give abort.
TEST_F(Frame, KeysActOnlyWithExactlyNoModifier) {
  // The help file is written so that F1 has a document to open.
  testsupport::writeFile(tampora10::Form_Main->folderHelp + "Benutzerhandbuch Tampora10.pdf", "%PDF");
  const struct {
    uint16_t key;
    ui::ShiftState shift;
  } ignored[] = {{ui::VK_RETURN, ui::ssShift},           {ui::VK_RETURN, ui::ssCtrl}, {ui::VK_RETURN, ui::ssAlt},
                 {ui::VK_ESCAPE, ui::ssShift},           {ui::VK_ESCAPE, ui::ssCtrl}, {ui::VK_F1, ui::ssShift},
                 {ui::VK_F1, ui::ssCtrl | ui::ssShift}, {'P', ui::ssCtrl | ui::ssShift}, {'X', ui::ssNone}};
  for (dialogs::DialogFrame* dialog : dialogs()) {
    SCOPED_TRACE(dialog->caption());
    interaction_->clear();
    int result = showWith(*dialog, [&] {
      for (const auto& k : ignored) dialog->dispatchKeyDown(k.key, k.shift);
      EXPECT_EQ(dialog->modalResult(), ui::mrNone);
      EXPECT_TRUE(interaction_->calls().empty());
      dialog->dispatchKeyDown(ui::VK_F1, ui::ssNone);
      EXPECT_EQ(interaction_->callsOf(Kind::OpenDocument).size(), 1u);
      EXPECT_EQ(dialog->modalResult(), ui::mrNone);
      dialog->dispatchKeyDown(ui::VK_RETURN, ui::ssNone);
    });
    EXPECT_EQ(result, ui::mrOk);
    EXPECT_EQ(showWith(*dialog, [&] { dialog->dispatchKeyDown(ui::VK_ESCAPE, ui::ssNone); }), ui::mrAbort);
    EXPECT_EQ(showWith(*dialog, [&] { dialog->SpeedButton_Abbrechen.click(); }), ui::mrAbort);
  }
}

// Window managers that ignore the window's hints draw a close box on the dialogs anyway; it
// and Alt+F4 leave a dialog as Esc does, and leave it shown otherwise.
TEST_F(Frame, TheWindowSystemsCloseActsAsEsc) {
  // An unclosed dialog is ended with OK, so a close that failed to act shows up as mrOk rather
  // than as a hang.
  for (dialogs::DialogFrame* dialog : dialogs()) {
    SCOPED_TRACE(dialog->caption());
    bool closed = false, shownAfter = false;
    int result = showWith(*dialog, [&] {
      closed = testsupport::windowSystemCloses(*dialog);
      shownAfter = dialog->visible();
      if (dialog->modalResult() == ui::mrNone) dialog->SpeedButton_OK.click();  // or the show never ends
    });
    EXPECT_TRUE(closed);
    EXPECT_TRUE(shownAfter);  // until the modal show ends
    EXPECT_EQ(result, ui::mrAbort);
  }
}

// The dialog's left is the main window's left plus half its width minus half the dialog's width,
// read at show time. For example, a 200-wide dialog at left 100 and width 900 goes to 100 + 450 -
// 100 = 450. The negative left is kept as it is.
TEST_F(Frame, EveryShowCentresOnTheMainWindowAsItStandsNow) {
  for (auto [left, top] : {std::pair{100, 50}, {-40, 333}}) {
    tampora10::Form_Main->setBounds(left, top, 900, 600);
    for (dialogs::DialogFrame* dialog : dialogs()) {
      showWith(*dialog, [&, left = left, top = top] {
        EXPECT_EQ(dialog->left(), left + 900 / 2 - dialog->width() / 2) << dialog->caption();
        EXPECT_EQ(dialog->top(), top + 600 / 2 - dialog->height() / 2) << dialog->caption();
        dialog->SpeedButton_Abbrechen.click();
      });
    }
  }
}

// Each height is the middle panels plus a 65-pixel bottom panel, and the bottom panel's top is 65
// above the height. The total counter dialog stacks 72 and 80 above it.
TEST_F(Frame, DialogsShrinkToTheirPanelsWithTheBottomPanelUnderneath) {
  const struct {
    dialogs::DialogFrame* dialog;
    int width, height;
  } cases[] = {{dialogs::FormStart, 200, 120 + 65},
               {dialogs::FormShift, 282, 64 + 65},
               {dialogs::FormUnterdrueckung, 200, 176 + 65},
               {dialogs::FormUnterdrueckungShift, 200, 120 + 65},
               {dialogs::FormSchrittgroesse, 282, 64 + 65},
               {dialogs::FormZaehler, 201, 72 + 80 + 65},
               {dialogs::FormZaehlerUser, 201, 80 + 65}};
  for (const auto& c : cases) {
    showWith(*c.dialog, [&] {
      EXPECT_EQ(c.dialog->width(), c.width) << c.dialog->caption();
      EXPECT_EQ(c.dialog->height(), c.height) << c.dialog->caption();
      EXPECT_EQ(c.dialog->BottomPanel.top(), c.height - 65) << c.dialog->caption();
      c.dialog->SpeedButton_Abbrechen.click();
    });
  }
}

// A dialog with one help row that can be locked, as the belt and display dialogs have them.
class HelpRowDialog : public dialogs::DialogFrame {
 public:
  // The row binds the down, value and up parts to snap-5 stepping, with 40 and 100 and a caption
  // of the number plus " %". The frame helpers then lay out the title, middle panel, row caption,
  // info label, row and bottom panel.
  HelpRowDialog()
      : row_({Panel_WertDOWN, SpeedButton_WertDOWN, Panel_Wert, Panel_WertUP, SpeedButton_WertUP},
             {dialogs::steps::snap5, 40, 100, [](long tag) { return std::to_string(tag) + " %"; }}) {
    bilingualCaption(*this, {"Probe - Fenster", "Sample - Window"});
    placeMiddle(Panel_Mitte0, 282, 80);
    placeRowCaption(Label_Wert, {"Wert:", "Value:"});
    placeInfo(Label_Info, 260);
    row_.place(24);
    placeBottom(282, 49, 145);
    dialogs::on(Panel_Mitte0.onClick, this, &HelpRowDialog::Panel_Mitte0Click);
    dialogs::on(Label_Info.onClick, this, &HelpRowDialog::Panel_Mitte0Click);
  }
  // showHelp gets the row caption in the current language, the help texts and the value panel. The
  // panel's colour decides whether the lock note is added: silver adds it and sky blue does not.
  void Panel_Mitte0Click(ui::Component*) { showHelp(Label_Wert.caption(), help, &Panel_Wert); }

  ui::Panel Panel_Mitte0{this};
  ui::Label Label_Wert{&Panel_Mitte0};
  ui::Label Label_Info{&Panel_Mitte0};
  ui::Panel Panel_WertDOWN{&Panel_Mitte0};
  ui::SpeedButton SpeedButton_WertDOWN{&Panel_WertDOWN};
  ui::Panel Panel_Wert{&Panel_Mitte0};
  ui::Panel Panel_WertUP{&Panel_Mitte0};
  ui::SpeedButton SpeedButton_WertUP{&Panel_WertUP};
  // Each Text is a German and English pair. The empty pair in more leaves no trace in the expected
  // box text.
  dialogs::Help help{.description = {{"Erste Zeile.", "First line."}, {"Zweite Zeile.", "Second line."}},
                     .selection = {{"- 40..100 %", "- 40..100 %"}},
                     .defaultLine = dialogs::Text{"Standard ist 100 %.", "Default is 100 %."},
                     .more = {{"Noch etwas.", "One more thing."}, {"", ""}},
                     .lockNote = {{"Nur mit neuer Steuerung.", "Only with a newer controller."}}};

 private:
  dialogs::ValueRow row_;
};

// The box text holds the description lines, then the Auswahl/Selection heading with its lines, the
// default line and the further lines. A Hinweis/Note part is added only when the value panel is
// silver. Each part ends with a blank line.
TEST_F(Frame, AHelpBoxGoesUnderTheRowCaptionOfTheLanguageAndNotesALockOnlyWhenLocked) {
  const struct {
    uint8_t language;
    bool locked;
    const char* caption;
    const char* text;
  } cases[] = {
      {0, false, "Wert:",
       "Erste Zeile.\nZweite Zeile.\n\nAuswahl:\n- 40..100 %\n\nStandard ist 100 %.\n\nNoch etwas.\n\n"},
      {1, false, "Value:",
       "First line.\nSecond line.\n\nSelection:\n- 40..100 %\n\nDefault is 100 %.\n\nOne more thing.\n\n"},
      {0, true, "Wert:",
       "Erste Zeile.\nZweite Zeile.\n\nAuswahl:\n- 40..100 %\n\nStandard ist 100 %.\n\nNoch etwas.\n\n"
       "Hinweis:\nNur mit neuer Steuerung.\n\n"},
      {1, true, "Value:",
       "First line.\nSecond line.\n\nSelection:\n- 40..100 %\n\nDefault is 100 %.\n\nOne more thing.\n\n"
       "Note:\nOnly with a newer controller.\n\n"},
  };
  // One instance serves all four cases; only the language and the value panel's colour change
  // between them.
  HelpRowDialog dialog;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.caption) + (c.locked ? " locked" : " live"));
    tampora10::Form_Main->language = c.language;
    dialog.Panel_Wert.setColor(c.locked ? ui::clSilver : ui::clSkyBlue);
    expectHelpBoxes(dialog, dialog.Panel_Mitte0, dialog.Label_Info, c.caption, c.text);
  }
}

}  // namespace
