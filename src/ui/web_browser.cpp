/*
 * Runs a page load without a page engine. navigate() records the address and fires the four load
 * events in order, with the ready state set to loading for the first two and to complete for the
 * last two.
 */
#include "ui/web_browser.h"

#include "ui/detail/guard.h"
#include "ui/detail/widgets.h"

namespace ui {

WebBrowser::WebBrowser(WinControl* parent)
    : Control(parent, new detail::BoxWidget(this, parent ? parent->widget() : nullptr)) {
  setColor(clWhite);
  setBounds(0, 0, 300, 150);
}

void WebBrowser::fire(const NotifyEvent& event) {
  // An unset event is skipped, and a set one runs through detail::guarded.
  if (event) detail::guarded([&] { event(this); });
}

void WebBrowser::navigate(const std::string& url) {
  locationURL_ = url;
  readyState_ = READYSTATE_LOADING;
  fire(onBeforeNavigate2);
  fire(onDownloadBegin);
  readyState_ = READYSTATE_COMPLETE;
  fire(onDownloadComplete);
  fire(onNavigateComplete2);
}

}  // namespace ui
