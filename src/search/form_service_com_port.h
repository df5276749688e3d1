#pragma once
// The device search: a worker thread that walks the chosen kinds of COM port while the search
// timer of its hidden holder window is enabled and asks each opened port who it is. The program
// gives the probe: its own controller ends the search with the port left open; the other kind
// hands the PC over to the other program.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "ui/components.h"
#include "ui/form.h"
#include "ui/thread.h"

namespace search {

// How a program tells its own controller and the other program's on an opened port.
class ControllerProbe {
 public:
  enum class Verdict { Nothing, OwnController, OtherKind };
  virtual ~ControllerProbe() = default;
  // Asks the device on the open port (comPortHandle) who it is; search thread only.
  virtual Verdict probe() = 0;
  // The program file (without the platform's suffix) that serves the other kind.
  virtual const char* otherProgram() const = 0;
};

class ThreadDruckerSuche : public ui::Thread {
 public:
  explicit ThreadDruckerSuche(ControllerProbe& probe) : ui::Thread(true), probe_(probe) {}
  ~ThreadDruckerSuche() override;

 protected:
  void execute() override;

 private:
  // One pass: the port after lastPort is opened and asked who it is.
  void searchPass(uint32_t& lastPort);
  void handOverToOtherProgram();
  ControllerProbe& probe_;
  bool handedOver_ = false;
};

class TFormServiceComPort : public ui::Form {
 public:
  explicit TFormServiceComPort(std::unique_ptr<ControllerProbe> probe);
  ~TFormServiceComPort() override;
  // The search reads the link window, which may go first: the thread ends before any window.
  void formsEnding() override;

  void Timer_DruckerSuchenTimer(ui::Component* sender);
  // The animated search text in the main window.
  void showSearchText();
  // Marks the connection found in the main window (run on the GUI thread).
  void markDeviceFound();
  std::string textByLanguage(const std::string& german, const std::string& english) const;
  // Closes the port so that the next search walks the link kinds afresh. While a search runs
  // the port is its thread's: the thread closes it itself at its next pass and drops a
  // controller it may be finding right now. GUI thread only.
  void closePort();
  // Taken by the search thread at the start of a pass.
  bool takeCloseRequest() { return closeRequested_.exchange(false, std::memory_order_acq_rel); }
  bool closeRequested() const { return closeRequested_.load(std::memory_order_acquire); }

  // Enabled means "searching": while it is set only the search thread uses the port.
  ui::Timer Timer_DruckerSuchen{this};

 private:
  uint32_t startTick_;
  std::unique_ptr<ControllerProbe> probe_;
  std::atomic<bool> closeRequested_{false};
  std::unique_ptr<ThreadDruckerSuche> thread_;
};

extern TFormServiceComPort* FormServiceComPort;

}  // namespace search
