#pragma once
// The browser window: a browser control under a wait panel, and the owner of the browser
// thread. Nothing shows the window or navigates its browser; it lives from start to end.

#include <memory>

#include "ui/components.h"
#include "ui/form.h"
#include "ui/web_browser.h"
#include "update/thread_browser.h"

namespace update {

class TFormBrowser : public ui::Form {
 public:
  TFormBrowser();
  ~TFormBrowser() override;
  // The thread hands its last deletion to the GUI thread: it ends while the windows stand.
  void formsEnding() override;

  void FormShow(ui::Component* sender);
  void WebBrowserBeforeNavigate2(ui::Component* sender);
  void WebBrowserNavigateComplete2(ui::Component* sender);
  void WebBrowserDownloadBegin(ui::Component* sender);
  void WebBrowserDownloadComplete(ui::Component* sender);

  // The browser thread, or null once it ended.
  ThreadBrowser* browserThread() const { return thread_.get(); }

  ui::WebBrowser WebBrowser{this};
  ui::Panel Panel_Wait{this};

 private:
  void layout();
  // The wait panel in front while a page is loading.
  void showWaitWhileLoading();
  // The browser in front once the page can be used.
  void showBrowserWhenUsable();
  std::unique_ptr<ThreadBrowser> thread_;
};

extern TFormBrowser* FormBrowser;

}  // namespace update
