#pragma once
// Text components: a one-line edit and a memo of lines.

#include <string>
#include <vector>

#include "ui/control.h"

namespace ui {

// One line of text the person may type, or only read.
class Edit : public Control {
 public:
  explicit Edit(WinControl* parent);
  const std::string& text() const { return text_; }
  void setText(const std::string& text);
  bool readOnly() const { return readOnly_; }
  void setReadOnly(bool on);
  // Shown in place of every character; 0 shows the text.
  char passwordChar() const { return passwordChar_; }
  void setPasswordChar(char c);
  bool border() const { return border_; }
  void setBorder(bool on);
  bool tabStop() const { return tabStop_; }
  void setTabStop(bool on);
  // Off: a right click offers nothing (the windows give such edits an empty pop-up menu).
  bool contextMenu() const { return contextMenu_; }
  void setContextMenu(bool on);
  // The most characters the person may type; 0: no limit. Text set by the program is not cut.
  int maxLength() const { return maxLength_; }
  void setMaxLength(int length);
  // The text changed, by the person or by the program.
  NotifyEvent onChange;

 protected:
  void propertiesChanged() override;

 private:
  void textChangedInWidget(const std::string& text);
  std::string text_;
  bool readOnly_ = false;
  char passwordChar_ = 0;
  bool border_ = true;
  bool tabStop_ = true;
  bool contextMenu_ = true;
  int maxLength_ = 0;
};

// Several lines of text.
class Memo : public Control {
 public:
  explicit Memo(WinControl* parent);
  const std::vector<std::string>& lines() const { return lines_; }
  void setLines(const std::vector<std::string>& lines);
  void addLine(const std::string& line);
  void clear() { setLines({}); }
  // The lines joined by line feeds.
  std::string text() const;
  bool readOnly() const { return readOnly_; }
  void setReadOnly(bool on);
  bool border() const { return border_; }
  void setBorder(bool on);
  // Off: the Tab key passes the memo by (a click still focuses it).
  bool tabStop() const { return tabStop_; }
  void setTabStop(bool on);
  // Off: a right click offers nothing (the windows give such memos an empty pop-up menu).
  bool contextMenu() const { return contextMenu_; }
  void setContextMenu(bool on);
  NotifyEvent onChange;

 protected:
  void propertiesChanged() override;

 private:
  void showLines();
  std::vector<std::string> lines_;
  bool readOnly_ = false;
  bool border_ = true;
  bool tabStop_ = true;
  bool contextMenu_ = true;
  bool updating_ = false;
};

}  // namespace ui
