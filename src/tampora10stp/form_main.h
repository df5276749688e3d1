#pragma once
// The main window of Tampora10stp: on the frame both programs share, the pages of the
// stepper-drive controller.

#include <vector>

#include "mainwindow/main_window.h"

namespace tampora10stp {

class TForm_Main : public mainwindow::MainWindow {
 public:
  TForm_Main();
  ~TForm_Main() override;

  void setLanguage(ui::Component* sender) override;
  // The report: the printer, controller, options and PC pages and the info window; the optional
  // windows come with the options page.
  std::vector<printing::ReportPage> reportPages() override;

 protected:
  void resetValuePanels() override;
};

// The program's main window, created first.
extern TForm_Main* Form_Main;

}  // namespace tampora10stp
