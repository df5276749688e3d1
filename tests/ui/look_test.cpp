// What a window shows of itself to the window manager and what its components paint: borders
// and title-bar buttons, captions without the program's name, flat buttons over panels,
// disabled captions, password characters.

#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <string>
#include <utility>
#include <vector>

#include "ui/components.h"
#include "ui/edits.h"
#include "ui/form.h"
#include "ui_test.h"

namespace {

using UiLook = uitest::UiTest;

struct BorderCase {
  const char* what;
  ui::BorderStyle style;
  unsigned icons;
  bool resizable, close, minimize, maximize;
};

TEST_F(UiLook, TheTitleBarOffersWhatTheBorderStyleAndIconsGive) {
  constexpr unsigned kAll = ui::biSystemMenu | ui::biMinimize | ui::biMaximize;
  const BorderCase cases[] = {
      {"sizeable, every icon", ui::BorderStyle::Sizeable, kAll, true, true, true, true},
      {"single, every icon", ui::BorderStyle::Single, kAll, false, true, true, false},
      {"single, minimise only", ui::BorderStyle::Single, ui::biSystemMenu | ui::biMinimize, false, true, true, false},
      {"single, no icons", ui::BorderStyle::Single, 0, false, false, false, false},
      {"single, icons without system menu", ui::BorderStyle::Single, ui::biMinimize | ui::biMaximize, false, false,
       false, false},
      {"dialog, every icon", ui::BorderStyle::Dialog, kAll, false, true, false, false},
      {"none", ui::BorderStyle::None, kAll, false, false, false, false},
  };
  for (const BorderCase& c : cases) {
    SCOPED_TRACE(c.what);
    ui::Form form;
    form.setBounds(10, 10, 200, 120);
    form.setBorderStyle(c.style);
    form.setBorderIcons(c.icons);
    EXPECT_EQ(form.resizable(), c.resizable);
    EXPECT_EQ(form.hasCloseBox(), c.close);
    EXPECT_EQ(form.hasMinimizeBox(), c.minimize);
    EXPECT_EQ(form.hasMaximizeBox(), c.maximize);

    const Qt::WindowFlags flags = form.widget()->windowFlags();
    // What cannot be minimised on its own is a dialog to the window manager.
    EXPECT_EQ(form.widget()->windowType(), c.minimize ? Qt::Window : Qt::Dialog);
    EXPECT_EQ(flags.testFlag(Qt::WindowCloseButtonHint), c.close);
    EXPECT_EQ(flags.testFlag(Qt::WindowMinimizeButtonHint), c.minimize);
    EXPECT_EQ(flags.testFlag(Qt::WindowMaximizeButtonHint), c.maximize);
    // Without the buttons named, Qt would give a plain window every one.
    if (c.style != ui::BorderStyle::None) {
      EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
    }

    // A fixed border keeps the window at its size, also after the program resizes it.
    form.show();
    form.setBounds(10, 10, 240, 150);
    const QWidget* widget = form.widget();
    EXPECT_EQ(widget->size(), QSize(240, 150));
    if (c.resizable) {
      EXPECT_NE(widget->minimumSize(), widget->maximumSize());
    } else {
      EXPECT_EQ(widget->minimumSize(), QSize(240, 150));
      EXPECT_EQ(widget->maximumSize(), QSize(240, 150));
    }
    EXPECT_TRUE(widget->isVisible()) << "a change of flags hides a shown window; it must come back";
    form.hide();
  }
}

TEST_F(UiLook, FlagsChangedWhileShownLeaveTheWindowShown) {
  ui::Form form;
  form.show();
  ASSERT_TRUE(uitest::waitUntil([&] { return form.widget()->isVisible(); }));
  form.setBorderIcons(0);
  EXPECT_TRUE(form.widget()->isVisible());
  EXPECT_TRUE(form.visible());
}

TEST_F(UiLook, AWindowWithoutCloseBoxIgnoresTheWindowSystemsClose) {
  for (unsigned icons : {0u, unsigned{ui::biSystemMenu}}) {
    SCOPED_TRACE(icons);
    ui::Form form;
    form.setBorderStyle(ui::BorderStyle::Single);
    form.setBorderIcons(icons);
    int closes = 0;
    form.onClose = [&](ui::Component*, ui::CloseAction&) { ++closes; };
    form.show();
    form.widget()->close();  // what the window manager's close box does
    QCoreApplication::processEvents();
    EXPECT_EQ(closes, icons ? 1 : 0);
    EXPECT_EQ(form.visible(), icons == 0);
    // The program itself may always close it.
    form.close();
    EXPECT_FALSE(form.visible());
  }
}

// A window manager that closes a window without close box anyway (its own button, Alt+F4) gets
// what Esc does in that window, whatever that is.
TEST_F(UiLook, TheWindowSystemsCloseOfAWindowWithoutCloseBoxActsAsEsc) {
  for (bool esc_closes : {true, false}) {
    SCOPED_TRACE(esc_closes);
    ui::Form form;
    form.setBorderStyle(ui::BorderStyle::Single);
    form.setBorderIcons(0);
    std::vector<std::pair<uint16_t, ui::ShiftState>> keys;
    form.onKeyDown = [&](ui::Component*, uint16_t& key, ui::ShiftState shift) {
      keys.emplace_back(key, shift);
      if (esc_closes && key == ui::VK_ESCAPE && shift == ui::ssNone) form.close();
    };
    form.show();
    form.widget()->close();  // what the window manager's close box does
    QCoreApplication::processEvents();
    EXPECT_EQ(keys, (std::vector<std::pair<uint16_t, ui::ShiftState>>{{ui::VK_ESCAPE, ui::ssNone}}));
    EXPECT_EQ(form.visible(), !esc_closes);
    form.hide();
  }
}

// Dialogs belong to the window that raised them, for as long as they are shown: the window
// manager keeps them above it and takes them along.
TEST_F(UiLook, ADialogBelongsToTheWindowThatRaisedIt) {
  auto& app = uitest::app();
  ui::Form* main = nullptr;
  ui::Form* first = nullptr;
  ui::Form* second = nullptr;
  app.createForm(main);
  app.createForm(first);
  app.createForm(second);
  for (ui::Form* dialog : {first, second}) {
    dialog->setBorderStyle(ui::BorderStyle::Single);
    dialog->setBorderIcons(0);
  }
  auto ownerOf = [](ui::Form* form) { return form->widget()->windowHandle()->transientParent(); };
  auto windowOf = [](ui::Form* form) { return form->widget()->windowHandle(); };

  // With no window shown there is nobody to belong to.
  first->show();
  EXPECT_EQ(ownerOf(first), nullptr);
  first->hide();

  main->show();
  EXPECT_EQ(main->widget()->windowType(), Qt::Window);
  EXPECT_EQ(ownerOf(main), nullptr);
  QWindow* first_owner = nullptr;
  QWindow* second_owner = nullptr;
  app.setModalHook([&](ui::Form&) {
    first_owner = ownerOf(first);
    app.setModalHook([&](ui::Form&) {
      second_owner = ownerOf(second);
      second->close();
    });
    second->showModal();
    first->close();
  });
  first->showModal();
  EXPECT_EQ(first_owner, windowOf(main));
  EXPECT_EQ(second_owner, windowOf(first));
  // Hidden, it belongs to nobody, so the next show from elsewhere makes no circle.
  EXPECT_EQ(ownerOf(first), nullptr);
  EXPECT_EQ(ownerOf(second), nullptr);

  second->show();
  first->show();
  EXPECT_EQ(ownerOf(first), windowOf(second));
  EXPECT_EQ(ownerOf(second), windowOf(main));
  first->hide();
  second->hide();
}

TEST_F(UiLook, AMinimiseOrMaximiseTheWindowDoesNotOfferIsUndone) {
  struct StateCase {
    ui::BorderStyle style;
    unsigned icons;
    Qt::WindowState state;
    bool stays;
  };
  const StateCase cases[] = {
      {ui::BorderStyle::Single, 0, Qt::WindowMinimized, false},
      {ui::BorderStyle::Single, ui::biSystemMenu | ui::biMinimize | ui::biMaximize, Qt::WindowMaximized, false},
      {ui::BorderStyle::Single, ui::biSystemMenu | ui::biMinimize, Qt::WindowMinimized, true},
      {ui::BorderStyle::Sizeable, ui::biSystemMenu | ui::biMinimize | ui::biMaximize, Qt::WindowMaximized, true},
  };
  for (const StateCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.state));
    ui::Form form;
    form.setBorderStyle(c.style);
    form.setBorderIcons(c.icons);
    form.show();
    form.widget()->setWindowState(c.state);
    if (c.stays) {
      QTest::qWait(50);
      EXPECT_TRUE(form.widget()->windowState().testFlag(c.state));
    } else {
      EXPECT_TRUE(uitest::waitUntil([&] { return !form.widget()->windowState().testFlag(c.state); }));
    }
    form.hide();
  }
}

TEST_F(UiLook, AWindowsTitleIsItsCaptionAlone) {
  uitest::app().setTitle("Tampora10 - Veltrax AG");
  ui::Form form;
  form.setCaption("Start - Modus");
  form.show();
  EXPECT_EQ(form.widget()->windowTitle().toStdString(), "Start - Modus");
  // Qt appends a set display name to every title on some platforms.
  EXPECT_TRUE(QGuiApplication::applicationDisplayName().toStdString().find("Veltrax") == std::string::npos);
}

// A value panel with the flat launcher button that covers it, as the main windows have them.
class PanelForm : public ui::Form {
 public:
  PanelForm() {
    setBounds(0, 0, 300, 100);
    panel.setBounds(10, 10, 280, 40);
    panel.setColor(ui::clSkyBlue);
    panel.setBevelOuter(ui::Bevel::None);
    panel.setCaption("");
    button.setAlign(ui::Align::Client);
    button.setFlat(true);
    button.setCaption("XXXXXXXX");
    button.setFont({"DejaVu Sans", 14, ui::clNavy, ui::fsBold});
  }
  ui::Panel panel{this};
  ui::SpeedButton button{&panel};
};

struct Colours {
  int panel = 0, caption = 0, grey = 0, other = 0;
};

Colours count(const QImage& image, QColor panel, QColor caption) {
  Colours seen;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c == panel)
        ++seen.panel;
      else if (c == caption)
        ++seen.caption;
      else if (c == QColor(128, 128, 128))
        ++seen.grey;
      else
        ++seen.other;
    }
  return seen;
}

TEST_F(UiLook, AFlatButtonOverAPanelKeepsThePanelsColourAndItsCaptionUnderTheMouse) {
  PanelForm form;
  form.show();
  const QColor navy(0, 0, 0x80);
  // The layer's colours are 0x00BBGGRR.
  const QColor panel_colour(ui::clSkyBlue & 0xFF, (ui::clSkyBlue >> 8) & 0xFF, (ui::clSkyBlue >> 16) & 0xFF);
  QWidget* button = form.button.widget();
  for (bool hovered : {false, true}) {
    SCOPED_TRACE(hovered);
    button->setAttribute(Qt::WA_UnderMouse, hovered);
    // What the person sees: the panel with the button on it.
    const QImage image = form.panel.widget()->grab().toImage();
    const Colours seen = count(image, panel_colour, navy);
    const int area = image.width() * image.height();
    EXPECT_GT(seen.panel, area * 6 / 10) << "the panel's colour shows through";
    EXPECT_GT(seen.caption, 20) << "the caption stays visible";
  }
}

TEST_F(UiLook, ADisabledButtonsCaptionIsGrey) {
  PanelForm form;
  form.show();
  const QColor navy(0, 0, 0x80);
  const QColor panel_colour(ui::clSkyBlue & 0xFF, (ui::clSkyBlue >> 8) & 0xFF, (ui::clSkyBlue >> 16) & 0xFF);
  for (bool flat : {true, false}) {
    SCOPED_TRACE(flat);
    form.button.setFlat(flat);
    form.button.setEnabled(true);
    Colours enabled = count(form.button.widget()->grab().toImage(), panel_colour, navy);
    EXPECT_GT(enabled.caption, 20);
    form.button.setEnabled(false);
    Colours disabled = count(form.button.widget()->grab().toImage(), panel_colour, navy);
    EXPECT_EQ(disabled.caption, 0) << "no caption in the enabled colour";
    EXPECT_GT(disabled.grey, 20) << "the caption in grey";
  }
}

TEST_F(UiLook, APasswordEditShowsItsOwnCharacter) {
  ui::Form form;
  ui::Edit edit(&form);
  edit.setPasswordChar('*');
  edit.setText("4711");
  auto* line = static_cast<QLineEdit*>(edit.widget());
  EXPECT_EQ(line->displayText().toStdString(), "****");
  EXPECT_EQ(edit.text(), "4711");
  edit.setPasswordChar(0);
  EXPECT_EQ(line->displayText().toStdString(), "4711");
}

}  // namespace
