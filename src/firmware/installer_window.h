#pragma once
// What the two firmware installer windows share: the upper part (selection label, four version
// panels that the window names, release notes, status line, progress bar), the bottom buttons,
// the window as its procedures see it, the keys, the yes/no warnings, the release-note tables,
// and the lock while a procedure runs. The program a window serves, given at its creation,
// decides the colours of the version panels and where they lie.

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "dialogs/dialog_frame.h"
#include "firmware/installer_procedure.h"
#include "ui/edits.h"
#include "ui/progress_bar.h"

namespace firmware {

// One line of the feature table of the release notes, and the versions whose notes carry it
// (in the order of the window's version panels). An empty text stands for an empty line.
struct ReleaseFeature {
  dialogs::Text text;
  std::array<bool, 4> in;
};
// Appends the feature lines of the version at `index`, in the order of the table.
void appendFeatures(std::vector<std::string>& lines, std::span<const ReleaseFeature> table, int index);
// The last two lines of every release note: the maker and the release date.
void appendSignature(std::vector<std::string>& lines, const char* date);

// The programs' image source, looked up when a procedure starts (the archive window is created
// after the installers, and the TMP folder is the main window's).
InstallerProcedure::ImageSource programImageSource();
// The HEX folder of the running program, where the archives lie.
std::string hexFolder();

class InstallerWindow : public dialogs::DialogFrame, public InstallerView {
 public:
  explicit InstallerWindow(dialogs::Variant variant = dialogs::Variant::Tampora10);

  // Enter and Esc only while their buttons are enabled; F1 and Ctrl+P as every dialog.
  void FormKeyDown(ui::Component* sender, uint16_t& key, ui::ShiftState shift);

  std::string textByLanguage(const std::string& german, const std::string& english) const;
  // The general warning before an installation; true for Yes.
  bool confirmInstall();

  // The window as the procedures see it.
  uint8_t language() const override;
  void setStatus(const std::string& text) override;
  void setProgressMax(int maximum) override;
  void setProgress(int position) override;
  int progress() const override;
  void processMessages() override;
  void infoBox(const std::string& text) override;
  void errorBox(const std::string& text) override;

  // Whether a procedure runs (the window then refuses to close).
  bool busy() const { return busy_; }

  ui::Panel Panel_Mitte{this};
  ui::Label Label_Typ{&Panel_Mitte};
  ui::Label Label_Information{&Panel_Mitte};
  ui::Memo Memo_Info{&Panel_Mitte};
  ui::Label Label_Status{&Panel_Mitte};
  ui::ProgressBar ProgressBar_Status{&Panel_Mitte};
  // Part of the windows' resource, never enabled and without a handler.
  ui::Timer Timer_ToDo{this};

 protected:
  struct Version {
    ui::Panel& panel;
    ui::SpeedButton& button;
    const char* caption;
  };
  // The look: the upper part with the four version panels from the left in the program's
  // colours for a choice not taken, the bottom panel with OK and cancel at their places. Called
  // by the window once its own components exist.
  void layoutInstaller(const std::array<Version, 4>& versions, int okLeft, int cancelLeft, dialogs::Text ok);
  // A further button of the bottom panel.
  void placeBottomButton(ui::Panel& panel, ui::SpeedButton& button, int left, dialogs::Text text);

  // A system-modal yes/no box with the warning icon under the window's caption; the lines each
  // end in a line feed. True for Yes.
  bool warningBox(std::initializer_list<dialogs::Text> lines) const;
  bool warningBox(std::span<const dialogs::Text> lines) const;

  // The frame of a procedure button: the given buttons, the bottom panel and the version
  // buttons locked and the notes yellow while the procedure runs, an exception from it dropped
  // without a message, then unlocked (the version buttons by `enableVersions`, each locked
  // button enabled as `enabledAfter` says) however it ended; closed after a result of 1 when
  // `closesAfterComplete` says so.
  void runLocked(std::initializer_list<ui::SpeedButton*> buttons, const std::function<int()>& procedure);
  virtual void enableVersions() = 0;
  virtual bool enabledAfter(const ui::SpeedButton&) const { return true; }
  virtual bool closesAfterComplete() const { return true; }
  std::array<ui::SpeedButton*, 4> versionButtons_{};

 private:
  bool busy_ = false;
};

}  // namespace firmware
