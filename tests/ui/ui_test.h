#pragma once
// Shared by the form-layer tests: a scripted interaction per test and waiting for conditions.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "ui/application.h"
#include "ui/interaction.h"

namespace uitest {

inline constexpr const char* kTitle = "Form layer tests";

inline ui::Application& app() { return ui::Application::instance(); }

// Handles events until the condition holds, for at most five seconds.
inline bool waitUntil(const std::function<bool()>& condition, int limit_ms = 5000) {
  return QTest::qWaitFor(condition, limit_ms);
}

// What a test leaves behind falls on the tests after it in the same process: a window left
// shown (a modal one takes every later click) or a mouse button the test driver still holds
// pressed (the next click then goes astray). Each is a failure of the test that left it, and
// is undone.
inline void leaveNothingBehind() {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (!window->isVisible()) continue;
    ADD_FAILURE() << "a window left shown: " << window->metaObject()->className() << " \""
                  << window->windowTitle().toStdString() << "\"";
    window->hide();
  }
  if (QTestPrivate::qtestMouseButtons != Qt::NoButton) {
    ADD_FAILURE() << "a mouse button left pressed";
    QTestPrivate::qtestMouseButtons = Qt::NoButton;
  }
}

// Each test gets a fresh scripted interaction; the forms it created through the application
// are destroyed after it, the application's title is given back, and nothing else of it stays.
class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    title_ = app().title();
    auto script = std::make_unique<ui::ScriptedInteraction>();
    script_ = script.get();
    previous_ = app().setInteraction(std::move(script));
  }
  void TearDown() override {
    app().destroyForms();
    app().setModalHook(nullptr);
    app().setInteraction(std::move(previous_));
    app().setTitle(title_);
  }
  // After the test's own members, windows among them, are gone.
  ~UiTest() override { leaveNothingBehind(); }
  ui::ScriptedInteraction& script() { return *script_; }

 private:
  ui::ScriptedInteraction* script_ = nullptr;
  std::unique_ptr<ui::Interaction> previous_;
  std::string title_;
};

}  // namespace uitest
