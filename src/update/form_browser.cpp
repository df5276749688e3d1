/*
 * Builds the browser window: a browser control and a wait panel that both fill the client area,
 * with the load events bringing one or the other to the front. The window also creates and owns
 * the browser thread. Failing to start that thread ends the process, and formsEnding(), which the
 * destructor also calls, ends the thread and releases it.
 */
#include "update/form_browser.h"

#include "platform/process.h"

namespace update {

TFormBrowser* FormBrowser = nullptr;

namespace {
constexpr ui::TColor kFaceColour = 0xF0F0F0;
}  // namespace

TFormBrowser::TFormBrowser() {
  layout();
  onShow = [this](ui::Component* sender) { FormShow(sender); };
  WebBrowser.onBeforeNavigate2 = [this](ui::Component* sender) { WebBrowserBeforeNavigate2(sender); };
  WebBrowser.onNavigateComplete2 = [this](ui::Component* sender) { WebBrowserNavigateComplete2(sender); };
  WebBrowser.onDownloadBegin = [this](ui::Component* sender) { WebBrowserDownloadBegin(sender); };
  WebBrowser.onDownloadComplete = [this](ui::Component* sender) { WebBrowserDownloadComplete(sender); };
  try {
    // The thread is created suspended so that the lower priority is set before start(); run()
    // reads the priority when it begins.
    thread_ = std::make_unique<ThreadBrowser>(true);
    thread_->setPriority(ui::Thread::Priority::Lower);
    thread_->start();
  } catch (...) {
    // Any exception from creating or starting the thread, such as std::system_error from start(),
    // ends the process with -1.
    platform::exitProcess(-1);
  }
}

void TFormBrowser::layout() {
  setCaption("Plumex - Veltrax AG");
  setPosition(ui::Position::ScreenCenter);
  setColor(kFaceColour);
  setFont({"Tahoma", 8, ui::clBlack, 0});
  setClientSize(800, 600);
  WebBrowser.setAlign(ui::Align::Client);
  Panel_Wait.setAlign(ui::Align::Client);
  Panel_Wait.setBevelOuter(ui::Bevel::Lowered);
  Panel_Wait.setCursor(ui::Cursor::HourGlass);
  Panel_Wait.setColor(kFaceColour);
  Panel_Wait.setCaption("");
}

TFormBrowser::~TFormBrowser() {
  formsEnding();
  // The global is cleared only while it still points at this window.
  if (FormBrowser == this) FormBrowser = nullptr;
}

// endWorkerThread resets the pointer only after the wait succeeds, so a second call, from the
// destructor, finds null and returns at once.
void TFormBrowser::formsEnding() { ui::endWorkerThread(thread_); }

// The window opens with the wait panel covering the browser.
void TFormBrowser::FormShow(ui::Component*) { Panel_Wait.bringToFront(); }

void TFormBrowser::showWaitWhileLoading() {
  try {
    // Ready states below interactive (3), that is uninitialized, loading or loaded, put the wait
    // panel in front. Any exception is swallowed.
    if (WebBrowser.readyState() < ui::READYSTATE_INTERACTIVE) Panel_Wait.bringToFront();
  } catch (...) {
  }
}

void TFormBrowser::showBrowserWhenUsable() {
  try {
    // States above loaded (2), that is interactive or complete, show the browser and give it
    // focus.
    if (WebBrowser.readyState() > ui::READYSTATE_LOADED) {
      WebBrowser.bringToFront();
      WebBrowser.setFocus();
    }
  } catch (...) {
  }
}

void TFormBrowser::WebBrowserBeforeNavigate2(ui::Component*) { showWaitWhileLoading(); }
void TFormBrowser::WebBrowserDownloadBegin(ui::Component*) { showWaitWhileLoading(); }
void TFormBrowser::WebBrowserNavigateComplete2(ui::Component*) { showBrowserWhenUsable(); }
void TFormBrowser::WebBrowserDownloadComplete(ui::Component*) { showBrowserWhenUsable(); }

}  // namespace update
