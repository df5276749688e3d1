// The start, shift, suppression and counter dialogs: their texts in both languages, their
// choices as the launchers preset and read them, the counter dialogs' edits and help.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dialogs/form_schrittgroesse.h"
#include "dialogs/form_shift.h"
#include "dialogs/form_start.h"
#include "dialogs/form_unterdrueckung.h"
#include "dialogs/form_unterdrueckung_shift.h"
#include "dialogs/form_zaehler.h"
#include "dialogs/form_zaehler_user.h"
#include "dialogs_fixture.h"

namespace {

using namespace dialogstest;
using namespace dialogs;

// Checks the start, shift, suppression and counter dialogs through the Windows fixture, which
// builds all windows in a fresh start folder and records every box, beep and opened document. Each
// test presets a dialog from outside and shows it modally with showWith. Inside the modal hook it
// clicks buttons or dispatches keys as a user would, then compares the modal result and the state
// left behind. The main window's language field is shared by every dialog and is set before a
// show, because a show is what re-captions a dialog.
class Dialogs : public Windows {};

// Each dialog's texts are German after creation, then follow the language values 1, 0 and 7 on
// three shows. The window itself is listed as a Captioned entry so that its title is checked like
// its buttons and labels.
TEST_F(Dialogs, EveryShowReCaptionsByTheLanguageBothWays) {
  const struct {
    DialogFrame* dialog;
    std::vector<Captioned> texts;
  } cases[] = {
      {FormStart,
       {{FormStart, "Start - Modus", "Start - Mode"},
        {&FormStart->SpeedButton_Negativ, "Negative Flanke", "Negative edge"},
        {&FormStart->SpeedButton_Positiv, "Positive Flanke", "Positive edge"},
        {&FormStart->SpeedButton_OK, "OK", "OK"},
        {&FormStart->SpeedButton_Abbrechen, "Abbrechen", "Cancel"}}},
      {FormShift,
       {{FormShift, "Start - Verschieben", "Start - Shift"},
        {&FormShift->SpeedButton_SignalverschiebungDOWN, "-", "-"},
        {&FormShift->SpeedButton_SignalverschiebungUP, "+", "+"},
        {&FormShift->SpeedButton_OK, "OK", "OK"},
        {&FormShift->SpeedButton_Abbrechen, "Abbrechen", "Cancel"}}},
      {FormUnterdrueckung,
       {{FormUnterdrueckung, "Start - Unterdrückung", "Start - Suppression"},
        {&FormUnterdrueckung->SpeedButton_Off, "Aus", "Off"},
        {&FormUnterdrueckung->SpeedButton_Negativ, "Low Pegel", "Low Level"},
        {&FormUnterdrueckung->SpeedButton_Positiv, "High Pegel", "High Level"},
        {&FormUnterdrueckung->SpeedButton_Abbrechen, "Abbrechen", "Cancel"}}},
      {FormUnterdrueckungShift,
       {{FormUnterdrueckungShift, "Start - Unterdrückung Verschieben", "Start - Suppression Shift"},
        {&FormUnterdrueckungShift->SpeedButton_Off, "Aus", "Off"},
        {&FormUnterdrueckungShift->SpeedButton_On, "Ein", "On"},
        {&FormUnterdrueckungShift->SpeedButton_Abbrechen, "Abbrechen", "Cancel"}}},
      {FormSchrittgroesse,
       {{FormSchrittgroesse, "Druckzähler - Inkrement", "Print Counter - Increment"},
        {&FormSchrittgroesse->SpeedButton_OK, "OK", "OK"},
        {&FormSchrittgroesse->SpeedButton_Abbrechen, "Abbrechen", "Cancel"}}},
      {FormZaehler,
       {{FormZaehler, "Druckzähler - Total", "Print Counter - Total"},
        {&FormZaehler->Label_Stand, "Stand:", "Count:"},
        {&FormZaehler->Label_Passwort, "Passwort:", "Password:"},
        {&FormZaehler->SpeedButton_OK, "Reset", "Reset"},
        {&FormZaehler->SpeedButton_Abbrechen, "Abbrechen", "Cancel"}}},
      {FormZaehlerUser,
       {{FormZaehlerUser, "Druckzähler - Benutzer", "Print Counter - User"},
        {&FormZaehlerUser->Label_Stand, "Stand:", "Count:"},
        {&FormZaehlerUser->SpeedButton_OK, "Reset", "Reset"},
        {&FormZaehlerUser->SpeedButton_Abbrechen, "Abbrechen", "Cancel"}}},
  };
  // The language is left at 7 after each case, but the next dialog's first check reads German
  // anyway, because that dialog has not been shown yet.
  for (const auto& c : cases) expectCaptionsFollowTheLanguage(*c.dialog, c.texts);
}

// Calling a choice handler directly is how a launcher presets the choice. It must paint its own
// panel sky blue and the others silver, and a show ended with OK must keep that choice.
TEST_F(Dialogs, ChoiceHandlersPaintTheirPanelAndSilverTheOthersAndShowingKeepsThePreset) {
  struct Preset {
    std::function<void()> click;
    size_t chosen;
  };
  const struct {
    DialogFrame* dialog;
    std::vector<ui::Panel*> panels;
    std::vector<Preset> presets;
  } cases[] = {
      {FormStart,
       {&FormStart->Panel_Negativ, &FormStart->Panel_Positiv},
       {{[] { FormStart->SpeedButton_PositivClick(nullptr); }, 1},
        {[] { FormStart->SpeedButton_NegativClick(nullptr); }, 0}}},
      {FormUnterdrueckung,
       {&FormUnterdrueckung->Panel_Off, &FormUnterdrueckung->Panel_Negativ, &FormUnterdrueckung->Panel_Positiv},
       {{[] { FormUnterdrueckung->SpeedButton_PositivClick(nullptr); }, 2},
        {[] { FormUnterdrueckung->SpeedButton_NegativClick(nullptr); }, 1},
        {[] { FormUnterdrueckung->SpeedButton_OffClick(nullptr); }, 0}}},
      {FormUnterdrueckungShift,
       {&FormUnterdrueckungShift->Panel_Off, &FormUnterdrueckungShift->Panel_On},
       {{[] { FormUnterdrueckungShift->SpeedButton_OnClick(nullptr); }, 1},
        {[] { FormUnterdrueckungShift->SpeedButton_OffClick(nullptr); }, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dialog->caption());
    // Nothing is chosen before the first preset.
    for (ui::Panel* panel : c.panels) EXPECT_EQ(panel->color(), ui::clSilver);
    // For example, chosen 1 with the three suppression panels expects silver, sky blue, silver.
    auto expectChosen = [&](size_t chosen) {
      for (size_t i = 0; i < c.panels.size(); ++i)
        EXPECT_EQ(c.panels[i]->color(), i == chosen ? ui::clSkyBlue : ui::clSilver) << "panel " << i;
    };
    // Each preset in a case picks a different panel from the one before, so a handler that left
    // the old panel blue would be caught.
    for (const Preset& preset : c.presets) {
      preset.click();
      expectChosen(preset.chosen);
      // The choice is checked inside the show and again after OK, so re-initialising the panels at
      // either point fails the test.
      EXPECT_EQ(showWith(*c.dialog,
                         [&] {
                           expectChosen(preset.chosen);
                           c.dialog->SpeedButton_OK.click();
                         }),
                ui::mrOk);
      expectChosen(preset.chosen);
    }
  }
}

// From the Off preset, the user picks Positive and then Negative. Only the last pick may stay
// blue, and Enter must close with OK.
TEST_F(Dialogs, TheUsersChoiceInTheDialogIsWhatTheColoursTellAfterOk) {
  FormUnterdrueckung->SpeedButton_OffClick(nullptr);
  EXPECT_EQ(showWith(*FormUnterdrueckung,
                     [&] {
                       FormUnterdrueckung->SpeedButton_Positiv.click();
                       FormUnterdrueckung->SpeedButton_Negativ.click();
                       FormUnterdrueckung->dispatchKeyDown(ui::VK_RETURN, ui::ssNone);
                     }),
            ui::mrOk);
  EXPECT_EQ(FormUnterdrueckung->Panel_Off.color(), ui::clSilver);
  EXPECT_EQ(FormUnterdrueckung->Panel_Negativ.color(), ui::clSkyBlue);
  EXPECT_EQ(FormUnterdrueckung->Panel_Positiv.color(), ui::clSilver);
}

// The edit masks with '*' and is emptied at each opening, whether the previous show ended by Esc
// or by OK.
TEST_F(Dialogs, ThePasswordIsEmptyAtEveryOpeningAlsoAfterACancelledAttempt) {
  auto& dialog = *FormZaehler;
  EXPECT_EQ(dialog.Edit_Passwort.passwordChar(), '*');
  dialog.Edit_Passwort.setText("left over");
  EXPECT_EQ(showWith(dialog,
                     [&] {
                       EXPECT_EQ(dialog.Edit_Passwort.text(), "");
                       dialog.Edit_Passwort.setText("123");
                       dialog.dispatchKeyDown(ui::VK_ESCAPE, ui::ssNone);
                     }),
            ui::mrAbort);
  EXPECT_EQ(showWith(dialog,
                     [&] {
                       EXPECT_EQ(dialog.Edit_Passwort.text(), "");
                       dialog.Edit_Passwort.setText("typed 2468");
                       // Enter is the "Reset" button; the main window checks the password.
                       dialog.dispatchKeyDown(ui::VK_RETURN, ui::ssNone);
                     }),
            ui::mrOk);
  // After OK the typed text stays readable for the caller; only the next show clears it.
  EXPECT_EQ(dialog.Edit_Passwort.text(), "typed 2468");
  EXPECT_EQ(showWith(dialog, [&] { dialog.SpeedButton_OK.click(); }), ui::mrOk);
  EXPECT_EQ(dialog.Edit_Passwort.text(), "");
}

// In both counter dialogs the count written before the show appears unchanged. It sits in a
// disabled panel and a read-only edit without a context menu.
TEST_F(Dialogs, TheCountsShowWhatThePollWroteAndCannotBeEdited) {
  for (auto [dialog, panel, edit] : {std::tuple{static_cast<DialogFrame*>(FormZaehler), &FormZaehler->Panel_Stand,
                                                &FormZaehler->Edit_Stand},
                                     {FormZaehlerUser, &FormZaehlerUser->Panel_Stand, &FormZaehlerUser->Edit_Stand}}) {
    // The leading space is part of the expected text, so any trimming by the show fails here.
    edit->setText(" 123456");
    // Named captures: clang before 16 does not capture structured bindings.
    showWith(*dialog, [&, dialog = dialog, panel = panel, edit = edit] {
      EXPECT_EQ(edit->text(), " 123456");
      EXPECT_FALSE(panel->enabled());
      EXPECT_TRUE(edit->readOnly());
      EXPECT_FALSE(edit->contextMenu());
      dialog->SpeedButton_Abbrechen.click();
    });
    EXPECT_EQ(edit->text(), " 123456");
  }
}

// Both the middle panel and the info label open the help box. The box takes the window title as
// its caption and the full text of the current language, and expectHelpBoxes also checks the flag
// value of both boxes.
TEST_F(Dialogs, TheUserCounterHelpGoesUnderTheWindowCaptionInBothLanguages) {
  const struct {
    uint8_t language;
    const char* caption;
    const char* text;
  } cases[] = {
      {0, "Druckzähler - Benutzer",
       "Dieser Zähler kann auch mit der roten Taste\nzurückgesetzt werden.\n\n"
       "Die rote Taste 5 Sekunden lang gedrückt halten,\nund der Zähler ist auf 0.\n\n"
       "Der Zählerstand wird auf dem optionalen Display angezeigt.\n\n"},
      {1, "Print Counter - User",
       "This counter can also be reset with the\nred button.\n\n"
       "Press and hold the red button for 5 seconds,\nand the counter is at 0.\n\n"
       "The count is shown on the optional display.\n\n"},
  };
  auto& dialog = *FormZaehlerUser;
  for (const auto& c : cases) {
    // The language is set before expectHelpBoxes shows the dialog, so the caption and text are
    // taken for this language.
    tampora10::Form_Main->language = c.language;
    expectHelpBoxes(dialog, dialog.Panel_Mitte, dialog.Label_Info, c.caption, c.text);
  }
}

}  // namespace
