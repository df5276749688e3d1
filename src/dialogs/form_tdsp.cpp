#include "dialogs/form_tdsp.h"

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

}  // namespace

TFormTDSP::TFormTDSP() {
  layout();
  on(onShow, this, &TFormTDSP::FormShow);
}

void TFormTDSP::layout() {
  bilingualCaption(*this, kCaption);
  struct Field {
    ui::Panel& row;
    int height;
    ui::Label& label;
    Text caption;
    ui::Panel& panel;
    ui::Edit& edit;
  };
  const Field fields[] = {
      {Panel_Oben, 72, Label_SSID0, {"SSID:", "SSID:"}, Panel_SSID0, Edit_SSID0},
      {Panel_Mitte, 80, Label_Key0, {"Key:", "Key:"}, Panel_Key0, Edit_Key0},
  };
  for (const Field& field : fields) {
    placeMiddle(field.row, kWidth, field.height);
    placeRowCaption(field.label, field.caption);
    placeEditPanel(field.panel, field.edit, 24, 265, 48, ui::clSkyBlue);
    field.edit.setBounds(8, 14, 249, 21);
    field.edit.setMaxLength(kTextMax);
    field.edit.setContextMenu(false);
  }
  Edit_Key0.setPasswordChar('*');
  placeBottom(kWidth, 49, 145);
}

void TFormTDSP::FormShow(ui::Component* sender) {
  DialogFrame::FormShow(sender);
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
