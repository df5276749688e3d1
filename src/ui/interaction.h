#pragma once
// Everything that would block on a person or leave the program goes through one
// replaceable object: the real one shows Qt dialogs and asks the platform, a scripted one
// answers for tests and records what was asked.

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace ui {

class Form;
class Printer;

// The captions of the buttons of boxes, the input query and the print dialog: the program
// gives them in its own language (the platform's own are English).
struct BoxTexts {
  std::string ok = "OK";
  std::string cancel = "Cancel";
  std::string yes = "Yes";
  std::string no = "No";
  std::string print = "Print";
};

// What a box takes from the program around it, asked for on the GUI thread as it opens: the
// window it belongs to and opens above (null: none), and the captions of its buttons.
struct BoxSetting {
  Form* owner = nullptr;
  BoxTexts texts;
};

class Interaction {
 public:
  virtual ~Interaction() = default;
  // Returns IDOK, IDCANCEL, IDYES or IDNO. May be called from any thread.
  virtual int messageBox(const std::string& text, const std::string& caption, unsigned flags) = 0;
  virtual void beep(unsigned kind) = 0;
  // Starts a program (with parameters and working folder); false when it could not be started.
  virtual bool startProgram(const std::string& file, const std::string& parameters, const std::string& folder) = 0;
  // Opens a document or address with the desktop's handler.
  virtual bool openDocument(const std::string& target) = 0;
  // Asks for one line of text; false when the person cancels.
  virtual bool inputQuery(const std::string& caption, const std::string& prompt, std::string& value) = 0;
  // The print dialog: chooses the printer and sets its copy count; false when the person
  // cancels. A printer that writes PDF files needs no choice: confirmed with one copy.
  virtual bool printDialog(Printer& printer);
};

// The real interaction: Qt dialogs on the GUI thread, programs and documents through the platform.
// Boxes, the input query and the print dialog belong to the owner the setting hands in and open
// above it, with its texts on their buttons; without a setting they belong to no window and
// carry the default texts.
class DesktopInteraction : public Interaction {
 public:
  explicit DesktopInteraction(std::function<BoxSetting()> setting = {}) : setting_(std::move(setting)) {}
  int messageBox(const std::string& text, const std::string& caption, unsigned flags) override;
  void beep(unsigned kind) override;
  bool startProgram(const std::string& file, const std::string& parameters, const std::string& folder) override;
  bool openDocument(const std::string& target) override;
  bool inputQuery(const std::string& caption, const std::string& prompt, std::string& value) override;
  bool printDialog(Printer& printer) override;

 private:
  BoxSetting setting() const { return setting_ ? setting_() : BoxSetting{}; }
  std::function<BoxSetting()> setting_;
};

// Answers prepared by a test and a record of every call. Thread-safe.
class ScriptedInteraction : public Interaction {
 public:
  enum class Kind { MessageBox, Beep, StartProgram, OpenDocument, InputQuery, PrintDialog };
  struct Call {
    Kind kind;
    std::string text;     // message text, program file, document, prompt
    std::string caption;  // message caption, program parameters, query caption
    std::string folder;   // working folder of a started program
    unsigned flags = 0;   // message-box flags, beep kind, copies of a confirmed print dialog
  };

  // The next message boxes answer these values in turn; afterwards IDOK, or IDYES for a yes/no box.
  void queueAnswer(int answer);
  // The next input queries answer these texts in turn (accepted false: the person cancels);
  // with none queued a query is cancelled.
  void queueInput(std::string value, bool accepted = true);
  // The next print dialogs answer these in turn (confirmed with the copy count the person
  // chose, which may be 0); with none queued a printer of PDF files is confirmed with one copy
  // and any other printer is cancelled, so a test never reaches a real printer.
  void queuePrintAnswer(bool confirmed, int copies = 1);
  // What startProgram and openDocument report.
  void setStartResult(bool started);
  // Runs while a message box, an input query or a print dialog is open, before it answers
  // (as the person would take a while): tests look at the program behind the box here.
  void setWhileOpen(std::function<void(const Call&)> hook);
  // Also appends every call as one line to this file (for programs run unattended by tests).
  void setLogFile(std::string path);

  std::vector<Call> calls() const;
  std::vector<Call> callsOf(Kind kind) const;
  void clear();

  int messageBox(const std::string& text, const std::string& caption, unsigned flags) override;
  void beep(unsigned kind) override;
  bool startProgram(const std::string& file, const std::string& parameters, const std::string& folder) override;
  bool openDocument(const std::string& target) override;
  bool inputQuery(const std::string& caption, const std::string& prompt, std::string& value) override;
  bool printDialog(Printer& printer) override;

 private:
  mutable std::mutex mutex_;
  std::vector<Call> calls_;
  std::deque<int> answers_;
  std::deque<std::pair<std::string, bool>> inputs_;
  std::deque<std::pair<bool, int>> printAnswers_;
  bool startResult_ = true;
  std::string logFile_;
  std::function<void(const Call&)> whileOpen_;
  void record(const Call& call);
  // Records a box, a query or a print dialog and runs the while-open hook (without the lock).
  void opened(const Call& call);
};

}  // namespace ui
