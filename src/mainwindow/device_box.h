#pragma once
// The text of the device box, built from what the polls last read; no device traffic.

#include <string>

namespace mainwindow {

// The name as the controller panel shows it (it starts with a blank) and the identifier of the
// counter reads.
std::string deviceBoxText(const std::string& devicePanelText, const std::string& deviceId);

}  // namespace mainwindow
