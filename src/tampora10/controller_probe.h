#pragma once
// How Tampora10 tells its controllers on a port the search opened: the stepper-drive
// controller's text name request first (that one goes to Tampora10stp), then status and name in
// the framed protocol.

#include <string>

#include "search/form_service_com_port.h"

namespace tampora10 {

// The accepted beginnings of a belt or stamp controller's name.
bool isAcceptedControllerName(const std::string& name);

class FramedControllerProbe : public search::ControllerProbe {
 public:
  Verdict probe() override;
  const char* otherProgram() const override { return "Tampora10stp"; }
};

}  // namespace tampora10
