// The update button and the closing question, with an update lying ready in UPDATE.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/instance_lock.h"
#include "update/form_update.h"
#include "update/update_info.h"
#include "windows_fixture.h"

namespace {

using tampora10::Form_Main;
using Kind = ui::ScriptedInteraction::Kind;

// Checks the update question asked at the update button and again when the main window closes,
// with a finished download already lying in UPDATE under the name held here. The fixture writes
// the info record, the installer and its size record before the main window's setup runs. It then
// waits until the update button is enabled and the update form reports one update ready. Yes
// closes the window and starts the installer from UPDATE. No at the button moves the question to
// closing. A missing installer gives one error beep, and after the instance lock has been released
// neither a question nor a start follows. Tests that close the window set closed_ themselves.
constexpr const char* kInstaller = "Tampora10 Setup.exe";

class ProgramUpdate : public MainWindow {
 protected:
  // A complete earlier download lies in UPDATE before the program starts; the server is out of
  // reach, so the update thread's first pass finds it ready.
  void SetUp() override {
    const std::string folder = fs::canonical(parent_.path()).string() + "/UPDATE/";
    fs::create_directories(folder);
    testsupport::writeFile(folder + "INFO.UPD", "1\r\n20250401\r\n0\r\n" + std::string(kInstaller) + "\r\n");
    testsupport::writeFile(folder + kInstaller, "installer");
    // The record states 9 bytes, the length of the text written as the installer, so the download
    // counts as complete.
    testsupport::writeFile(folder + "SIZE.UPD", update::installerRecord(kInstaller, 9));
    MainWindow::SetUp();
    ASSERT_TRUE(serveUntil([] { return Form_Main->SpeedButton_Update.enabled(); }));
    ASSERT_EQ(update::Form_Update->updateReady, 1);
    Form_Main->show();
  }
  std::string installer() const { return folder("UPDATE") + kInstaller; }
  size_t questions() const { return interaction_->callsOf(Kind::MessageBox).size(); }
  std::vector<ui::ScriptedInteraction::Call> started() const { return interaction_->callsOf(Kind::StartProgram); }
};

TEST_F(ProgramUpdate, YesAtTheButtonClosesAndStartsTheInstallerWithoutASecondQuestion) {
  interaction_->queueAnswer(ui::IDYES);
  Form_Main->SpeedButton_Update.click();
  closed_ = true;
  EXPECT_FALSE(Form_Main->visible());
  EXPECT_EQ(questions(), 1u);
  EXPECT_EQ(interaction_->callsOf(Kind::MessageBox)[0].flags, 0x1044u);
  ASSERT_EQ(started().size(), 1u);
  EXPECT_EQ(started()[0].text, installer());
}

TEST_F(ProgramUpdate, NoAtTheButtonAsksAgainWhenTheProgramCloses) {
  interaction_->queueAnswer(ui::IDNO);
  Form_Main->SpeedButton_Update.click();
  EXPECT_TRUE(Form_Main->visible());
  EXPECT_EQ(questions(), 1u);
  EXPECT_TRUE(started().empty());

  interaction_->queueAnswer(ui::IDYES);
  Form_Main->close();
  closed_ = true;
  EXPECT_EQ(questions(), 2u);
  ASSERT_EQ(started().size(), 1u);
  EXPECT_EQ(started()[0].text, installer());
}

TEST_F(ProgramUpdate, NoWhileClosingStartsNothing) {
  interaction_->queueAnswer(ui::IDNO);
  Form_Main->close();
  closed_ = true;
  EXPECT_EQ(questions(), 1u);
  EXPECT_TRUE(started().empty());
  // No beep either, unlike a Yes whose installer is missing.
  EXPECT_TRUE(interaction_->callsOf(Kind::Beep).empty());
}

TEST_F(ProgramUpdate, InstallerGoneAfterYesBeepsOnceAndStartsNothing) {
  fs::remove(installer());
  interaction_->queueAnswer(ui::IDYES);
  Form_Main->close();
  closed_ = true;
  EXPECT_EQ(questions(), 1u);
  EXPECT_TRUE(started().empty());
  ASSERT_EQ(interaction_->callsOf(Kind::Beep).size(), 1u);
  EXPECT_EQ(interaction_->callsOf(Kind::Beep)[0].flags, unsigned(ui::BEEP_ERROR));
}

TEST_F(ProgramUpdate, AfterAHandOverNothingIsOfferedOrStarted) {
  // The device search let go of the lock for the other program.
  testsupport::releaseInstanceLock(*Form_Main);
  Form_Main->close();
  closed_ = true;
  EXPECT_EQ(questions(), 0u);
  EXPECT_TRUE(started().empty());
}

}  // namespace
