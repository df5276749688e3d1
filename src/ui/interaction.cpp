/*
 * Provides the program's boxes, dialogs and shell requests in two ways. DesktopInteraction builds
 * Qt message, input and print dialogs and runs each one on the GUI thread through onGuiThread. It
 * parents each dialog to the BoxSetting owner and relabels its buttons from the setting's texts.
 * ScriptedInteraction shows nothing: it records each call under mutex_, optionally appends it to a
 * log file, runs a whileOpen hook and returns answers queued beforehand, first in first out, with
 * fixed defaults when a queue is empty. Interaction::printDialog is the no-dialog answer that both
 * fall back on.
 */
#include "ui/interaction.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <algorithm>
#include <fstream>

#include "platform/shell.h"
#include "ui/form.h"
#include "ui/detail/gui_call.h"
#include "ui/detail/widgets.h"
#include "ui/printer.h"

namespace ui {
namespace {

// Runs fn through detail::callOnGuiThread and returns what it produced; the result is written by
// reference into a local, so its type must be default-constructible and assignable.
template <typename Fn>
auto onGuiThread(Fn&& fn) -> decltype(fn()) {
  decltype(fn()) result{};
  detail::callOnGuiThread([&] { result = fn(); });
  return result;
}

// A box belongs to its owner, so that it opens above it: the window manager keeps a window's
// dialogs over it. Above a window that stays on top only a box that stays on top too can be seen.
QWidget* boxParent(const BoxSetting& setting) { return setting.owner ? setting.owner->widget() : nullptr; }

// Stays-on-top is forced when the caller asks for it or when the owner form itself stays on top;
// otherwise the flags are left alone.
void placeAboveOwner(QWidget& dialog, const BoxSetting& setting, bool staysOnTop) {
  if (staysOnTop || (setting.owner && setting.owner->formStyle() == FormStyle::StayOnTop))
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

}  // namespace

int DesktopInteraction::messageBox(const std::string& text, const std::string& caption, unsigned flags) {
  return onGuiThread([&] {
    const BoxSetting place = setting();
    const BoxTexts& texts = place.texts;
    QMessageBox box(boxParent(place));
    box.setWindowTitle(detail::toQString(caption));
    box.setText(detail::toQString(text));
    // Bits 4 to 7 of flags choose the icon; any other value there shows no icon.
    switch (flags & 0xF0) {
      case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
      case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
      case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
      case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
      default: break;
    }
    if (flags & MB_SYSTEMMODAL) box.setWindowModality(Qt::ApplicationModal);
    // After the modality, which sets the box's window flags anew. A system-modal box stays
    // above every window, as the platform's does.
    placeAboveOwner(box, place, flags & MB_SYSTEMMODAL);
    // Bits 0 to 3 choose the buttons; anything besides OK/Cancel and Yes/No gives a single OK.
    switch (flags & 0x0F) {
      case MB_OKCANCEL: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
      case MB_YESNO: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
      default: box.setStandardButtons(QMessageBox::Ok); break;
    }
    // Each standard button present in the box gets its caption from the setting's texts; absent
    // ones are skipped by the null check.
    const std::pair<QMessageBox::StandardButton, const std::string*> captions[] = {
        {QMessageBox::Ok, &texts.ok}, {QMessageBox::Cancel, &texts.cancel}, {QMessageBox::Yes, &texts.yes}, {QMessageBox::No, &texts.no}};
    for (const auto& [which, caption_text] : captions)
      if (QAbstractButton* button = box.button(which)) button->setText(detail::toQString(*caption_text));
    switch (box.exec()) {
      case QMessageBox::Yes: return IDYES;
      case QMessageBox::No: return IDNO;
      case QMessageBox::Cancel: return IDCANCEL;
      // Ok and any other result map to IDOK, except in a Yes/No box, which maps them to IDNO.
      default: return (flags & 0x0F) == MB_YESNO ? IDNO : IDOK;
    }
  });
}

void DesktopInteraction::beep(unsigned) {
  // The kind is ignored; without a QApplication nothing sounds.
  if (qApp) QApplication::beep();
}

bool DesktopInteraction::startProgram(const std::string& file, const std::string& parameters, const std::string& folder) {
  return platform::startProgram(file, parameters, folder);
}

bool DesktopInteraction::openDocument(const std::string& target) { return platform::openDocument(target); }

bool DesktopInteraction::inputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
  return onGuiThread([&] {
    const BoxSetting place = setting();
    const BoxTexts& texts = place.texts;
    QInputDialog dialog(boxParent(place));
    placeAboveOwner(dialog, place, false);
    dialog.setWindowTitle(detail::toQString(caption));
    dialog.setLabelText(detail::toQString(prompt));
    // value is both the starting text and the answer; it is overwritten only when the dialog is
    // accepted.
    dialog.setTextValue(detail::toQString(value));
    dialog.setOkButtonText(detail::toQString(texts.ok));
    dialog.setCancelButtonText(detail::toQString(texts.cancel));
    if (dialog.exec() != QDialog::Accepted) return false;
    value = detail::fromQString(dialog.textValue());
    return true;
  });
}

bool Interaction::printDialog(Printer& printer) {
  printer.setCopies(1);
  // Without a dialog: one copy, confirmed only when output goes to a PDF file.
  return !printer.pdfFile().empty();
}

bool DesktopInteraction::printDialog(Printer& printer) {
  // Printing to a PDF file never opens the desktop dialog.
  if (!printer.pdfFile().empty()) return Interaction::printDialog(printer);
  return onGuiThread([&] {
    auto* native = static_cast<QPrinter*>(printer.nativePrinter());
    const BoxSetting place = setting();
    const BoxTexts& texts = place.texts;
    QPrintDialog dialog(native, boxParent(place));
    placeAboveOwner(dialog, place, false);
    // The dialog's button boxes are searched among its children, and their OK and Cancel buttons
    // are relabelled with the setting's print and cancel texts.
    for (QDialogButtonBox* buttons : dialog.findChildren<QDialogButtonBox*>()) {
      if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok)) ok->setText(detail::toQString(texts.print));
      if (QPushButton* cancel = buttons->button(QDialogButtonBox::Cancel)) cancel->setText(detail::toQString(texts.cancel));
    }
    if (dialog.exec() != QDialog::Accepted) return false;
    // Each copy becomes a job of its own; the printer is asked for one copy each time.
    printer.setCopies(native->copyCount());
    // Example: 3 chosen copies leave printer.copies() at 3 and the QPrinter at 1.
    native->setCopyCount(1);
    return true;
  });
}

void ScriptedInteraction::setLogFile(std::string path) {
  std::lock_guard lock(mutex_);
  logFile_ = std::move(path);
}

// Callers already hold mutex_; record itself takes no lock.
void ScriptedInteraction::record(const Call& call) {
  calls_.push_back(call);
  if (logFile_.empty()) return;
  // Indexed by the call's kind to name it in the log.
  static const char* const kinds[] = {"messageBox", "beep", "startProgram", "openDocument", "inputQuery", "printDialog"};
  // The log is opened for appending on each recorded call; each call becomes one line,
  // kind|flags|caption|text, with line feeds in the text turned into spaces.
  std::ofstream log(logFile_, std::ios::app);
  std::string text = call.text;
  for (char& c : text)
    if (c == '\n') c = ' ';
  log << kinds[static_cast<int>(call.kind)] << '|' << call.flags << '|' << call.caption << '|' << text << '\n';
}

void ScriptedInteraction::queueAnswer(int answer) {
  std::lock_guard lock(mutex_);
  answers_.push_back(answer);
}

void ScriptedInteraction::queueInput(std::string value, bool accepted) {
  std::lock_guard lock(mutex_);
  inputs_.emplace_back(std::move(value), accepted);
}

void ScriptedInteraction::queuePrintAnswer(bool confirmed, int copies) {
  std::lock_guard lock(mutex_);
  printAnswers_.emplace_back(confirmed, copies);
}

void ScriptedInteraction::setStartResult(bool started) {
  std::lock_guard lock(mutex_);
  startResult_ = started;
}

std::vector<ScriptedInteraction::Call> ScriptedInteraction::calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

std::vector<ScriptedInteraction::Call> ScriptedInteraction::callsOf(Kind kind) const {
  std::lock_guard lock(mutex_);
  std::vector<Call> result;
  for (const Call& call : calls_)
    if (call.kind == kind) result.push_back(call);
  return result;
}

// Empties the recorded calls and all three answer queues; the log file, the start result and the
// whileOpen hook stay.
void ScriptedInteraction::clear() {
  std::lock_guard lock(mutex_);
  calls_.clear();
  answers_.clear();
  inputs_.clear();
  printAnswers_.clear();
}

void ScriptedInteraction::setWhileOpen(std::function<void(const Call&)> hook) {
  std::lock_guard lock(mutex_);
  whileOpen_ = std::move(hook);
}

// Records the call under the lock, except print dialogs, which printDialog records once answered.
// It then copies the hook and runs it after the lock is released, so a hook may call back into
// this object, for instance to queue the answer, without waiting on a lock this thread holds.
void ScriptedInteraction::opened(const Call& call) {
  std::function<void(const Call&)> hook;
  {
    std::lock_guard lock(mutex_);
    if (call.kind != Kind::PrintDialog) record(call);
    hook = whileOpen_;
  }
  if (hook) hook(call);
}

int ScriptedInteraction::messageBox(const std::string& text, const std::string& caption, unsigned flags) {
  opened({Kind::MessageBox, text, caption, {}, flags});
  std::lock_guard lock(mutex_);
  // Answers are used in the order they were queued, whichever box asks.
  if (!answers_.empty()) {
    int answer = answers_.front();
    answers_.pop_front();
    return answer;
  }
  // With no queued answer, a Yes/No box is answered Yes and every other box OK.
  return (flags & 0x0F) == MB_YESNO ? IDYES : IDOK;
}

void ScriptedInteraction::beep(unsigned kind) {
  std::lock_guard lock(mutex_);
  record({Kind::Beep, {}, {}, {}, kind});
}

bool ScriptedInteraction::startProgram(const std::string& file, const std::string& parameters, const std::string& folder) {
  std::lock_guard lock(mutex_);
  // The parameters go in the caption slot and the folder in the slot after it.
  record({Kind::StartProgram, file, parameters, folder, 0});
  // One shared result answers both startProgram and openDocument.
  return startResult_;
}

bool ScriptedInteraction::openDocument(const std::string& target) {
  std::lock_guard lock(mutex_);
  record({Kind::OpenDocument, target, {}, {}, 0});
  return startResult_;
}

bool ScriptedInteraction::inputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
  opened({Kind::InputQuery, prompt, caption, {}, 0});
  std::lock_guard lock(mutex_);
  // An empty queue means cancelled, with value left as it was.
  if (inputs_.empty()) return false;
  auto [answer, accepted] = inputs_.front();
  inputs_.pop_front();
  // A refused answer leaves value unchanged but still uses up its queue entry.
  if (accepted) value = answer;
  return accepted;
}

}  // namespace ui

namespace ui {

// The hook runs while the dialog counts as open, before the answer is taken.
bool ScriptedInteraction::printDialog(Printer& printer) {
  // Recorded below, once the answer is known.
  opened({Kind::PrintDialog, printer.pdfFile(), {}, {}, 0});
  std::lock_guard lock(mutex_);
  bool confirmed = false;
  if (!printAnswers_.empty()) {
    auto [answer, copies] = printAnswers_.front();
    printAnswers_.pop_front();
    confirmed = answer;
    // Copies change only on confirmation; a refused answer leaves the printer as it was.
    if (confirmed) printer.setCopies(copies);
  } else {
    // With nothing queued, the no-dialog rule applies: confirmed only for PDF output, with one
    // copy.
    confirmed = Interaction::printDialog(printer);
  }
  // The record keeps the outcome as its caption and the copies as its flags, with negative counts
  // raised to 0 and 0 when cancelled; queuePrintAnswer(true, 3), for example, records "confirmed"
  // with 3.
  record({Kind::PrintDialog, printer.pdfFile(), confirmed ? "confirmed" : "cancelled", {},
          confirmed ? static_cast<unsigned>(std::max(printer.copies(), 0)) : 0u});
  return confirmed;
}

}  // namespace ui
