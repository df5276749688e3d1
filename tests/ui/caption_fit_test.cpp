// The window font and whether a caption shows whole in its control.

#include <QFontDatabase>
#include <QFontInfo>
#include <QWidget>
#include <string>

#include "ui/caption_fit.h"
#include "ui/components.h"
#include "ui/form.h"
#include "ui_test.h"

namespace {

using UiCaptionFit = uitest::UiTest;

// One control of each captioned kind on a 400x300 form; each test case changes only the control it
// measures.
class FitForm : public ui::Form {
 public:
  FitForm() { setBounds(0, 0, 400, 300); }
  ui::Label label{this};
  ui::Panel panel{this};
  ui::SpeedButton button{this};
  ui::GroupBox group{this};
};

// Returns the family the font actually resolves to on this system, not the name that was asked
// for.
std::string family(const ui::Control& control) { return QFontInfo(control.widget()->font()).family().toStdString(); }

// Without a face of its own, each window and control draws in Liberation Sans when it is
// installed, otherwise in DejaVu Sans, at size 8.
TEST_F(UiCaptionFit, WindowsTakeTheArialMetricFaceOrTheFallback) {
  FitForm form;
  const std::string arial_metric = QFontDatabase::hasFamily("Liberation Sans") ? "Liberation Sans" : "DejaVu Sans";
  EXPECT_EQ(family(form), arial_metric);
  EXPECT_EQ(family(form.panel), arial_metric);
  EXPECT_EQ(form.panel.font().size, 8);
  // A face this system lacks gives way to the fallback.
  form.label.setFont({"No Such Face", 8, ui::clBlack, 0});
  EXPECT_EQ(family(form.label), "DejaVu Sans");
}

// A face the system lacks is drawn in fontconfig's stand-in with its metrics, not in the fallback;
// the fallback (of the same pitch) only takes a name fontconfig does not know. A fixed pitch is
// drawn fixed whatever the name's stand-in.
TEST_F(UiCaptionFit, ANamedFaceTakesItsStandInOfItsPitchAndOnlyAnUnknownOneTheFallback) {
  auto orFallback = [](const char* stand_in, const char* fallback) {
    return QFontDatabase::hasFamily(stand_in) ? std::string(stand_in) : std::string(fallback);
  };
  const struct {
    const char* face;
    ui::FontPitch pitch;
    std::string family;
    bool fixed;
  } cases[] = {
      {"Arial", ui::FontPitch::Default, orFallback("Liberation Sans", "DejaVu Sans"), false},
      {"Courier New", ui::FontPitch::Fixed, orFallback("Liberation Mono", "DejaVu Sans Mono"), true},
      {"Times New Roman", ui::FontPitch::Default, orFallback("Liberation Serif", "DejaVu Sans"), false},
      {"No Such Face", ui::FontPitch::Default, "DejaVu Sans", false},
      {"No Such Fixed Face", ui::FontPitch::Fixed, "DejaVu Sans Mono", true},
      {"Arial", ui::FontPitch::Fixed, "DejaVu Sans Mono", true},  // the stand-in is proportional
  };
  FitForm form;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.face);
    form.label.setFont({c.face, 10, ui::clBlack, 0, c.pitch});
    const QFontInfo drawn(form.label.widget()->font());
    EXPECT_EQ(drawn.family().toStdString(), c.family);
    EXPECT_EQ(drawn.fixedPitch(), c.fixed);
  }
}

// The same long motor-state text is tried in each control and layout. fits() compares the measured
// text size with the control's room, and a wrapping control only fits when it is tall enough for
// every line.
TEST_F(UiCaptionFit, CaptionsFitByTheirControlsRoomAndWrapping) {
  const std::string long_state = "-> R\u00fcckw\u00e4rts (Getriebe 1:25)";
  struct Case {
    const char* what;
    ui::Control& (*setUp)(FitForm&, const std::string&);
    bool measured, fits;
  };
  const Case cases[] = {
      {"auto-sized label",
       [](FitForm& f, const std::string& text) -> ui::Control& {
         f.label.setCaption(text);
         return f.label;
       },
       true, true},
      {"label of fixed width",
       [](FitForm& f, const std::string& text) -> ui::Control& {
         f.label.setAutoSize(false);
         // A fixed 60x13 label is narrower than the long text on one line, so it does not fit.
         f.label.setBounds(0, 0, 60, 13);
         f.label.setCaption(text);
         return f.label;
       },
       true, false},
      {"wrapping label high enough for its lines",
       [](FitForm& f, const std::string& text) -> ui::Control& {
         f.label.setAutoSize(false);
         f.label.setWordWrap(true);
         f.label.setBounds(0, 0, 90, 60);
         f.label.setCaption(text);
         return f.label;
       },
       true, true},
      {"panel of the motor state",
       [](FitForm& f, const std::string& text) -> ui::Control& {
         // At 118x21, one line is too narrow; wrapping at that height has no room for a second
         // line, while 40 pixels of height do.
         f.panel.setBounds(0, 0, 118, 21);
         f.panel.setCaption(text);
         return f.panel;
       },
       true, false},
      {"wrapping panel too low for a second line",
       [](FitForm& f, const std::string& text) -> ui::Control& {
         f.panel.setWordWrap(true);
         f.panel.setBounds(0, 0, 118, 21);
         f.panel.setCaption(text);
         return f.panel;
       },
       true, false},
      {"wrapping panel with room for two lines",
       [](FitForm& f, const std::string& text) -> ui::Control& {
         f.panel.setWordWrap(true);
         f.panel.setBounds(0, 0, 118, 40);
         f.panel.setCaption(text);
         return f.panel;
       },
       true, true},
      {"panel wide enough",
       [](FitForm& f, const std::string& text) -> ui::Control& {
         f.panel.setBounds(0, 0, 300, 21);
         f.panel.setCaption(text);
         return f.panel;
       },
       true, true},
      {"speed button too narrow",
       [](FitForm& f, const std::string& text) -> ui::Control& {
         f.button.setBounds(0, 0, 88, 48);
         f.button.setCaption(text);
         return f.button;
       },
       true, false},
      {"speed button wide enough",
       [](FitForm& f, const std::string& text) -> ui::Control& {
         f.button.setBounds(0, 0, 300, 48);
         f.button.setCaption(text);
         return f.button;
       },
       true, true},
      {"group box too narrow for its title",
       [](FitForm& f, const std::string& text) -> ui::Control& {
         f.group.setBounds(0, 0, 100, 80);
         f.group.setCaption(text);
         return f.group;
       },
       true, false},
      {"group box wide enough",
       [](FitForm& f, const std::string& text) -> ui::Control& {
         f.group.setBounds(0, 0, 300, 80);
         f.group.setCaption(text);
         return f.group;
       },
       true, true},
      {"empty caption",
       [](FitForm& f, const std::string&) -> ui::Control& {
         // An empty caption is not measured at all and counts as fitting, even in a 5x5 control.
         f.panel.setBounds(0, 0, 5, 5);
         f.panel.setCaption("");
         return f.panel;
       },
       false, true},
  };
  for (const Case& c : cases) {
    // A fresh form for each case, so auto-size and word-wrap settings from one case never carry
    // into the next.
    FitForm form;
    const ui::CaptionFit fit = ui::captionFit(c.setUp(form, long_state));
    EXPECT_EQ(fit.measured, c.measured) << c.what;
    // On failure, the message shows the measured text size next to the control's room.
    EXPECT_EQ(fit.fits(), c.fits) << c.what << ": needs " << fit.textWidth << "x" << fit.textHeight << ", has "
                                  << fit.roomWidth << "x" << fit.roomHeight;
  }
}

// Passing a font measures the caption in that font instead of the control's: 6 point fits 118x21
// and bold 10 point does not. After setFont(bold), the one-argument call measures in bold too.
TEST_F(UiCaptionFit, ACaptionIsMeasuredInTheFontItIsDrawnIn) {
  FitForm form;
  form.panel.setBounds(0, 0, 118, 21);
  form.panel.setCaption("-> Stopp (Getriebe 1:16)");
  ui::Font small = form.panel.font();
  small.size = 6;
  ui::Font bold = form.panel.font();
  bold.style = ui::fsBold;
  bold.size = 10;
  EXPECT_TRUE(ui::captionFit(form.panel, small).fits());
  EXPECT_FALSE(ui::captionFit(form.panel, bold).fits());
  form.panel.setFont(bold);
  EXPECT_FALSE(ui::captionFit(form.panel).fits());
  // The title of a group box likewise.
  form.group.setBounds(0, 0, 120, 80);
  form.group.setCaption("Stempelstangen Leser");
  // Whatever the group title's result in its own font, the one-argument call must agree with
  // passing that same font explicitly.
  const bool fits_own = ui::captionFit(form.group).fits();
  EXPECT_TRUE(ui::captionFit(form.group, small).fits());
  EXPECT_FALSE(ui::captionFit(form.group, bold).fits());
  EXPECT_EQ(fits_own, ui::captionFit(form.group, form.group.font()).fits());
}

}  // namespace
