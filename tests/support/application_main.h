#pragma once
// The main function of a test program whose tests need the one application object for the
// whole run, and a runtime folder of their own so that the single-instance locks of tests run
// in parallel do not meet.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "support/offline.h"
#include "ui/application.h"
#include "ui/interaction.h"

namespace testsupport {

inline int runTestsWithApplication(int argc, char** argv, const char* name) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  std::string pattern = std::string("/tmp/tampora-") + name + "-test-XXXXXX";
  const bool have_runtime = mkdtemp(pattern.data()) != nullptr;
  if (have_runtime) {
    setenv("XDG_RUNTIME_DIR", pattern.c_str(), 1);
    setenv("TAMPORA_SYSTEM_DRIVE", (pattern + "/C").c_str(), 1);
  }
  stayOffline();
  testing::InitGoogleTest(&argc, argv);
  int result = 0;
  {
    ui::Application application(argc, argv);
    // Nothing may ever wait for a person.
    application.setInteraction(std::make_unique<ui::ScriptedInteraction>());
    result = RUN_ALL_TESTS();
  }
  std::error_code ignored;
  if (have_runtime) std::filesystem::remove_all(pattern, ignored);
  return result;
}

}  // namespace testsupport
