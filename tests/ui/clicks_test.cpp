// A click belongs to the control under the mouse alone; only a disabled control lets it through
// to the control around it.

#include <QTest>
#include <algorithm>
#include <string>
#include <vector>

#include "ui/components.h"
#include "ui/form.h"
#include "ui/image.h"
#include "ui_test.h"

namespace {

// A help row as the dialogs have it: the row with its help, an "i" label with the same help,
// a caption label and a value panel without a handler, a button on its own panel, a picture.
class RowForm : public ui::Form {
 public:
  RowForm() {
    setBounds(0, 0, 300, 200);
    row.setBounds(0, 0, 300, 200);
    info.setBounds(260, 8, 13, 13);
    caption.setBounds(8, 8, 100, 13);
    value.setBounds(97, 24, 88, 48);
    buttonPanel.setBounds(8, 24, 88, 48);
    button.setAlign(ui::Align::Client);
    picture.setBounds(8, 100, 40, 40);
    picture.setPicture(ui::Picture(40, 40, ui::clRed));
    note(row, "row");
    note(info, "info");
    note(buttonPanel, "button panel");
    note(button, "button");
    note(picture, "picture");
    row.onDblClick = [this](ui::Component*) { clicks.push_back("row double"); };
  }
  void note(ui::Control& control, std::string name) {
    control.onClick = [this, name](ui::Component*) { clicks.push_back(name); };
  }
  ui::Panel row{this};
  ui::Label info{&row};
  ui::Label caption{&row};
  ui::Panel value{&row};
  ui::Panel buttonPanel{&row};
  ui::SpeedButton button{&buttonPanel};
  ui::Image picture{&row};
  std::vector<std::string> clicks;
};

using UiClicks = uitest::UiTest;

TEST_F(UiClicks, AClickReachesTheControlUnderTheMouseAlone) {
  RowForm f;
  f.show();
  struct Case {
    const char* name;
    ui::Control& target;
    bool buttonEnabled;
    std::vector<std::string> clicks;
  };
  const Case cases[] = {
      {"the i label: its help once", f.info, true, {"info"}},
      {"a caption label without a handler", f.caption, true, {}},
      {"a value panel without a handler", f.value, true, {}},
      {"the picture", f.picture, true, {"picture"}},
      {"the button", f.button, true, {"button"}},
      // As on the platform: a disabled control takes no click, the one around it does.
      {"a disabled button", f.button, false, {"button panel"}},
      {"the row itself", f.row, true, {"row"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    f.button.setEnabled(c.buttonEnabled);
    f.clicks.clear();
    QTest::mouseClick(c.target.widget(), Qt::LeftButton);
    EXPECT_EQ(f.clicks, c.clicks);
  }
}

TEST_F(UiClicks, ADoubleClickOnAChildIsNoDoubleClickOfThePanelAroundIt) {
  RowForm f;
  f.show();
  // Each double click ends with its release, as the mouse's does.
  QTest::mouseDClick(f.value.widget(), Qt::LeftButton);
  QTest::mouseRelease(f.value.widget(), Qt::LeftButton);
  EXPECT_TRUE(f.clicks.empty());
  QTest::mouseDClick(f.row.widget(), Qt::LeftButton);
  QTest::mouseRelease(f.row.widget(), Qt::LeftButton);
  EXPECT_EQ(f.clicks, std::vector<std::string>{"row double"});
}

}  // namespace
