#pragma once
// How Tampora10stp tells the controllers on a port the search opened: its own name request in
// the text-line protocol first, which must answer exactly "Ducta10stp"; only when that request
// gets no answer, the framed name request of the belt and stamp controllers, which go to
// Tampora10.

#include "search/form_service_com_port.h"

namespace tampora10stp {

class StepperControllerProbe : public search::ControllerProbe {
 public:
  Verdict probe() override;
  const char* otherProgram() const override { return "Tampora10"; }
};

}  // namespace tampora10stp
