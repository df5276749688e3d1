// Tampora10stp's AVR installer window: the stepper-drive controller's variants in the program's
// navy scheme, installing and comparing end to end through the simulated controller's boot
// loader (reached through its restart line), every failure ending with the window usable, and
// the main window's firmware button that opens it.

#include <array>
#include <filesystem>
#include <fstream>

#include "demo_firmware.h"
#include "device/stepper_commands.h"
#include "device/stepper_records.h"
#include "devsim/stepper_controller.h"
#include "installer_window_fixture.h"
#include "page_requests.h"
#include "search/form_service_com_port.h"
#include "tampora10stp/form_main.h"
#include "tampora10stp/program.h"

namespace installertest {
namespace {

using device::stepper::StepperInfo;

// Tests of the stepper-drive controller's AVR installer window, run against a simulated controller
// whose boot loader is reached through its restart line. Each test builds archives with
// makeArchive, then plug() puts a fresh simulated controller on the program's port, reads its name
// the way the device search does, and clears what was recorded. The test then drives the window
// inside show(): it clicks Install (SpeedButton_OK) or Check. Afterwards it compares the
// controller's flash, its page requests, its line requests and the boxes shown, and expectUnlocked
// confirms the window is back in its ready state. A procedure that restarts the controller must
// wait for it to be back in its application before the next procedure starts.
Bytes image(uint32_t seed) { return ziptest::noisyImage(firmware::kAvrImageSize, seed); }

// The boot loader and the application are given short start times so each procedure's restart
// finishes quickly.
devsim::StepperConfig quickController() {
  devsim::StepperConfig config;
  config.bootLoaderStart = 50ms;
  config.applicationStart = 300ms;
  // The loader waits for the installer however slowly the test machine runs.
  config.bootLoaderIdleExit = 0ms;
  return config;
}

// Fixture that creates the program's windows through ProgramWindows and puts the AVR installer
// window under the test interaction's watch.
class StepperInstaller : public ProgramWindows {
 protected:
  void createProgramWindows() override { tampora10stp::createWindows(ui::Application::instance()); }

  // The device name is reset before the base SetUp so no test inherits a name read by an earlier
  // one; tests that need one set it themselves.
  void SetUp() override {
    StepperInfo = {};
    ASSERT_NO_FATAL_FAILURE(ProgramWindows::SetUp());
    interaction_->watched = firmware::Form_FirmwareLoaderAVR;
    interaction_->check = &firmware::Form_FirmwareLoaderAVR->SpeedButton_Check;
    // The installer waits 5 s for the new firmware; the simulated one is up sooner.
    window().procedures.timing.firmwareStart = 400;
  }

  // Dereferences the global form, so it is only usable after createProgramWindows has run.
  static firmware::TForm_FirmwareLoaderAVR& window() { return *firmware::Form_FirmwareLoaderAVR; }

  // A fresh controller on the line, its name read as the device search leaves it.
  void plug(devsim::StepperConfig config = quickController()) {
    stepper_ = std::make_shared<devsim::StepperController>(config);
    device::comPortClose(device::comPortHandle);
    sim_.attach(stepper_);
    if (!sim_.plugged()) sim_.start();
    ASSERT_NO_FATAL_FAILURE(testsupport::openProgramPort(sim_.path()));
    std::string name;
    ASSERT_TRUE(testsupport::succeedsWithin([&] { return device::stepper::devGetName(name); }));
    stepper_->clearRequests();
    sim_.clearReceived();
  }

  // The variant's archive file inside the main form's hex folder.
  std::string hexPath(AvrVariant variant) const {
    return tampora10stp::Form_Main->folderHex + firmware::avrArchiveName(variant);
  }
  // A new archive in place of whatever lies there (7-Zip would add to it).
  void makeArchive(AvrVariant variant, const Bytes& content, const std::string& password = {}) {
    // Removed first because the archiver would otherwise add to an existing file.
    fs::remove(hexPath(variant));
    // An empty password means the password from the program's settings, the one the installer uses
    // to open the archive.
    ziptest::make7zArchive(hexPath(variant), firmware::TForm_ZipUnzip::entryNameFor(hexPath(variant)), content,
                           password.empty() ? settings::setting(settings::Setting::ArchivePassword) : password,
                           ziptest::Method::Deflate);
  }

  Showing show(const std::function<void()>& act) { return showOn(window(), act); }

  // Counts the requests with this command on the controller's own line (not the boot loader's);
  // each comparison adds 0 or 1.
  std::size_t lineRequests(uint8_t command) const {
    std::size_t count = 0;
    for (const devsim::LineRequest& request : stepper_->requests()) count += request.command == command;
    return count;
  }

  // After every end: ready, A the only variant, both procedures offered to a Ducta10stp.
  void expectUnlocked(bool stepperController = true) const {
    auto& w = window();
    EXPECT_EQ(w.Label_Status.caption(), "Ready for installation...");
    EXPECT_EQ(w.ProgressBar_Status.position(), 0);
    EXPECT_EQ(w.SpeedButton_OK.enabled(), stepperController);
    EXPECT_EQ(w.SpeedButton_Check.enabled(), stepperController);
    EXPECT_TRUE(w.SpeedButton_Abbrechen.enabled());
    EXPECT_TRUE(w.BottomPanel.enabled());
    EXPECT_EQ(w.Memo_Info.color(), ui::clWhite);
    EXPECT_EQ((std::array<bool, 4>{w.SpeedButton_A.enabled(), w.SpeedButton_B.enabled(), w.SpeedButton_C.enabled(),
                                   w.SpeedButton_D.enabled()}),
              (std::array<bool, 4>{true, false, false, false}));
    // mrNone means no procedure closed the modal window.
    EXPECT_EQ(w.modalResult(), ui::mrNone) << "the window stays open";
  }

  std::shared_ptr<devsim::StepperController> stepper_;
};

// Variant A's English notes, 21 lines; variant B's expected notes below are built from these.
const std::vector<std::string> kNotesAEnglish = {"For controller 'Ducta10stp'.",
                                                 "",
                                                 "For device typ 'Karvo 1'",
                                                 "series 'Korvid10 Compact'.",
                                                 "",
                                                 "- Start Mode, adjustable.",
                                                 "- Start Suppression, adjustable.",
                                                 "- Counter Total, adjustable.",
                                                 "- Counter User, with reset.",
                                                 "- Display (OLED), adjustable.",
                                                 "- Signal with 2 colors, adjustable.",
                                                 "- Stop Output, adjustable.",
                                                 "- Drive, adjustable.",
                                                 "",
                                                 "",
                                                 "",
                                                 "",
                                                 "",
                                                 "",
                                                 "Veltrax AG",
                                                 "11.03.2025 / 18:00"};

// Checks each variant button's caption, position and colours, which one is selected, and the notes
// in English and then in German.
TEST_F(StepperInstaller, OffersVariantAInTheNavySchemeWithItsNotesInBothLanguages) {
  EXPECT_EQ(window().variant(), dialogs::Variant::Tampora10stp);
  StepperInfo.deviceName = "Ducta10stp";
  show([&] {
    auto& w = window();
    ui::Panel* panels[] = {&w.Panel_A, &w.Panel_B, &w.Panel_C, &w.Panel_D};
    ui::SpeedButton* buttons[] = {&w.SpeedButton_A, &w.SpeedButton_B, &w.SpeedButton_C, &w.SpeedButton_D};
    const char* captions[] = {"V00.04", "-", "-", "-"};
    const int lefts[] = {8, 108, 209, 309};
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(captions[i]);
      EXPECT_EQ(buttons[i]->caption(), captions[i]);
      EXPECT_EQ((std::array<int, 4>{panels[i]->left(), panels[i]->top(), panels[i]->width(), panels[i]->height()}),
                (std::array<int, 4>{lefts[i], 24, 90, 48}));
      EXPECT_EQ(buttons[i]->enabled(), i == 0);
      // Chosen: navy with white bold text; the others sky blue with black regular text.
      EXPECT_EQ(panels[i]->color(), i == 0 ? ui::clNavy : ui::clSkyBlue);
      EXPECT_EQ(buttons[i]->font().color, i == 0 ? ui::clWhite : ui::clBlack);
      EXPECT_EQ(buttons[i]->font().style, i == 0 ? unsigned{ui::fsBold} : 0u);
    }
    EXPECT_EQ(w.selectedVariant(), AvrVariant::StpA);
    EXPECT_TRUE(w.SpeedButton_OK.enabled());
    EXPECT_TRUE(w.SpeedButton_Check.enabled());
    EXPECT_EQ(w.Memo_Info.lines(), kNotesAEnglish);

    // B (C and D alike): the first lines of A and a date to come.
    w.SpeedButton_BClick(nullptr);
    EXPECT_EQ(w.selectedVariant(), AvrVariant::StpB);
    EXPECT_EQ(w.Panel_A.color(), ui::clSkyBlue);
    EXPECT_EQ(w.Panel_B.color(), ui::clNavy);
    // B keeps A's first 4 lines, is padded with 15 blank lines up to 19, then gets 2 closing
    // lines: 21 lines, the same count as A's.
    std::vector<std::string> notesB(kNotesAEnglish.begin(), kNotesAEnglish.begin() + 4);
    notesB.resize(19);
    notesB.push_back("Veltrax AG");
    notesB.push_back("dd.mm.yyyy / hh:mm");
    EXPECT_EQ(w.Memo_Info.lines(), notesB);
  });

  // German, and a showing selects A again.
  tampora10stp::Form_Main->language = 0;
  show([&] {
    auto& w = window();
    EXPECT_EQ(w.selectedVariant(), AvrVariant::StpA);
    const std::vector<std::string>& lines = w.Memo_Info.lines();
    ASSERT_EQ(lines.size(), 21u);
    EXPECT_EQ(lines[0], "Für die Steuerung 'Ducta10stp'.");
    EXPECT_EQ(lines[2], "Für den Gerätetyp 'Karvo 1'");
    EXPECT_EQ(lines[5], "- Start Modus, einstellbar.");
    EXPECT_EQ(lines[6], "- Start Unterdrückung, einstellbar.");
    EXPECT_EQ(lines[12], "- Antrieb, einstellbar.");
    EXPECT_EQ(lines[20], "11.03.2025 / 18:00");
    EXPECT_EQ(w.Label_Typ.caption(), "Firmware Auswahl:");
    EXPECT_EQ(w.SpeedButton_OK.caption(), "Installieren");
  });
  EXPECT_TRUE(boxes().empty());
}

TEST_F(StepperInstaller, AnotherControllerLeavesOnlyVariantAAndCancel) {
  StepperInfo.deviceName = "Ducta10stp V2";
  const Showing showing = show([&] {
    expectUnlocked(false);
    // Enter has no button to press.
    window().dispatchKeyDown(ui::VK_RETURN, ui::ssNone);
    EXPECT_TRUE(boxes().empty());
  });
  EXPECT_TRUE(showing.leftOpen);
  EXPECT_EQ(showing.result, ui::mrAbort);
}

// Installs, then compares twice, on one controller, and checks that the window stays open
// throughout.
TEST_F(StepperInstaller, InstallsThenComparesEqualAndUnequalEndToEndAndStaysOpen) {
  const Bytes content = image(41);
  makeArchive(AvrVariant::StpA, content);
  plug();
  // The boot section already holds what the image has there: installing leaves it alone.
  Bytes old(firmware::kAvrImageSize, 0x00);
  std::copy(content.begin() + 0x7E00, content.end(), old.begin() + 0x7E00);
  stepper_->bootLoader().setFlash(old);

  const Showing showing = show([&] {
    auto& w = window();
    w.SpeedButton_OK.click();
    expectUnlocked();
    EXPECT_EQ(stepper_->bootLoader().flash(), content);
    // Program-page requests (0x64) answered for 0, 128, … up to 0x7DFF: 252 pages, with the boot
    // section never written.
    EXPECT_EQ(firmware::test::answeredPages(stepper_->bootLoader().pageRequests(), 0x64),
              firmware::test::pagesUpTo(0x7E00));
    // Into the loader through the status and restart lines, once.
    EXPECT_GE(lineRequests(device::stepper::command::kStatus), 1u);
    EXPECT_EQ(stepper_->requests().back(),
              (devsim::LineRequest{device::stepper::command::kRestart, {device::stepper::kRestartCode}}));
    EXPECT_EQ(stepper_->bootLoaderStarts(), 1u);
    EXPECT_EQ(stepper_->bootLoaderExits(), 1u);
    ASSERT_EQ(boxes().size(), 2u);
    EXPECT_EQ(boxes()[0].flags, kWarningBox);
    EXPECT_EQ(boxes()[1].text, "Installation has been completed successfully!");
    EXPECT_EQ(boxes()[1].flags, kInfoBox);

    // The comparison asks nothing first, and finds the flash equal.
    ASSERT_TRUE(stepper_->waitForMode(devsim::AvrMode::Application, 10s));
    boxes().clear();
    stepper_->bootLoader().clearRequests();
    w.SpeedButton_Check.click();
    expectUnlocked();
    // Read-page requests (0x74) cover the whole 32 KiB, 256 pages, boot section included.
    EXPECT_EQ(firmware::test::answeredPages(stepper_->bootLoader().pageRequests(), 0x74),
              firmware::test::pagesUpTo(0x8000));
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text, "Firmware is  E Q U A L !");
    EXPECT_EQ(boxes()[0].flags, kInfoBox);
    EXPECT_EQ(boxes()[0].status, "Verification completed successfully!");
    EXPECT_EQ(stepper_->bootLoaderStarts(), 2u);

    // One byte in the boot section differs: unequal, found on the last page.
    ASSERT_TRUE(stepper_->waitForMode(devsim::AvrMode::Application, 10s));
    Bytes changed = content;
    // The last flash byte, which lies in the page at 0x7F80, the last one read.
    changed[0x7FFF] ^= 0xFF;
    stepper_->bootLoader().setFlash(changed);
    boxes().clear();
    w.SpeedButton_Check.click();
    expectUnlocked();
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text, "Firmware is  U N E Q U A L !");
    EXPECT_EQ(boxes()[0].flags, kErrorBox);
  });
  EXPECT_TRUE(showing.leftOpen) << "the variant's window stays open after complete procedures";
  // Back in its application, the controller answers its lines again.
  ASSERT_TRUE(stepper_->waitForMode(devsim::AvrMode::Application, 10s));
  std::string name;
  EXPECT_EQ(device::stepper::devGetName(name), device::kResultOk);
  EXPECT_EQ(name, "Ducta10stp");
}

// What the demo offers after the hand-over (the simulator with --stepper): variant A installs
// from the archive its script makes, read with the password setting, the check finds it equal,
// and the controller then answers the version the variant names.
TEST_F(StepperInstaller, InstallsTheDemosArchiveAndTheCheckFindsItEqual) {
  // The demo script's archives use the password from the settings, so makeArchive is not needed
  // here.
  ASSERT_NO_FATAL_FAILURE(makeDemoArchives(tampora10stp::Form_Main->folderHex));
  plug();
  show([&] {
    auto& w = window();
    w.SpeedButton_OK.click();
    ASSERT_FALSE(boxes().empty());
    EXPECT_EQ(boxes().back().text, "Installation has been completed successfully!");
    // imageBuffer holds the image the installer unpacked from the archive; the flash must match it
    // byte for byte.
    EXPECT_EQ(stepper_->bootLoader().flash(), Bytes(w.imageBuffer.begin(), w.imageBuffer.end()));

    ASSERT_TRUE(stepper_->waitForMode(devsim::AvrMode::Application, 20s));
    boxes().clear();
    w.SpeedButton_Check.click();
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text, "Firmware is  E Q U A L !");
  });
  ASSERT_TRUE(stepper_->waitForMode(devsim::AvrMode::Application, 20s));
  std::string version;
  EXPECT_EQ(device::stepper::devGetFirmwareVersion(version), device::kResultOk);
  EXPECT_EQ(version, "0.04") << "variant A is V00.04";
}

// Only B's archive exists and the flash equals it, so EQUAL can only come from comparing the
// selected variant.
TEST_F(StepperInstaller, TheCheckComparesTheSelectedVariantsArchive) {
  const Bytes content = image(42);
  makeArchive(AvrVariant::StpB, content);
  plug();
  stepper_->bootLoader().setFlash(content);
  show([&] {
    window().SpeedButton_BClick(nullptr);
    window().SpeedButton_Check.click();
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text, "Firmware is  E Q U A L !");
  });
}

// Each case starts from a valid A archive and a fresh controller, then arrange breaks one thing.
// bootLoaderStarts tells whether the failure came before the restart (0) or inside the boot loader
// (1).
TEST_F(StepperInstaller, EveryFailureEndsWithItsMessageAndTheWindowUsable) {
  const std::string cannotOpen = "Firmware can not be opened!";
  const std::string switchOff = "Switch the device off and on again and try again!";
  struct Case {
    const char* what;
    std::function<void()> arrange;
    bool check;  // the comparison, else the installation
    std::string message;
    unsigned bootLoaderStarts;
  };
  const Case cases[] = {
      {"no archive", [&] { fs::remove(hexPath(AvrVariant::StpA)); }, false, cannotOpen, 0},
      {"an archive of another password", [&] { makeArchive(AvrVariant::StpA, image(1), "another-password"); }, true,
       cannotOpen, 0},
      {"a file that is no archive",
       [&] { std::ofstream(hexPath(AvrVariant::StpA), std::ios::binary) << std::string(4000, 'x'); }, false,
       cannotOpen, 0},
      {"an image too short",
       [&] { makeArchive(AvrVariant::StpA, Bytes(firmware::kAvrImageSize / 2, 0xAA)); }, false, cannotOpen, 0},
      {"the controller does not answer", [&] { stepper_->setSilent(true); }, false, switchOff, 0},
      {"another controller was read last", [&] { StepperInfo.deviceName = "Ducta10"; }, false,
       "Wrong controller, close window and open again!", 0},
      {"a silent boot loader", [&] { stepper_->bootLoader().setSilent(true); }, false, switchOff, 1},
      {"a silent boot loader, check", [&] { stepper_->bootLoader().setSilent(true); }, true, switchOff, 1},
      {"pages refused", [&] { stepper_->bootLoader().refuse(0x64, 1000); }, false, "The controller must be replaced!",
       1},
      {"pages unreadable, check", [&] { stepper_->bootLoader().refuse(0x74, 1000); }, true, switchOff, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Rebuilt for every case because some arranges remove the archive or overwrite it.
    makeArchive(AvrVariant::StpA, image(7));
    plug();
    boxes().clear();
    const Showing showing = show([&] {
      c.arrange();
      (c.check ? window().SpeedButton_Check : window().SpeedButton_OK).click();
      // A wrong controller read last locks the procedures; otherwise everything is back.
      expectUnlocked(device::stepper::isDucta10stp());
    });
    EXPECT_TRUE(showing.leftOpen);
    // An installation shows the warning before its error, so it ends with two boxes; a check shows
    // only the error.
    ASSERT_FALSE(boxes().empty());
    EXPECT_EQ(boxes().back().text, c.message);
    EXPECT_EQ(boxes().back().flags, kErrorBox);
    EXPECT_EQ(boxes().size(), c.check ? 1u : 2u) << "the warning comes only before an installation";
    EXPECT_EQ(stepper_->bootLoaderStarts(), c.bootLoaderStarts);
    // When the boot loader never started, no restart request may have been sent on the line.
    if (c.bootLoaderStarts == 0) {
      EXPECT_EQ(lineRequests(device::stepper::command::kRestart), 0u);
    }
  }
}

// The interaction throws at the first box, which is the installation's warning. The exception must
// be caught inside the window and nothing may reach the line.
TEST_F(StepperInstaller, AnExceptionIsDroppedAndTheWindowUnlocked) {
  plug();
  interaction_->throwAtNextBox = true;
  show([&] {
    window().SpeedButton_OK.click();
    expectUnlocked();
  });
  EXPECT_TRUE(boxes().empty());
  // Nothing was received on the line, so the procedure stopped before any request was sent.
  EXPECT_EQ(sim_.receivedCount(), 0u);
}

// Device capability bits are cleared to show that the firmware button does not depend on them for
// this controller.
TEST_F(StepperInstaller, TheFirmwareButtonOpensItWhateverTheControllerReported) {
  device::DeviceInfo = {};  // no capability bits: the stepper-drive controller has none
  StepperInfo.deviceName = "Ducta10stp";
  bool shown = false;
  // The modal hook records which form was shown and clicks Cancel, so the modal showing returns
  // and the test can go on.
  ui::Application::instance().setModalHook([&](ui::Form& form) {
    shown = &form == &window();
    window().SpeedButton_Abbrechen.click();
  });
  tampora10stp::Form_Main->SpeedButton_FirmwareClick(&tampora10stp::Form_Main->SpeedButton_Firmware);
  EXPECT_TRUE(shown);
  EXPECT_FALSE(window().visible());
}

}  // namespace
}  // namespace installertest
