// The dialogs need the program's one application object for the whole test program, and a
// runtime folder of their own so that the single-instance lock of parallel tests don't meet.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "ui/application.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  char runtime[] = "/tmp/tampora-dialogs-test-XXXXXX";
  if (mkdtemp(runtime)) {
    setenv("XDG_RUNTIME_DIR", runtime, 1);
    setenv("TAMPORA_SYSTEM_DRIVE", (std::string(runtime) + "/C").c_str(), 1);
  }
  testing::InitGoogleTest(&argc, argv);
  ui::Application application(argc, argv);
  int result = RUN_ALL_TESTS();
  std::string cleanup = std::string("rm -rf ") + runtime;
  (void)!system(cleanup.c_str());
  return result;
}
