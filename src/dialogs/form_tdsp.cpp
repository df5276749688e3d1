#include "dialogs/form_tdsp.h"

#include <cstdio>

#include "device/text_line.h"
#include "ui/application.h"

namespace dialogs {

TFormTDSP* FormTDSP = nullptr;

namespace {

constexpr int kWidth = 282;
const Text kCaption{"Netzwerk - WiFi", "Network - WiFi"};

// A carriage return, line feed or other control character would end the request line to the
// module early and send the rest as a command of its own; the module takes plain ASCII only.
const Text kUnsendableText{
    "Netzwerkname und Schlüssel dürfen nur druckbare ASCII-Zeichen enthalten\n"
    "(keine Umlaute, keine Steuerzeichen wie Zeilenumbruch oder Tabulator).\n\n",
    "The network name and key may contain printable ASCII characters only\n"
    "(no accented letters, no control characters such as line breaks or tabs).\n\n"};

// A text of the module longer than its field: the caption counts what is shown, the hint says
// what OK does with it. Numbers only, so that the key's stays unseen.
const Text kCutCaption{"%s (gekürzt: %d von %zu Zeichen)", "%s (cut: %d of %zu characters)"};
const Text kCutHint{
    "Das Modul hält %zu Zeichen, das Feld zeigt die ersten %d.\n"
    "Unverändert behält das Modul seinen Text; ein neuer ersetzt ihn.",
    "The module holds %zu characters; the field shows the first %d.\n"
    "Left unchanged, the module keeps its text; a new one replaces it."};

std::string cutCaption(const Text& caption, std::size_t moduleLength) {
  char text[96];
  std::snprintf(text, sizeof text, kCutCaption.pick().c_str(), caption.pick().c_str(), TFormTDSP::kTextMax,
                moduleLength);
  return text;
}

std::string cutHint(std::size_t moduleLength) {
  char text[256];
  std::snprintf(text, sizeof text, kCutHint.pick().c_str(), moduleLength, TFormTDSP::kTextMax);
  return text;
}

}  // namespace

TFormTDSP::TFormTDSP() {
  layout();
  on(onShow, this, &TFormTDSP::FormShow);
}

void TFormTDSP::layout() {
  bilingualCaption(*this, kCaption);
  for (Field& field : fields_) {
    placeMiddle(field.row, kWidth, field.height);
    placeRowCaption(field.label, field.caption);
    placeEditPanel(field.panel, field.edit, 24, 265, 48, ui::clSkyBlue);
    field.edit.setBounds(8, 14, 249, 21);
    field.edit.setMaxLength(kTextMax);
    field.edit.setContextMenu(false);
    field.edit.onChange = [this, &field](ui::Component*) { markWhetherCut(field); };
  }
  Edit_Key0.setPasswordChar('*');
  placeBottom(kWidth, 49, 145);
}

std::string TFormTDSP::fieldText(const std::string& moduleText) { return moduleText.substr(0, kTextMax); }

void TFormTDSP::presetModuleText(ui::Edit& edit, const std::string& moduleText) {
  Field& field = fieldOf(edit);
  const std::string shown = fieldText(moduleText);
  field.cutShown = shown.size() < moduleText.size() ? shown : std::string();
  field.moduleLength = moduleText.size();
  edit.setText(shown);
  markWhetherCut(field);
}

TFormTDSP::Field& TFormTDSP::fieldOf(const ui::Edit& edit) { return &edit == &Edit_SSID0 ? fields_[0] : fields_[1]; }

void TFormTDSP::markWhetherCut(Field& field) {
  // A field the person changed holds their text, whole.
  const bool cut = !field.cutShown.empty() && field.edit.text() == field.cutShown;
  if (cut != field.marked) showCut(field, cut);
}

void TFormTDSP::showCut(Field& field, bool cut) {
  field.marked = cut;
  field.label.setCaption(cut ? cutCaption(field.caption, field.moduleLength) : field.caption.pick());
  const std::string hint = cut ? cutHint(field.moduleLength) : std::string();
  field.panel.setHint(hint);
  field.edit.setHint(hint);
}

void TFormTDSP::FormShow(ui::Component* sender) {
  DialogFrame::FormShow(sender);
  // The show put the plain captions back, in the language of now.
  for (Field& field : fields_)
    if (field.marked) showCut(field, true);
  Edit_SSID0.setFocus();
}

void TFormTDSP::SpeedButton_OKClick(ui::Component* sender) {
  for (ui::Edit* edit : {&Edit_SSID0, &Edit_Key0}) {
    if (device::isSendableText(edit->text())) continue;
    ui::Application::instance().messageBox(kUnsendableText.pick(), kCaption.pick(),
                                           ui::MB_SYSTEMMODAL | ui::MB_ICONERROR);
    edit->setFocus();
    return;
  }
  DialogFrame::SpeedButton_OKClick(sender);
}

}  // namespace dialogs
