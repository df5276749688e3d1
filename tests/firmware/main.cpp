// The archive window is a window, so the test program needs the one application object; the
// system drive points into a fresh folder of its own.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <string>

#include "ui/application.h"
#include "ui/interaction.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  char runtime[] = "/tmp/tampora-firmware-test-XXXXXX";
  if (mkdtemp(runtime)) {
    setenv("XDG_RUNTIME_DIR", runtime, 1);
    setenv("TAMPORA_SYSTEM_DRIVE", (std::string(runtime) + "/C").c_str(), 1);
  }
  testing::InitGoogleTest(&argc, argv);
  ui::Application application(argc, argv);
  // Nothing may ever wait for a person.
  application.setInteraction(std::make_unique<ui::ScriptedInteraction>());
  int result = RUN_ALL_TESTS();
  std::string cleanup = std::string("rm -rf ") + runtime;
  (void)!system(cleanup.c_str());
  return result;
}
