#pragma once
// Value panels watched while the polls run against a controller: a panel may show its own value,
// a failed read (" -") or a pending one (" ?"), and any caption the test allows besides; every
// other caption it ever shows is noted as wrong.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ui/components.h"

namespace testsupport {

struct WatchedPanel {
  const char* name;
  const ui::Panel& panel;
  std::string own;
  // The test waits for it to show its own value; one whose answer can never arrive in time at
  // the line's pace only ever shows a failed read.
  bool mustShow = true;
};

class PanelWatch {
 public:
  PanelWatch(std::vector<WatchedPanel> panels, std::set<std::string> alsoAllowed)
      : panels_(std::move(panels)), allowed_(std::move(alsoAllowed)) {
    allowed_.insert({" -", " ?"});
    for (const WatchedPanel& p : panels_)
      if (p.mustShow) notShownYet_.insert(p.name);
  }

  // Notes what every panel shows now.
  void look() {
    for (const WatchedPanel& p : panels_) {
      const std::string caption = p.panel.caption();
      if (caption == p.own)
        notShownYet_.erase(p.name);
      else if (!allowed_.count(caption))
        wrong_[p.name].insert(caption);
    }
  }
  bool everyOneShownItsOwn() const { return notShownYet_.empty(); }

  // A failure for every wrong caption seen and every panel that never showed its own value.
  void expectOnlyOwnValues() const {
    for (const auto& [name, captions] : wrong_)
      for (const std::string& caption : captions) ADD_FAILURE() << name << " showed \"" << caption << "\"";
    for (const std::string& name : notShownYet_) ADD_FAILURE() << name << " never showed its value";
  }

 private:
  std::vector<WatchedPanel> panels_;
  std::set<std::string> allowed_;
  std::set<std::string> notShownYet_;
  std::map<std::string, std::set<std::string>> wrong_;
};

}  // namespace testsupport
