#pragma once
// The texts of the device box and of the stamping-bar reader's report, built from what the
// polls last read; no device traffic.

#include <string>

#include "mainwindow/device_box.h"
#include "tampora10/setting_cache.h"

namespace tampora10 {

struct Report {
  std::string text;
  unsigned flags;  // the message box's flags: information for a working reader, else stop
};

// The reader report in German or English, by the reader's firmware bytes, state and error.
Report readerReport(const ReaderInfoRecord& reader, bool german);

using mainwindow::deviceBoxText;

}  // namespace tampora10
