// The form layer needs its one application object before any test runs.
#include <gtest/gtest.h>

#include <QtGlobal>
#include <memory>

#include "ui/application.h"
#include "ui/interaction.h"
#include "ui_test.h"

int main(int argc, char** argv) {
  // So that the program also runs by hand, without a display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  // Death tests start the program afresh, which gives them their own application object.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ui::Application app(argc, argv);
  app.setTitle(uitest::kTitle);
  // Nothing may ever wait for a person.
  app.setInteraction(std::make_unique<ui::ScriptedInteraction>());
  return RUN_ALL_TESTS();
}
