#pragma once
// The application hears SIGTERM and SIGINT for the time of a test, as a program does; afterwards
// they end the process again, so that Ctrl+C still ends the test program.

#include "ui/application.h"

namespace testsupport {

class HearingTerminationSignals {
 public:
  HearingTerminationSignals() { ui::Application::instance().hearTerminationSignals(); }
  ~HearingTerminationSignals() { ui::Application::instance().stopHearingTerminationSignals(); }
  HearingTerminationSignals(const HearingTerminationSignals&) = delete;
  HearingTerminationSignals& operator=(const HearingTerminationSignals&) = delete;
};

}  // namespace testsupport
