#pragma once
// The stand-in for the platform's web-browser control: no page engine, only what a window of
// the program reads and handles — the address, the ready state and the four events of a page
// load (before navigation, download begin, download complete, navigation complete).

#include <string>

#include "ui/control.h"

namespace ui {

// Ready states as the platform numbers them.
enum ReadyState : int {
  READYSTATE_UNINITIALIZED = 0,
  READYSTATE_LOADING = 1,
  READYSTATE_LOADED = 2,
  READYSTATE_INTERACTIVE = 3,
  READYSTATE_COMPLETE = 4,
};

class WebBrowser : public Control {
 public:
  explicit WebBrowser(WinControl* parent);

  int readyState() const { return readyState_; }
  const std::string& locationURL() const { return locationURL_; }
  // Goes to an address: raises before-navigation and download-begin while loading, then (with
  // nothing to fetch) download-complete and navigation-complete once complete.
  void navigate(const std::string& url);

  NotifyEvent onBeforeNavigate2;
  NotifyEvent onDownloadBegin;
  NotifyEvent onDownloadComplete;
  NotifyEvent onNavigateComplete2;

 private:
  void fire(const NotifyEvent& event);
  int readyState_ = READYSTATE_UNINITIALIZED;
  std::string locationURL_;
};

}  // namespace ui
