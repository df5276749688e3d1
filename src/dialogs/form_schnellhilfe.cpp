/*
 * Shows the list of program-wide shortcuts in a fixed-pitch memo above a Cancel button. layout
 * sets German captions once. Each FormShow refills the memo in the program language, resets the
 * two heights and centres the window. Keys: Ctrl+P prints this window, Ctrl+Q hides it, prints the
 * report and closes it, Escape closes and F1 opens the user guide.
 */
#include "dialogs/form_schnellhilfe.h"

#include "dialogs/dialog_frame.h"
#include "dialogs/handler.h"
#include "dialogs/text_window_layout.h"
#include "shell/program_window.h"

namespace dialogs {

TFormSchnellhilfe* FormSchnellhilfe = nullptr;

namespace {

constexpr ui::TColor kFaceColour = kTextWindowFace;
constexpr int kWidth = 400;
// Room for the four lines of the fixed-pitch font and the memo's text margin, so no scroll bar shows.
constexpr int kMemoHeight = 100;
constexpr int kBottomHeight = 65;

// The dotted columns line up in the fixed-pitch font of the memo.
const Text kCaption{"Tastenkürzel", "Shortcuts"};
const Text kLines[] = {
    {"Bildschirm drucken ........... Strg+P", "Print Screen ................. Ctrl+P"},
    {"Rapport drucken .............. Strg+Q", "Print Report ................. Ctrl+Q"},
    {"", ""},
    {"Benutzerhandbuch ............. F1", "User Guide ................... F1"},
};
const Text kButton{"Abbrechen", "Cancel"};

}  // namespace

TFormSchnellhilfe::TFormSchnellhilfe() {
  layout();
  setAutoSize(true);
  setKeyPreview(true);
  on(onShow, this, &TFormSchnellhilfe::FormShow);
  onKeyDown = [this](ui::Component* sender, uint16_t& key, ui::ShiftState shift) { FormKeyDown(sender, key, shift); };
  on(SpeedButtonOK.onClick, this, &TFormSchnellhilfe::SpeedButtonOKClick);
}

void TFormSchnellhilfe::layout() {
  // The German captions stand only until the first show, which replaces them with the program
  // language.
  setCaption(kCaption.german);
  setBorderStyle(ui::BorderStyle::Single);
  setBorderIcons(0);
  setColor(kFaceColour);
  setFont({"Verdana", 8, ui::clNavy, 0});
  // The panels and the button take the form's navy Verdana 8.
  for (ui::Control* control : std::initializer_list<ui::Control*>{&PanelMain, &PanelUnten, &PanelOK, &SpeedButtonOK})
    control->setFont(font());

  layoutTextWindow({PanelMain, Memo, PanelUnten, BevelUnten}, kWidth, kMemoHeight, kBottomHeight,
                   {"Courier New", 12, ui::clNavy, 0, ui::FontPitch::Fixed});
  PanelOK.setBevelOuter(ui::Bevel::None);
  PanelOK.setColor(kFaceColour);
  // (400 - 88) / 2 = 156 centres the 88-pixel button; the button then fills its panel.
  PanelOK.setBounds((kWidth - 88) / 2, 9, 88, 48);
  SpeedButtonOK.setAlign(ui::Align::Client);
  SpeedButtonOK.setFlat(true);
  SpeedButtonOK.setCaption(kButton.german);
}

void TFormSchnellhilfe::FormShow(ui::Component*) {
  setCaption(kCaption.pick());
  // Clearing first keeps the lines from piling up across shows.
  Memo.clear();
  for (const Text& line : kLines) Memo.addLine(line.pick());
  SpeedButtonOK.setCaption(kButton.pick());
  // The heights are set again on every show, so the memo stays 100 pixels high and the bottom row
  // begins directly below it.
  PanelMain.setHeight(kMemoHeight);
  PanelUnten.setTop(kMemoHeight);
  centerOn(shell::programForm());
}

void TFormSchnellhilfe::FormKeyDown(ui::Component* sender, uint16_t& key, ui::ShiftState shift) {
  if (shift == ui::ssCtrl && key == 'P') {
    shell::printScreen(*this);
  } else if (shift == ui::ssCtrl && key == 'Q') {
    // The report shows the main window's pages, not this window over them.
    hide();
    shell::printReport();
    close();
  }
  // Ctrl combinations are already handled above; every other modifier is ignored.
  if (shift != ui::ssNone) return;
  if (key == ui::VK_ESCAPE)
    SpeedButtonOKClick(sender);
  else if (key == ui::VK_F1)
    shell::openUserGuide(this);
}

void TFormSchnellhilfe::SpeedButtonOKClick(ui::Component*) {
  // The repaint draws the pressed state before closing.
  SpeedButtonOK.repaint();
  close();
}

}  // namespace dialogs
