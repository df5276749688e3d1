/*
 * Test fixture that runs the program's windows inside a temporary Tampora10 folder as the working
 * directory, answers dialogs through a scripted interaction and sends printer jobs to numbered PDF
 * files in a scratch folder. SetUp moves into the folder before the windows are created, and
 * TearDown undoes its steps before restoring the previous folder.
 */
#pragma once
// The program's windows in a folder of their own, a scripted interaction, and the printer
// writing PDF files into a scratch folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "dialogs/form_message.h"
#include "support/child_process.h"
#include "support/instance_lock.h"
#include "tampora10/form_main.h"
#include "tampora10/program.h"
#include "ui/application.h"
#include "ui/printer.h"

namespace printtest {

namespace fs = std::filesystem;
using Kind = ui::ScriptedInteraction::Kind;

class Printing : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(parent_.path() + "Tampora10");
    previous_folder_ = fs::current_path();
    fs::current_path(parent_.path() + "Tampora10");
    auto scripted = std::make_unique<ui::ScriptedInteraction>();
    // The raw pointer stays valid until TearDown installs a new interaction, which ends the
    // Application's ownership of this one.
    interaction_ = scripted.get();
    ui::Application::instance().setInteraction(std::move(scripted));
    tampora10::createWindows(ui::Application::instance());
    main_ = tampora10::Form_Main;
    main_->show();
    // Every test starts with A4 output at 300 dots per inch.
    usePdf(300);
  }

  void TearDown() override {
    ui::printer().setPdfFile("");
    testsupport::releaseInstanceLock(*main_);
    ui::Application::instance().destroyForms();
    ui::Application::instance().setInteraction(std::make_unique<ui::ScriptedInteraction>());
    fs::current_path(previous_folder_);
  }

  // Jobs go to <scratch>/out-<n>.pdf from here on.
  void usePdf(int dpi, double widthMm = 210, double heightMm = 297) {
    ui::printer().setPdfFile(scratch_.path() + "out.pdf", dpi, widthMm, heightMm);
    // With 4 jobs begun so far, firstJob_ becomes 5, job(1) names out-5.pdf and jobsSince gives 0
    // until the next job begins.
    firstJob_ = ui::printer().jobsBegun() + 1;
  }
  // The file of the n-th job since usePdf (from 1).
  std::string job(int n) const { return scratch_.path() + "out-" + std::to_string(firstJob_ + n - 1) + ".pdf"; }
  int jobsSince() const { return ui::printer().jobsBegun() - firstJob_ + 1; }
  bool exists(const std::string& path) const { return fs::exists(path); }
  int printDialogs() const { return static_cast<int>(interaction_->callsOf(Kind::PrintDialog).size()); }

  testsupport::TempFolder parent_;
  testsupport::TempFolder scratch_;
  fs::path previous_folder_;
  ui::ScriptedInteraction* interaction_ = nullptr;
  tampora10::TForm_Main* main_ = nullptr;
  int firstJob_ = 1;
};

}  // namespace printtest
