#pragma once
// The firmware archives the demo puts beside its programs, made by its own script
// (scripts/demo-firmware) into a HEX folder with the archive password the test has set.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "support/child_process.h"

namespace installertest {

inline void makeDemoArchives(const std::string& hexFolder) {
  testsupport::ChildProcess script(TAMPORA_DEMO_FIRMWARE_SCRIPT, {hexFolder}, {}, hexFolder);
  ASSERT_TRUE(script.started());
  const auto code = script.waitForExit(std::chrono::seconds(120));
  ASSERT_TRUE(code.has_value()) << "scripts/demo-firmware did not finish";
  ASSERT_EQ(*code, 0) << "scripts/demo-firmware failed";
}

}  // namespace installertest
