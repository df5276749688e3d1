// The signal-light, stop-output and offline-alarm dialogs: their texts in both languages, their
// grids, what the members written by the options poll show, what each choice writes back, and
// the offline choices as the launcher presets and reads them.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/form_enable_ausgang_einstellungen.h"
#include "dialogs/form_offline.h"
#include "dialogs/form_signalleuchte_einstellungen.h"
#include "dialogs_fixture.h"

namespace {

using namespace dialogstest;
using namespace dialogs;

using Light = std::array<uint8_t, 6>;
using Grid = std::vector<std::vector<ui::Panel*>>;

// The member byte and the stop-output bit of each row on screen, top to bottom.
constexpr size_t kLightByte[] = {0, 1, 3, 4, 2, 5};
// Each entry is the bit of the same screen row as kLightByte above. Screen row 2 (ready) uses
// member byte 3 and bit 0x08, while screen row 4 (waits for print start) uses byte 2 and bit 0x04,
// so screen order and member order differ in exactly these two rows.
constexpr uint8_t kOutputBit[] = {0x01, 0x02, 0x08, 0x10, 0x04, 0x20};

// Reaches the three dialogs through their global pointers and builds grids of panels, buttons and
// labels in screen order. Every test can then index a row the same way as kLightByte and
// kOutputBit.
class SignalDialogs : public Windows {
 protected:
  // Dereferences the global without a check, so the pointer must already name a dialog when a test
  // calls this.
  static TFormSignalleuchteEinstellungen& light() { return *FormSignalleuchteEinstellungen; }
  static TFormEnableAusgangEinstellungen& output() { return *FormEnableAusgangEinstellungen; }

  // Rows on screen; in each the choices from left to right: off, green, red.
  static Grid lightPanels() {
    auto& d = light();
    // The pointers point into the dialog itself, so they stay usable only while that dialog object
    // lives. The third row is the ready row and the fifth the print-start row, matching
    // kLightByte.
    return {{&d.Panel_GeraetEinschaltenAus, &d.Panel_GeraetEinschaltenGruen, &d.Panel_GeraetEinschaltenRot},
            {&d.Panel_GeraetOffenAus, &d.Panel_GeraetOffenGruen, &d.Panel_GeraetOffenRot},
            {&d.Panel_GeraetBereitAus, &d.Panel_GeraetBereitGruen, &d.Panel_GeraetBereitRot},
            {&d.Panel_GeraetStempelbewegungAus, &d.Panel_GeraetStempelbewegungGruen,
             &d.Panel_GeraetStempelbewegungRot},
            {&d.Panel_GeraetDruckstartendeAus, &d.Panel_GeraetDruckstartendeGruen, &d.Panel_GeraetDruckstartendeRot},
            {&d.Panel_GeraetFehlerAus, &d.Panel_GeraetFehlerGruen, &d.Panel_GeraetFehlerRot}};
  }
  // Same row and column order as lightPanels, so a click on button [r][c] is expected to light
  // panel [r][c].
  static std::vector<std::vector<ui::SpeedButton*>> lightButtons() {
    auto& d = light();
    return {{&d.SpeedButton_GeraetEinschaltenAus, &d.SpeedButton_GeraetEinschaltenGruen,
             &d.SpeedButton_GeraetEinschaltenRot},
            {&d.SpeedButton_GeraetOffenAus, &d.SpeedButton_GeraetOffenGruen, &d.SpeedButton_GeraetOffenRot},
            {&d.SpeedButton_GeraetBereitAus, &d.SpeedButton_GeraetBereitGruen, &d.SpeedButton_GeraetBereitRot},
            {&d.SpeedButton_GeraetStempelbewegungAus, &d.SpeedButton_GeraetStempelbewegungGruen,
             &d.SpeedButton_GeraetStempelbewegungRot},
            {&d.SpeedButton_GeraetDruckstartendeAus, &d.SpeedButton_GeraetDruckstartendeGruen,
             &d.SpeedButton_GeraetDruckstartendeRot},
            {&d.SpeedButton_GeraetFehlerAus, &d.SpeedButton_GeraetFehlerGruen, &d.SpeedButton_GeraetFehlerRot}};
  }
  // Same row order as the grids; the caption test pairs labels[r] with its six row texts by this
  // index.
  static std::vector<ui::Label*> lightLabels() {
    auto& d = light();
    return {&d.Label_SignalleuchteInit,  &d.Label_SignalleuchteOffen, &d.Label_SignalleuchteBand,
            &d.Label_SignalleuchteStamp, &d.Label_SignalleuchteFrei,  &d.Label_SignalleuchteError};
  }

  // Rows on screen; in each the choices open, closed.
  static Grid outputPanels() {
    auto& d = output();
    // Column 0 (Aus) is the open choice, which clears the row's bit, and column 1 (Ein) is the
    // closed choice, which sets it.
    return {{&d.Panel_GeraetEinschaltenAus, &d.Panel_GeraetEinschaltenEin},
            {&d.Panel_GeraetOffenAus, &d.Panel_GeraetOffenEin},
            {&d.Panel_GeraetBereitAus, &d.Panel_GeraetBereitEin},
            {&d.Panel_GeraetStempelbewegungAus, &d.Panel_GeraetStempelbewegungEin},
            {&d.Panel_GeraetDruckstartendeAus, &d.Panel_GeraetDruckstartendeEin},
            {&d.Panel_GeraetFehlerAus, &d.Panel_GeraetFehlerEin}};
  }
  // Same shape as outputPanels, two buttons per row.
  static std::vector<std::vector<ui::SpeedButton*>> outputButtons() {
    auto& d = output();
    return {{&d.SpeedButton_GeraetEinschaltenAus, &d.SpeedButton_GeraetEinschaltenEin},
            {&d.SpeedButton_GeraetOffenAus, &d.SpeedButton_GeraetOffenEin},
            {&d.SpeedButton_GeraetBereitAus, &d.SpeedButton_GeraetBereitEin},
            {&d.SpeedButton_GeraetStempelbewegungAus, &d.SpeedButton_GeraetStempelbewegungEin},
            {&d.SpeedButton_GeraetDruckstartendeAus, &d.SpeedButton_GeraetDruckstartendeEin},
            {&d.SpeedButton_GeraetFehlerAus, &d.SpeedButton_GeraetFehlerEin}};
  }
  // These labels carry the same six row texts as the signal light, in the same order.
  static std::vector<ui::Label*> outputLabels() {
    auto& d = output();
    return {&d.Label_Init, &d.Label_Offen, &d.Label_Band, &d.Label_Stamp, &d.Label_Frei, &d.Label_Error};
  }

  // What a grid shows, one letter per row on screen: the letter of the one sky-blue panel, all
  // others silver; '?' for a row that shows no single choice.
  static std::string shown(const Grid& grid, const char* letters) {
    std::string text;
    for (const auto& row : grid) {
      char letter = '?';
      // Counts the sky-blue panels in the row, so a row with two blue panels still yields '?' even
      // though letter holds the last one.
      int chosen = 0;
      bool others_silver = true;
      for (size_t c = 0; c < row.size(); ++c) {
        if (row[c]->color() == ui::clSkyBlue) {
          letter = letters[c];
          ++chosen;
        } else if (row[c]->color() != ui::clSilver) {
          // A panel that is neither sky blue nor silver spoils the row, even when exactly one
          // other panel is blue.
          others_silver = false;
        }
      }
      // Example with letters "AGR": silver, sky blue, silver gives 'G'. All silver gives chosen 0
      // and therefore '?'.
      text += chosen == 1 && others_silver ? letter : '?';
    }
    return text;
  }
  // The letters stand for the columns off, green and red.
  static std::string lightShown() { return shown(lightPanels(), "AGR"); }
  // The letters stand for the columns open and closed.
  static std::string outputShown() { return shown(outputPanels(), "OC"); }

  // FormOffline is already a pointer, while the other two are references turned back into
  // pointers.
  static std::vector<DialogFrame*> dialogs() { return {&light(), &output(), FormOffline}; }
};

TEST_F(SignalDialogs, EveryShowReCaptionsWindowRowsChoicesAndButtonsByTheLanguage) {
  const char* rows[][2] = {{"Gerät neu eingeschaltet:", "Device switched on:"},
                           {"Gerät offen:", "Device open:"},
                           {"Gerät bereit:", "Device ready:"},
                           {"Stempelbewegung:", "Stamping:"},
                           {"Gerät wartet auf Druckstart-Ende:", "Device waits for print start finishing:"},
                           {"Fehler Stempelbewegung:", "Stamping error:"}};
  // Builds the caption list for one grid dialog: window title, OK and Cancel, then each row's
  // label and choice buttons. That gives 3 + 6 × 4 = 27 entries for the signal light and 3 + 6 × 3
  // = 21 for the stop output.
  auto grid = [&](DialogFrame& dialog, const char* german, const char* english, std::vector<ui::Label*> labels,
                  std::vector<std::vector<ui::SpeedButton*>> buttons, std::vector<std::array<const char*, 2>> choices) {
    std::vector<Captioned> texts{{&dialog, german, english},
                                 {&dialog.SpeedButton_OK, "OK", "OK"},
                                 {&dialog.SpeedButton_Abbrechen, "Abbrechen", "Cancel"}};
    // Assumes both the label list and the button grid hold six rows.
    for (size_t r = 0; r < 6; ++r) {
      texts.push_back({labels[r], rows[r][0], rows[r][1]});
      for (size_t c = 0; c < choices.size(); ++c) texts.push_back({buttons[r][c], choices[c][0], choices[c][1]});
    }
    return texts;
  };
  const struct {
    DialogFrame* dialog;
    std::vector<Captioned> texts;
  } cases[] = {
      {&light(), grid(light(), "Signal - Einstellungen", "Signal - Settings", lightLabels(), lightButtons(),
                      {{"Aus", "Off"}, {"Grün", "Green"}, {"Rot", "Red"}})},
      {&output(), grid(output(), "Stopp Ausgang - Einstellungen", "Stop Output - Settings", outputLabels(),
                       outputButtons(), {{"Offen", "Open"}, {"Geschlossen", "Closed"}})},
      {FormOffline,
       {{FormOffline, "Signal - Offline Alarm", "Signal - Offline Alarm"},
        {&FormOffline->SpeedButton_Off, "Aus", "Off"},
        {&FormOffline->SpeedButton_15s, "15 Sekunden", "15 Seconds"},
        {&FormOffline->SpeedButton_30s, "30 Sekunden", "30 Seconds"},
        {&FormOffline->SpeedButton_OK, "OK", "OK"},
        {&FormOffline->SpeedButton_Abbrechen, "Abbrechen", "Cancel"}}},
  };
  for (const auto& c : cases) {
    // The German window title, always the first entry, names the dialog in any failure message.
    SCOPED_TRACE(c.texts.front().german);
    expectCaptionsFollowTheLanguage(*c.dialog, c.texts);
  }
}

TEST_F(SignalDialogs, GridsStandSixRowsSeventyTwoPixelsApartAboveTheBottomPanel) {
  const struct {
    DialogFrame* dialog;
    Grid panels;
    std::vector<ui::Label*> labels;
    std::vector<std::array<int, 2>> columns;  // left and width
  } cases[] = {
      {&light(), lightPanels(), lightLabels(), {{8, 88}, {97, 88}, {186, 88}}},
      {&output(), outputPanels(), outputLabels(), {{8, 133}, {142, 132}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dialog->caption());
    for (size_t r = 0; r < 6; ++r) {
      // Rows are 72 pixels apart. Row 2 has its label at 152 and its panels at 168 to 216; row 5
      // ends at 360 + 24 + 48 = 432, above the bottom panel at 440.
      const int top = static_cast<int>(r) * 72;
      EXPECT_EQ(c.labels[r]->left(), 8) << "row " << r;
      EXPECT_EQ(c.labels[r]->top(), top + 8) << "row " << r;
      for (size_t col = 0; col < c.columns.size(); ++col) {
        const ui::Panel& panel = *c.panels[r][col];
        EXPECT_EQ(panel.left(), c.columns[col][0]) << "row " << r << " column " << col;
        EXPECT_EQ(panel.top(), top + 24) << "row " << r << " column " << col;
        EXPECT_EQ(panel.width(), c.columns[col][1]) << "row " << r << " column " << col;
        EXPECT_EQ(panel.height(), 48) << "row " << r << " column " << col;
      }
    }
    // Window size and bottom panel are checked while the dialog is shown. The Cancel click ends
    // the modal loop.
    showWith(*c.dialog, [&] {
      EXPECT_EQ(c.dialog->width(), 282);
      // The window height is the bottom panel's top (440) plus 65.
      EXPECT_EQ(c.dialog->height(), 440 + 65);
      EXPECT_EQ(c.dialog->BottomPanel.top(), 440);
      EXPECT_EQ(c.dialog->Panel_OK.left(), 48);
      EXPECT_EQ(c.dialog->Panel_Abbrechen.left(), 146);
      EXPECT_EQ(c.dialog->Panel_OK.top(), 9);
      c.dialog->SpeedButton_Abbrechen.click();
    });
  }
  auto& offline = *FormOffline;
  int index = 0;
  for (ui::Panel* panel : {&offline.Panel_Off, &offline.Panel_15s, &offline.Panel_30s}) {
    EXPECT_EQ(panel->left(), 8);
    // The post-increment places the panels at 8, 64 and 120. The last one ends at 168, inside the
    // 176 the window height is built from.
    EXPECT_EQ(panel->top(), 8 + 56 * index++);
    EXPECT_EQ(panel->width(), 184);
    EXPECT_EQ(panel->height(), 48);
  }
  showWith(offline, [&] {
    EXPECT_EQ(offline.width(), 200);
    EXPECT_EQ(offline.height(), 176 + 65);
    EXPECT_EQ(offline.Panel_OK.left(), 8);
    EXPECT_EQ(offline.Panel_Abbrechen.left(), 104);
    offline.SpeedButton_Abbrechen.click();
  });
}

// Checks the colours as the fixture leaves them, before any show or click has painted a choice.
TEST_F(SignalDialogs, AllChoicesStartSilver) {
  for (const Grid& grid : {lightPanels(), outputPanels()})
    for (const auto& row : grid)
      for (const ui::Panel* panel : row) EXPECT_EQ(panel->color(), ui::clSilver);
  for (const ui::Panel* panel : {&FormOffline->Panel_Off, &FormOffline->Panel_15s, &FormOffline->Panel_30s})
    EXPECT_EQ(panel->color(), ui::clSilver);
}

TEST_F(SignalDialogs, TheSignalLightShowsTheBytesTheOptionsPollWroteAndLeavesThemAsTheyAre) {
  const struct {
    Light bytes;    // member order: switched on, open, waits, ready, stamping, error
    const char* shown;  // screen order: switched on, open, ready, stamping, waits, error
  } cases[] = {
      {{1, 1, 0, 2, 0, 1}, "RRGAAR"},  // the factory pattern
      {{0, 0, 0, 0, 0, 0}, "AAAAAA"},
      {{2, 0, 1, 0, 2, 1}, "GAAGRR"},
      {{1, 2, 2, 1, 2, 0}, "RGRGGA"},
      // Values that have no choice highlight a fixed choice per row.
      {{7, 7, 7, 7, 7, 7}, "RRGAAA"},
      {{3, 255, 2, 1, 0, 9}, "RRRAGA"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    // Worked case {1,1,0,2,0,1}: read in screen order (bytes 0, 1, 3, 4, 2, 5) the values are
    // 1,1,2,0,0,1. With 1 shown as red, 2 as green and 0 as off, that gives "RRGAAR".
    light().Signalleuchte = c.bytes;
    EXPECT_EQ(showWith(light(),
                       [&] {
                         EXPECT_EQ(lightShown(), c.shown);
                         // Enter without modifiers closes with OK, as the last test checks.
                         light().dispatchKeyDown(ui::VK_RETURN, ui::ssNone);
                       }),
              ui::mrOk);
    // Opening and confirming without a click must write back exactly the bytes that were preset.
    EXPECT_EQ(light().Signalleuchte, c.bytes);
  }
}

TEST_F(SignalDialogs, EachSignalLightChoiceWritesItsRowsByteAndShowsItself) {
  constexpr uint8_t kValueOfColumn[] = {0, 2, 1};  // off, green, red
  const char* letters = "AGR";
  auto buttons = lightButtons();
  for (size_t row = 0; row < 6; ++row) {
    for (size_t column = 0; column < 3; ++column) {
      SCOPED_TRACE("row " + std::to_string(row) + " column " + std::to_string(column));
      // Starting every byte at 7 puts every untouched row on its fallback letter ("RRGAAA"), so
      // only the clicked row can differ.
      light().Signalleuchte = {7, 7, 7, 7, 7, 7};
      EXPECT_EQ(showWith(light(),
                         [&] {
                           buttons[row][column]->click();
                           std::string expected = "RRGAAA";
                           // The expected text is indexed by screen row, while the member byte
                           // below goes through kLightByte.
                           expected[row] = letters[column];
                           EXPECT_EQ(lightShown(), expected);
                           light().SpeedButton_OK.click();
                         }),
                ui::mrOk);
      Light expected{7, 7, 7, 7, 7, 7};
      // Example: row 4, column 1 (print start, green) gives the screen "RRGAGA" and sets byte 2 to
      // 2, so the members become {7,7,2,7,7,7}.
      expected[kLightByte[row]] = kValueOfColumn[column];
      EXPECT_EQ(light().Signalleuchte, expected);
    }
  }
}

TEST_F(SignalDialogs, TheStopOutputShowsTheBitsTheOptionsPollWroteAndLeavesThemAsTheyAre) {
  const struct {
    uint8_t bits;
    const char* shown;  // screen order: switched on, open, ready, stamping, waits, error
  } cases[] = {
      {28, "OOCCCO"},  // the factory mask: waits, ready and stamping closed
      {0x00, "OOOOOO"},
      {0x3F, "CCCCCC"},
      {0xC0, "OOOOOO"},  // the unused bits show nothing
      {0x01, "COOOOO"},
      {0x02, "OCOOOO"},
      {0x04, "OOOOCO"},
      {0x08, "OOCOOO"},
      {0x10, "OOOCOO"},
      {0x20, "OOOOOC"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    // Worked case 28 = 0x1C = 0x04 | 0x08 | 0x10: these are screen rows 4, 2 and 3, which gives
    // "OOCCCO".
    output().EnableAusgang = c.bits;
    EXPECT_EQ(showWith(output(),
                       [&] {
                         EXPECT_EQ(outputShown(), c.shown);
                         output().SpeedButton_OK.click();
                       }),
              ui::mrOk);
    // OK with no click writes back the preset value unchanged, including bits 0x40 and 0x80.
    EXPECT_EQ(output().EnableAusgang, c.bits);
  }
}

TEST_F(SignalDialogs, EachStopOutputChoiceSetsOrClearsOnlyItsRowsBit) {
  auto buttons = outputButtons();
  for (size_t row = 0; row < 6; ++row) {
    // Closed from all open, open from all closed; the unused bits stay as they were.
    for (auto [column, from, to] : {std::tuple{size_t{1}, uint8_t{0x80}, uint8_t(0x80 | kOutputBit[row])},
                                    {size_t{0}, uint8_t{0xFF}, uint8_t(0xFF & ~kOutputBit[row])}}) {
      // Example for row 2 (bit 0x08): closing from 0x80 gives 0x88, and opening from 0xFF gives
      // 0xF7.
      SCOPED_TRACE("row " + std::to_string(row) + " column " + std::to_string(column));
      output().EnableAusgang = from;
      EXPECT_EQ(showWith(output(),
                         [&, column = column] {
                           buttons[row][column]->click();
                           // All other rows show the starting state, open from 0x80 or closed from
                           // 0xFF, and only the clicked row shows the opposite.
                           std::string expected(6, column ? 'O' : 'C');
                           expected[row] = column ? 'C' : 'O';
                           EXPECT_EQ(outputShown(), expected);
                           output().SpeedButton_OK.click();
                         }),
                ui::mrOk);
      EXPECT_EQ(output().EnableAusgang, to);
    }
  }
}

TEST_F(SignalDialogs, ACancelKeepsTheClicksInTheMembersAndTheNextOpeningShowsThem) {
  light().Signalleuchte = {1, 1, 0, 2, 0, 1};
  output().EnableAusgang = 28;
  EXPECT_EQ(showWith(light(),
                     [&] {
                       // Error green sets byte 5 to 2. The Escape that follows returns mrAbort,
                       // yet the byte keeps the new value.
                       light().SpeedButton_GeraetFehlerGruen.click();
                       light().dispatchKeyDown(ui::VK_ESCAPE, ui::ssNone);
                     }),
            ui::mrAbort);
  EXPECT_EQ(showWith(output(),
                     [&] {
                       // Opening the ready row clears 0x08, so 28 becomes 20.
                       output().SpeedButton_GeraetBereitAus.click();
                       output().SpeedButton_Abbrechen.click();
                     }),
            ui::mrAbort);
  EXPECT_EQ(light().Signalleuchte, (Light{1, 1, 0, 2, 0, 2}));
  EXPECT_EQ(output().EnableAusgang, 20);
  showWith(light(), [&] {
    // The next opening paints the changed members: the error row, last on screen, is now green.
    EXPECT_EQ(lightShown(), "RRGAAG");
    light().SpeedButton_Abbrechen.click();
  });
  showWith(output(), [&] {
    EXPECT_EQ(outputShown(), "OOOCCO");
    output().SpeedButton_Abbrechen.click();
  });
}

TEST_F(SignalDialogs, ChoiceHandlersWorkWithoutASenderAndOutsideTheWindow) {
  light().Signalleuchte = {0, 0, 0, 0, 0, 0};
  // Print-start red sets byte 2 to 1 and ready green sets byte 3 to 2. In screen order that reads
  // 0,0,2,0,1,0, which is "AAGARA".
  light().SpeedButton_GeraetDruckstartendeRotClick(nullptr);
  light().SpeedButton_GeraetBereitGruenClick(nullptr);
  EXPECT_EQ(light().Signalleuchte, (Light{0, 0, 1, 2, 0, 0}));
  // The panels are repainted by the handler itself, with no window shown.
  EXPECT_EQ(lightShown(), "AAGARA");
  output().EnableAusgang = 0;
  output().SpeedButton_GeraetOffenEinClick(nullptr);
  output().SpeedButton_GeraetStempelbewegungEinClick(nullptr);
  // Setting and then clearing stamping's 0x10 leaves only open's 0x02.
  output().SpeedButton_GeraetStempelbewegungAusClick(nullptr);
  EXPECT_EQ(output().EnableAusgang, 0x02);
  EXPECT_EQ(outputShown(), "OCOOOO");
}

TEST_F(SignalDialogs, AShowWithoutTheModalLoopPaintsTheMembersAsWell) {
  // The report printing shows both dialogs for a moment to take their picture.
  light().Signalleuchte = {2, 0, 1, 0, 2, 1};
  // 0x21 is the switched-on bit 0x01 plus the error bit 0x20, which gives "COOOOC".
  output().EnableAusgang = 0x21;
  for (DialogFrame* dialog : {static_cast<DialogFrame*>(&light()), static_cast<DialogFrame*>(&output())}) {
    // show() returns without a modal loop, so both windows have to be closed again below.
    dialog->show();
    EXPECT_TRUE(dialog->visible());
  }
  EXPECT_EQ(lightShown(), "GAAGRR");
  EXPECT_EQ(outputShown(), "COOOOC");
  for (DialogFrame* dialog : {static_cast<DialogFrame*>(&light()), static_cast<DialogFrame*>(&output())})
    dialog->close();
}

TEST_F(SignalDialogs, OfflinePresetsPaintOneChoiceAndOkLeavesWhatTheUserChose) {
  auto& d = *FormOffline;
  const std::vector<ui::Panel*> panels{&d.Panel_Off, &d.Panel_15s, &d.Panel_30s};
  // Reuses shown() with a one-row grid; "0", "A" and "B" stand for off, 15 s and 30 s.
  auto chosen = [&] { return shown({panels}, "0AB"); };
  const struct {
    std::function<void()> preset;
    const char* shown;
  } cases[] = {
      {[&] { d.SpeedButton_30sClick(nullptr); }, "B"},
      {[&] { d.SpeedButton_15sClick(nullptr); }, "A"},
      {[&] { d.SpeedButton_OffClick(nullptr); }, "0"},
      // A value without a choice: the launcher paints all three silver.
      {[&] { for (ui::Panel* panel : panels) panel->setColor(ui::clSilver); }, "?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    // Presets through the same click handlers with a null sender, as in the earlier handler test.
    c.preset();
    EXPECT_EQ(showWith(d,
                       [&] {
                         EXPECT_EQ(chosen(), c.shown);
                         d.SpeedButton_OK.click();
                       }),
              ui::mrOk);
    // OK leaves the painted choice as it was, including the all-silver row.
    EXPECT_EQ(chosen(), c.shown);
  }
  EXPECT_EQ(showWith(d,
                     [&] {
                       d.SpeedButton_15s.click();
                       d.SpeedButton_Off.click();
                       // Only the last of the three clicks stays blue, so the chosen letter is
                       // "B".
                       d.SpeedButton_30s.click();
                       d.dispatchKeyDown(ui::VK_RETURN, ui::ssNone);
                     }),
            ui::mrOk);
  EXPECT_EQ(chosen(), "B");
}

TEST_F(SignalDialogs, KeysActOnlyWithoutModifiersAndEveryShowCentresOnTheMainWindow) {
  // The main window's centre is at -40 + 450 = 410 and 333 + 300 = 633. The 200-wide offline
  // dialog is therefore expected at left 310.
  tampora10::Form_Main->setBounds(-40, 333, 900, 600);
  for (DialogFrame* dialog : dialogs()) {
    SCOPED_TRACE(dialog->caption());
    EXPECT_EQ(showWith(*dialog,
                       [&] {
                         EXPECT_EQ(dialog->left(), -40 + 450 - dialog->width() / 2);
                         EXPECT_EQ(dialog->top(), 333 + 300 - dialog->height() / 2);
                         // Shift+Enter and Ctrl+Escape must do nothing, so the modal result stays
                         // mrNone until the plain Enter.
                         dialog->dispatchKeyDown(ui::VK_RETURN, ui::ssShift);
                         dialog->dispatchKeyDown(ui::VK_ESCAPE, ui::ssCtrl);
                         EXPECT_EQ(dialog->modalResult(), ui::mrNone);
                         dialog->dispatchKeyDown(ui::VK_RETURN, ui::ssNone);
                       }),
              ui::mrOk);
    // A plain Escape ends every one of the three dialogs with mrAbort.
    EXPECT_EQ(showWith(*dialog, [&] { dialog->dispatchKeyDown(ui::VK_ESCAPE, ui::ssNone); }), ui::mrAbort);
  }
}

}  // namespace
