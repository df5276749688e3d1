#pragma once
// The main window shown with its polls stopped, so that a test runs the steps itself, and the
// port open on the simulated stepper controller as the device search leaves it.

#include <chrono>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "device/stepper_commands.h"
#include "device/stepper_records.h"
#include "devsim/simulator.h"
#include "devsim/stepper_controller.h"
#include "search/form_service_com_port.h"
#include "support/program_port.h"
#include "windows_fixture.h"

namespace {

class PolledWindow : public StepperWindows {
 protected:
  void SetUp() override {
    StepperWindows::SetUp();
    main().show();
    stopPolls();
    sim_.attach(stepper_);
    ASSERT_NO_FATAL_FAILURE(testsupport::openProgramPort(sim_.start()));
    ASSERT_NO_FATAL_FAILURE(testsupport::awaitFirstAnswer(sim_, *stepper_));
    device::stepper::StepperInfo = {};
  }
  void TearDown() override {
    ui::Application::instance().setModalHook(nullptr);
    StepperWindows::TearDown();
  }
  void stopPolls() {
    for (ui::Timer* timer : {&main().Timer_Jorvex, &main().Timer_Ducta, &main().Timer_Optionen})
      timer->setEnabled(false);
  }
  bool searching() const { return search::FormServiceComPort->Timer_DruckerSuchen.enabled(); }
  // Runs one tick of a poll from the step given.
  void tickAt(ui::Timer& timer, long step) {
    timer.setTag(step);
    timer.onTimer(nullptr);
  }
  // The next modal window is answered by these steps.
  void answer(std::function<void()> steps) {
    ui::Application::instance().setModalHook([steps](ui::Form&) { steps(); });
  }
  // No modal window may open next: one that does fails the test and is cancelled, so that the test
  // goes on rather than waiting for it.
  void refuseDialog(const char* what) {
    ui::Application::instance().setModalHook([what](ui::Form& form) {
      ADD_FAILURE() << what;
      form.setModalResult(ui::mrCancel);
    });
  }
  std::vector<ui::ScriptedInteraction::Call> boxes() const { return interaction_->callsOf(Kind::MessageBox); }
  devsim::StepperState state() const { return stepper_->state(); }
  // Changes the simulated controller's state.
  void change(const std::function<void(devsim::StepperState&)>& edit) {
    devsim::StepperState s = stepper_->state();
    edit(s);
    stepper_->setState(s);
  }
  // The simulated line is also the COM port numbered n, where a search that six failed status
  // reads start finds it; the window's port is opened under that number too, so that what the
  // line still owes stays with it when the search closes and opens it again.
  void openAsComPort(int n) {
    useComPorts(std::to_string(n) + "=" + sim_.path() + ":VCP");
    device::comPortClose(device::comPortHandle);
    device::comPortHandle = device::comPortOpen(static_cast<uint32_t>(n));
    ASSERT_NE(device::comPortHandle, platform::kInvalidSerialHandle);
    ASSERT_EQ(device::comPortSetup(device::comPortHandle, 19200), 0);
    ASSERT_NO_FATAL_FAILURE(testsupport::awaitFirstAnswer(sim_, *stepper_));
  }
  // A ready controller whose printer-page settings each read as a text of their own: 45 mm
  // and 16 ms, a positive start edge 37 ms late, no suppression, an increment of 1.
  void presetReadyController() {
    change([](devsim::StepperState& s) {
      s.machineState = 0x70;
      s.stroke = 120;
      s.pause = 16;
      s.startEdge = 1;
      s.startShift = 37;
      s.suppressionMode = 0;
      s.suppressionShift = 0;
      s.counterIncrement = 1;
    });
  }
  // A person goes from page to page while the polls run, one visit each time the controller
  // has had `every` more requests, doing `beforeVisit` first; until the condition holds.
  bool visitPagesUntil(std::size_t every, const std::function<void()>& beforeVisit,
                       const std::function<bool()>& condition, std::chrono::seconds limit) {
    ui::SpeedButton* const pages[] = {&main().SpeedButton_Drucker, &main().SpeedButton_Steuerung,
                                      &main().SpeedButton_Optionen};
    std::size_t visits = 0;
    std::size_t nextVisitAt = 0;
    return serveUntil(
        [&] {
          // What the last turn showed is looked at before a visit changes the page.
          if (condition()) return true;
          if (stepper_->requestCount() >= nextVisitAt) {
            beforeVisit();
            pages[visits++ % 3]->click();
            nextVisitAt = stepper_->requestCount() + every;
          }
          return false;
        },
        limit);
  }
  std::vector<devsim::LineRequest> requestsOf(uint8_t command) const {
    std::vector<devsim::LineRequest> found;
    for (const auto& request : stepper_->requests())
      if (request.command == command) found.push_back(request);
    return found;
  }

  std::shared_ptr<devsim::StepperController> stepper_ = std::make_shared<devsim::StepperController>();
  devsim::Simulator sim_;
};

// A ready controller on COM3, where a search, were one to start, would find it; the window in
// German.
class ReadyController : public PolledWindow {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PolledWindow::SetUp());
    main().language = 0;
    presetReadyController();
    presetMore();
    ASSERT_NO_FATAL_FAILURE(openAsComPort(3));
  }
  // What a fixture sets on the controller beyond its being ready, before the port opens.
  virtual void presetMore() {}
};

}  // namespace
