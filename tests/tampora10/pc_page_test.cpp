// The PC page's services, seen through the interaction object.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include "device/comport.h"
#include "devsim/simulator.h"
#include "dialogs/form_service_kommunikation.h"
#include "dialogs/form_service_sprache.h"
#include "firmware/form_dedezivo_divido10.h"
#include "firmware/form_firmware_loader_avr.h"
#include "platform/net.h"
#include "search/form_service_com_port.h"
#include "settings/configuration.h"
#include "support/pty_pair.h"
#include "support/starting_interaction.h"
#include "windows_fixture.h"

namespace {

using tampora10::Form_Main;
using Kind = ui::ScriptedInteraction::Kind;

// Drives the buttons of the main window's PC page and checks what they ask of the scripted
// interaction object: message boxes, program starts and documents opened, along with what they
// write to the settings file and to the serial port handle. The fixture answers a modal window by
// installing an application hook that clicks a chosen button. It creates executables as minimal
// shell scripts, and it steers the network check through two host settings held in environment
// variables. Tests queue box answers before the click that shows the box. Between phases they
// clear the interaction record, so each count covers only the click that follows.
class PcPage : public MainWindow {
 protected:
  // Answers the next modal window by clicking one of its buttons.
  void answerWith(ui::SpeedButton& button) {
    // The hook captures the button by reference, so that button must still exist when the next
    // modal window shows.
    ui::Application::instance().setModalHook([&button](ui::Form&) { button.click(); });
  }
  static void makeProgram(const std::string& path) {
    testsupport::writeFile(path, "#!/bin/sh\n");
    // Mode 0755 lets the script be executed, so it can be started as a program.
    chmod(path.c_str(), 0755);
  }
  void reachable(bool network) {
    // Without network, both hosts are set to a single space rather than removed. With network,
    // only the maker host gets the loopback address, which the second test's ICMP check relies on
    // answering.
    setenv(settings::settingVariable(settings::Setting::MakerWebHost), network ? "127.0.0.1" : " ", 1);
    setenv(settings::settingVariable(settings::Setting::PublicWebHost), " ", 1);
  }
};

TEST_F(PcPage, RemoteSupportWithoutNetworkSaysSoAndLooksNoFurther) {
  reachable(false);
  // Queued before the click, so the one box shown is answered No; no program start may follow.
  interaction_->queueAnswer(ui::IDNO);
  Form_Main->SpeedButton_TeamViewer.click();
  auto boxes = interaction_->callsOf(Kind::MessageBox);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].flags, 0x1044u);
  EXPECT_TRUE(interaction_->callsOf(Kind::StartProgram).empty());
}

TEST_F(PcPage, RemoteSupportStartsTheProgramWhenItIsThere) {
  // Sending ICMP echo can need rights the test process lacks. In that case the reachable branch
  // cannot be reached, so the test is skipped rather than failed.
  if (!platform::IcmpEndpoint::open()) GTEST_SKIP() << "this system offers no ICMP echo to the process";
  reachable(true);
  Form_Main->SpeedButton_TeamViewer.click();
  auto boxes = interaction_->callsOf(Kind::MessageBox);
  ASSERT_EQ(boxes.size(), 1u);
  // First pass: the network is reachable but the program file does not exist yet, so one box
  // reports it missing and nothing starts.
  EXPECT_EQ(boxes[0].text, "TeamViewer ist nicht vorhanden. \n\n");

  // Clearing the record makes the following counts cover only the second click.
  interaction_->clear();
  const std::string program = Form_Main->folderTeamViewer + "TeamViewerQS";
  makeProgram(program);
  Form_Main->SpeedButton_TeamViewer.click();
  auto started = interaction_->callsOf(Kind::StartProgram);
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].text, program);
  EXPECT_EQ(started[0].folder, platform::systemDrive());
}

TEST_F(PcPage, UsbDriverIsStartedOnlyAfterOk) {
  // While the installer file does not exist, the click only reports it missing, in German because
  // the language has not yet been set to 1.
  Form_Main->SpeedButton_TreiberUSB.click();
  ASSERT_EQ(interaction_->callsOf(Kind::MessageBox).size(), 1u);
  EXPECT_EQ(interaction_->callsOf(Kind::MessageBox)[0].text, "Der USB Treiber ist nicht vorhanden. \n\n");

  const std::string installer = Form_Main->folderDriver + "CDM212364_Setup";
  makeProgram(installer);
  // Language 1 switches the box to the English caption and text checked below.
  Form_Main->language = 1;
  // Cancel first, then OK. The same box shows each time, and a program start is recorded only
  // after OK.
  for (int answer : {ui::IDCANCEL, ui::IDOK}) {
    interaction_->clear();
    interaction_->queueAnswer(answer);
    Form_Main->SpeedButton_TreiberUSB.click();
    auto boxes = interaction_->callsOf(Kind::MessageBox);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Install USB Driver");
    EXPECT_EQ(boxes[0].text, "Please unplug the USB cable from the PC and the Printer.\n\n");
    EXPECT_EQ(boxes[0].flags, 0x1031u);
    EXPECT_EQ(interaction_->callsOf(Kind::StartProgram).size(), answer == ui::IDOK ? 1u : 0u);
  }
}

// Outside programs start in the system drive's folder, which on a new PC need not exist yet:
// then they start in the current one instead of not at all.
TEST_F(PcPage, TheUsbDriverRunsWhetherOrNotTheSystemDriveFolderExists) {
  // Replaces the scripted interaction with one that starts programs, so the installer script
  // really runs and its working folder can be observed.
  ui::Application::instance().setInteraction(std::make_unique<testsupport::StartingInteraction>());
  const std::string ran = parent_.path() + "ran";
  const std::string installer = Form_Main->folderDriver + "CDM212364_Setup";
  // The script writes its physical working folder to a temporary name and then renames the file.
  // The wait below therefore never sees a half-written result.
  testsupport::writeFile(installer, "#!/bin/sh\npwd -P > '" + ran + ".part' && mv '" + ran + ".part' '" + ran + "'\n");
  chmod(installer.c_str(), 0755);
  const std::string drive = parent_.path() + "C/";
  // Points the system drive at a folder below the test's parent directory, which does not exist
  // yet.
  testsupport::ScopedEnv driveSetting("TAMPORA_SYSTEM_DRIVE", drive);
  // First without the folder, then after creating it. Each pass removes the previous result file,
  // so the wait sees only this run's output.
  for (const bool driveExists : {false, true}) {
    SCOPED_TRACE(driveExists ? "system drive folder" : "no system drive folder");
    if (driveExists) fs::create_directories(drive);
    fs::remove(ran);
    Form_Main->SpeedButton_TreiberUSB.click();  // its box is answered OK
    // The program runs on its own, so the test polls for its result file for up to 30 seconds.
    ASSERT_TRUE(testsupport::waitUntil([&] { return fs::exists(ran); }, std::chrono::seconds(30)));
    // canonical resolves links the same way pwd -P does, so the two paths compare equal. Without
    // the folder, the expected folder is the test process's current one.
    const fs::path folder = driveExists ? fs::canonical(drive) : fs::current_path();
    EXPECT_EQ(testsupport::readFile(ran), folder.string() + "\n");
  }
}

TEST_F(PcPage, EmailOpensTheMailLink) {
  Form_Main->SpeedButton_Email.click();
  auto opened = interaction_->callsOf(Kind::OpenDocument);
  ASSERT_EQ(opened.size(), 1u);
  // rfind from position 0 only checks that the text begins with mailto:.
  EXPECT_EQ(opened[0].text.rfind("mailto:", 0), 0u);
}

TEST_F(PcPage, LanguageChoiceIsStoredAndShownOnlyAfterOk) {
  const std::string file = folder("CONFIG") + "Tampora10.ini";
  // Cancel first: no settings file may appear and the captions stay German.
  answerWith(dialogs::FormServiceSprache->SpeedButton_Abbrechen);
  Form_Main->SpeedButton_Sprache.click();
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_EQ(Form_Main->SpeedButton_Steuerung.caption(), "Steuerung");

  // Then English and OK inside the same modal call; the language, captions and file must all
  // change.
  ui::Application::instance().setModalHook([](ui::Form&) {
    dialogs::FormServiceSprache->SpeedButton_English.click();
    dialogs::FormServiceSprache->SpeedButton_OK.click();
  });
  Form_Main->SpeedButton_Sprache.click();
  EXPECT_EQ(Form_Main->language, 1);
  EXPECT_EQ(Form_Main->SpeedButton_Steuerung.caption(), "Controller");
  EXPECT_EQ(Form_Main->Panel_Sprache.caption(), " English");
  // The length argument keeps the zero bytes, which a plain literal would cut off at the first
  // one.
  EXPECT_EQ(testsupport::readFile(file), std::string("\x01\x01\x00\x00", 4));
}

TEST_F(PcPage, NewLinkKindsCloseAnIdlePort) {
  // The window is shown and the handle is opened on the simulator's port, as the search would
  // leave it.
  Form_Main->show();
  devsim::Simulator controller;
  device::comPortHandle = platform::serialOpen(controller.start());
  ASSERT_NE(device::comPortHandle, platform::kInvalidSerialHandle);
  ui::Application::instance().setModalHook([](ui::Form&) {
    dialogs::FormServiceKommunikation->SpeedButton_Bluetooth.click();
    dialogs::FormServiceKommunikation->SpeedButton_OK.click();
  });
  Form_Main->SpeedButton_Kommunikation.click();
  // With no search running, a new link kind makes the GUI close the idle port, so the handle reads
  // invalid.
  EXPECT_EQ(device::comPortHandle, platform::kInvalidSerialHandle);
  EXPECT_EQ(Form_Main->Panel_Kommunikation.caption(), " RS232 + USB, Bluetooth");
  EXPECT_EQ(testsupport::readFile(folder("CONFIG") + "Tampora10.ini"), std::string("\x00\x01\x01\x00", 4));
}

TEST_F(PcPage, NewLinkKindsDuringASearchAreLeftToTheSearchThread) {
  // The search is marked running but has nothing to walk: the GUI must not touch the port.
  dialogs::FormServiceKommunikation->searchRS232USB = 0;
  // The search timer is enabled by hand, so OK in the dialog finds a search in progress and only
  // leaves a close request.
  search::FormServiceComPort->Timer_DruckerSuchen.setEnabled(true);
  answerWith(dialogs::FormServiceKommunikation->SpeedButton_OK);
  Form_Main->SpeedButton_Kommunikation.click();
  // The thread takes the request at its next pass.
  EXPECT_TRUE(testsupport::waitUntil([] { return !search::FormServiceComPort->closeRequested(); }));
  // Turned off again so the search timer does not run on into later tests.
  search::FormServiceComPort->Timer_DruckerSuchen.setEnabled(false);
}

TEST_F(PcPage, FirmwareButtonOpensTheInstallerOfTheControllersFamily) {
  ui::Form* shown = nullptr;
  // Values with bit 0x80 set must show the AVR loader, all others the other installer. 0x7F sets
  // every bit except that one, and 0x80 sets it alone.
  for (uint8_t capabilities : {0x8D, 0x80, 0x0D, 0x00, 0x7F}) {
    SCOPED_TRACE(int(capabilities));
    shown = nullptr;
    device::DeviceInfo.capabilities = capabilities;
    ui::Application::instance().setModalHook([&shown](ui::Form& form) {
      shown = &form;
      // Aborting at once ends the modal call, so the handler returns and the next value can be
      // tried.
      form.setModalResult(ui::mrAbort);
    });
    Form_Main->SpeedButton_FirmwareClick(nullptr);
    EXPECT_EQ(shown, capabilities & 0x80 ? static_cast<ui::Form*>(firmware::Form_FirmwareLoaderAVR)
                                         : static_cast<ui::Form*>(firmware::Form_DedezivoDivido10));
  }
  // Removes the hook so later modal windows are not aborted.
  ui::Application::instance().setModalHook(nullptr);
}

}  // namespace
