#pragma once
// Simulated lines for tests whose device search may still walk the ports after the test's body:
// they live as long as this holder (a fixture member, gone only after TearDown has ended the
// search), and each is reached through a link in the test's own folder. A search that opens a
// line after it was pulled then finds nothing, never a terminal the system has meanwhile given
// to another test.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "devsim/simulator.h"

namespace testsupport {

class SimulatedLines {
 public:
  // The links go to a folder "lines" below this one.
  explicit SimulatedLines(const std::string& folder) : folder_(folder + "lines/") {
    std::filesystem::create_directories(folder_);
  }

  // A new line with a belt controller of this configuration, not yet plugged in; start() gives
  // the link's path.
  devsim::Simulator& add(devsim::ControllerConfig config = {}) {
    auto& line = *lines_.emplace_back(std::make_unique<devsim::Simulator>(std::move(config)));
    line.setLinkPath(folder_ + "line" + std::to_string(lines_.size()));
    return line;
  }
  // A new line, plugged in, whose belt controller takes every request and answers none.
  devsim::Simulator& silentPort() {
    devsim::Simulator& port = add();
    port.controller().setSilent(true);
    port.start();
    return port;
  }

 private:
  std::string folder_;
  std::vector<std::unique_ptr<devsim::Simulator>> lines_;
};

}  // namespace testsupport
