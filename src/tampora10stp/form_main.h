#pragma once
// The main window of Tampora10stp: on the frame both programs share, the pages of the
// stepper-drive controller.

#include "mainwindow/main_window.h"

namespace tampora10stp {

class TForm_Main : public mainwindow::MainWindow {
 public:
  TForm_Main();
  ~TForm_Main() override;

  void setLanguage(ui::Component* sender) override;

 protected:
  void resetValuePanels() override;
};

// The program's main window, created first.
extern TForm_Main* Form_Main;

}  // namespace tampora10stp
