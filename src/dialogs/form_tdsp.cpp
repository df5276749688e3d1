/*
 * Shows the network name and key of the WiFi module in two fields and decides what OK sends for
 * each. presetModuleText converts the module's bytes for display, counts the characters, keeps the
 * first kTextMax of them and records what the field opened on. Every edit change reruns markField,
 * which compares the field with what it opened on and rewrites caption and hint only when the mark
 * changes. On OK, textToSend picks the text per field, and SpeedButton_OKClick refuses a text the
 * person typed that would not be sendable.
 */
#include "dialogs/form_tdsp.h"

#include <cstdio>

#include "device/controller_text.h"
#include "device/text_line.h"
#include "ui/application.h"

namespace dialogs {

TFormTDSP* FormTDSP = nullptr;

namespace {

// Shared by both field rows and the bottom buttons, so all three line up.
constexpr int kWidth = 282;
const Text kCaption{"Netzwerk - WiFi", "Network - WiFi"};

// A carriage return, line feed or other control character would end the request line to the
// module early and send the rest as a command of its own; the module takes plain ASCII only.
const Text kUnsendableText{
    "Netzwerkname und Schlüssel dürfen nur druckbare ASCII-Zeichen enthalten\n"
    "(keine Umlaute, keine Steuerzeichen wie Zeilenumbruch oder Tabulator).\n\n",
    "The network name and key may contain printable ASCII characters only\n"
    "(no accented letters, no control characters such as line breaks or tabs).\n\n"};

// What a field does not hold of the module's text: the caption counts, the hint says why and what
// OK does with it. Numbers only, so that the key's stays unseen.
const Text kCutCaption{"%s (gekürzt: %zu von %zu Zeichen)", "%s (cut: %zu of %zu characters)"};
const Text kCutHint{"Das Modul hält %zu Zeichen, das Feld zeigt die ersten %zu.",
                    "The module holds %zu characters; the field shows the first %zu."};
const Text kBeginningCaption{"%s (gekürzt: %zu von über %zu Zeichen)", "%s (cut: %zu of more than %zu characters)"};
const Text kBeginningHint{"Das Modul hält mehr als %zu Zeichen, das Feld zeigt die ersten %zu.",
                          "The module holds more than %zu characters; the field shows the first %zu."};
const Text kNotReadCaption{"%s (nicht gelesen)", "%s (not read)"};
const Text kNotReadHint{"Der Text des Moduls konnte nicht gelesen werden; das Feld zeigt den zuvor gelesenen.",
                        "The module's text could not be read; the field shows the one read before."};
const Text kNotReadEmptyHint{"Der Text des Moduls konnte nicht gelesen werden; das Feld ist leer.",
                             "The module's text could not be read; the field is empty."};
const Text kKeptHint{"Unverändert behält das Modul seinen Text; ein neuer ersetzt ihn.",
                     "Left unchanged, the module keeps its text; a new one replaces it."};

// The pattern is picked in the current language, and the numbers must match its %s and %zu
// conversions in order. Output longer than 255 bytes is cut there, since snprintf always
// terminates within the buffer.
template <typename... Numbers>
std::string formatted(const Text& pattern, Numbers... numbers) {
  char text[256];
  std::snprintf(text, sizeof text, pattern.pick().c_str(), numbers...);
  return text;
}

}  // namespace

TFormTDSP::TFormTDSP() {
  layout();
  on(onShow, this, &TFormTDSP::FormShow);
}

void TFormTDSP::layout() {
  bilingualCaption(*this, kCaption);
  // The onChange lambda holds a reference into fields_, a member array, so it stays valid for the
  // life of the dialog.
  for (Field& field : fields_) {
    placeMiddle(field.row, kWidth, field.height);
    placeRowCaption(field.label, field.caption);
    placeEditPanel(field.panel, field.edit, 24, 265, 48, ui::clSkyBlue);
    field.edit.setBounds(8, 14, 249, 21);
    // Typing is held to the same limit that presetModuleText cuts the module's text to.
    field.edit.setMaxLength(kTextMax);
    field.edit.setContextMenu(false);
    field.edit.onChange = [this, &field](ui::Component*) { markField(field); };
  }
  Edit_Key0.setPasswordChar('*');
  placeBottom(kWidth, 49, 145);
}

// The fields are filled before setText, so any onChange raised by setText already compares against
// the new shown text. The explicit markField afterwards sets the mark even when no change event
// comes. Example: a 40-character key read whole gives characters 40, shown 30, mark Cut.
void TFormTDSP::presetModuleText(ui::Edit& edit, const ModuleText& text) {
  Field& field = fieldOf(edit);
  const std::string whole = device::moduleTextForDisplay(text.bytes, text.read == ModuleText::Read::Beginning);
  field.opened = text;
  field.characters = device::characterCount(whole);
  field.shown = device::firstCharacters(whole, kTextMax);
  edit.setText(field.shown);
  markField(field);
}

// Any difference from the opened text counts as a change, even one typed back to match. Example:
// an unchanged 40-character key fails characters <= 30, so nothing is sent and the module keeps
// it.
std::optional<std::string> TFormTDSP::textToSend(const ui::Edit& edit) const {
  const Field& field = fieldOf(edit);
  const std::string& text = edit.text();
  if (text != field.shown) return device::firstCharacters(text, kTextMax);
  if (field.opened.read == ModuleText::Read::Whole && field.characters <= kTextMax &&
      device::isSendableText(field.opened.bytes))
    return field.opened.bytes;
  return std::nullopt;
}

// Any edit other than Edit_SSID0 maps to the key field.
TFormTDSP::Field& TFormTDSP::fieldOf(const ui::Edit& edit) { return &edit == &Edit_SSID0 ? fields_[0] : fields_[1]; }

const TFormTDSP::Field& TFormTDSP::fieldOf(const ui::Edit& edit) const {
  return &edit == &Edit_SSID0 ? fields_[0] : fields_[1];
}

TFormTDSP::Mark TFormTDSP::markOf(const Field& field) {
  // A field the person changed holds their text, whole.
  if (field.edit.text() != field.shown) return Mark::None;
  switch (field.opened.read) {
    case ModuleText::Read::Whole: return field.characters > kTextMax ? Mark::Cut : Mark::None;
    // A text read only in part is always marked, even when its beginning fits in the field.
    case ModuleText::Read::Beginning: return Mark::Beginning;
    case ModuleText::Read::Failed: return Mark::NotRead;
  }
  // Reached only by a Read value outside the three cases.
  return Mark::None;
}

// Comparing the marks first keeps ordinary typing from rebuilding the caption on every keystroke.
void TFormTDSP::markField(Field& field) {
  const Mark mark = markOf(field);
  if (mark != field.mark) showMark(field, mark);
}

void TFormTDSP::showMark(Field& field, Mark mark) {
  field.mark = mark;
  const std::string label = field.caption.pick();
  // Counted in characters, not bytes, so that the caption's numbers match what the person sees.
  const std::size_t shown = device::characterCount(field.shown);
  std::string caption, hint;
  switch (mark) {
    case Mark::None: caption = label; break;
    case Mark::Cut:
      caption = formatted(kCutCaption, label.c_str(), shown, field.characters);
      hint = formatted(kCutHint, field.characters, shown);
      break;
    case Mark::Beginning:
      caption = formatted(kBeginningCaption, label.c_str(), shown, field.characters);
      hint = formatted(kBeginningHint, field.characters, shown);
      break;
    case Mark::NotRead:
      caption = formatted(kNotReadCaption, label.c_str());
      hint = (field.shown.empty() ? kNotReadEmptyHint : kNotReadHint).pick();
      break;
  }
  // Mark::None leaves the hint empty, so setting it clears any hint from an earlier mark.
  if (!hint.empty()) hint += "\n" + kKeptHint.pick();
  field.label.setCaption(caption);
  field.panel.setHint(hint);
  field.edit.setHint(hint);
}

// showMark is called directly because markField would skip it, since the stored mark is unchanged.
void TFormTDSP::FormShow(ui::Component* sender) {
  DialogFrame::FormShow(sender);
  // The show put the plain captions back, in the language of now.
  for (Field& field : fields_)
    if (field.mark != Mark::None) showMark(field, field.mark);
  Edit_SSID0.setFocus();
}

void TFormTDSP::SpeedButton_OKClick(ui::Component* sender) {
  for (ui::Edit* edit : {&Edit_SSID0, &Edit_Key0}) {
    // The module's own text unchanged goes as it came, or not at all: only the person's is tested.
    const std::optional<std::string> text = textToSend(*edit);
    // A text that will not be sent, or that is sendable, passes. Unchanged module text comes back
    // from textToSend only when sendable, so only typed text can stop here.
    if (!text || device::isSendableText(*text)) continue;
    ui::Application::instance().messageBox(kUnsendableText.pick(), kCaption.pick(),
                                           ui::MB_SYSTEMMODAL | ui::MB_ICONERROR);
    edit->setFocus();
    // Returning before the base OK handler keeps the dialog open with focus on the first bad
    // field.
    return;
  }
  DialogFrame::SpeedButton_OKClick(sender);
}

}  // namespace dialogs
