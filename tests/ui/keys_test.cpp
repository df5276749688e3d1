// Key presses delivered the way Qt delivers them reach a key-preview form first, once, with the
// platform's key code and exact shift state.

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <ostream>
#include <string>
#include <vector>

#include "ui/components.h"
#include "ui/form.h"
#include "ui_test.h"

namespace {

struct KeySeen {
  uint16_t key;
  ui::ShiftState shift;
  std::string editText;  // what the focused control held when the form saw the key
};

// A key-preview form with a text field (a control that takes the focus) and a plain panel.
class PreviewForm : public ui::Form {
 public:
  PreviewForm() {
    setBounds(40, 40, 300, 200);
    setKeyPreview(true);
    panel.setBounds(0, 0, 300, 100);
    plain.setBounds(0, 100, 300, 100);
    edit = new QLineEdit(panel.widget());  // owned by the panel's widget
    edit->setGeometry(10, 10, 200, 24);
    onKeyDown = [this](ui::Component* sender, uint16_t& key, ui::ShiftState shift) {
      EXPECT_EQ(sender, this);
      seen.push_back({key, shift, edit->text().toStdString()});
      if (consumeAll || key == consumed) key = 0;
    };
  }
  ui::Panel panel{this};
  ui::Panel plain{this};
  QLineEdit* edit;
  std::vector<KeySeen> seen;
  bool consumeAll = false;
  uint16_t consumed = 0;
};

class UiKeyPreview : public uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    form.show();
    form.widget()->activateWindow();
    form.edit->setFocus();
    ASSERT_TRUE(uitest::waitUntil([&] { return QApplication::focusWidget() == form.edit; }));
  }
  PreviewForm form;
};

struct KeyCase {
  const char* name;
  Qt::Key qtKey;
  Qt::KeyboardModifiers modifiers;
  uint16_t key;
  ui::ShiftState shift;
};

const KeyCase kKeyCases[] = {
    {"P", Qt::Key_P, Qt::NoModifier, 'P', ui::ssNone},
    {"Shift+P", Qt::Key_P, Qt::ShiftModifier, 'P', ui::ssShift},
    {"Ctrl+P", Qt::Key_P, Qt::ControlModifier, 'P', ui::ssCtrl},
    {"Ctrl+Shift+P", Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier, 'P', ui::ssCtrl | ui::ssShift},
    {"Alt+X", Qt::Key_X, Qt::AltModifier, 'X', ui::ssAlt},
    {"Ctrl+Alt+Shift+Z", Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier, 'Z',
     ui::ssCtrl | ui::ssAlt | ui::ssShift},
    {"5", Qt::Key_5, Qt::NoModifier, '5', ui::ssNone},
    {"F1", Qt::Key_F1, Qt::NoModifier, ui::VK_F1, ui::ssNone},
    {"Shift+F1", Qt::Key_F1, Qt::ShiftModifier, ui::VK_F1, ui::ssShift},
    {"F12", Qt::Key_F12, Qt::NoModifier, ui::VK_F12, ui::ssNone},
    {"Enter", Qt::Key_Return, Qt::NoModifier, ui::VK_RETURN, ui::ssNone},
    {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, ui::VK_RETURN, ui::ssNone},
    {"Esc", Qt::Key_Escape, Qt::NoModifier, ui::VK_ESCAPE, ui::ssNone},
    {"Tab", Qt::Key_Tab, Qt::NoModifier, ui::VK_TAB, ui::ssNone},
    {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, ui::VK_TAB, ui::ssShift},
    {"Delete", Qt::Key_Delete, Qt::NoModifier, ui::VK_DELETE, ui::ssNone},
};

// Where the key press is delivered: through the platform window (as the window system
// delivers it), to the focused control, to the form's own widget (as a key that arrives with no
// focused child is) or to a child that takes no focus.
enum class Target { PlatformWindow, FocusedControl, FormWidget, ChildWithoutFocus };
void PrintTo(Target target, std::ostream* os) { *os << static_cast<int>(target); }

class UiKeyCode : public UiKeyPreview, public ::testing::WithParamInterface<Target> {
 protected:
  void press(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    switch (GetParam()) {
      case Target::PlatformWindow: QTest::keyClick(form.widget()->windowHandle(), key, modifiers); break;
      case Target::FocusedControl: QTest::keyClick(form.edit, key, modifiers); break;
      case Target::FormWidget: QTest::keyClick(form.widget(), key, modifiers); break;
      case Target::ChildWithoutFocus: QTest::keyClick(form.plain.widget(), key, modifiers); break;
    }
  }
};

TEST_P(UiKeyCode, EachKeyReachesThePreviewOnceWithItsCodeAndExactShiftState) {
  form.consumeAll = true;
  for (const KeyCase& c : kKeyCases) {
    SCOPED_TRACE(c.name);
    form.seen.clear();
    press(c.qtKey, c.modifiers);
    ASSERT_EQ(form.seen.size(), 1u);
    EXPECT_EQ(form.seen[0].key, c.key);
    EXPECT_EQ(form.seen[0].shift, c.shift);
  }
  // Every key was consumed: the focused control got none of them and kept the focus.
  EXPECT_EQ(form.edit->text().toStdString(), "");
  EXPECT_EQ(QApplication::focusWidget(), form.edit);
}

INSTANTIATE_TEST_SUITE_P(Ui, UiKeyCode,
                         ::testing::Values(Target::PlatformWindow, Target::FocusedControl, Target::FormWidget,
                                           Target::ChildWithoutFocus),
                         [](const ::testing::TestParamInfo<Target>& info) {
                           switch (info.param) {
                             case Target::PlatformWindow: return "PlatformWindow";
                             case Target::FocusedControl: return "FocusedControl";
                             case Target::FormWidget: return "FormWidget";
                             case Target::ChildWithoutFocus: return "ChildWithoutFocus";
                           }
                           return "";
                         });

TEST_F(UiKeyPreview, TheFormSeesAKeyBeforeTheFocusedControlAndOnlyAZeroedKeyIsWithheld) {
  form.consumed = 'A';
  QTest::keyClick(form.edit, Qt::Key_P);
  QTest::keyClick(form.edit, Qt::Key_A);
  QTest::keyClick(form.edit, Qt::Key_F1);  // the field ignores it, so Qt hands it on to the parents
  QTest::keyClick(form.edit, Qt::Key_Q);

  ASSERT_EQ(form.seen.size(), 4u);
  EXPECT_EQ(form.seen[0].key, 'P');
  EXPECT_EQ(form.seen[0].editText, "");
  EXPECT_EQ(form.seen[1].key, 'A');
  EXPECT_EQ(form.seen[1].editText, "p");
  EXPECT_EQ(form.seen[2].key, ui::VK_F1);
  EXPECT_EQ(form.seen[3].key, 'Q');
  EXPECT_EQ(form.seen[3].editText, "p");
  EXPECT_EQ(form.edit->text().toStdString(), "pq");
}

TEST_F(UiKeyPreview, EachPressOfAHeldKeyIsSeen) {
  form.consumeAll = true;
  QTest::keyPress(form.edit, Qt::Key_Down);
  QTest::keyPress(form.edit, Qt::Key_Down);  // auto-repeat delivers presses without releases
  QTest::keyRelease(form.edit, Qt::Key_Down);
  ASSERT_EQ(form.seen.size(), 2u);
  EXPECT_EQ(form.seen[1].key, ui::VK_DOWN);
}

TEST_F(UiKeyPreview, WithoutKeyPreviewAKeyTheFocusedControlTakesNeverReachesTheForm) {
  form.setKeyPreview(false);
  QTest::keyClick(form.edit, Qt::Key_M);
  EXPECT_TRUE(form.seen.empty());
  EXPECT_EQ(form.edit->text().toStdString(), "m");
  // A key that the form's own widget receives still reaches its handler, once.
  QTest::keyClick(form.widget(), Qt::Key_Escape);
  ASSERT_EQ(form.seen.size(), 1u);
  EXPECT_EQ(form.seen[0].key, ui::VK_ESCAPE);
}

TEST_F(UiKeyPreview, AnExceptionInTheKeyHandlerIsShownAndTheKeyGoesOn) {
  form.onKeyDown = [](ui::Component*, uint16_t&, ui::ShiftState) { throw std::runtime_error("key failed"); };
  QTest::keyClick(form.edit, Qt::Key_K);
  auto boxes = script().callsOf(ui::ScriptedInteraction::Kind::MessageBox);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "key failed");
  EXPECT_EQ(form.edit->text().toStdString(), "k");
}

}  // namespace
