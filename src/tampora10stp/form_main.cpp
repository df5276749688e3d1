#include "tampora10stp/form_main.h"

namespace tampora10stp {

TForm_Main* Form_Main = nullptr;

TForm_Main::TForm_Main() { setLanguage(this); }

TForm_Main::~TForm_Main() = default;

void TForm_Main::setLanguage(ui::Component*) { captionFrame(); }

void TForm_Main::resetValuePanels() {}

}  // namespace tampora10stp
