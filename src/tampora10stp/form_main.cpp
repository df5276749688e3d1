#include "tampora10stp/form_main.h"

#include "dialogs/form_info.h"

namespace tampora10stp {

TForm_Main* Form_Main = nullptr;

TForm_Main::TForm_Main() { setLanguage(this); }

TForm_Main::~TForm_Main() = default;

void TForm_Main::setLanguage(ui::Component*) { captionFrame(); }

void TForm_Main::resetValuePanels() {}

std::vector<printing::ReportPage> TForm_Main::reportPages() {
  return {framePage(0), framePage(1), framePage(2), framePage(3), {dialogs::Form_Info, {}}};
}

}  // namespace tampora10stp
