#pragma once
// Shared by the form-layer tests: a scripted interaction per test and waiting for conditions.

#include <gtest/gtest.h>

#include <QTest>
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

// Each test gets a fresh scripted interaction; the forms it created through the application
// are destroyed after it and the application's title is given back.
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
  ui::ScriptedInteraction& script() { return *script_; }

 private:
  ui::ScriptedInteraction* script_ = nullptr;
  std::unique_ptr<ui::Interaction> previous_;
  std::string title_;
};

}  // namespace uitest
