#pragma once
// A view of the installers' procedures that records what they show; "processing messages"
// counts, and may run a test's hook (to change the controller while a procedure waits).

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "firmware/installer_procedure.h"

namespace firmware::test {

class RecordingView : public firmware::InstallerView {
 public:
  struct Box {
    bool error;
    std::string text;
    std::string status;  // the status line when the box came up
    bool operator==(const Box&) const = default;
  };

  uint8_t language() const override { return language_; }
  void setStatus(const std::string& text) override {
    status_ = text;
    if (statuses.empty() || statuses.back() != text) statuses.push_back(text);
  }
  void setProgressMax(int maximum) override { maximum_ = maximum; }
  void setProgress(int position) override {
    position_ = position;
    highest = std::max(highest, position);
  }
  int progress() const override { return position_; }
  void processMessages() override {
    ++messageRounds;
    if (onMessages) onMessages();
  }
  void infoBox(const std::string& text) override { boxes.push_back({false, text, status_}); }
  void errorBox(const std::string& text) override { boxes.push_back({true, text, status_}); }

  uint8_t language_ = 1;
  std::string status_;
  std::vector<std::string> statuses;
  int maximum_ = 0;
  int position_ = -1;
  int highest = 0;
  int messageRounds = 0;
  std::vector<Box> boxes;
  std::function<void()> onMessages;
};

}  // namespace firmware::test
