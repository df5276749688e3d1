// The status window's showStatus (colours, beeps, caption, modal and not) and keys, and the
// shortcut help.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFontInfo>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <string>
#include <vector>

#include "dialogs/form_message.h"
#include "dialogs/form_schnellhilfe.h"
#include "dialogs_fixture.h"

namespace {

using namespace dialogstest;
using dialogs::FormMessage;
using dialogs::FormSchnellhilfe;

// Adds nothing to the Windows fixture; the tests below work on the one shared FormMessage and
// FormSchnellhilfe and read sounds through beeps() and other recorded calls through interaction_.
class Message : public Windows {};

// Each case is a first show, so each beeps exactly once. Only exact colours are treated apart:
// silver becomes 0xF0F0F0 on the panel, and pure red 0x0000FF gives beep 0x10. The near values
// 0x0000FE and 0xC0C0C1 keep their colour and get the same beep as yellow.
TEST_F(Message, TheStatusPanelTakesTheColourAndRedBeepsTheStopSound) {
  const struct {
    ui::TColor colour, panel;
    unsigned beep;
  } cases[] = {
      {ui::clSilver, 0xF0F0F0, 0x30},   // silver would vanish into the frame
      {0x0000FF, 0x0000FF, 0x10},       // pure red
      {ui::clYellow, ui::clYellow, 0x30},
      {0x0000FE, 0x0000FE, 0x30},
      {0xC0C0C1, 0xC0C0C1, 0x30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.colour);
    // Clearing the log before each show leaves beeps() holding only this case's sound.
    interaction_->clear();
    FormMessage->showStatus("Titel", "Text", false, c.colour);
    EXPECT_EQ(FormMessage->PanelMain.color(), c.panel);
    EXPECT_EQ(beeps(), std::vector<unsigned>{c.beep});
    // Closing sets statusShowing back to 0. Without it, the next case's show would be a repeat and
    // would not beep, as the next test shows.
    FormMessage->close();
  }
}

// While the window stays open, further shows still update the text, colour and caption. Only the
// first show beeps, and even a red repeat adds no sound of its own. Closing resets statusShowing,
// so the next show beeps again.
TEST_F(Message, OnlyTheFirstOfRepeatedCallsBeepsUntilTheWindowIsClosed) {
  FormMessage->showStatus("", "Drucken 10 %", false, ui::clYellow);
  EXPECT_EQ(FormMessage->statusShowing, 1);
  EXPECT_TRUE(FormMessage->visible());
  FormMessage->showStatus("", "Drucken 20 %", false, ui::clYellow);
  FormMessage->showStatus("Fehler", "Abgebrochen", false, ui::clRed);
  // Only one 0x30 is recorded: the red repeat adds nothing, so whether a show beeps depends on
  // statusShowing and not on colour.
  EXPECT_EQ(beeps(), std::vector<unsigned>{0x30});
  EXPECT_EQ(FormMessage->PanelMain.caption(), "Abgebrochen");
  EXPECT_EQ(FormMessage->PanelMain.color(), ui::clRed);
  // The window caption is the title with one blank put in front.
  EXPECT_EQ(FormMessage->caption(), " Fehler");

  FormMessage->close();
  EXPECT_EQ(FormMessage->statusShowing, 0);
  EXPECT_FALSE(FormMessage->visible());
  FormMessage->showStatus("", "Drucken 10 %", false, ui::clYellow);
  EXPECT_EQ(beeps(), (std::vector<unsigned>{0x30, 0x30}));
  FormMessage->close();
}

// Worked cases: "  Bildschirm drucken \t\r\n" loses its outer blanks, tab and line ends, then
// gains one leading blank. Both "" and "\r\n" end as a single blank. The inner double blank of "a
// b" survives. The window is not closed between cases, so repeat shows also recaption it.
TEST_F(Message, TheCaptionIsABlankAndTheTitleWithoutOuterBlanksAndControlCharacters) {
  const struct {
    const char* title;
    const char* caption;
  } cases[] = {{"", " "}, {"Bericht", " Bericht"}, {"  Bildschirm drucken \t\r\n", " Bildschirm drucken"},
               {"\r\n", " "}, {"a  b", " a  b"}};
  for (const auto& c : cases) {
    FormMessage->showStatus(c.title, "Text", false, ui::clYellow);
    EXPECT_EQ(FormMessage->caption(), c.caption) << '"' << c.title << '"';
  }
  FormMessage->close();
}

// LabelText1 is preset to "alt" so that its clearing can be seen. A status hides both button rows,
// which leaves the window as tall as PanelMain alone.
TEST_F(Message, AStatusShowsOnlyThePanelWithAnHourglassAndEnterAndEscDoNothing) {
  FormMessage->LabelText1.setCaption("alt");
  FormMessage->showStatus("Titel", "Text", false, ui::clYellow);
  EXPECT_FALSE(FormMessage->PanelUnten1.visible());
  EXPECT_FALSE(FormMessage->PanelUnten2.visible());
  EXPECT_EQ(FormMessage->height(), FormMessage->PanelMain.height());
  EXPECT_EQ(FormMessage->PanelMain.cursor(), ui::Cursor::HourGlass);
  EXPECT_EQ(FormMessage->LabelText1.caption(), "");
  // Neither key closes a status or changes its count.
  for (uint16_t key : {ui::VK_RETURN, ui::VK_ESCAPE}) FormMessage->dispatchKeyDown(key, ui::ssNone);
  EXPECT_TRUE(FormMessage->visible());
  EXPECT_EQ(FormMessage->statusShowing, 1);
  FormMessage->close();
}

// Form_Main spans 900×600 from (100,50), so its centre is (550,350), and the modal window is
// expected to be centred there. The hook runs while the modal show is up, and it closes the window
// so that showStatus can return.
TEST_F(Message, AModalStatusClosesTheShowingOneFirstAndReturnsWhenClosed) {
  tampora10::Form_Main->setBounds(100, 50, 900, 600);
  FormMessage->showStatus("Eins", "nicht modal", false, ui::clYellow);
  bool seen = false;
  ui::Application::instance().setModalHook([&](ui::Form&) {
    seen = true;
    EXPECT_TRUE(FormMessage->isModal());
    // The count is 1 and not 2, because the non-modal status was closed before the modal one was
    // shown.
    EXPECT_EQ(FormMessage->statusShowing, 1);
    EXPECT_EQ(FormMessage->caption(), " Zwei");
    EXPECT_EQ(FormMessage->PanelMain.caption(), "modal");
    EXPECT_EQ(FormMessage->left(), 100 + 450 - FormMessage->width() / 2);
    EXPECT_EQ(FormMessage->top(), 50 + 300 - FormMessage->height() / 2);
    FormMessage->close();
  });
  FormMessage->showStatus("Zwei", "modal", true, ui::clRed);
  EXPECT_TRUE(seen);
  EXPECT_FALSE(FormMessage->visible());
  EXPECT_EQ(FormMessage->statusShowing, 0);
  // Closed before the modal show, so the second call beeps too.
  EXPECT_EQ(beeps(), (std::vector<unsigned>{0x30, 0x10}));
}

// With only PanelUnten2 shown, Shift+Enter is ignored, plain Enter answers mrYes and Esc answers
// mrNo. With PanelUnten1 shown, each key closes the window and resets statusShowing, which is set
// to 1 inside the show so that the reset can be seen.
TEST_F(Message, TheButtonRowsAnswerByTheirKeysWhenShown) {
  auto& window = *FormMessage;
  window.PanelUnten1.setVisible(false);
  window.PanelUnten2.setVisible(true);
  EXPECT_EQ(showWith(window, [&] { window.dispatchKeyDown(ui::VK_RETURN, ui::ssShift); window.dispatchKeyDown(ui::VK_RETURN, ui::ssNone); }),
            ui::mrYes);
  EXPECT_EQ(showWith(window, [&] { window.dispatchKeyDown(ui::VK_ESCAPE, ui::ssNone); }), ui::mrNo);
  window.PanelUnten1.setVisible(true);
  for (uint16_t key : {ui::VK_RETURN, ui::VK_ESCAPE}) {
    showWith(window, [&] {
      window.statusShowing = 1;
      window.dispatchKeyDown(key, ui::ssNone);
    });
    EXPECT_FALSE(window.visible());
    EXPECT_EQ(window.statusShowing, 0);
  }
}

TEST_F(Message, F1OpensTheUserGuideFromBothWindows) {
  // A minimal PDF is written under the English guide name, and language 1 is set. Both windows
  // must then open that exact path.
  testsupport::writeFile(tampora10::Form_Main->folderHelp + "User Guide Tampora10.pdf", "%PDF");
  tampora10::Form_Main->language = 1;
  for (ui::Form* window : {static_cast<ui::Form*>(FormMessage), static_cast<ui::Form*>(FormSchnellhilfe)}) {
    interaction_->clear();
    // F1 with Shift must open nothing. Only plain F1 counts.
    window->dispatchKeyDown(ui::VK_F1, ui::ssShift);
    EXPECT_TRUE(interaction_->callsOf(Kind::OpenDocument).empty());
    window->dispatchKeyDown(ui::VK_F1, ui::ssNone);
    auto opened = interaction_->callsOf(Kind::OpenDocument);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].text, tampora10::Form_Main->folderHelp + "User Guide Tampora10.pdf");
  }
}

// Each show reads the language again, so the same window shows English and then German. Form_Main
// is 900 wide at x 0, so the centred left is 450 minus half the help's width. PanelUnten must sit
// directly under PanelMain.
TEST_F(Message, TheShortcutHelpListsTheKeysInTheLanguageOfEachShow) {
  const struct {
    uint8_t language;
    const char* caption;
    std::vector<std::string> lines;
    const char* button;
  } cases[] = {
      {1, "Shortcuts",
       {"Print Screen ................. Ctrl+P", "Print Report ................. Ctrl+Q", "",
        "User Guide ................... F1"},
       "Cancel"},
      {0, "Tastenkürzel",
       {"Bildschirm drucken ........... Strg+P", "Rapport drucken .............. Strg+Q", "",
        "Benutzerhandbuch ............. F1"},
       "Abbrechen"},
  };
  auto& help = *FormSchnellhilfe;
  tampora10::Form_Main->setBounds(0, 0, 900, 600);
  for (const auto& c : cases) {
    tampora10::Form_Main->language = c.language;
    showWith(help, [&] {
      EXPECT_EQ(help.caption(), c.caption);
      EXPECT_EQ(help.Memo.lines(), c.lines);
      EXPECT_EQ(help.SpeedButtonOK.caption(), c.button);
      EXPECT_EQ(help.PanelUnten.top(), help.PanelMain.height());
      // All four lines show with the memo's margin: nothing to scroll.
      auto* memo = qobject_cast<QPlainTextEdit*>(help.Memo.widget());
      ASSERT_NE(memo, nullptr);
      // Pending layout events are run, so that the scrollbar range reflects the text as shown.
      QCoreApplication::processEvents();
      // A maximum of 0 means that all four lines fit and nothing can scroll.
      EXPECT_EQ(memo->verticalScrollBar()->maximum(), 0);
      EXPECT_EQ(help.left(), 450 - help.width() / 2);
      help.SpeedButtonOK.click();
    });
    EXPECT_FALSE(help.visible());
  }
}

// The dots end, and the keys begin, at one place in every line: the face the memo draws in is
// fixed-pitch, whatever face a system puts in for Courier New.
TEST_F(Message, TheShortcutHelpsDottedColumnsLineUpInBothLanguages) {
  // For each language, the x positions where the dots end and where the keys begin are gathered
  // from the drawn memo, and then compared with the first dotted row.
  auto& help = *FormSchnellhilfe;
  for (uint8_t language : {0, 1}) {
    SCOPED_TRACE(int{language});
    tampora10::Form_Main->language = language;
    std::vector<int> dots_end, keys_start;
    bool fixed_pitch = false;
    std::string drawn_face;
    showWith(help, [&] {
      auto* memo = qobject_cast<QPlainTextEdit*>(help.Memo.widget());
      ASSERT_NE(memo, nullptr);
      QCoreApplication::processEvents();
      const QFontInfo drawn(memo->font());
      fixed_pitch = drawn.fixedPitch();
      drawn_face = drawn.family().toStdString();
      // Where the memo puts a character of a line, as drawn.
      auto drawnAt = [memo](int line, int column) {
        // Finds the line's block, moves the cursor column characters into it and returns the pixel
        // x of the cursor's left edge.
        QTextCursor cursor(memo->document()->findBlockByNumber(line));
        cursor.setPosition(cursor.position() + column);
        return memo->cursorRect(cursor).left();
      };
      const std::vector<std::string> lines = help.Memo.lines();
      for (int line = 0; line < static_cast<int>(lines.size()); ++line) {
        // The blank line has no dot and is skipped, so three rows are measured. last_dot+1 is the
        // edge just after the dots, and last_dot+2 is the first key character.
        const size_t last_dot = lines[line].rfind('.');
        if (last_dot == std::string::npos) continue;
        dots_end.push_back(drawnAt(line, static_cast<int>(last_dot) + 1));
        keys_start.push_back(drawnAt(line, static_cast<int>(last_dot) + 2));
      }
      help.SpeedButtonOK.click();
    });
    // On failure, the face actually drawn is printed.
    EXPECT_TRUE(fixed_pitch) << drawn_face;
    ASSERT_EQ(keys_start.size(), 3u);
    // Row 0 is the reference, and every other row must match it on both edges.
    for (size_t row = 1; row < keys_start.size(); ++row) {
      EXPECT_EQ(dots_end[row], dots_end[0]) << "row " << row;
      EXPECT_EQ(keys_start[row], keys_start[0]) << "row " << row;
    }
  }
}

// Enter, Shift+Esc and Ctrl+Shift+P must leave the help visible with no modal result. The state is
// captured inside the show, because it has closed by the time showWith returns.
TEST_F(Message, TheShortcutHelpClosesOnEscWithoutModifierOnly) {
  auto& help = *FormSchnellhilfe;
  bool still_open = false;
  showWith(help, [&] {
    help.dispatchKeyDown(ui::VK_RETURN, ui::ssNone);
    help.dispatchKeyDown(ui::VK_ESCAPE, ui::ssShift);
    help.dispatchKeyDown('P', ui::ssCtrl | ui::ssShift);
    still_open = help.visible() && help.modalResult() == ui::mrNone;
    help.dispatchKeyDown(ui::VK_ESCAPE, ui::ssNone);
  });
  EXPECT_TRUE(still_open);
  EXPECT_FALSE(help.visible());
}

}  // namespace
