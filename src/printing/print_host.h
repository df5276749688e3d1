#pragma once
// What printing needs of the program's main window: the window itself, its page in view with the
// captions of the page buttons, the pages of its report, and the page to return to afterwards.
// Each program's main window gives it; the report's pages differ between the programs.

#include <functional>
#include <string>
#include <vector>

namespace ui {
class Form;
}

namespace printing {

// One page of the report: the window pictured, after the preparation (a page of the main window
// is selected first; a dialog needs nothing).
struct ReportPage {
  ui::Form* window = nullptr;
  std::function<void()> prepare;
};

class PrintHost {
 public:
  virtual ~PrintHost() = default;
  virtual ui::Form& mainWindow() = 0;
  // 0 printer, 1 controller, 2 options, 3 PC; any other value when none of them is shown.
  virtual int activePage() const = 0;
  // The caption of a page's button (0 to 3).
  virtual std::string pageButtonCaption(int page) const = 0;
  // The report's pages in order, the optional ones only when they are to be printed now.
  virtual std::vector<ReportPage> reportPages() = 0;
  // Selects a page again without re-arming the polls, and repaints the window.
  virtual void restorePage(int page) = 0;
};

}  // namespace printing
