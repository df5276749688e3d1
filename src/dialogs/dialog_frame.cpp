/*
 * Gives dialogs their shared frame: one face colour and font, captions in German and English
 * picked when the form is shown, Return, Escape, F1 and Ctrl+P keys, and helpers that lay out
 * rows, choices, edits and the OK/Cancel strip. ValueRow steps a numeric panel tag by a rule,
 * clamps it to the rule's range and disables the button at a limit; a timer repeats a held button,
 * going from the slow to the fast interval after its first tick. helpText composes the text that
 * showHelp puts in a system-modal message box.
 */
#include "dialogs/dialog_frame.h"

#include <algorithm>

#include "device/setting_units.h"
#include "shell/program_window.h"
#include "ui/application.h"

namespace dialogs {
namespace {

// The look every dialog shares.
constexpr ui::TColor kFaceColour = 0xF0F0F0;
const ui::Font kFont{"Verdana", 8, ui::clBlack, 0};
constexpr int kMargin = 8;
constexpr int kRowPanelWidth = 88;
constexpr int kRowPanelHeight = 48;
// With 88-wide panels this pitch leaves one pixel between minus, value and plus.
constexpr int kRowPanelPitch = 89;  // minus, value and plus at x = 8, 97, 186
constexpr int kChoiceWidth = 184;
constexpr int kChoiceHeight = 48;
constexpr int kChoicePitch = 56;
constexpr int kBottomHeight = 65;
constexpr int kBottomButtonTop = 9;
constexpr int kRowLineHeight = 4;
constexpr int kInfoSize = 13;

const Text kSelection{"Auswahl:", "Selection:"};
const Text kNote{"Hinweis:", "Note:"};
const Text kCancel{"Abbrechen", "Cancel"};

}  // namespace

// The language is decided by the shell at each call, so a caption picked later can differ from one
// picked earlier.
std::string Text::pick() const {
  return shell::textByLanguage(german, english);
}

// Each Text becomes one line; the description is always followed by a blank line, while the
// selection heading and the note heading with the lock lines appear only when they have lines (the
// note also only when locked).
std::string helpText(const Help& help, bool locked) {
  std::string text;
  auto line = [&text](const Text& t) { text += t.pick() + "\n"; };
  for (const Text& t : help.description) line(t);
  text += "\n";
  if (!help.selection.empty()) {
    line(kSelection);
    for (const Text& t : help.selection) line(t);
    text += "\n";
  }
  if (help.defaultLine) {
    line(*help.defaultLine);
    text += "\n";
  }
  for (const Text& t : help.more) line(t);
  if (locked && !help.lockNote.empty()) {
    line(kNote);
    for (const Text& t : help.lockNote) line(t);
    text += "\n";
  }
  return text;
}

namespace steps {
long plain1(long tag, int direction) { return tag + direction; }
long plain5(long tag, int direction) { return tag + 5 * direction; }
// Snaps down to a multiple first: 23 goes up to 25 and down to 15.
long snap5(long tag, int direction) { return tag / 5 * 5 + 5 * direction; }
long snap50(long tag, int direction) { return tag / 50 * 50 + 50 * direction; }
// Worked: 120 down gives 60, 90 down gives 60 (not 0), 60 down gives 50; 55 up gives 60, 60 up
// gives 120.
long twoZone(long tag, int direction) {
  // Down from above a minute, and up from a minute on, in whole minutes. Down never passes the
  // minute itself: from 61..119 s a whole-minute step would skip every value to "off".
  if (direction < 0) return tag > 60 ? std::max(tag / 60 * 60 - 60, 60L) : tag / 10 * 10 - 10;
  return tag >= 60 ? tag / 60 * 60 + 60 : tag / 10 * 10 + 10;
}
}  // namespace steps

// ValueRow

ValueRow::ValueRow(Parts parts, Rule rule) : parts_(parts), rule_(std::move(rule)) {}

// The three panels sit at x 8, 97 and 186 with their buttons filling them; names switches the
// captions to arrows.
void ValueRow::place(int top, bool names) {
  ui::Panel* panels[] = {&parts_.down, &parts_.value, &parts_.up};
  for (int i = 0; i < 3; ++i) {
    panels[i]->setBounds(kMargin + i * kRowPanelPitch, top, kRowPanelWidth, kRowPanelHeight);
    panels[i]->setBevelOuter(ui::Bevel::None);
    panels[i]->setColor(ui::clSkyBlue);
  }
  for (ui::SpeedButton* button : {&parts_.downButton, &parts_.upButton}) {
    button->setAlign(ui::Align::Client);
    button->setFlat(true);
  }
  parts_.downButton.setCaption(names ? "<" : "-");
  parts_.upButton.setCaption(names ? ">" : "+");
}

// The rule's step may leave the range; the refresher that follows is what clamps it and sets the
// buttons.
void ValueRow::step(int direction) {
  parts_.value.setTag(rule_.step(parts_.value.tag(), direction));
  runRefresher();
}

// At or below min both clamps and disables down; at or above max clamps and disables up. With min
// 0 and max 10, a tag of -5 becomes 0 with only up enabled.
void ValueRow::refresh() {
  long tag = parts_.value.tag();
  if (tag <= rule_.min) {
    tag = rule_.min;
    parts_.downButton.setEnabled(false);
    parts_.upButton.setEnabled(true);
  } else if (tag < rule_.max) {
    parts_.downButton.setEnabled(true);
    parts_.upButton.setEnabled(true);
  } else {
    tag = rule_.max;
    parts_.downButton.setEnabled(true);
    parts_.upButton.setEnabled(false);
  }
  parts_.value.setTag(tag);
  parts_.value.setCaption(rule_.caption(tag));
}

// An untouched value whose percent still equals the byte's returns the byte as read, so rounding
// never alters a value the user did not change.
uint8_t ValueRow::percentByte(uint8_t asRead) const {
  // A percent the dialog clamped or rounded is not what the byte held: what it shows is sent.
  if (!changed() && value() == device::percentFromByte(asRead)) return asRead;
  return device::byteFromPercent(value());
}

// A set refresher replaces refresh entirely, so it carries the clamping and button state itself.
void ValueRow::runRefresher() {
  if (refresher)
    refresher();
  else
    refresh();
}

// The timer stays off until a button is pressed.
void ValueRow::setRepeat(ui::Timer& timer, unsigned slow_ms, unsigned fast_ms) {
  timer_ = &timer;
  slow_ms_ = slow_ms;
  fast_ms_ = fast_ms;
  timer.setEnabled(false);
  timer.setInterval(slow_ms);
}

// The timer's tag holds the direction's sign; repeat grows its magnitude with each tick.
void ValueRow::pressed(int direction) {
  if (!timer_) return;
  timer_->setTag(direction < 0 ? -1 : 1);
  timer_->setInterval(slow_ms_);
  timer_->setEnabled(true);
}

// Each tick moves the tag by one, not by the rule's step, and the first tick switches to the fast
// interval; a tag of 0 only refreshes.
void ValueRow::repeat() {
  if (!timer_) return;
  timer_->setInterval(fast_ms_);
  const long direction = timer_->tag();
  if (direction != 0) {
    const int d = direction < 0 ? -1 : 1;
    timer_->setTag(direction + d);
    parts_.value.setTag(parts_.value.tag() + d);
  }
  runRefresher();
  // At a limit the held button is disabled, and a disabled button need not report its release:
  // the repeat ends here, the value stays at the limit.
  if (direction != 0 && !(direction < 0 ? parts_.downButton : parts_.upButton).enabled()) released();
}

// The interval goes back to slow so the next press waits the slow time first.
void ValueRow::released() {
  if (!timer_) return;
  timer_->setInterval(slow_ms_);
  timer_->setEnabled(false);
}

// DialogFrame

DialogFrame::DialogFrame(Variant variant) : variant_(variant) {
  // Key preview lets FormKeyDown see keys before the focused control does.
  setBorderStyle(ui::BorderStyle::Single);
  setBorderIcons(0);
  setFormStyle(ui::FormStyle::StayOnTop);
  setColor(kFaceColour);
  setFont(kFont);
  for (ui::Control* control : std::initializer_list<ui::Control*>{&BottomPanel, &Panel_OK, &SpeedButton_OK,
                                                                   &Panel_Abbrechen, &SpeedButton_Abbrechen})
    control->setFont(kFont);
  setAutoSize(true);
  setKeyPreview(true);
  on(onShow, this, &DialogFrame::FormShow);
  onKeyDown = [this](ui::Component* sender, uint16_t& key, ui::ShiftState shift) { FormKeyDown(sender, key, shift); };
  SpeedButton_OK.onClick = [this](ui::Component* sender) { SpeedButton_OKClick(sender); };
  SpeedButton_Abbrechen.onClick = [this](ui::Component* sender) { SpeedButton_AbbrechenClick(sender); };
}

void DialogFrame::FormShow(ui::Component*) {
  // Captions are picked on every show, so a language chosen after construction applies.
  centerOn(shell::programForm());
  for (const Captioned& c : captions_) c.control->setCaption(c.text.pick());
}

void DialogFrame::FormKeyDown(ui::Component* sender, uint16_t& key, ui::ShiftState shift) {
  // Ctrl+P prints before the modifier check; the other keys act only without modifiers.
  if (shift == ui::ssCtrl && key == 'P') shell::printScreen(*this);
  if (shift != ui::ssNone) return;
  if (key == ui::VK_RETURN)
    SpeedButton_OKClick(sender);
  else if (key == ui::VK_ESCAPE)
    SpeedButton_AbbrechenClick(sender);
  else if (key == ui::VK_F1)
    shell::openUserGuide(this);
}

void DialogFrame::SpeedButton_OKClick(ui::Component*) { setModalResult(ui::mrOk); }
// Cancel and Escape end the dialog with mrAbort, not mrCancel.
void DialogFrame::SpeedButton_AbbrechenClick(ui::Component*) { setModalResult(ui::mrAbort); }

// Panels outside the group keep their paint, even the chosen one.
void DialogFrame::choose(ui::Panel& chosen, std::initializer_list<ui::Panel*> group) {
  for (ui::Panel* panel : group) paint(*panel, panel == &chosen ? scheme().chosen : scheme().notChosen);
}

void DialogFrame::toggle(ui::Panel& panel) {
  paint(panel, chosen(panel) ? scheme().notChosen : scheme().chosen);
}

// The German text shows at once; the stored pair is re-picked by FormShow.
void DialogFrame::bilingualCaption(ui::Control& control, Text text) {
  control.setCaption(text.german);
  captions_.push_back({&control, text});
}

void DialogFrame::placeMiddle(ui::Panel& panel, int width, int height) {
  panel.setBevelOuter(ui::Bevel::None);
  panel.setColor(kFaceColour);
  panel.setBounds(0, 0, width, height);
  panel.setAlign(ui::Align::Top);
}

void DialogFrame::placeRowLine(ui::BevelFrame& line) {
  line.setShape(ui::BevelShape::TopLine);
  line.setHeight(kRowLineHeight);
  line.setAlign(ui::Align::Top);
}

void DialogFrame::placeRowCaption(ui::Label& label, Text text) {
  label.setLeft(kMargin);
  label.setTop(kMargin);
  bilingualCaption(label, text);
}

// A 13-square white bold "i" on silver, top at the margin.
void DialogFrame::placeInfo(ui::Label& info, int left) {
  info.setAutoSize(false);
  info.setBounds(left, kMargin, kInfoSize, kInfoSize);
  info.setTransparent(false);
  info.setColor(ui::clSilver);
  info.setAlignment(ui::TextAlign::Center);
  info.setFont({kFont.name, kFont.size, ui::clWhite, ui::fsBold});
  info.setCaption("i");
}

// A 282-wide row with the info badge at 260 (ending at 273) and the values at 24; clicking the row
// or the badge runs the same help handler. A null line leaves the row without a top line.
void DialogFrame::placeHelpRow(ui::Panel& row, ui::BevelFrame* line, ui::Label& caption, Text text, ui::Label& info,
                               ValueRow& values, const ui::NotifyEvent& help, bool names, int height) {
  constexpr int kRowWidth = 282;
  constexpr int kInfoLeft = 260;
  constexpr int kValuesTop = 24;
  placeMiddle(row, kRowWidth, height);
  if (line) placeRowLine(*line);
  placeRowCaption(caption, text);
  placeInfo(info, kInfoLeft);
  placeValues(values, kValuesTop, names);
  row.onClick = help;
  info.onClick = help;
}

void DialogFrame::placeValues(ValueRow& values, int top, bool names) {
  values.place(top, names);
  paint(values.parts().value, scheme().value);
}

void DialogFrame::placeChoice(ui::Panel& panel, ui::SpeedButton& button, int index, Text text) {
  placeButtonPanel(panel, button, kMargin, kMargin + index * kChoicePitch, kChoiceWidth, kChoiceHeight);
  paint(panel, scheme().notChosen);
  bilingualCaption(button, text);
}

// The 18-high edit is centred in the panel and inset by 4 each side: a 48-high panel puts it at
// 15.
void DialogFrame::placeEditPanel(ui::Panel& panel, ui::Edit& edit, int top, int width, int height,
                                 ui::TColor colour) {
  constexpr int kEditHeight = 18;
  panel.setBevelOuter(ui::Bevel::None);
  panel.setColor(colour);
  panel.setBounds(kMargin, top, width, height);
  edit.setBorder(false);
  edit.setColor(colour);
  edit.setBounds(kMargin / 2, (height - kEditHeight) / 2, width - kMargin, kEditHeight);
}

// Silver, disabled and read-only: the count can be shown but not edited or tabbed into.
void DialogFrame::placeCount(ui::Panel& panel, ui::Edit& edit, int height) {
  placeEditPanel(panel, edit, 24, 185, height, ui::clSilver);
  panel.setEnabled(false);
  edit.setReadOnly(true);
  edit.setTabStop(false);
  edit.setContextMenu(false);
}

void DialogFrame::placeButtonPanel(ui::Panel& panel, ui::SpeedButton& button, int left, int top, int width,
                                   int height) {
  panel.setBevelOuter(ui::Bevel::None);
  panel.setBounds(left, top, width, height);
  button.setAlign(ui::Align::Client);
  button.setFlat(true);
}

// A 65-high silver strip docked at the bottom, with 88 by 48 button panels 9 from its top.
void DialogFrame::placeBottom(int width, int ok_left, int cancel_left, Text ok) {
  BottomPanel.setBevelOuter(ui::Bevel::None);
  BottomPanel.setColor(ui::clSilver);
  BottomPanel.setBounds(0, 0, width, kBottomHeight);
  BottomPanel.setAlign(ui::Align::Bottom);
  BottomBevel.setShape(ui::BevelShape::TopLine);
  BottomBevel.setAlign(ui::Align::Client);
  placeButtonPanel(Panel_OK, SpeedButton_OK, ok_left, kBottomButtonTop, kRowPanelWidth, kRowPanelHeight);
  placeButtonPanel(Panel_Abbrechen, SpeedButton_Abbrechen, cancel_left, kBottomButtonTop, kRowPanelWidth,
                   kRowPanelHeight);
  Panel_OK.setColor(kFaceColour);
  Panel_Abbrechen.setColor(kFaceColour);
  bilingualCaption(SpeedButton_OK, ok);
  bilingualCaption(SpeedButton_Abbrechen, kCancel);
}

void DialogFrame::showHelp(const std::string& box_caption, const Help& help, const ui::Panel* value_panel) {
  // A value panel painted other than the scheme's value colour counts as locked and adds the lock
  // note; with no panel the help is never locked.
  const bool locked = value_panel && value_panel->color() != scheme().value.colour;
  ui::Application::instance().messageBox(helpText(help, locked), box_caption,
                                         ui::MB_SYSTEMMODAL | ui::MB_ICONINFORMATION);
}

}  // namespace dialogs
