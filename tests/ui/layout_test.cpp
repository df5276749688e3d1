// Aligned children, auto size of forms and labels, and centring.

#include <QFontMetrics>
#include <QRect>
#include <QWidget>

#include "ui/components.h"
#include "ui/form.h"
#include "ui_test.h"

namespace {

// Builds the rectangle from the control's own left, top, width and height. The test can then
// compare what the form layer reports with the widget's geometry, which Qt holds separately.
QRect rectOf(const ui::Control& c) { return QRect(c.left(), c.top(), c.width(), c.height()); }

// The control's rectangle, as it reads back and as its widget stands.
void expectRect(const ui::Control& c, QRect expected) {
  // The first check is the layer's bookkeeping and the second is the real widget, so a layout that
  // updates only one of them fails here.
  EXPECT_EQ(rectOf(c), expected) << c.name();
  EXPECT_EQ(c.widget()->geometry(), expected) << c.name() << " (widget)";
}

// Top bands stack down from the top in the order they were constructed. The bottom band takes the
// lowest rows, left and right share the height that remains, and the client panel gets the rest. A
// panel with no alignment keeps its bounds.
class AlignedForm : public ui::Form {
 public:
  AlignedForm() {
    setBounds(0, 0, 300, 200);
    // Deliberately not created in placement order: the pass per alignment decides.
    for (auto [panel, name] : {std::pair{&client, "client"}, {&right, "right"}, {&left, "left"}, {&bottom, "bottom"},
                               {&top, "top"}, {&top2, "top2"}})
      panel->setName(name);
    client.setAlign(ui::Align::Client);
    right.setWidth(50);
    right.setAlign(ui::Align::Right);
    left.setWidth(40);
    left.setAlign(ui::Align::Left);
    bottom.setHeight(20);
    bottom.setAlign(ui::Align::Bottom);
    top.setHeight(30);
    top.setAlign(ui::Align::Top);
    top2.setHeight(10);
    top2.setAlign(ui::Align::Top);
    loose.setBounds(5, 6, 7, 8);
  }
  // Members are constructed in declaration order, so top comes before top2 and is placed above it,
  // although client and right are created first.
  ui::Panel client{this}, right{this}, left{this}, bottom{this}, top{this}, top2{this}, loose{this};
};

using UiLayout = uitest::UiTest;

// Heights: 30 + 10 at the top and 20 at the bottom leave 200 - 60 = 140 for the sides. Widths: 40
// + 50 at the sides leave 300 - 90 = 210 for the client.
TEST_F(UiLayout, AlignedChildrenShareTheClientAreaInCreationOrder) {
  AlignedForm f;
  expectRect(f.top, {0, 0, 300, 30});
  expectRect(f.top2, {0, 30, 300, 10});
  expectRect(f.bottom, {0, 180, 300, 20});
  expectRect(f.left, {0, 40, 40, 140});
  expectRect(f.right, {250, 40, 50, 140});
  expectRect(f.client, {40, 40, 210, 140});
  expectRect(f.loose, {5, 6, 7, 8});

  // A new size and a hidden band re-place the others.
  f.setClientSize(400, 300);
  // With top hidden, top2 moves up to y 0. The sides get 300 - 10 - 20 = 270 rows, and the client
  // gets 400 - 40 - 50 = 310 columns.
  f.top.setVisible(false);
  expectRect(f.top2, {0, 0, 400, 10});
  expectRect(f.bottom, {0, 280, 400, 20});
  expectRect(f.left, {0, 10, 40, 270});
  expectRect(f.right, {350, 10, 50, 270});
  expectRect(f.client, {40, 10, 310, 270});

  // A band's own height still counts when it changes after alignment.
  f.top.setVisible(true);
  // Top now covers rows 0 to 50 and top2 covers 50 to 60. The client therefore starts at 60 and is
  // 300 - 60 - 20 = 220 high.
  f.top.setHeight(50);
  expectRect(f.top, {0, 0, 400, 50});
  expectRect(f.client, {40, 60, 310, 220});
}

// The inner panel is aligned inside its parent panel, so its bottom row is 100 - 15 = 85. When the
// form grows to 150, the parent grows with it and the inner panel moves to 135.
TEST_F(UiLayout, ChildrenOfAnAlignedPanelFollowItsSize) {
  ui::Form f;
  f.setBounds(0, 0, 200, 100);
  ui::Panel side(&f);
  side.setWidth(60);
  side.setAlign(ui::Align::Left);
  ui::Panel inner(&side);
  inner.setHeight(15);
  inner.setAlign(ui::Align::Bottom);
  expectRect(inner, {0, 85, 60, 15});
  f.setClientSize(200, 150);
  expectRect(side, {0, 0, 60, 150});
  expectRect(inner, {0, 135, 60, 15});
}

// A dialog as the windows build them: rows stacked at the top, a bottom panel, auto size on.
class AutoSizeDialog : public ui::Form {
 public:
  // Both panels are Top-aligned with y 0, so alignment stacks them: row occupies rows 0 to 80 and
  // bottom 80 to 145. Auto size then fits the form to 282 by 145.
  AutoSizeDialog() {
    setAutoSize(true);
    row.setAlign(ui::Align::Top);
    row.setBounds(0, 0, 282, 80);
    bottom.setAlign(ui::Align::Top);
    bottom.setBounds(0, 0, 282, 65);
    // The button is a child of the bottom panel and lies inside it (49 + 88 = 137 by 9 + 48 = 57),
    // so it does not change the form's size.
    ok.setBounds(49, 9, 88, 48);
  }
  ui::Panel row{this};
  ui::Panel bottom{this};
  ui::Panel ok{&bottom};
};

TEST_F(UiLayout, AutoSizeShrinksTheFormToItsStackedPanels) {
  AutoSizeDialog d;
  EXPECT_EQ(d.clientWidth(), 282);
  EXPECT_EQ(d.clientHeight(), 145);
  expectRect(d.row, {0, 0, 282, 80});
  expectRect(d.bottom, {0, 80, 282, 65});

  // The size follows the panels when they change, before and after the window is shown.
  d.row.setHeight(64);
  // 64 + 65 = 129.
  EXPECT_EQ(d.clientHeight(), 129);
  d.show();
  // Both panels must widen before the widest one, now 300, sets the form's width.
  d.row.setWidth(300);
  d.bottom.setWidth(300);
  EXPECT_EQ(d.clientWidth(), 300);
  EXPECT_EQ(d.widget()->width(), 300);
  // A hidden panel takes no room, so bottom moves up to y 0 and the height becomes 65.
  d.row.setVisible(false);
  EXPECT_EQ(d.clientHeight(), 65);
  expectRect(d.bottom, {0, 0, 300, 65});
}

// Width is left 200 + client 250 = 450. Height is top 48 + the taller of left 300 and client 150 =
// 348. The loose panel reaches only 110 by 70 and adds nothing. Top then stretches to 450, and the
// client to 300 rows.
TEST_F(UiLayout, AutoSizeAddsSidePanelsAndTheClientPanel) {
  ui::Form f;
  f.setClientSize(900, 600);  // irrelevant once auto size is on
  ui::Panel top(&f), left(&f), client(&f), loose(&f);
  top.setBounds(0, 0, 100, 48);
  top.setAlign(ui::Align::Top);
  left.setBounds(0, 0, 200, 300);
  left.setAlign(ui::Align::Left);
  client.setBounds(0, 0, 250, 150);
  client.setAlign(ui::Align::Client);
  loose.setBounds(10, 20, 100, 50);
  f.setAutoSize(true);
  EXPECT_EQ(f.clientWidth(), 450);
  EXPECT_EQ(f.clientHeight(), 348);
  expectRect(top, {0, 0, 450, 48});
  expectRect(left, {0, 48, 200, 300});
  expectRect(client, {200, 48, 250, 300});
}

// The far edges count, offsets included: a reaches 10 + 100 = 110 and 20 + 50 = 70, b reaches 150
// + 30 = 180 and 5 + 30 = 35, so the form is 180 by 70.
TEST_F(UiLayout, AutoSizeOfLooseChildrenReachesTheirFarEdges) {
  ui::Form f;
  ui::Panel a(&f), b(&f);
  a.setBounds(10, 20, 100, 50);
  b.setBounds(150, 5, 30, 30);
  f.setAutoSize(true);
  EXPECT_EQ(f.clientWidth(), 180);
  EXPECT_EQ(f.clientHeight(), 70);
}

TEST_F(UiLayout, AnAutoSizedLabelGrowsAndShrinksWithItsCaption) {
  ui::Form f;
  ui::Label label(&f);
  label.setCaption("i");
  const int narrow = label.width();
  label.setCaption("a considerably longer caption");
  QFontMetrics metrics(label.widget()->font());
  EXPECT_GT(label.width(), narrow);
  EXPECT_GE(label.width(), metrics.horizontalAdvance(QString("a considerably longer caption")));
  EXPECT_GE(label.height(), metrics.height());
  EXPECT_EQ(label.widget()->width(), label.width());

  // The font metrics still belong to the original font, so the new width must exceed that earlier
  // measure.
  label.setFontSize(16);  // a bigger font needs more room
  const int big = label.width();
  EXPECT_GT(big, metrics.horizontalAdvance(QString("a considerably longer caption")));
  // "i" at size 16 is wider than "i" at the default size, yet narrower than the long caption.
  label.setCaption("i");
  EXPECT_GT(label.width(), narrow);
  EXPECT_LT(label.width(), big);

  // With auto size off, the width stays at that of "i" at size 16, which is less than big.
  label.setAutoSize(false);
  label.setCaption("a considerably longer caption");
  EXPECT_LT(label.width(), big);
}

// Case 1: 301 / 2 = 150 and 101 / 2 = 50, giving 200; 201 / 2 = 100 and 51 / 2 = 25, giving 125.
// Case 3 shows that a dialog larger than the other window gets negative coordinates, -40 and -5.
TEST_F(UiLayout, CentringHalvesEachSizeSeparately) {
  struct Case {
    QRect other;
    int width, height;
    int left, top;
  };
  // left = other.left + other.width / 2 - width / 2, the halves truncated; likewise top.
  const Case cases[] = {
      {{100, 50, 301, 201}, 101, 51, 100 + 150 - 50, 50 + 100 - 25},
      {{0, 0, 7, 9}, 3, 5, 3 - 1, 4 - 2},
      {{10, 20, 200, 100}, 301, 151, 10 + 100 - 150, 20 + 50 - 75},
  };
  // Both forms are reused for every case. setBounds resets the dialog to 0, 0 each time, so one
  // case's result cannot leak into the next.
  ui::Form main, dialog;
  for (const Case& c : cases) {
    main.setBounds(c.other.left(), c.other.top(), c.other.width(), c.other.height());
    dialog.setBounds(0, 0, c.width, c.height);
    dialog.centerOn(&main);
    EXPECT_EQ(dialog.left(), c.left);
    EXPECT_EQ(dialog.top(), c.top);
    EXPECT_EQ(dialog.width(), c.width);
    EXPECT_EQ(dialog.height(), c.height);
  }
}

// The geometry is changed on the widget directly, as the window system would. The form must read
// its bounds back from the widget and re-align: the client becomes 401 - 90 = 311 by 301 - 60 =
// 241, and bottom moves to 301 - 20 = 281.
TEST_F(UiLayout, AWindowMovedOrResizedByThePersonReadsBackWhereItIs) {
  AlignedForm main;
  main.setBounds(100, 100, 300, 200);
  main.show();
  // The window system moves and resizes the window (its client area, which the form's
  // bounds describe).
  main.widget()->setGeometry(160, 120, 401, 301);
  ASSERT_TRUE(uitest::waitUntil([&] { return rectOf(main) == QRect(160, 120, 401, 301); }));
  expectRect(main.client, {40, 40, 311, 241});
  expectRect(main.bottom, {0, 281, 401, 20});

  ui::Form dialog;
  dialog.setBounds(0, 0, 101, 51);
  dialog.centerOn(&main);
  // 401 / 2 = 200 and 101 / 2 = 50; 301 / 2 = 150 and 51 / 2 = 25.
  EXPECT_EQ(dialog.left(), 160 + 200 - 50);
  EXPECT_EQ(dialog.top(), 120 + 150 - 25);
}

// The dialog is never shown and its size comes from auto size in its constructor, 282 by 145. So
// 901 / 2 - 282 / 2 = 450 - 141, and 601 / 2 - 145 / 2 = 300 - 72.
TEST_F(UiLayout, AnAutoSizedDialogCentresWithItsOwnSize) {
  ui::Form main;
  main.setBounds(100, 100, 901, 601);
  AutoSizeDialog d;
  d.centerOn(&main);
  EXPECT_EQ(d.left(), 100 + 450 - 141);
  EXPECT_EQ(d.top(), 100 + 300 - 72);
}

}  // namespace
