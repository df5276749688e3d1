#include "tampora10stp/form_main.h"

#include "dialogs/form_info.h"

namespace tampora10stp {

TForm_Main* Form_Main = nullptr;

TForm_Main::TForm_Main() {
  layout();
  Timer_Jorvex.onTimer = [this](ui::Component* sender) { Timer_JorvexTimer(sender); };
  connectHandlers();
  // The board's picture lies on the group's face.
  Image_Ducta10stp.setTransparentColor(ui::clWhite);
}

TForm_Main::~TForm_Main() = default;

std::vector<printing::ReportPage> TForm_Main::reportPages() {
  return {framePage(0), framePage(1), framePage(2), framePage(3), {dialogs::Form_Info, {}}};
}

}  // namespace tampora10stp
