/*
 * Builds and drives the status window: one main panel for the text plus two button rows (OK, and
 * Yes/No) laid out on top of each other below it. showStatus sets the title, text and colour,
 * hides both rows, shrinks the window to the main panel, beeps on a first show and sets
 * statusShowing to 1 before showing modally or not. FormClose puts statusShowing back to 0. Enter
 * and Escape act only through whichever button row is visible.
 */
#include "dialogs/form_message.h"

#include "dialogs/handler.h"
#include "shell/program_window.h"
#include "ui/application.h"

namespace dialogs {

TFormMessage* FormMessage = nullptr;

namespace {

// The form's face colour, which also replaces silver as a panel colour in showStatus.
constexpr ui::TColor kFaceColour = 0xF0F0F0;
constexpr int kWidth = 593;
// The button rows start at this height, directly under the main panel, so cutting the client
// height to the panel leaves them out of view.
constexpr int kMainHeight = 152;
constexpr int kRowHeight = 65;

// Blanks and control characters off both ends.
std::string trimmed(const std::string& text) {
  // Only bytes up to and including the blank count as trimmable; bytes above 127 stay, because
  // each byte is compared as unsigned. Example: "  Druck\r\n" gives "Druck", and an all-blank text
  // gives "".
  size_t begin = 0, end = text.size();
  while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ') ++begin;
  while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ') --end;
  return text.substr(begin, end - begin);
}

}  // namespace

// KeyPreview lets FormKeyDown see keys before the focused control does.
TFormMessage::TFormMessage() {
  layout();
  setAutoSize(true);
  setKeyPreview(true);
  on(onShow, this, &TFormMessage::FormShow);
  onClose = [this](ui::Component* sender, ui::CloseAction& action) { FormClose(sender, action); };
  onKeyDown = [this](ui::Component* sender, uint16_t& key, ui::ShiftState shift) { FormKeyDown(sender, key, shift); };
  on(SpeedButtonInformationOK.onClick, this, &TFormMessage::SpeedButtonInformationOKClick);
  on(SpeedButtonJa.onClick, this, &TFormMessage::SpeedButtonJaClick);
  on(SpeedButtonNein.onClick, this, &TFormMessage::SpeedButtonNeinClick);
}

void TFormMessage::layout() {
  setBorderStyle(ui::BorderStyle::Single);
  // A border-icon mask of 0 leaves no system buttons in the title bar.
  setBorderIcons(0);
  setFormStyle(ui::FormStyle::StayOnTop);
  setColor(kFaceColour);
  setFont({"Verdana", 8, ui::clBlack, 0});

  PanelMain.setBounds(0, 0, kWidth, kMainHeight);
  PanelMain.setBevelOuter(ui::Bevel::None);
  PanelMain.setColor(kFaceColour);
  PanelMain.setFont({"Verdana", 11, ui::clBlack, 0});
  // Both labels span the full width and are centred, at tops 24 and 108 inside the main panel.
  for (auto [label, top] : {std::pair{&LabelText1, 24}, {&LabelText2, 108}}) {
    label->setAutoSize(false);
    label->setAlignment(ui::TextAlign::Center);
    label->setBounds(0, top, kWidth, 20);
  }

  ui::Panel* rows[] = {&PanelUnten1, &PanelUnten2};
  ui::BevelFrame* lines[] = {&BevelUnten1, &BevelUnten2};
  for (int i = 0; i < 2; ++i) {
    // Both rows take the same rectangle, so at most one of them should be visible at a time.
    rows[i]->setBounds(0, kMainHeight, kWidth, kRowHeight);
    rows[i]->setBevelOuter(ui::Bevel::None);
    rows[i]->setColor(ui::clSilver);
    lines[i]->setShape(ui::BevelShape::TopLine);
    lines[i]->setAlign(ui::Align::Client);
  }
  // OK is centred, (593 - 88) / 2 = 252. Ja starts at 296 - 92 = 204 and ends at 292; Nein starts
  // at 300. That leaves an 8-pixel gap around the middle.
  SpeedButtonInformationOK.setBounds((kWidth - 88) / 2, 9, 88, 48);
  SpeedButtonInformationOK.setCaption("OK");
  SpeedButtonJa.setBounds(kWidth / 2 - 92, 9, 88, 48);
  SpeedButtonJa.setCaption("Ja");
  SpeedButtonNein.setBounds(kWidth / 2 + 4, 9, 88, 48);
  SpeedButtonNein.setCaption("Nein");
  for (ui::SpeedButton* button : {&SpeedButtonInformationOK, &SpeedButtonJa, &SpeedButtonNein}) {
    // The buttons take the form's Verdana 8, not the main panel's Verdana 11.
    button->setFont(font());
    button->setFlat(true);
  }
}

void TFormMessage::showStatus(const std::string& title, const std::string& text, bool modal, ui::TColor colour) {
  // When a modal show is asked for, a window still up from an earlier call is closed first.
  if (statusShowing != 0 && modal) close();
  // Silver is swapped for the face colour, so a silver request blends with the form.
  if (colour == ui::clSilver) colour = kFaceColour;
  setCaption(" " + trimmed(title));
  PanelMain.setCaption(text);
  LabelText1.setCaption("");
  LabelText2.setCaption("");
  PanelMain.setColor(colour);
  PanelMain.setCursor(ui::Cursor::HourGlass);
  PanelUnten1.setVisible(false);
  PanelUnten2.setVisible(false);
  // Only the height changes: the client area ends at the main panel's 152 pixels, below which both
  // hidden rows lie.
  setClientSize(width(), PanelMain.height());
  // statusShowing is still 0 only on a first show, so a later text in an already open window does
  // not beep again.
  if (statusShowing == 0) ui::Application::instance().beep(colour == ui::clRed ? ui::BEEP_ERROR : ui::BEEP_WARNING);
  // Set before showing, because showModal returns only after the close that FormClose turns back
  // into 0.
  statusShowing = 1;
  if (modal) {
    showModal();
  } else {
    show();
    // The caller keeps the GUI thread busy: paint now, not at the next turn of the loop.
    repaint();
  }
}

void TFormMessage::FormShow(ui::Component*) { centerOn(shell::programForm()); }

void TFormMessage::FormClose(ui::Component*, ui::CloseAction&) { statusShowing = 0; }

void TFormMessage::FormKeyDown(ui::Component* sender, uint16_t& key, ui::ShiftState shift) {
  // A key with any modifier does nothing here.
  if (shift != ui::ssNone) return;
  if (key == ui::VK_RETURN) {
    if (PanelUnten1.visible())
      SpeedButtonInformationOKClick(sender);
    else if (PanelUnten2.visible())
      SpeedButtonJaClick(sender);
  } else if (key == ui::VK_ESCAPE) {
    if (PanelUnten1.visible())
      SpeedButtonInformationOKClick(sender);
    else if (PanelUnten2.visible())
      SpeedButtonNeinClick(sender);
  } else if (key == ui::VK_F1) {
    shell::openUserGuide(this);
  }
}

// The repaint draws the button's pressed state before the window goes away.
void TFormMessage::SpeedButtonInformationOKClick(ui::Component*) {
  SpeedButtonInformationOK.repaint();
  close();
}

// Unlike OK, Ja does not call close(); the answer goes out as the modal result, mrYes. Nein gives
// mrNo the same way.
void TFormMessage::SpeedButtonJaClick(ui::Component*) {
  SpeedButtonJa.repaint();
  setModalResult(ui::mrYes);
}

void TFormMessage::SpeedButtonNeinClick(ui::Component*) {
  SpeedButtonNein.repaint();
  setModalResult(ui::mrNo);
}

}  // namespace dialogs
