// The AVR installer's procedures against the simulated AVR controller on a line, with firmware
// archives made by 7-Zip: what they write and compare, what the window is told, and every way
// they end.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "device/comport.h"
#include "device/device_info.h"
#include "device/frame.h"
#include "devsim/avr_controller.h"
#include "devsim/simulator.h"
#include "firmware/avr_firmware_procedures.h"
#include "firmware/form_zip_unzip.h"
#include "settings/configuration.h"
#include "support/child_process.h"
#include "page_requests.h"
#include "patient_loader.h"
#include "recording_view.h"
#include "support/program_port.h"
#include "zip_fixture.h"

#ifdef TAMPORA_WITH_SIMAVR
#include "optiboot_controller.h"
#endif

namespace {

using namespace std::chrono_literals;
using firmware::AvrFirmwareProcedures;
using firmware::AvrVariant;
using ziptest::Bytes;

using firmware::test::RecordingView;
using namespace firmware::test;

// Tests that run AvrFirmwareProcedures' installFirmware and checkFirmware against a
// devsim::AvrController attached to a Simulator line, using images packed into 7-Zip archives
// under the configured archive password. The AvrProcedures fixture plugs a controller, opens the
// program port and polls it so the device globals describe that controller, then builds the
// procedures over a RecordingView and an archive-window image source. Each test sets up flash
// contents, refusals, lost answers or silence, runs one procedure, and compares the resulting
// flash, the boot loader's request log, and the statuses, boxes and progress the view recorded.
// image(seed) yields a distinct noisy image of kAvrImageSize for each test.
Bytes image(uint32_t seed) { return ziptest::noisyImage(firmware::kAvrImageSize, seed); }

// Fields are destroyed in reverse order, so procedures_ goes before the view_ and archiveWindow_
// it was built over. plug can run again mid-test to give a case a freshly configured controller.
class AvrProcedures : public testing::Test {
 protected:
  // The archive window must exist before the procedures, because the image source refers to it.
  // The short boot-loader and application start times keep tests fast. firmwareStart (400 ms)
  // outlasts the 300 ms application start, so the procedure's final wait covers the restart.
  void SetUp() override {
    archiveWindow_ = std::make_unique<firmware::TForm_ZipUnzip>();
    devsim::AvrControllerConfig config;
    config.bootLoaderStart = 50ms;
    config.applicationStart = 300ms;
    plug(config);
    procedures_ = std::make_unique<AvrFirmwareProcedures>(
        view_, firmware::archiveWindowImageSource(*archiveWindow_, folder_.path() + "TMP/"));
    procedures_->timing.firmwareStart = 400;
  }
  // Port handle, limitedMode and DeviceInfo are globals that the next test's poll and
  // avrVariantAccepted read, so each test returns them to their initial state.
  void TearDown() override {
    device::comPortClose(device::comPortHandle);
    device::limitedMode = true;
    device::DeviceInfo = {};
  }

  // The controller on the line, known to the program as the last poll left it.
  void plug(const devsim::AvrControllerConfig& config) {
    // The previous port is closed first, so a second plug within one test does not leave the
    // earlier handle open.
    device::comPortClose(device::comPortHandle);
    avr_ = std::make_shared<devsim::AvrController>(patient(config));
    sim_.attach(avr_);
    // The simulator starts only on the first plug; later plugs attach the new controller to the
    // line that is already running.
    if (!sim_.plugged()) sim_.start();
    // ASSERT_NO_FATAL_FAILURE returns from plug alone on failure, and the test is then marked
    // failed.
    ASSERT_NO_FATAL_FAILURE(testsupport::openProgramPort(sim_.path()));
    ASSERT_NO_FATAL_FAILURE(testsupport::pollController());
    // The poll's own status requests are cleared, so later checks of application requests (as in
    // the failure table) count only what the procedure sent.
    avr_->application().clearRequests();
  }

  // The same path names an archive that was never made, or was removed, when a case needs
  // "Firmware can not be opened!".
  std::string hexPath(AvrVariant variant) const { return folder_.path() + firmware::avrArchiveName(variant); }
  // The archive holds one Deflate entry named by TForm_ZipUnzip::entryNameFor and is encrypted
  // with the ArchivePassword setting, which is presumably what the procedures use to open it.
  std::string makeArchive(AvrVariant variant, const Bytes& content) {
    const std::string path = hexPath(variant);
    const std::string name = firmware::avrArchiveName(variant);
    ziptest::make7zArchive(path, firmware::TForm_ZipUnzip::entryNameFor(name), content,
                           settings::setting(settings::Setting::ArchivePassword), ziptest::Method::Deflate);
    return path;
  }
  Bytes flash() const { return avr_->bootLoader().flash(); }
  // Counts how many times a command byte occurs in the boot loader's request log; a retried page
  // counts once per try.
  std::size_t bootLoaderRequests(uint8_t command) const {
    const Bytes requests = avr_->bootLoader().requests();
    return static_cast<std::size_t>(std::count(requests.begin(), requests.end(), command));
  }
  // The pages the boot loader answered for a command, for comparison with pagesUpTo(limit).
  Pages answered(uint8_t command) const { return answeredPages(avr_->bootLoader().pageRequests(), command); }
  // Ended as every procedure ends: ready, progress back at 0.
  void expectEnded() const {
    EXPECT_EQ(view_.statuses.back(), "Ready for installation...");
    EXPECT_EQ(view_.position_, 0);
  }

  testsupport::TempFolder folder_;
  std::unique_ptr<firmware::TForm_ZipUnzip> archiveWindow_;
  devsim::Simulator sim_;
  std::shared_ptr<devsim::AvrController> avr_;
  RecordingView view_;
  std::unique_ptr<AvrFirmwareProcedures> procedures_;
};

// The image is 32 KiB in 128-byte pages. The first 0x7E00 bytes make 252 application pages, and
// the last 512 bytes make 4 boot-section pages.
TEST_F(AvrProcedures, InstallWritesEverythingButTheBootSectionAndWaitsForTheNewFirmware) {
  const Bytes content = image(1);
  const std::string archive = makeArchive(AvrVariant::V0500, content);
  const Bytes bootSection(512, 0x5A);
  Bytes old(firmware::kAvrImageSize, 0x00);
  // Old flash has a 0x5A boot section, so a write that reached 0x7E00 would show as the archive's
  // bytes there.
  std::copy(bootSection.begin(), bootSection.end(), old.begin() + 0x7E00);
  avr_->bootLoader().setFlash(old);
  procedures_->timing.firmwareStart = 5000;  // as the installer has it: longer than the restart

  ASSERT_EQ(procedures_->installFirmware(archive, AvrVariant::V0500), 1);

  const Bytes written = flash();
  EXPECT_TRUE(std::equal(content.begin(), content.begin() + 0x7E00, written.begin()));
  EXPECT_TRUE(std::equal(bootSection.begin(), bootSection.end(), written.begin() + 0x7E00)) << "the boot section was written";
  // imageBuffer keeps the whole archive image, boot section included, even though only 252 pages
  // were written.
  EXPECT_TRUE(std::equal(content.begin(), content.end(), procedures_->imageBuffer.begin()));
  // The five exchanges only, each page addressed and written, one page after another.
  const Bytes requests = avr_->bootLoader().requests();
  EXPECT_TRUE(std::all_of(requests.begin(), requests.end(), [](uint8_t command) {
    return command == 0x75 || command == 0x55 || command == 0x64 || command == 0x51;
  }));
  EXPECT_TRUE(everyPageAddressed(requests));
  EXPECT_GE(bootLoaderRequests(0x75), 1u);
  // Exactly pages 0..251 were answered: none past the boot section start, and none missing.
  EXPECT_EQ(answered(0x64), pagesUpTo(0x7E00));
  // Leaving the boot loader happens once, at the end.
  EXPECT_EQ(bootLoaderRequests(0x51), 1u);
  EXPECT_EQ(avr_->application().controlValues(), Bytes{0x82});

  EXPECT_EQ(view_.statuses, (std::vector<std::string>{"Load firmware...", "Start firmwareloader...", "Install firmware...",
                                                       "Start firmware...", "Installation has been completed successfully!",
                                                       "Ready for installation..."}));
  EXPECT_EQ(view_.boxes, (std::vector<RecordingView::Box>{{false, "Installation has been completed successfully!",
                                                           "Installation has been completed successfully!"}}));
  // The progress maximum is 258, which is the 252 written pages plus 6 further steps, and the bar
  // reached it.
  EXPECT_EQ(view_.maximum_, 258);
  EXPECT_EQ(view_.highest, 258);
  expectEnded();
  // The 5 s are up: the new firmware runs, and answers (a try whose answer came late is no fault).
  EXPECT_EQ(avr_->mode(), devsim::AvrMode::Application);
  // Retries the status request until it succeeds, so an answer that arrives late does not fail the
  // test.
  EXPECT_TRUE(testsupport::succeedsWithin([] { return device::devGetStatus(1, 16); }));
}

// Each case reads pages in order and stops at the first page that differs. The number read is that
// page's index plus one.
TEST_F(AvrProcedures, CheckComparesTheWholeImageUpToTheFirstPageThatDiffers) {
  const Bytes content = image(2);
  const std::string archive = makeArchive(AvrVariant::V0503cs, content);
  // Name and capabilities make a controller that takes V0503cs, the variant this test's archive is
  // made for.
  devsim::AvrControllerConfig config;
  config.application.name = "Ducta10cs V5.03";
  config.application.capabilities = 0xCD;
  config.bootLoaderStart = 50ms;
  config.applicationStart = 300ms;
  plug(config);

  struct Case {
    const char* what;
    std::function<void()> arrange;
    bool equal;
    std::size_t pagesRead;
  };
  const Case cases[] = {
      {"equal", [&] { avr_->bootLoader().setFlash(content); }, true, 256},
      // Installing leaves the boot section as it was; the check compares it too.
      {"only the boot section differs",
       [&] {
         Bytes other = content;
         // Offset 0x7F00 lies in page 254, so pages 0..254 are read (255 pages), and the highest
         // progress is 4 + 254 + 2 = 260.
         other[0x7F00] ^= 0xFF;
         avr_->bootLoader().setFlash(other);
       },
       false, 255},
      {"page 5 differs",
       [&] {
         Bytes other = content;
         // Offset 657 lies in page 5, so six pages are read and the highest progress is 4 + 5 + 2
         // = 11.
         other[5 * 128 + 17] ^= 0x01;
         avr_->bootLoader().setFlash(other);
       },
       false, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.arrange();
    avr_->bootLoader().clearRequests();
    view_ = RecordingView{};
    // The previous case ended by starting the firmware, so the controller is given time to be back
    // in application mode before the next procedure polls it.
    ASSERT_TRUE(avr_->waitForMode(devsim::AvrMode::Application, 10s));

    EXPECT_EQ(procedures_->checkFirmware(archive, AvrVariant::V0503cs), 1);

    // A check issues only 0x74 reads, and the test asserts it writes nothing.
    EXPECT_EQ(answered(0x74), pagesUpTo(static_cast<uint32_t>(c.pagesRead * 128)));
    EXPECT_EQ(bootLoaderRequests(0x64), 0u) << "the check wrote";
    EXPECT_EQ(bootLoaderRequests(0x51), 1u);
    // The status sequence is the same for equal and unequal images; only the box's text and error
    // flag tell them apart.
    EXPECT_EQ(view_.statuses, (std::vector<std::string>{"Load firmware...", "Start firmwareloader...", "Check firmware...",
                                                         "Start firmware...", "Verification completed successfully!",
                                                         "Ready for installation..."}));
    ASSERT_EQ(view_.boxes.size(), 1u);
    EXPECT_EQ(view_.boxes[0].error, !c.equal);
    EXPECT_EQ(view_.boxes[0].text, c.equal ? "Firmware is  E Q U A L !" : "Firmware is  U N E Q U A L !");
    // A full equal read of 256 pages tops at 262. An early stop tops at pagesRead + 5.
    EXPECT_EQ(view_.highest, c.equal ? 262 : static_cast<int>(4 + c.pagesRead - 1 + 2));
    expectEnded();
  }
}

TEST_F(AvrProcedures, EveryFailureEndsWithItsMessageAndLeavesTheDeviceAsTheTableSays) {
  const Bytes content = image(3);
  makeArchive(AvrVariant::V0500, content);
  // The V0500c archive is made once and never removed. The V0500 archive is remade in each case
  // because the "no archive" case deletes it.
  makeArchive(AvrVariant::V0500c, content);
  procedures_->timing.exchange = 600;  // shorter than the installer's 2 s, the same rule

  struct Case {
    const char* what;
    std::function<void()> arrange;
    AvrVariant variant;
    bool check;
    std::string message;
    std::string statusAtFailure;
    bool bootLoaderStarted;
  };
  // The message for a controller or boot loader that stops answering. Refused writes or addresses
  // instead ask for the controller to be replaced.
  const std::string switchOff = "Switch the device off and on again and try again!";
  const Case cases[] = {
      {"no archive", [&] { std::filesystem::remove(hexPath(AvrVariant::V0500)); }, AvrVariant::V0500, false,
       "Firmware can not be opened!", "Load firmware...", false},
      {"the controller does not answer", [&] { avr_->application().setSilent(true); }, AvrVariant::V0500c, false,
       switchOff, "Start firmwareloader...", false},
      {"another variant's controller", [] {}, AvrVariant::V0500c, false, "Wrong controller, close window and open again!",
       "Start firmwareloader...", false},
      {"an older controller",
       [&] {
         auto config = devsim::avrControllerDefaults();
         config.capabilities = 0x0D;
         avr_->application().setConfig(config);
       },
       AvrVariant::V0500, false, "Wrong controller, close window and open again!", "Start firmwareloader...", false},
      {"no boot loader answer", [&] { avr_->bootLoader().setSilent(true); }, AvrVariant::V0500, false, switchOff,
       "Start firmwareloader...", true},
      {"no boot loader answer, check", [&] { avr_->bootLoader().setSilent(true); }, AvrVariant::V0500, true, switchOff,
       "Start firmwareloader...", true},
      {"pages refused", [&] { avr_->bootLoader().refuse(0x64, 1000); }, AvrVariant::V0500, false,
       "The controller must be replaced!", "Install firmware...", true},
      {"addresses refused", [&] { avr_->bootLoader().refuse(0x55, 1000); }, AvrVariant::V0500, false,
       "The controller must be replaced!", "Install firmware...", true},
      {"pages unreadable, check", [&] { avr_->bootLoader().refuse(0x74, 1000); }, AvrVariant::V0500, true, switchOff,
       "Check firmware...", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh controller per case, so silence or refusals from one case do not carry into the
    // next. Its default application does not take V0500c.
    devsim::AvrControllerConfig config;
    config.bootLoaderStart = 50ms;
    plug(config);
    makeArchive(AvrVariant::V0500, content);
    c.arrange();
    view_ = RecordingView{};

    const std::string archive = hexPath(c.variant);
    // Every case must fail with 0, install or check alike. The box records the message and the
    // status showing at that moment.
    EXPECT_EQ(c.check ? procedures_->checkFirmware(archive, c.variant) : procedures_->installFirmware(archive, c.variant), 0);

    EXPECT_EQ(view_.boxes, (std::vector<RecordingView::Box>{{true, c.message, c.statusAtFailure}}));
    expectEnded();
    // The boot loader started once exactly when the failure came after "Start firmwareloader..."
    // had got that far. No case sent the leave command.
    EXPECT_EQ(avr_->bootLoaderStarts(), c.bootLoaderStarted ? 1u : 0u);
    EXPECT_EQ(avr_->bootLoaderExits(), 0u);
    // Failures before the boot loader started must not have sent anything but command 1 to the
    // application.
    if (!c.bootLoaderStarted) {
      // Only status requests went out.
      const Bytes requests = avr_->application().requests();
      EXPECT_TRUE(std::all_of(requests.begin(), requests.end(), [](uint8_t command) { return command == 1; }));
    }
  }
}

TEST_F(AvrProcedures, TalksGermanWhenTheProgramDoes) {
  // Language 0 selects the German texts. No V0500 archive exists yet, so the first run fails to
  // open it.
  view_.language_ = 0;
  EXPECT_EQ(procedures_->installFirmware(hexPath(AvrVariant::V0500), AvrVariant::V0500), 0);
  EXPECT_EQ(view_.boxes, (std::vector<RecordingView::Box>{{true, "Firmware kann nicht geöffnet werden!", "Firmware laden..."}}));
  EXPECT_EQ(view_.statuses.back(), "Bereit für die Installation...");

  const Bytes content = image(4);
  const std::string archive = makeArchive(AvrVariant::V0500, content);
  avr_->bootLoader().setFlash(content);
  view_ = RecordingView{};
  // Assigning a fresh RecordingView resets language_, so it is set again before the check.
  view_.language_ = 0;
  EXPECT_EQ(procedures_->checkFirmware(archive, AvrVariant::V0500), 1);
  EXPECT_EQ(view_.statuses, (std::vector<std::string>{"Firmware laden...", "Firmwareloader starten...", "Firmware prüfen...",
                                                       "Firmware starten...", "Überprüfung wurde erfolgreich beendet!",
                                                       "Bereit für die Installation..."}));
  EXPECT_EQ(view_.boxes, (std::vector<RecordingView::Box>{{false, "Firmware ist  G L E I C H !",
                                                           "Überprüfung wurde erfolgreich beendet!"}}));
}

TEST_F(AvrProcedures, PassingTroubleOnTheLineCostsRetriesNotTheInstallation) {
  const Bytes content = image(5);
  const std::string archive = makeArchive(AvrVariant::V0500, content);
  // Two refused pages, a boot loader slow to start, and a stray byte in front of an answer
  // whose rest would otherwise be taken for the next try's answer.
  devsim::AvrControllerConfig config;
  // The boot loader takes 700 ms to start, slower than the default 50 ms, so starting it needs
  // more than one try.
  config.bootLoaderStart = 700ms;
  config.applicationStart = 300ms;
  plug(config);
  avr_->bootLoader().refuse(0x64, 2);
  // After 100 page writes, a stray 0x55 is pushed onto the line while the install runs. The thread
  // is joined before any assertion, so it cannot outlive the locals it captures.
  std::thread noise([&] {
    testsupport::waitUntil([&] { return bootLoaderRequests(0x64) >= 100; }, 60s);
    sim_.injectStrayByte(0x55);
  });

  const int result = procedures_->installFirmware(archive, AvrVariant::V0500);
  noise.join();
  ASSERT_EQ(result, 1) << (view_.boxes.empty() ? "" : view_.boxes.back().text);
  EXPECT_TRUE(std::equal(content.begin(), content.begin() + 0x7E00, flash().begin()));
  // At least 254 writes: the 252 pages plus the two refused tries.
  EXPECT_GE(bootLoaderRequests(0x64), 254u);
  // The window was kept alive between the tries.
  EXPECT_GT(view_.messageRounds, 258);
}

TEST_F(AvrProcedures, APageTriedAgainIsAddressedAgain) {
  // The boot loader moves its address on with every page it reads or writes, also when its answer
  // is lost: a try without a new load address would write the boot section or compare the wrong
  // page.
  const Bytes content = image(6);
  const std::string archive = makeArchive(AvrVariant::V0500, content);
  const Bytes bootSection(512, 0x5A);
  Bytes old(firmware::kAvrImageSize, 0x00);
  std::copy(bootSection.begin(), bootSection.end(), old.begin() + 0x7E00);
  avr_->bootLoader().setFlash(old);

  // The answer to the last page written gets lost.
  avr_->bootLoader().loseAnswer(0x64, 252);
  ASSERT_EQ(procedures_->installFirmware(archive, AvrVariant::V0500), 1)
      << (view_.boxes.empty() ? "" : view_.boxes.back().text);
  const Bytes written = flash();
  EXPECT_TRUE(std::equal(content.begin(), content.begin() + 0x7E00, written.begin()));
  EXPECT_TRUE(std::equal(bootSection.begin(), bootSection.end(), written.begin() + 0x7E00)) << "the boot section was written";
  EXPECT_EQ(lostAnswers(avr_->bootLoader().pageRequests()).size(), 1u);
  EXPECT_TRUE(lostPagesAskedAgain(avr_->bootLoader().pageRequests()));
  EXPECT_TRUE(everyPageAddressed(avr_->bootLoader().requests()));
  EXPECT_EQ(answered(0x64), pagesUpTo(0x7E00));
  // Each page once, and again only where an answer was lost or came late: a procedure that wrote
  // every page twice would not pass. (A late answer on a loaded machine adds a try of its own.)
  EXPECT_LT(bootLoaderRequests(0x64), 2 * pagesUpTo(0x7E00).size());

  // The answer to the tenth page read gets lost: the comparison still finds the image equal.
  view_.boxes.clear();
  avr_->bootLoader().setFlash(content);
  avr_->bootLoader().clearRequests();
  // The tenth read is lost. Rereading without a new address would compare page 10's data against
  // page 11.
  avr_->bootLoader().loseAnswer(0x74, 10);
  ASSERT_EQ(procedures_->checkFirmware(archive, AvrVariant::V0500), 1);
  EXPECT_EQ(view_.boxes, (std::vector<RecordingView::Box>{{false, "Firmware is  E Q U A L !",
                                                           "Verification completed successfully!"}}));
  EXPECT_EQ(lostAnswers(avr_->bootLoader().pageRequests()).size(), 1u);
  EXPECT_TRUE(lostPagesAskedAgain(avr_->bootLoader().pageRequests()));
  EXPECT_TRUE(everyPageAddressed(avr_->bootLoader().requests()));
  EXPECT_EQ(answered(0x74), pagesUpTo(0x8000));
  // Fewer than 512 reads, twice the 256 pages.
  EXPECT_LT(bootLoaderRequests(0x74), 2 * pagesUpTo(0x8000).size());
}

// The same install and check run against an Optiboot boot loader in simavr, so the real STK500
// exchanges meet the procedures. The test skips when built without simavr.
TEST(AvrProceduresOnOptiboot, InstallAndCheckThroughARealStk500BootLoader) {
#ifndef TAMPORA_WITH_SIMAVR
  GTEST_SKIP() << "built without simavr, avr-gcc or arduino-core-avr (scripts/setup installs them)";
#else
  optiboot::OptibootController controller(devsim::avrControllerDefaults());
  ASSERT_TRUE(controller.ready()) << "no ATmega328P in simavr, or " << optiboot::kHexFile
                                  << " is no boot loader that fits the 512-byte boot section";
  // The line at the boot loader's own speed.
  controller.setBaudRate(115200);
  const std::string path = controller.start();
  testsupport::TempFolder folder;
  RecordingView view;
  firmware::TForm_ZipUnzip archiveWindow;
  AvrFirmwareProcedures procedures(view, firmware::archiveWindowImageSource(archiveWindow, folder.path() + "TMP/"));
  // A shorter firmware start wait than the fixture's 400 ms.
  procedures.timing.firmwareStart = 200;
  ASSERT_NO_FATAL_FAILURE(testsupport::openProgramPort(path));
  ASSERT_NO_FATAL_FAILURE(testsupport::pollController());

  // The image as the makers' archives hold it: the application and the boot loader behind it.
  Bytes content = image(8);
  const Bytes before = controller.flash();
  // The chip's own boot loader bytes are copied into the image, so after an install that leaves
  // the boot section alone the whole flash can equal the image.
  std::copy(before.begin() + 0x7E00, before.end(), content.begin() + 0x7E00);
  const std::string archive = folder.path() + firmware::avrArchiveName(AvrVariant::V0500);
  ziptest::make7zArchive(archive, firmware::TForm_ZipUnzip::entryNameFor(firmware::avrArchiveName(AvrVariant::V0500)),
                         content, settings::setting(settings::Setting::ArchivePassword), ziptest::Method::Deflate);

  ASSERT_EQ(procedures.installFirmware(archive, AvrVariant::V0500), 1)
      << (view.boxes.empty() ? "" : view.boxes.back().text);
  EXPECT_TRUE(controller.flash() == content) << "the chip's flash is not the image";
  EXPECT_EQ(answeredPages(controller.pageRequests(), 0x64), pagesUpTo(0x7E00));
  // One exit, from the install's final firmware start.
  EXPECT_EQ(controller.bootLoaderExits(), 1u);

  // The answer to the tenth page read is lost on the line: the loader has moved on all the same.
  view.boxes.clear();
  controller.clearPageRequests();
  controller.loseReadPageAnswer(10);
  ASSERT_EQ(procedures.checkFirmware(archive, AvrVariant::V0500), 1);
  EXPECT_EQ(view.boxes, (std::vector<RecordingView::Box>{{false, "Firmware is  E Q U A L !",
                                                          "Verification completed successfully!"}}));
  const std::vector<devsim::PageRequest> reads = controller.pageRequests();
  EXPECT_EQ(lostAnswers(reads).size(), 1u);
  EXPECT_TRUE(lostPagesAskedAgain(reads));
  EXPECT_EQ(answeredPages(reads, 0x74), pagesUpTo(0x8000));
  // Two boot loader starts: one for the install and one for the check.
  EXPECT_EQ(controller.bootLoaderStarts(), 2u);
  // No fixture here, so the globals are reset by hand as TearDown does.
  device::comPortClose(device::comPortHandle);
  device::limitedMode = true;
  device::DeviceInfo = {};
#endif
}

// Acceptance depends on both the capabilities byte and the exact device name, including its case
// and the blank after the name. A controller that fits no special variant takes V0500 only.
TEST(AvrVariants, EachControllerTakesItsOwnVariants) {
  struct Case {
    uint8_t capabilities;
    const char* name;
    bool v0500, v0500c, v0503cs, v0500cx;
  };
  const Case cases[] = {
      {0x8D, "Ducta10 V5.00", true, false, false, false},
      {0xC0, "Ducta10c V5.00", false, true, false, true},
      {0xC0, "Ducta10cx V5.00", false, true, false, true},
      {0xC0, "Ducta10cs V5.03", false, false, true, false},
      {0x80, "Ducta10c V5.00", true, false, false, false},  // no drive bit: a plain AVR controller
      {0xC0, "Ducta10c", true, false, false, false},        // no blank after the name
      {0xC0, "ducta10cs V5.03", true, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The test writes DeviceInfo directly instead of polling a controller.
    device::DeviceInfo.capabilities = c.capabilities;
    device::DeviceInfo.deviceName = c.name;
    EXPECT_EQ(firmware::avrVariantAccepted(AvrVariant::V0500), c.v0500);
    EXPECT_EQ(firmware::avrVariantAccepted(AvrVariant::V0500c), c.v0500c);
    EXPECT_EQ(firmware::avrVariantAccepted(AvrVariant::V0503cs), c.v0503cs);
    EXPECT_EQ(firmware::avrVariantAccepted(AvrVariant::V0500cx), c.v0500cx);
  }
  // Cleared so that later tests do not see the last case's name.
  device::DeviceInfo = {};
  EXPECT_STREQ(firmware::avrArchiveName(AvrVariant::V0500), "AP20500.B10");
  EXPECT_STREQ(firmware::avrArchiveName(AvrVariant::V0500c), "AP20500c.B10");
  EXPECT_STREQ(firmware::avrArchiveName(AvrVariant::V0503cs), "AP20503cs.B10");
  EXPECT_STREQ(firmware::avrArchiveName(AvrVariant::V0500cx), "AP20500cx.B10");
}

TEST(AvrDeadline, ExpiresAtItsTimeAcrossTheClockWrap) {
  RecordingView view;
  // No image source is given, since only the deadline arithmetic is used.
  AvrFirmwareProcedures procedures(view, nullptr);
  // A zero timeout has already expired.
  procedures.setTimeout(0);
  EXPECT_TRUE(procedures.timeoutExpired());
  procedures.setTimeout(60000);
  EXPECT_FALSE(procedures.timeoutExpired());
  // At least 59000 ms remain right after a 60000 ms timeout, allowing for time that passed between
  // the two calls.
  EXPECT_GE(procedures.deadline - AvrFirmwareProcedures::milliseconds(), 59000);
  // A deadline just past the largest clock value still lies ahead of a clock just below it.
  procedures.deadline = static_cast<int32_t>(static_cast<uint32_t>(AvrFirmwareProcedures::milliseconds()) + 0x80000000u - 100000);
  EXPECT_FALSE(procedures.timeoutExpired());
  // One millisecond behind the clock counts as expired.
  procedures.deadline = AvrFirmwareProcedures::milliseconds() - 1;
  EXPECT_TRUE(procedures.timeoutExpired());
  const auto start = std::chrono::steady_clock::now();
  procedures.setTimeout(200);
  ASSERT_TRUE(testsupport::waitUntil([&] { return procedures.timeoutExpired(); }, 10s));
  // A 200 ms timeout must not expire early. 10 ms below it is tolerated.
  EXPECT_GE(std::chrono::steady_clock::now() - start, 190ms);
}

}  // namespace
