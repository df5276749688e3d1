// Edits, memos and bevels, the window's title-bar buttons and stay-on-top, cursor and focus.

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QWindow>
#include <string>
#include <vector>

#include "ui/bevel.h"
#include "ui/components.h"
#include "ui/edits.h"
#include "ui/form.h"
#include "ui_test.h"

namespace {

using UiEdits = uitest::UiTest;

// An edit and a memo at fixed places on a 300 x 200 form, shared by the tests below.
class EditForm : public ui::Form {
 public:
  EditForm() {
    setBounds(0, 0, 300, 200);
    edit.setBounds(10, 10, 150, 22);
    memo.setBounds(10, 50, 200, 100);
  }
  ui::Edit edit{this};
  ui::Memo memo{this};
};

// Assumes an Edit's widget is a QLineEdit, as the echo-mode and policy checks require.
QLineEdit* lineOf(ui::Edit& edit) { return static_cast<QLineEdit*>(edit.widget()); }

TEST_F(UiEdits, WhatThePersonTypesIsTheEditsTextAndEachChangeIsReported) {
  EditForm f;
  f.show();
  std::vector<std::string> seen;
  f.edit.onChange = [&](ui::Component*) { seen.push_back(f.edit.text()); };
  f.edit.setFocus();
  // Focus reaches the widget through the event loop, so the test waits for it before typing.
  ASSERT_TRUE(uitest::waitUntil([&] { return f.edit.focused(); }));
  QTest::keyClicks(lineOf(f.edit), "48x");
  EXPECT_EQ(f.edit.text(), "48x");
  // Each key pressed is one change, and each change is reported with the text as it stands after
  // that key.
  EXPECT_EQ(seen, (std::vector<std::string>{"4", "48", "48x"}));
  f.edit.setText("Zähler");
  // The UTF-8 std::string reaches Qt as the same characters, umlaut included.
  EXPECT_EQ(lineOf(f.edit)->text(), QString::fromUtf8("Zähler"));
  EXPECT_EQ(seen.back(), "Zähler");
  f.edit.setText("Zähler");  // no change, no report
  // Three typed changes plus one setText make 4 entries; setting the same text again adds none.
  EXPECT_EQ(seen.size(), 4u);
}

TEST_F(UiEdits, APasswordEditHidesItsTextAndAReadOnlyEditTakesNoTyping) {
  EditForm f;
  f.show();
  f.edit.setPasswordChar('*');
  f.edit.setText("geheim");
  EXPECT_EQ(lineOf(f.edit)->echoMode(), QLineEdit::Password);
  EXPECT_EQ(f.edit.text(), "geheim");
  // 0 as the password character switches back to plain echo. The text is unchanged throughout.
  f.edit.setPasswordChar(0);
  EXPECT_EQ(lineOf(f.edit)->echoMode(), QLineEdit::Normal);

  f.edit.setReadOnly(true);
  f.edit.setContextMenu(false);
  f.edit.setTabStop(false);
  QTest::keyClicks(lineOf(f.edit), "x");
  // A read-only edit keeps its text while the person types.
  EXPECT_EQ(f.edit.text(), "geheim");
  EXPECT_EQ(lineOf(f.edit)->contextMenuPolicy(), Qt::NoContextMenu);
  // Without tab stop, the Tab-focus bit is cleared from the widget's focus policy.
  EXPECT_FALSE(lineOf(f.edit)->focusPolicy() & Qt::TabFocus);
}

TEST_F(UiEdits, TheTypingLimitStopsThePersonButNotTheProgram) {
  EditForm f;
  f.show();
  f.edit.setMaxLength(5);
  f.edit.setFocus();
  ASSERT_TRUE(uitest::waitUntil([&] { return f.edit.focused(); }));
  QTest::keyClicks(lineOf(f.edit), "1234567");
  // Typing stops at 5 characters: "1234567" leaves "12345".
  EXPECT_EQ(f.edit.text(), "12345");
  // A longer text the program sets stays whole, and no typing makes it longer.
  f.edit.setText("abcdefgh");
  EXPECT_EQ(f.edit.text(), "abcdefgh");
  QTest::keyClick(lineOf(f.edit), Qt::Key_End);
  QTest::keyClicks(lineOf(f.edit), "x");
  // The 8-character text stays over the limit of 5, and typing at its end adds nothing.
  EXPECT_EQ(f.edit.text(), "abcdefgh");
  // A limit of 0 means no limit, so the next key is appended.
  f.edit.setMaxLength(0);
  QTest::keyClicks(lineOf(f.edit), "x");
  EXPECT_EQ(f.edit.text(), "abcdefghx");
}

TEST_F(UiEdits, AMemoShowsItsLinesAndReadsBackWhatThePersonTypes) {
  EditForm f;
  f.show();
  auto* text = static_cast<QPlainTextEdit*>(f.memo.widget());
  f.memo.addLine("eins");
  f.memo.addLine("");
  f.memo.addLine("drei");
  // The empty line added in the middle stays as a blank line: three lines joined by newlines.
  EXPECT_EQ(text->toPlainText().toStdString(), "eins\n\ndrei");
  EXPECT_EQ(f.memo.text(), "eins\n\ndrei");
  f.memo.clear();
  EXPECT_TRUE(f.memo.lines().empty());
  EXPECT_TRUE(text->toPlainText().isEmpty());

  f.memo.setFocus();
  ASSERT_TRUE(uitest::waitUntil([&] { return f.memo.focused(); }));
  QTest::keyClicks(text, "a");
  QTest::keyClick(text, Qt::Key_Return);
  QTest::keyClicks(text, "b");
  // Return splits the typed text, so the memo reads back two lines.
  EXPECT_EQ(f.memo.lines(), (std::vector<std::string>{"a", "b"}));

  f.memo.setReadOnly(true);
  QTest::keyClicks(text, "c");
  // Read-only, the memo ignores typing and keeps its two lines.
  EXPECT_EQ(f.memo.lines(), (std::vector<std::string>{"a", "b"}));

  // Without tab stop and pop-up menu the Tab key passes it by and a right click offers nothing.
  f.memo.setTabStop(false);
  f.memo.setContextMenu(false);
  EXPECT_FALSE(text->focusPolicy() & Qt::TabFocus);
  EXPECT_EQ(text->contextMenuPolicy(), Qt::NoContextMenu);
  f.memo.setTabStop(true);
  f.memo.setContextMenu(true);
  EXPECT_TRUE(text->focusPolicy() & Qt::TabFocus);
  EXPECT_EQ(text->contextMenuPolicy(), Qt::DefaultContextMenu);
}

TEST_F(UiEdits, ABevelOverAPanelLeavesItsClicksToWhatLiesBelow) {
  ui::Form f;
  f.setBounds(0, 0, 200, 100);
  ui::Panel panel(&f);
  panel.setBounds(0, 0, 200, 100);
  ui::SpeedButton button(&panel);
  // The button spans 20..80 by 20..60 in the panel, which sits at the form's corner, so the window
  // point (50, 40) lies on it.
  button.setBounds(20, 20, 60, 40);
  ui::BevelFrame bevel(&panel);  // made last, so it lies on top
  // Aligned to the client area, the bevel covers the whole panel and the button with it.
  bevel.setAlign(ui::Align::Client);
  bevel.setShape(ui::BevelShape::TopLine);
  int clicks = 0;
  button.onClick = [&](ui::Component*) { ++clicks; };
  f.show();
  // The window must be on screen before a click is sent through its window handle.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(f.widget()));
  // Through the window, so that the widget under the pointer takes the click.
  QTest::mouseClick(f.widget()->windowHandle(), Qt::LeftButton, {}, QPoint(50, 40));
  // The click reaches the button by way of the window system, so the test waits for it to arrive.
  EXPECT_TRUE(uitest::waitUntil([&] { return clicks == 1; }));
}

TEST_F(UiEdits, AWindowWithoutBorderIconsHasNoCloseBoxAndMayStayOnTop) {
  ui::Form f;
  f.setBorderStyle(ui::BorderStyle::Single);
  // No border icons: the window customises its title bar and drops both the close button and the
  // system menu.
  f.setBorderIcons(0);
  f.setFormStyle(ui::FormStyle::StayOnTop);
  Qt::WindowFlags flags = f.widget()->windowFlags();
  EXPECT_TRUE(flags & Qt::CustomizeWindowHint);
  EXPECT_FALSE(flags & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(flags & Qt::WindowSystemMenuHint);
  EXPECT_TRUE(flags & Qt::WindowStaysOnTopHint);
  // The Single border style shows up as the fixed-size dialog hint.
  EXPECT_TRUE(flags & Qt::MSWindowsFixedSizeDialogHint);

  f.setBorderIcons(ui::biSystemMenu);
  f.setFormStyle(ui::FormStyle::Normal);
  flags = f.widget()->windowFlags();
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  // With only the system menu, the close button returns but the minimize button does not.
  EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowStaysOnTopHint);
}

TEST_F(UiEdits, TheCursorOfAControlIsItsWidgetsCursor) {
  ui::Form f;
  ui::Panel panel(&f);
  panel.setCursor(ui::Cursor::HourGlass);
  EXPECT_EQ(panel.cursor(), ui::Cursor::HourGlass);
  // HourGlass maps to Qt's wait cursor and Default to the arrow.
  EXPECT_EQ(panel.widget()->cursor().shape(), Qt::WaitCursor);
  panel.setCursor(ui::Cursor::Default);
  EXPECT_EQ(panel.widget()->cursor().shape(), Qt::ArrowCursor);
}

}  // namespace
