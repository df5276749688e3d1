#include "ui/application.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QSocketNotifier>
#include <QThread>
#include <algorithm>
#include <stdexcept>

#include "platform/process.h"
#include "ui/detail/guard.h"
#include "ui/detail/gui_call.h"
#include "ui/detail/widgets.h"
#include "ui/form.h"

namespace ui {
namespace {

Application* theApplication = nullptr;

// Hands a key press to its window first when the window asked for key preview. notify() runs
// once per delivered event, before Qt offers it to the receiver and then to each parent in
// turn, so the window sees every key exactly once, whichever widget it was delivered to.
class GuiApplication : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override {
    // The receiver first: events posted from other threads go to non-widgets, and reading
    // them here would look like a race to ThreadSanitizer (Qt's hand-over is invisible to it).
    if (receiver->isWidgetType() && event->type() == QEvent::KeyPress &&
        previewKey(static_cast<QWidget*>(receiver), static_cast<QKeyEvent*>(event)))
      return true;
    return QApplication::notify(receiver, event);
  }

 private:
  static bool previewKey(QWidget* target, QKeyEvent* event) {
    auto* form_widget = qobject_cast<detail::FormWidget*>(target->window());
    if (!form_widget || !form_widget->form()->keyPreview()) return false;
    uint16_t key = 0;
    ShiftState shift = 0;
    if (!detail::toVirtualKey(event->key(), event->modifiers(), key, shift)) return false;
    if (!form_widget->form()->dispatchKeyDown(key, shift)) return false;
    event->accept();
    return true;
  }
};

}  // namespace

namespace detail {
void showEscapedException(std::exception_ptr error) {
  std::string message;
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    message = e.what();
  } catch (...) {
    // Anything else is shown as a general exception without a message.
  }
  if (Application::exists()) Application::instance().showException(message);
}
}  // namespace detail

struct Application::Impl {
  Impl(int& argc, char** argv) : qt(argc, argv) {}
  GuiApplication qt;
  std::vector<Form*> activation;  // the last one is the most recently activated
  std::unique_ptr<QSocketNotifier> signalWatch;
};

Application::Application(int& argc, char** argv) {
  if (theApplication) throw std::logic_error("one application object per process");
  impl_ = std::make_unique<Impl>(argc, argv);
  impl_->qt.setQuitOnLastWindowClosed(false);
  interaction_ = desktopInteraction();
  detail::startServingGuiCalls();
  theApplication = this;
}

Application::~Application() {
  destroyForms();
  detail::stopServingGuiCalls();
  theApplication = nullptr;
}

Application& Application::instance() {
  if (!theApplication) throw std::logic_error("no application object");
  return *theApplication;
}

bool Application::exists() { return theApplication != nullptr; }

void Application::setTitle(const std::string& title) {
  // Only the title of boxes and of the task: Qt would append an application display name to
  // every window's caption, where each window shows its own caption alone.
  title_ = title;
}

template <typename Fn>
auto Application::whileBoxOpen(Fn&& fn) -> decltype(fn()) {
  struct Open {
    std::atomic<int>& count;
    explicit Open(std::atomic<int>& c) : count(c) { count.fetch_add(1, std::memory_order_acq_rel); }
    ~Open() { count.fetch_sub(1, std::memory_order_acq_rel); }
  } open(openBoxes_);
  return fn();
}

int Application::messageBox(const std::string& text, const std::string& caption, unsigned flags) {
  // A program that is being ended asks nobody: the answer that lets it go.
  if (ending()) {
    switch (flags & 0x0F) {
      case MB_YESNO: return IDNO;
      case MB_OKCANCEL: return IDCANCEL;
      default: return IDOK;
    }
  }
  return whileBoxOpen([&] { return interaction_->messageBox(text, caption, flags); });
}

bool Application::inputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
  if (ending()) return false;
  return whileBoxOpen([&] { return interaction_->inputQuery(caption, prompt, value); });
}

bool Application::printDialog(Printer& printer) {
  if (ending()) return false;
  return whileBoxOpen([&] { return interaction_->printDialog(printer); });
}

Form* Application::boxOwner() const {
  if (activeForm_ && activeForm_->visible()) return activeForm_;
  if (mainForm_ && mainForm_->visible()) return mainForm_;
  return nullptr;
}

void Application::showException(const std::string& message) { messageBox(message, title_, MB_OK | MB_ICONERROR); }

void Application::beep(unsigned kind) { interaction_->beep(kind); }

std::unique_ptr<Interaction> Application::desktopInteraction() {
  return std::make_unique<DesktopInteraction>([this] { return BoxSetting{boxOwner(), boxTexts()}; });
}

std::unique_ptr<Interaction> Application::setInteraction(std::unique_ptr<Interaction> interaction) {
  std::swap(interaction_, interaction);
  return interaction;
}

std::vector<Form*> Application::forms() const {
  std::vector<Form*> result;
  for (const OwnedForm& owned : forms_) result.push_back(owned.form);
  return result;
}

void Application::adoptForm(Form* form, void (*destroy)(Form*)) {
  forms_.push_back({form, destroy});
  if (!mainForm_) mainForm_ = form;
}

void Application::hearTerminationSignals() {
  const int signal_descriptor = platform::terminationSignalDescriptor();
  if (signal_descriptor < 0) return;
  if (!impl_->signalWatch) {
    impl_->signalWatch = std::make_unique<QSocketNotifier>(signal_descriptor, QSocketNotifier::Read);
    QObject::connect(impl_->signalWatch.get(), &QSocketNotifier::activated, [this] {
      // Drained, so the watch stays armed for the next signal without firing on this one again.
      platform::drainTerminationSignals();
      if (!ending_.load(std::memory_order_acquire)) endProgram();
    });
  }
  impl_->signalWatch->setEnabled(true);
  hearing_.store(true, std::memory_order_release);
}

void Application::stopHearingTerminationSignals() {
  hearing_.store(false, std::memory_order_release);
  impl_->signalWatch.reset();
  platform::restoreTerminationSignals();
  // A signal nobody hears any more ends nothing.
  platform::clearPendingTermination();
}

bool Application::ending() const {
  return ending_.load(std::memory_order_acquire) ||
         (hearing_.load(std::memory_order_acquire) && platform::terminationPending());
}

void Application::endProgram() {
  ending_.store(true, std::memory_order_release);
  // The boxes of the interaction object are the only dialogs that are no windows of ours; each
  // closes as its escape would (No, Cancel, OK) and its caller goes on.
  for (QWidget* window : QApplication::topLevelWidgets())
    if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog->isVisible()) dialog->close();
  // The main window closes the way the person would close it; that ends the message loop.
  if (mainForm_)
    mainForm_->close();
  else
    terminate();
}

void Application::endFormsWork() {
  for (auto it = forms_.rbegin(); it != forms_.rend(); ++it) it->form->formsEnding();
}

int Application::run() {
  if (mainForm_ && !mainForm_->visible() && !terminated_) mainForm_->show();
  while (!terminated_) {
    detail::guarded([] { QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents); });
    detail::serveGuiCalls();
  }
  return 0;
}

void Application::terminate() {
  terminated_.store(true, std::memory_order_release);
  if (auto* dispatcher = QAbstractEventDispatcher::instance(impl_->qt.thread())) dispatcher->wakeUp();
}

void Application::processMessages() {
  detail::guarded([] { QCoreApplication::processEvents(QEventLoop::AllEvents); });
  // Worker threads that wait on the GUI thread are served here too, whether or not the event
  // dispatcher woke for them.
  detail::serveGuiCalls();
}

void Application::destroyForms() {
  // Work that outlives a window (worker threads) ends while every window still stands.
  endFormsWork();
  while (!forms_.empty()) {
    OwnedForm owned = forms_.back();
    forms_.pop_back();
    auto& order = impl_->activation;
    order.erase(std::remove(order.begin(), order.end(), owned.form), order.end());
    if (activeForm_ == owned.form) activeForm_ = nullptr;
    if (mainForm_ == owned.form) mainForm_ = nullptr;
    owned.destroy(owned.form);
  }
  // With its windows gone the application may start over with new ones.
  terminated_.store(false, std::memory_order_release);
  ending_.store(false, std::memory_order_release);
  platform::clearPendingTermination();
}

bool Application::onGuiThread() const { return QThread::currentThread() == impl_->qt.thread(); }

void Application::runOnGuiThread(const std::function<void()>& fn) { detail::callOnGuiThread(fn); }

void Application::formActivated(Form* form) {
  auto& order = impl_->activation;
  order.erase(std::remove(order.begin(), order.end(), form), order.end());
  order.push_back(form);
  activeForm_ = form;
}

void Application::formHidden(Form* form) {
  if (activeForm_ != form) return;
  activeForm_ = nullptr;
  auto& order = impl_->activation;
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    if (*it != form && (*it)->visible()) {
      activeForm_ = *it;
      (*it)->activate();
      break;
    }
  }
}

void Application::formDestroyed(Form* form) {
  formHidden(form);
  auto& order = impl_->activation;
  order.erase(std::remove(order.begin(), order.end(), form), order.end());
  if (activeForm_ == form) activeForm_ = nullptr;
  if (mainForm_ == form) mainForm_ = nullptr;
  forms_.erase(std::remove_if(forms_.begin(), forms_.end(), [form](const OwnedForm& owned) { return owned.form == form; }),
               forms_.end());
}

void Application::formModalShown(Form& form) {
  if (!modalHook_) return;
  auto hook = std::move(modalHook_);
  modalHook_ = nullptr;
  detail::guarded([&] { hook(form); });
}

void Application::mainFormClosed() { terminate(); }

}  // namespace ui
