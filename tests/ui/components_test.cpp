// Speed-button groups, page controls with hidden tabs, and what components keep.

#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <memory>
#include <string>
#include <vector>

#include "ui/components.h"
#include "ui/form.h"
#include "ui_test.h"

namespace {

// Collects the captions of the tab bar inside the page control's widget. It returns nothing when
// there is no tab bar, or when the bar is hidden within the control, so a control whose tabs are
// all hidden reads as having no tabs.
std::vector<std::string> tabTexts(const ui::PageControl& pages) {
  std::vector<std::string> texts;
  auto* tabs = pages.widget()->findChild<QTabBar*>();
  if (!tabs || !tabs->isVisibleTo(pages.widget())) return texts;
  for (int i = 0; i < tabs->count(); ++i) texts.push_back(tabs->tabText(i).toStdString());
  return texts;
}

// Clicks the centre of the tab at the given position on the bar. The index counts the tabs the bar
// holds, so a page with a hidden tab takes no position.
void clickTab(const ui::PageControl& pages, int index) {
  auto* tabs = pages.widget()->findChild<QTabBar*>();
  // A failed ASSERT in a void helper returns only from this helper; the test goes on, marked as
  // failed.
  ASSERT_NE(tabs, nullptr);
  ASSERT_LT(index, tabs->count());
  QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
}

// Five speed buttons report their position in all[] through clicks (a=0, b=1, c=2, other=3,
// elsewhere=4). a, b and c share group 1 on the form, other is in group 2, and elsewhere has index
// 1 but sits on the panel box.
class ButtonForm : public ui::Form {
 public:
  ButtonForm() {
    setBounds(0, 0, 300, 200);
    ui::SpeedButton* all[] = {&a, &b, &c, &other, &elsewhere};
    for (int i = 0; i < 5; ++i) {
      // Each button is laid out 40 pixels right of the one before it, so none overlaps another and
      // a click at its centre reaches only that button.
      all[i]->setBounds(i * 40, 0, 30, 30);
      all[i]->onClick = [this, i](ui::Component*) { clicks.push_back(i); };
    }
    a.setGroupIndex(1);
    b.setGroupIndex(1);
    c.setGroupIndex(1);
    other.setGroupIndex(2);
    box.setBounds(0, 100, 300, 50);
    elsewhere.setGroupIndex(1);  // same index, other parent: a group of its own
  }
  ui::SpeedButton a{this}, b{this}, c{this}, other{this};
  // box is declared before elsewhere, so it is built before elsewhere receives &box as its parent,
  // and destroyed after it.
  ui::Panel box{this};
  ui::SpeedButton elsewhere{&box};
  std::vector<int> clicks;
};

// With no position given, QTest clicks the centre of the widget.
void clickButton(ui::SpeedButton& button) { QTest::mouseClick(button.widget(), Qt::LeftButton); }
// Reads what the widget shows, next to down(), which reads the component. This assumes a speed
// button's widget is a QToolButton.
bool shownDown(const ui::SpeedButton& button) { return static_cast<QToolButton*>(button.widget())->isChecked(); }

using UiComponents = uitest::UiTest;

TEST_F(UiComponents, OneSpeedButtonOfAGroupIsDownAtATime) {
  ButtonForm f;
  f.show();
  clickButton(f.other);
  clickButton(f.elsewhere);
  clickButton(f.a);
  EXPECT_TRUE(f.a.down());
  clickButton(f.b);
  EXPECT_FALSE(f.a.down());
  EXPECT_TRUE(f.b.down());
  // The second click on b still runs onClick, which is why clicks ends with two 1s.
  clickButton(f.b);  // a down button stays down
  EXPECT_TRUE(f.b.down());
  // Setting a button down from code releases the others in its group, but it is no click and
  // records nothing.
  f.c.setDown(true);
  EXPECT_FALSE(f.b.down());
  // Other groups are left alone.
  EXPECT_TRUE(f.other.down());
  EXPECT_TRUE(f.elsewhere.down());
  // What the person sees matches.
  for (ui::SpeedButton* button : {&f.a, &f.b, &f.c, &f.other, &f.elsewhere}) EXPECT_EQ(shownDown(*button), button->down());
  // other (3) and elsewhere (4) are clicked first, then a (0) and b twice (1, 1); c was set from
  // code and adds nothing.
  EXPECT_EQ(f.clicks, (std::vector<int>{3, 4, 0, 1, 1}));
}

// Here the caption is set before the group index, the reverse of ButtonForm, and latching is
// checked the same way.
TEST_F(UiComponents, ASpeedButtonGroupedAfterItsCaptionStillLatches) {
  ui::Form f;
  ui::SpeedButton a(&f), b(&f);
  a.setCaption("A");
  b.setCaption("B");
  a.setGroupIndex(3);
  b.setGroupIndex(3);
  f.show();
  clickButton(a);
  clickButton(b);
  clickButton(b);
  EXPECT_FALSE(a.down());
  EXPECT_TRUE(b.down());
  EXPECT_FALSE(shownDown(a));
  EXPECT_TRUE(shownDown(b));
}

TEST_F(UiComponents, ASpeedButtonClicksOnlyWhenEnabledAndVisible) {
  ButtonForm f;
  f.show();
  f.a.setEnabled(false);
  clickButton(f.a);
  // click() from code is refused as well while the button is disabled, not just the mouse.
  f.a.click();
  f.b.setVisible(false);
  f.b.click();
  EXPECT_TRUE(f.clicks.empty());
  EXPECT_FALSE(f.a.down());
  EXPECT_FALSE(f.b.down());
  f.a.setEnabled(true);
  f.a.click();
  // Once re-enabled, click() from code records a's index 0, as a mouse click would.
  EXPECT_EQ(f.clicks, std::vector<int>{0});
}

TEST_F(UiComponents, APanelTellsADoubleClickFromItsClicks) {
  ui::Form f;
  f.setBounds(0, 0, 200, 100);
  ui::Panel panel{&f};
  panel.setBounds(10, 10, 50, 20);
  std::vector<std::string> events;
  panel.onClick = [&](ui::Component*) { events.push_back("click"); };
  panel.onDblClick = [&](ui::Component*) { events.push_back("double"); };
  f.show();
  // A double click ends with the release of its second press, which is no click of its own;
  // without it the panel would keep the mouse.
  auto doubleClick = [&](Qt::MouseButton button) {
    QTest::mouseDClick(panel.widget(), button);
    QTest::mouseRelease(panel.widget(), button);
  };
  doubleClick(Qt::LeftButton);
  // Only "double" is recorded, so neither press of the double click counted as a click.
  EXPECT_EQ(events, std::vector<std::string>{"double"});
  // Not while disabled, nor with the other button.
  panel.setEnabled(false);
  doubleClick(Qt::LeftButton);
  panel.setEnabled(true);
  // A right-button double click reports nothing even though the panel is enabled.
  doubleClick(Qt::RightButton);
  EXPECT_EQ(events, std::vector<std::string>{"double"});
}

// onChange records the index active when the change is reported, so changes lists the pages the
// person chose, in order.
class PagesForm : public ui::Form {
 public:
  PagesForm() {
    setBounds(0, 0, 400, 300);
    pages.setAlign(ui::Align::Client);
    p0.setCaption("Printer");
    p1.setCaption("Controller");
    p2.setCaption("Options");
    pages.onChange = [this](ui::Component*) { changes.push_back(pages.activePageIndex()); };
  }
  ui::PageControl pages{this};
  // The pages are declared after pages and built in order, which gives the tab order Printer,
  // Controller, Options.
  ui::TabSheet p0{&pages}, p1{&pages}, p2{&pages};
  std::vector<int> changes;
};

TEST_F(UiComponents, ThePageControlShowsTheActivePageAndReportsOnlyThePersonsChanges) {
  PagesForm f;
  f.show();
  EXPECT_EQ(f.pages.activePage(), &f.p0);
  EXPECT_EQ(tabTexts(f.pages), (std::vector<std::string>{"Printer", "Controller", "Options"}));

  f.pages.setActivePageIndex(2);
  EXPECT_EQ(f.pages.activePage(), &f.p2);
  // Setting the active page from code changes the page but does not run onChange.
  EXPECT_TRUE(f.changes.empty());
  EXPECT_TRUE(f.p2.visible() && f.p2.widget()->isVisible());
  EXPECT_FALSE(f.p0.widget()->isVisible());

  clickTab(f.pages, 1);
  EXPECT_EQ(f.pages.activePage(), &f.p1);
  EXPECT_EQ(f.changes, std::vector<int>{1});
  clickTab(f.pages, 1);  // the page already shown: no change
  EXPECT_EQ(f.changes, std::vector<int>{1});
  EXPECT_EQ(f.p1.pageIndex(), 1);

  // A renamed page shows its new caption.
  f.p1.setCaption("Steuerung");
  EXPECT_EQ(tabTexts(f.pages), (std::vector<std::string>{"Printer", "Steuerung", "Options"}));
}

TEST_F(UiComponents, HiddenTabsLeaveTheirPagesReachableFromCode) {
  PagesForm f;
  f.show();
  f.p1.setTabVisible(false);
  EXPECT_EQ(tabTexts(f.pages), (std::vector<std::string>{"Printer", "Options"}));
  // The hidden tab makes the bar show two tabs, so bar index 1 selects page index 2 and onChange
  // reports 2.
  clickTab(f.pages, 1);  // the second tab shown is the third page
  EXPECT_EQ(f.pages.activePage(), &f.p2);
  EXPECT_EQ(f.changes, std::vector<int>{2});

  for (ui::TabSheet* page : f.pages.pages()) page->setTabVisible(false);
  // With every tab hidden, tabTexts sees no visible bar and returns nothing.
  EXPECT_TRUE(tabTexts(f.pages).empty());
  f.pages.setActivePage(&f.p1);
  EXPECT_EQ(f.pages.activePageIndex(), 1);
  EXPECT_TRUE(f.p1.widget()->isVisible());
  // Without tabs a page fills the whole control.
  EXPECT_EQ(QRect(f.p1.left(), f.p1.top(), f.p1.width(), f.p1.height()), QRect(0, 0, 400, 300));
  // The active page set from code is not reported, so changes still holds only the person's tab
  // click.
  EXPECT_EQ(f.changes, std::vector<int>{2});
}

TEST_F(UiComponents, PagesComeAndGoWithoutLeavingTraces) {
  ui::Form f;
  f.setBounds(0, 0, 300, 200);
  ui::PageControl pages(&f);
  ui::TabSheet a(&pages);
  a.setCaption("a");
  {
    ui::TabSheet b(&pages), c(&pages);
    b.setCaption("b");
    c.setCaption("c");
    pages.setActivePage(&b);
    f.show();
  }  // the active page and the one after it end here
  // The locals go in reverse order, c first and then b, so the active page leaves while a is the
  // only page left, and a becomes active.
  EXPECT_EQ(pages.pages().size(), 1u);
  EXPECT_EQ(pages.activePage(), &a);
  EXPECT_TRUE(a.widget()->isVisible());
  EXPECT_EQ(tabTexts(pages), std::vector<std::string>{"a"});

  // A page that outlives its page control is left on its own.
  auto owner = std::make_unique<ui::PageControl>(&f);
  ui::TabSheet orphan(owner.get());
  // The page control goes first; the orphan must then answer with no control and no index, and
  // take setters without touching the destroyed control.
  owner.reset();
  EXPECT_EQ(orphan.pageControl(), nullptr);
  EXPECT_EQ(orphan.pageIndex(), -1);
  orphan.setTabVisible(false);
  orphan.setCaption("gone");
}

TEST_F(UiComponents, AControlCreatedOnAShownWindowIsShown) {
  ui::Form f;
  f.show();
  ui::Panel late(&f);
  late.setBounds(10, 10, 50, 50);
  // A control made after show() is shown without a call of its own.
  EXPECT_TRUE(late.visible());
  EXPECT_TRUE(late.widget()->isVisible());
}

TEST_F(UiComponents, PropertiesReadBackAsSet) {
  ui::Form f;
  ui::Panel p(&f);
  p.setColor(ui::clSkyBlue);
  p.setTag(-42);
  p.setCaption("Wert");
  p.setFontColor(ui::clWhite);
  p.setFontStyle(ui::fsBold);
  p.setEnabled(false);
  EXPECT_EQ(p.color(), 0xF0CAA6u);
  EXPECT_EQ(p.tag(), -42);
  EXPECT_EQ(p.caption(), "Wert");
  EXPECT_EQ(p.font().color, ui::clWhite);
  // The font style is compared as an unsigned bit set, so fsBold is converted to unsigned to
  // match.
  EXPECT_EQ(p.font().style, unsigned{ui::fsBold});
  EXPECT_FALSE(p.enabled());
  EXPECT_FALSE(p.widget()->isEnabled());
  EXPECT_TRUE(p.widget()->font().bold());
  // Children take their parent's font when they are made.
  ui::Label l(&p);
  EXPECT_EQ(l.font(), p.font());
}

TEST_F(UiComponents, APanelDestroyedBeforeItsChildrenLeavesThemSafe) {
  ui::Form f;
  auto panel = std::make_unique<ui::Panel>(&f);
  ui::Label label(panel.get());
  panel.reset();
  // Destroying the panel detaches the label: it loses its parent and its widget.
  EXPECT_EQ(label.parent(), nullptr);
  EXPECT_EQ(label.widget(), nullptr);
  label.setCaption("still usable");
  label.setBounds(1, 2, 3, 4);
  // Bounds are kept without a widget, so left() reads back the value that was set.
  EXPECT_EQ(label.left(), 1);
}  // the label's destruction must not reach the destroyed panel

}  // namespace
