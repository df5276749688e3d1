#pragma once
// The program's windows, created in a start folder of their own below a fresh parent folder,
// with a scripted interaction that records every box, beep and opened document.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "dialogs/dialog_frame.h"
#include "support/child_process.h"
#include "support/instance_lock.h"
#include "tampora10/form_main.h"
#include "tampora10/program.h"
#include "ui/application.h"

namespace dialogstest {

namespace fs = std::filesystem;
using Kind = ui::ScriptedInteraction::Kind;

class Windows : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(parent_.path() + "Tampora10");
    previous_folder_ = fs::current_path();
    fs::current_path(parent_.path() + "Tampora10");
    auto scripted = std::make_unique<ui::ScriptedInteraction>();
    interaction_ = scripted.get();
    ui::Application::instance().setInteraction(std::move(scripted));
    tampora10::createWindows(ui::Application::instance());
  }

  void TearDown() override {
    ui::Application::instance().setModalHook(nullptr);
    testsupport::releaseInstanceLock(*tampora10::Form_Main);
    ui::Application::instance().destroyForms();
    ui::Application::instance().setInteraction(std::make_unique<ui::ScriptedInteraction>());
    fs::current_path(previous_folder_);
  }

  // Shows a window modally and lets the script act on it once it is up.
  static int showWith(ui::Form& window, const std::function<void()>& act) {
    ui::Application::instance().setModalHook([act](ui::Form&) { act(); });
    return window.showModal();
  }

  // Handles events until the condition holds or the limit passes.
  static bool waitUntil(const std::function<bool()>& condition,
                        std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      ui::Application::instance().processMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  // A control's texts in the two languages.
  struct Captioned {
    ui::Control* control;
    std::string german;
    std::string english;
  };
  // The window holds the German texts until a show re-captions it; every show then gives the
  // texts of the program's language (any value but 0 is English).
  static void expectCaptionsFollowTheLanguage(dialogs::DialogFrame& dialog, const std::vector<Captioned>& texts) {
    for (const Captioned& t : texts) EXPECT_EQ(t.control->caption(), t.german);
    for (uint8_t language : {1, 0, 7}) {
      tampora10::Form_Main->language = language;
      showWith(dialog, [&] {
        for (const Captioned& t : texts)
          EXPECT_EQ(t.control->caption(), language ? t.english : t.german) << "language " << int{language};
        dialog.SpeedButton_Abbrechen.click();
      });
    }
  }

  // A click on a help row and on its information label both show the help box.
  void expectHelpBoxes(dialogs::DialogFrame& dialog, ui::Control& row, ui::Control& info, const std::string& caption,
                       const std::string& text) {
    interaction_->clear();
    showWith(dialog, [&] {
      row.click();
      info.click();
      dialog.SpeedButton_Abbrechen.click();
    });
    auto boxes = interaction_->callsOf(Kind::MessageBox);
    ASSERT_EQ(boxes.size(), 2u);
    for (const auto& box : boxes) {
      EXPECT_EQ(box.caption, caption);
      EXPECT_EQ(box.text, text);
      EXPECT_EQ(box.flags, 0x1040u);
    }
  }

  std::vector<unsigned> beeps() const {
    std::vector<unsigned> kinds;
    for (const auto& call : interaction_->callsOf(Kind::Beep)) kinds.push_back(call.flags);
    return kinds;
  }

  testsupport::TempFolder parent_;
  fs::path previous_folder_;
  ui::ScriptedInteraction* interaction_ = nullptr;
};

}  // namespace dialogstest
