#pragma once
// The hidden holder of the update thread: whether an update lies ready and whether the user
// agreed to install it; asks the user and opens the installer when the program closes.

#include <cstdint>
#include <memory>

#include "ui/form.h"
#include "update/thread_update.h"

namespace update {

class TForm_Update : public ui::Form {
 public:
  // The main window must exist: its update button starts disabled. The clock paces the update
  // thread's retries (empty: the steady clock).
  explicit TForm_Update(UpdateClock clock = {});
  ~TForm_Update() override;
  // The thread touches the main window's button: it ends before any window goes.
  void formsEnding() override;

  // Asks once for the express installation; Yes sets updateConfirmed.
  void confirmUpdate();
  // Starts the installer named by the local description, or beeps.
  void runInstaller();

  // 1 while a newer installer and its description lie complete in UPDATE (GUI thread only).
  uint8_t updateReady = 0;
  // 1 once the user said Yes.
  uint8_t updateConfirmed = 0;

 private:
  std::unique_ptr<ThreadUpdate> thread_;
};

extern TForm_Update* Form_Update;

}  // namespace update
