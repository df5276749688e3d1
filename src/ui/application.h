#pragma once
// The application object: the message loop, the program's windows, message boxes and the
// interaction object through which everything that needs a person goes.

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "ui/interaction.h"

namespace ui {

class Form;

class Application {
 public:
  // One per process; argc must outlive the object.
  Application(int& argc, char** argv);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  static Application& instance();
  static bool exists();

  const std::string& title() const { return title_; }
  void setTitle(const std::string& title);

  // A message box through the interaction object: flags and answer as the platform has them.
  int messageBox(const std::string& text, const std::string& caption, unsigned flags);
  // The input query and the print dialog through the interaction object.
  bool inputQuery(const std::string& caption, const std::string& prompt, std::string& value);
  bool printDialog(Printer& printer);
  // True while a box, the input query or the print dialog waits for the person (they are
  // modal, as the program's own modal windows are). May be read from any thread.
  bool boxOpen() const { return openBoxes_.load(std::memory_order_acquire) > 0; }
  // The window that boxes, the input query and the print dialog belong to and open above: the
  // active window, else the main window; null while no window of the program is shown.
  Form* boxOwner() const;
  // The captions of their buttons, asked for at each box (the program's language may change).
  BoxTexts boxTexts() const { return boxTexts_ ? boxTexts_() : BoxTexts{}; }
  void setBoxTexts(std::function<BoxTexts()> texts) { boxTexts_ = std::move(texts); }
  // Shows an exception that escaped a handler or the message loop.
  void showException(const std::string& message);
  void showException(const std::exception& error) { showException(std::string(error.what())); }
  void beep(unsigned kind = 0);

  Interaction& interaction() { return *interaction_; }
  // The real interaction, handed this application's box owner and box texts at each box; the
  // application starts with one.
  std::unique_ptr<Interaction> desktopInteraction();
  // Replaces the interaction object (tests install a scripted one); returns the previous one.
  std::unique_ptr<Interaction> setInteraction(std::unique_ptr<Interaction> interaction);

  // Creates a window and keeps it until the application ends. The variable refers to the
  // window before its constructor runs, so code started by the constructor may name it.
  // The first window created is the main window.
  template <typename T, typename... Args>
  void createForm(T*& variable, Args&&... args) {
    void* memory = ::operator new(sizeof(T));
    variable = static_cast<T*>(memory);
    try {
      new (memory) T(std::forward<Args>(args)...);
    } catch (...) {
      variable = nullptr;
      ::operator delete(memory);
      throw;
    }
    adoptForm(static_cast<T*>(memory), [](Form* form) { delete static_cast<T*>(form); });
  }
  Form* mainForm() const { return mainForm_; }
  // Every window the application keeps, in the order of creation.
  std::vector<Form*> forms() const;
  // Runs the message loop until the main window closes (or terminate). Escaped exceptions are
  // shown and the loop goes on.
  int run();
  void terminate();
  // From now on SIGTERM and SIGINT (a log-out, a shutdown) end the program through endProgram,
  // whatever the GUI thread is doing that processes messages; each signal that comes is heard,
  // also after the program started over. Until the listener has run, ending() already holds.
  void hearTerminationSignals();
  // SIGTERM and SIGINT end the process outright again (tests that heard them).
  void stopHearingTerminationSignals();
  // Ends the program from any state, as a termination signal does: nobody is asked any more
  // (open boxes, the input query and the print dialog close unanswered, new ones answer No,
  // Cancel or OK at once), the main window closes, and modal windows and procedures that
  // process messages leave their waits once terminated() holds.
  void endProgram();
  // Whether the program is being ended by endProgram, or a termination signal it hears has come
  // and will end it. May be read from any thread.
  bool ending() const;
  // Ends the work that outlives the windows (their worker threads), last created first, while
  // every window still stands. Done again by destroyForms.
  void endFormsWork();
  // May be read from any thread.
  bool terminated() const { return terminated_.load(std::memory_order_acquire); }
  // Handles whatever events are pending, then returns.
  void processMessages();
  // Destroys the windows, the last created first; a terminated application may then start over.
  void destroyForms();

  // The window that has the focus, or null.
  Form* activeForm() const { return activeForm_; }
  bool onGuiThread() const;
  // Runs fn on the GUI thread and waits for it (directly when already there); what fn throws
  // is thrown on to the caller.
  void runOnGuiThread(const std::function<void()>& fn);

  // Runs once, right after the next modal window has been shown (tests answer dialogs with it).
  void setModalHook(std::function<void(Form&)> hook) { modalHook_ = std::move(hook); }

 private:
  friend class Form;
  void adoptForm(Form* form, void (*destroy)(Form*));
  void formActivated(Form* form);
  void formHidden(Form* form);
  void formDestroyed(Form* form);
  void formModalShown(Form& form);
  void mainFormClosed();

  struct OwnedForm {
    Form* form;
    void (*destroy)(Form*);
  };
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string title_;
  std::unique_ptr<Interaction> interaction_;
  std::vector<OwnedForm> forms_;
  Form* mainForm_ = nullptr;
  Form* activeForm_ = nullptr;
  std::atomic<bool> terminated_{false};
  std::atomic<bool> ending_{false};
  std::atomic<bool> hearing_{false};
  std::function<void(Form&)> modalHook_;
  std::atomic<int> openBoxes_{0};
  std::function<BoxTexts()> boxTexts_;
  template <typename Fn>
  auto whileBoxOpen(Fn&& fn) -> decltype(fn());
};

}  // namespace ui
