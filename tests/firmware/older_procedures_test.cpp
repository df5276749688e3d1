// The older controllers' installation procedures against the simulated older controller on a
// line, with firmware archives made by 7-Zip: what ends up in the controller, which exchanges
// they make, what the window is told, and every way they end.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "settings/configuration.h"
#include "device/comport.h"
#include "device/crc.h"
#include "device/device_info.h"
#include "device/frame.h"
#include "devsim/simulator.h"
#include "firmware/form_zip_unzip.h"
#include "firmware/older_firmware_procedures.h"
#include "recording_view.h"
#include "request_recorder.h"
#include "support/child_process.h"
#include "support/program_port.h"
#include "zip_fixture.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using firmware::OlderFirmwareProcedures;
using firmware::test::RecordingView;
using ziptest::Bytes;

// Runs both older installation procedures, the CRC-checked one and the read-back one, against a
// simulated controller on a program port. It then checks three things: the controller's memory,
// how many requests of each command the recorder saw, and what the RecordingView was shown. SetUp
// builds the two password-protected archives once per test. Every fixture test must call plug()
// before running a procedure: it replaces the simulator, zeroes the memory the installer touches,
// opens the port, polls once, then clears every log and the view. The device globals (port handle,
// limited mode, DeviceInfo) are shared state that TearDown resets. Failure cases inject faults
// through the simulator or recorder and expect exactly one error box followed by the ready status.
const std::string kTryAgain = "Please try again!";
const std::string kSwitchOff = "Switch the device off and on again and try again!";
const std::string kReplace = "The controller must be replaced!";
const std::string kCannotOpen = "Firmware can not be opened!";
// English status texts; the cases that use language 0 write the German ones out in full.
const std::string kLoad = "Load firmware...";
const std::string kCheck = "Check device...";
const std::string kTransfer = "Transfer firmware to the device...";
const std::string kReset = "Reset counter...";
const std::string kStart = "Start installation on the device...";
const std::string kWaiting = "Waiting for the end of the installation...";
const std::string kDone = "Installation has been completed successfully!";
const std::string kReady = "Ready for installation...";

// Swaps 0x04 and 0x14 and leaves every other byte as it is; applied to app_ it gives what the
// staging area at 0xE000 must hold.
uint8_t exchanged(uint8_t b) { return b == 0x04 ? 0x14 : b == 0x14 ? 0x04 : b; }

Bytes applicationImage() {
  // Seed 7 differs from seed 99, which plug() gives the controller's running application, so the
  // procedures find a different application and transfer it.
  Bytes app = ziptest::noisyImage(firmware::kOlderApplicationSize, 7);
  // The bytes the staging area holds exchanged, for certain.
  app[10] = 0x04;
  app[11] = 0x14;
  app[0x1FFF] = 0x04;
  return app;
}

// Pages used in the FL range 0x0000-0x1FFF; every fifth byte of them is 0xFF.
constexpr uint16_t kUsedPages[] = {0, 3, 63};
// In each used page, 26 of the 128 bytes (i = 0, 5, ..., 125) are 0xFF, leaving 102; the 3 used
// pages give 306 bytes, the figure the flashSteps counts build on.
constexpr std::size_t kUsedBytesPerPage = 128 - 26;
constexpr std::size_t kUsedFlBytes = 3 * kUsedBytesPerPage;

// Holds 0xFF outside the used pages below 0x2000, noise in 0xB000-0xCFFF and zeros at
// 0x4000-0x40FF.
Bytes flImage() {
  Bytes fl(firmware::kOlderFlSize, 0xFF);
  for (uint16_t page : kUsedPages)
    for (int i = 0; i < 128; ++i) fl[page * 128 + i] = i % 5 == 0 ? 0xFF : static_cast<uint8_t>(0x20 + (i * 7 + page) % 0x60);
  const Bytes high = ziptest::noisyImage(0x2000, 11);
  // Seed 11 makes the high range differ from the application image.
  std::copy(high.begin(), high.end(), fl.begin() + 0xB000);
  // Ranges the installer does not use.
  std::fill(fl.begin() + 0x4000, fl.begin() + 0x4100, 0x00);
  return fl;
}

uint16_t crcOf(const Bytes& bytes, std::size_t from, std::size_t count) {
  return device::crcBlock(bytes.data() + from, count);
}

// Reads the first two data bytes little-endian, so {0x00, 0xD0} gives 0xD000; shorter frames count
// as address 0, which requestOf(..., 0x0000) would also match.
uint16_t addressOf(const devsim::Frame& frame) {
  return frame.data.size() >= 2 ? static_cast<uint16_t>(frame.data[0] | frame.data[1] << 8) : 0;
}

// A request of command `command` (at `address`, or any address; flash operation `operation`).
std::function<bool(const devsim::Frame&)> requestOf(uint8_t command, int address = -1, int operation = -1) {
  return [=](const devsim::Frame& frame) {
    if (frame.command != command) return false;
    if (address >= 0 && addressOf(frame) != address) return false;
    // An operation matches only a four-byte data field whose last byte equals it; -1 for the
    // address or the operation accepts any value.
    return operation < 0 || (frame.data.size() == 4 && frame.data[3] == operation);
  };
}

class OlderProcedures : public testing::Test {
 protected:
  void SetUp() override {
    // The archive window must outlive procedures_, whose image source unpacks the archives into
    // TMP/ under the temporary folder.
    archiveWindow_ = std::make_unique<firmware::TForm_ZipUnzip>();
    procedures_ = std::make_unique<OlderFirmwareProcedures>(
        view_, firmware::archiveWindowImageSource(*archiveWindow_, folder_.path() + "TMP/"));
    // Fixes the time the procedure writes into the counter area.
    procedures_->localTime = [this] { return localTime_; };
    // tm_year 125 and tm_mon 2 are written as the bytes 25 and 3 that expectInstalled looks for.
    localTime_.tm_year = 2025 - 1900;
    localTime_.tm_mon = 2;
    localTime_.tm_mday = 14;
    localTime_.tm_hour = 9;
    localTime_.tm_min = 30;
    localTime_.tm_sec = 5;
    // app_ and fl_ are members initialised before SetUp runs, so both archives exist before any
    // test calls plug().
    flPath_ = makeArchive("FL.B10", fl_);
    appPath_ = makeArchive("AP0300.B10", app_);
  }
  void TearDown() override {
    // Closing the port and resetting the device globals keeps one test's controller and poll
    // result out of the next test.
    device::comPortClose(device::comPortHandle);
    device::limitedMode = true;
    device::DeviceInfo = {};
  }

  // A fresh older controller of the level on the line, known to the program as the last poll
  // left it; its memory below 0x2000 and in the counter area is 0x00, so that what the
  // installer erases shows.
  void plug(uint8_t level, const std::function<void(devsim::ControllerConfig&)>& tweak = {}) {
    // Closes the previous simulator's line before a new simulator replaces it.
    device::comPortClose(device::comPortHandle);
    devsim::ControllerConfig config = devsim::olderControllerOfLevel(level);
    // Kept short so the wait for the end of the installation stays brief.
    config.installationTime = 300ms;
    if (tweak) tweak(config);
    sim_ = std::make_unique<devsim::Simulator>(config);
    // The 0x2C00 zero bytes cover 0x0000-0x2BFF: the low FL range, the counter area 0x2200-0x28FF
    // and the settings on either side of it.
    controller().writeMemory(0x0000, Bytes(0x2C00, 0x00));
    controller().setApplication(ziptest::noisyImage(firmware::kOlderApplicationSize, 99));
    // Attached before start() so the recorder sees every frame; it counts requests per command and
    // can drop chosen answers.
    recorder_ = std::make_shared<firmware::test::RequestRecorder>(controller());
    sim_->attach(recorder_);
    sim_->start();
    ASSERT_NO_FATAL_FAILURE(testsupport::openProgramPort(sim_->path()));
    // The poll fills DeviceInfo; its requests are then cleared from every log and the view is
    // reset, so counts and statuses belong to the procedure alone.
    ASSERT_NO_FATAL_FAILURE(testsupport::pollController());
    controller().clearRequests();
    recorder_->clear();
    sim_->clearReceived();
    view_ = RecordingView{};
  }
  devsim::BeltController& controller() { return sim_->controller(); }

  std::string makeArchive(const std::string& name, const Bytes& content) {
    const std::string path = folder_.path() + name;
    // Removed first so no earlier archive of that name is left behind.
    std::filesystem::remove(path);
    ziptest::make7zArchive(path, firmware::TForm_ZipUnzip::entryNameFor(name), content,
                           settings::setting(settings::Setting::ArchivePassword), ziptest::Method::Deflate);
    return path;
  }

  // Returns the procedure's result, which the tests expect to be 1 on success and 0 on failure.
  int run(bool readBack) {
    return readBack ? procedures_->installFirmwareReadBack(flPath_, appPath_)
                    : procedures_->installFirmware(flPath_, appPath_);
  }
  std::size_t requestsOf(uint8_t command) const {
    // The log holds one byte per request, the command number, so counting a value counts the
    // requests of that command.
    const Bytes log = sim_->controller().requests();
    return static_cast<std::size_t>(std::count(log.begin(), log.end(), command));
  }
  void expectEnded() const {
    // Language 0 shows German; any other value shows English.
    EXPECT_EQ(view_.statuses.back(), view_.language_ == 0 ? "Bereit für die Installation..." : kReady);
    EXPECT_EQ(view_.position_, 0);
  }
  void expectFailed(const std::string& message, const std::string& status) const {
    // Exactly one box, flagged true, carrying the message and the status that was shown when it
    // appeared; the success boxes elsewhere carry false.
    EXPECT_EQ(view_.boxes, (std::vector<RecordingView::Box>{{true, message, status}}));
    expectEnded();
  }
  // The controller holds the application and both FL ranges, its counter area is erased with
  // the date of the reset in it, and it has run the installation.
  void expectInstalled() {
    Bytes staged(app_.size());
    std::transform(app_.begin(), app_.end(), staged.begin(), exchanged);
    EXPECT_EQ(controller().readMemory(0xE000, 0x2000), staged);
    const uint16_t crc = crcOf(app_, 0, app_.size());
    // The CRC of the plain application is stored at 0xD000 high byte first, so 0x1234 is stored as
    // 0x12, 0x34.
    EXPECT_EQ(controller().readMemory(0xD000, 2), (Bytes{static_cast<uint8_t>(crc >> 8), static_cast<uint8_t>(crc)}));

    Bytes low(0x2000, 0x00);  // blank pages are neither erased nor written
    for (uint16_t page : kUsedPages) std::copy_n(fl_.begin() + page * 128, 128, low.begin() + page * 128);
    EXPECT_EQ(controller().readMemory(0x0000, 0x2000), low);
    // The high FL range is compared whole, noise included.
    EXPECT_EQ(controller().readMemory(0xB000, 0x2000), Bytes(fl_.begin() + 0xB000, fl_.begin() + 0xD000));

    Bytes counter(0x700, 0xFF);
    const Bytes date{25, 3, 14, 9, 30, 5};
    // Offset 0x680 in the counter area is address 0x2880, where writeInstallDate stores year since
    // 2000, month, day, hour, minute and second; the rest of 0x2200-0x28FF reads as erased, 0xFF.
    std::copy(date.begin(), date.end(), counter.begin() + 0x680);
    EXPECT_EQ(controller().readMemory(0x2200, 0x700), counter);
    EXPECT_EQ(controller().readMemory(0x2000, 0x200), Bytes(0x200, 0x00)) << "settings below the counter area";
    EXPECT_EQ(controller().readMemory(0x2900, 0x300), Bytes(0x300, 0x00)) << "settings above the counter area";

    // The start of the installation leaves the single control value 0x80.
    EXPECT_EQ(controller().controlValues(), Bytes{0x80});
    // The simulated installation runs installationTime after the start, so the count is waited for
    // rather than read at once.
    ASSERT_TRUE(testsupport::waitUntil([&] { return controller().installations() == 1; }, 20s));
    EXPECT_EQ(controller().application(), app_);
  }

  testsupport::TempFolder folder_;
  std::unique_ptr<firmware::TForm_ZipUnzip> archiveWindow_;
  std::unique_ptr<devsim::Simulator> sim_;
  std::shared_ptr<firmware::test::RequestRecorder> recorder_;
  RecordingView view_;
  // Declared after view_ and archiveWindow_, so it is destroyed before both of them.
  std::unique_ptr<OlderFirmwareProcedures> procedures_;
  std::tm localTime_{};
  const Bytes app_ = applicationImage();
  const Bytes fl_ = flImage();
  std::string flPath_, appPath_;
};

TEST_F(OlderProcedures, BothProceduresInstallEverythingAtLevelsZeroAndThree) {
  struct Case {
    const char* what;
    uint8_t level;
    bool readBack;
    uint8_t language;
    std::vector<std::string> statuses;
    int maximum;
    std::size_t flashSteps;  // erase the used pages, write (and read back) their bytes, erase the counter area
  };
  const std::vector<std::string> english{kLoad, kCheck, kTransfer, kReset, kStart, kWaiting, kDone, kReady};
  const std::vector<std::string> german{"Firmware laden...",
                                        "Gerät überprüfen...",
                                        "Firmware auf das Gerät übertragen...",
                                        "Zähler zurücksetzen...",
                                        "Installation auf dem Gerät starten...",
                                        "Warten auf das Ende der Installation...",
                                        "Installation wurde erfolgreich beendet!",
                                        "Bereit für die Installation..."};
  // flashSteps by CRC: 3 page erases + 306 writes + 306 read-backs + 14 counter-area steps = 629;
  // by read-back: 3 + 306 + 14 = 323. The 14 is 0x700 divided by 128. The read-back maximum,
  // 43008, exceeds the CRC maximum, 26624, by 16384, twice 0x2000.
  const Case cases[] = {
      {"by CRC, level 3", 3, false, 1, english, 26624, 3 + 2 * kUsedFlBytes + 14},
      {"by read-back, level 0, German", 0, true, 0, german, 43008, 3 + kUsedFlBytes + 14},
      {"by read-back, level 3", 3, true, 1, english, 43008, 3 + kUsedFlBytes + 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A controller of level 0 tells nothing of its states, so it is not held in them.
    ASSERT_NO_FATAL_FAILURE(
        plug(c.level, [&](devsim::ControllerConfig& config) { config.installationShowsEveryState = c.level > 0; }));
    view_.language_ = c.language;
    std::vector<uint8_t> waitStates;
    // Records each new machine state seen while the waiting status is shown, skipping repeats, so
    // the sequence of polled states can be checked.
    view_.onMessages = [&] {
      if (view_.status_ == c.statuses[5] && (waitStates.empty() || waitStates.back() != device::DeviceInfo.machineState))
        waitStates.push_back(device::DeviceInfo.machineState);
    };

    ASSERT_EQ(run(c.readBack), 1);

    expectInstalled();
    EXPECT_EQ(view_.statuses, c.statuses);
    EXPECT_EQ(view_.boxes, (std::vector<RecordingView::Box>{{false, c.statuses[6], c.statuses[6]}}));
    EXPECT_EQ(view_.maximum_, c.maximum);
    EXPECT_EQ(view_.highest, c.maximum);
    expectEnded();
    EXPECT_EQ(recorder_->askedFor(6), c.flashSteps);
    // No CRC request and no flash read-back by the read-back procedure.
    EXPECT_EQ(recorder_->askedFor(7), c.readBack ? 0u : 5u);
    if (c.level == 0) {
      EXPECT_EQ(waitStates, Bytes{0}) << "the first status answer ends the wait";
    } else {
      // Polled through the states of the installation, "finished" (5) included, until it runs.
      EXPECT_NE(std::find(waitStates.begin(), waitStates.end(), 0x05), waitStates.end());
      // The last poll leaves state 0x10 in DeviceInfo.
      EXPECT_EQ(device::DeviceInfo.machineState, 0x10);
    }
  }
}

TEST_F(OlderProcedures, FlashReadBackNeedsCapabilitiesSoTheCrcProcedureFailsAtLevelZero) {
  ASSERT_NO_FATAL_FAILURE(plug(0));
  EXPECT_EQ(run(false), 0);
  expectFailed(kTryAgain, kTransfer);
  // The first byte written was read back as 0.
  EXPECT_EQ(recorder_->askedFor(6), 3u);
  // Nothing was started.
  EXPECT_TRUE(controller().controlValues().empty());
}

TEST_F(OlderProcedures, AControllerRunningTheApplicationGetsOneStatusAndOneCrcRequest) {
  ASSERT_NO_FATAL_FAILURE(plug(3));
  // The controller already runs app_, so the checksum matches and nothing is transferred.
  controller().setApplication(app_);

  ASSERT_EQ(run(false), 1);

  // The state, then the checksum after its wait for a controller that is not busy.
  const Bytes requests = controller().requests();
  // The command numbers are sorted only when every status request (1) comes before the CRC request
  // (7).
  EXPECT_TRUE(std::is_sorted(requests.begin(), requests.end())) << "the checksum came last";
  EXPECT_GE(requestsOf(1), 2u);
  EXPECT_EQ(recorder_->askedFor(7), 1u);
  EXPECT_EQ(requests.size(), requestsOf(1) + requestsOf(7)) << "nothing else was asked";
  // The staging area still reads 0xFF: nothing was staged.
  EXPECT_EQ(controller().readMemory(0xE000, 0x2000), Bytes(0x2000, 0xFF));
  EXPECT_EQ(view_.statuses, (std::vector<std::string>{kLoad, kCheck, kDone, kReady}));
  EXPECT_EQ(view_.boxes, (std::vector<RecordingView::Box>{{false, kDone, kDone}}));
  // The bar still reaches its maximum although the transfer was skipped.
  EXPECT_EQ(view_.highest, 26624);
  expectEnded();
}

TEST_F(OlderProcedures, RangesTheControllerAlreadyHoldsAreNotWrittenAgain) {
  Bytes staged(app_.size());
  std::transform(app_.begin(), app_.end(), staged.begin(), exchanged);
  const Bytes high(fl_.begin() + 0xB000, fl_.begin() + 0xD000);
  struct Case {
    const char* what;
    bool staging, flHigh;
    std::size_t memoryWrites;  // check words, blocks, date
    int highest;
  };
  // Each range the controller already holds drops its 64 block writes (0x2000 / 64 = 128 bytes per
  // block), leaving 2 check words and 1 date write; only a skipped staging area lowers the highest
  // bar value, by 8192.
  const Case cases[] = {
      {"staging area", true, false, 2 + 64 + 1, 26624 - 8192},
      {"FL range 0xB000", false, true, 2 + 64 + 1, 26624},
      {"both", true, true, 2 + 1, 26624 - 8192},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(plug(3));
    if (c.staging) controller().writeMemory(0xE000, staged);
    if (c.flHigh) controller().writeMemory(0xB000, high);

    ASSERT_EQ(run(false), 1);

    expectInstalled();
    EXPECT_EQ(recorder_->askedFor(5), c.memoryWrites);
    EXPECT_EQ(view_.highest, c.highest) << "the bar ends below its maximum when the staging is skipped";
    expectEnded();
  }
}

TEST_F(OlderProcedures, TheMachineStateDecidesBeforeTheTransfer) {
  struct Case {
    uint8_t state;
    uint8_t language;
    std::string message;
    std::string status;
  };
  // Each of these states stops the procedure at the check; only 0xF2 asks for the controller to be
  // replaced.
  const Case cases[] = {
      {0x05, 1, kSwitchOff, kCheck},
      {0xF1, 1, kSwitchOff, kCheck},
      {0xF2, 1, kReplace, kCheck},
      {0xF2, 0, "Die Steuerung muss ersetzt werden!", "Gerät überprüfen..."},
      {0x00, 1, kSwitchOff, kCheck},
      {0x15, 1, kSwitchOff, kCheck},
      {0xF3, 0, "Gerät aus- und wieder einschalten und nochmals versuchen!", "Gerät überprüfen..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "state " << int(c.state) << " language " << int(c.language));
    ASSERT_NO_FATAL_FAILURE(plug(3, [&](devsim::ControllerConfig& config) { config.machineState = c.state; }));
    view_.language_ = c.language;
    EXPECT_EQ(run(false), 0);
    expectFailed(c.message, c.status);
    const Bytes requests = controller().requests();
    EXPECT_FALSE(requests.empty());
    EXPECT_TRUE(std::all_of(requests.begin(), requests.end(), [](uint8_t command) { return command == 1; }))
        << "nothing but the state was asked";
  }
  // The states of a working controller let the transfer go on (here: to the CRC).
  for (uint8_t state : {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80, 0xF0}) {
    SCOPED_TRACE(int(state));
    ASSERT_NO_FATAL_FAILURE(plug(3, [&](devsim::ControllerConfig& config) { config.machineState = state; }));
    // With app_ already running, success needs only the checksum, so the nine cases stay short.
    controller().setApplication(app_);
    EXPECT_EQ(run(false), 1);
  }
}

TEST_F(OlderProcedures, ABusyControllerIsPolledUntilItIsFreeWhileTheWindowStaysAlive) {
  ASSERT_NO_FATAL_FAILURE(plug(3, [](devsim::ControllerConfig& config) { config.machineState = 0x03; }));
  controller().setApplication(app_);
  procedures_->timing.exchange = 300;
  // Busy well beyond the retry time of one exchange.
  const auto busyUntil = Clock::now() + 900ms;
  int roundsWhileBusy = 0;
  std::size_t busyAnswers = 0;  // each makes the procedure ask for the state again
  view_.onMessages = [&] {
    // Counts only the rounds during the check.
    if (view_.status_ != kCheck) return;
    if (device::DeviceInfo.machineState == 0x03) ++busyAnswers;
    ++roundsWhileBusy;
    // The busy state lifts only after both 900 ms and 20 rounds, which shows the window was pumped
    // throughout the wait.
    if (Clock::now() >= busyUntil && roundsWhileBusy >= 20) {
      devsim::ControllerConfig config = controller().config();
      config.machineState = 0x60;
      controller().setConfig(config);
    }
  };

  ASSERT_EQ(run(false), 1);

  EXPECT_GE(roundsWhileBusy, 20);
  EXPECT_GE(requestsOf(1), 20u);
  // Asked again after every busy answer; then once more by the checksum's wait for a controller
  // that is not busy.
  EXPECT_EQ(recorder_->askedFor(1), busyAnswers + 2);
  EXPECT_EQ(recorder_->askedFor(7), 1u);
  EXPECT_EQ(view_.boxes, (std::vector<RecordingView::Box>{{false, kDone, kDone}}));
}

TEST_F(OlderProcedures, ALostAnswerCostsOneTryMoreAndTheInstallationGoesOn) {
  // Memory requests and the start of the installation. The flash step and the checksum wait
  // longer for their answer than the retry time lasts: losing one ends the procedure as a
  // controller falling silent does.
  struct Case {
    const char* what;
    bool readBack;
    uint8_t command;
    unsigned nth;       // the request whose answer is lost
    std::size_t asked;  // as without the loss
    bool triedAgain;
  };
  // nth counts requests of that command from 1. The date write is the 131st and last: 2 check
  // words + 64 + 64 blocks + 1. The read-back FL block is the 7th after 2 words and 512 staging
  // blocks; each 8 KiB range takes 512 requests.
  const Case cases[] = {
      {"check word", false, 5, 1, 2 + 64 + 64 + 1, true},
      {"staging block", false, 5, 10, 2 + 64 + 64 + 1, true},
      {"date of the counter reset", false, 5, 2 + 64 + 64 + 1, 2 + 64 + 64 + 1, true},
      // Sent once, whatever its answer; the states that follow tell.
      {"start of the installation", false, 0, 1, 1, false},
      {"read-back of the staging area", true, 4, 20, 2 * 512, true},
      {"read-back: FL block written", true, 5, 2 + 512 + 7, 2 + 512 + 512 + 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The read-back cases use level 0, which reports no states; the others use level 3, which
    // shows every state.
    ASSERT_NO_FATAL_FAILURE(plug(c.readBack ? 0 : 3, [&](devsim::ControllerConfig& config) {
      config.installationShowsEveryState = !c.readBack;
    }));
    // The nth request of this command goes unanswered once.
    recorder_->loseAnswer(c.command, c.nth);

    ASSERT_EQ(run(c.readBack), 1) << (view_.boxes.empty() ? "" : view_.boxes.back().text);

    expectInstalled();
    EXPECT_EQ(recorder_->askedFor(c.command), c.asked);
    // received counts every request that arrived, so a request sent again shows as one more than
    // askedFor.
    EXPECT_EQ(recorder_->received(c.command), c.asked + (c.triedAgain ? 1 : 0));
    EXPECT_EQ(view_.boxes, (std::vector<RecordingView::Box>{{false, kDone, kDone}}));
  }
}

TEST_F(OlderProcedures, AnInstallationThatFailsOnTheControllerIsReported) {
  for (const auto& [fault, message] : {std::pair{uint8_t{0xF1}, kSwitchOff}, std::pair{uint8_t{0xF2}, kReplace}}) {
    SCOPED_TRACE(int(fault));
    ASSERT_NO_FATAL_FAILURE(plug(3, [&](devsim::ControllerConfig& config) { config.installationFault = fault; }));
    EXPECT_EQ(run(false), 0);
    expectFailed(message, kWaiting);
    // The start was sent, but the fault state ended the wait before any installation was counted.
    EXPECT_EQ(controller().controlValues(), Bytes{0x80});
    EXPECT_EQ(controller().installations(), 0u);
  }
}

TEST_F(OlderProcedures, AControllerThatFallsSilentEndsInTheBoxOfItsPhase) {
  using Match = std::function<bool(const devsim::Frame&)>;
  struct Case {
    const char* what;
    bool readBack;
    Match after;  // silent from the first status request after this one; none: from the start
    std::string status;
  };
  const Match none;
  // Operations 11 and 14 match flash steps at the given address; 0xFFF0 and 0xCFF0 lie 16 bytes
  // below the ends of the staging range and the high FL range.
  const Case cases[] = {
      {"state", false, none, kCheck},
      {"application CRC", false, requestOf(1), kCheck},
      {"check word", false, requestOf(7, 0x0000), kTransfer},
      {"staging CRC", false, requestOf(5, 0xD000), kTransfer},
      {"staging", false, requestOf(7, 0xE000), kTransfer},
      {"flash write", false, requestOf(6, 0x0000, 11), kTransfer},
      {"flash read-back", false, requestOf(6, 0x0001, 14), kTransfer},
      {"FL range 0xB000", false, requestOf(7, 0xB000), kTransfer},
      {"counter area", false, requestOf(6, 0x2200, 11), kReset},
      {"date", false, requestOf(6, 0x2880, 11), kReset},
      {"installation", false, requestOf(0), kWaiting},
      {"read-back: state", true, none, kCheck},
      {"read-back: staging", true, requestOf(5, 0xD000), kTransfer},
      {"read-back: staging read", true, requestOf(5, 0xFFF0), kTransfer},
      {"read-back: flash write", true, requestOf(6, 0x0000, 11), kTransfer},
      {"read-back: FL read", true, requestOf(5, 0xCFF0), kTransfer},
      {"read-back: counter area", true, requestOf(6, 0x2200, 11), kReset},
      {"read-back: installation", true, requestOf(0), kWaiting},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(plug(c.readBack ? 0 : 3));
    procedures_->timing.exchange = 500;
    // Held in shared pointers so the predicate copied into the controller and this loop see the
    // same values.
    auto silentSince = std::make_shared<Clock::time_point>();
    auto armed = std::make_shared<bool>(!c.after);
    controller().setSilentFrom([after = c.after, armed, silentSince](const devsim::Frame& frame) {
      // Once armed, every status request goes unanswered and updates silentSince.
      if (*armed && frame.command == 1) {
        *silentSince = Clock::now();
        return true;
      }
      // Arming takes effect from the next frame, so the matching request itself is still answered.
      if (after && after(frame)) *armed = true;
      return false;
    });
    Clock::time_point boxAt{};
    view_.onMessages = [&] {
      // The first pump that sees a box records when the box appeared.
      if (!view_.boxes.empty() && boxAt == Clock::time_point{}) boxAt = Clock::now();
    };

    EXPECT_EQ(run(c.readBack), 0);

    expectFailed(kTryAgain, c.status);
    ASSERT_NE(*silentSince, Clock::time_point{}) << "never fell silent";
    // The retry time of the exchange and the time-out of its last try, with room to spare.
    EXPECT_LT(boxAt - *silentSince, 5s);
    // In any phase before the waiting phase, the installation must not have been started.
    if (c.status != kWaiting) {
      EXPECT_TRUE(controller().controlValues().empty());
    }
  }
}

TEST_F(OlderProcedures, AByteStoredWrongIsCaughtAndNeverReportedAsSuccess) {
  struct Case {
    const char* what;
    bool readBack;
    uint16_t address;
  };
  // 0x0181 lies in page 3 (0x0180-0x01FF) at i = 1, a byte that is written; 0xC001 lies in the
  // high FL range.
  const Case cases[] = {
      {"staging, by CRC", false, 0xE123},
      {"FL flash range, by read-back of the byte", false, 0x0181},
      {"FL range 0xB000, by CRC", false, 0xB456},
      {"staging, by read-back", true, 0xE123},
      {"FL range 0xB000, by read-back", true, 0xC001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(plug(c.readBack ? 0 : 3));
    // Only the next store at that address goes wrong.
    controller().corruptNextStore(c.address);
    EXPECT_EQ(run(c.readBack), 0);
    expectFailed(kTryAgain, kTransfer);
    EXPECT_TRUE(controller().controlValues().empty()) << "the installation was started";
  }
}

TEST_F(OlderProcedures, ArchivesThatCannotBeReadSendNothing) {
  const std::string password = settings::setting(settings::Setting::ArchivePassword);
  auto damaged = [&](const std::string& name, const Bytes& content) {
    const std::string path = makeArchive(name, content);
    Bytes bytes = ziptest::toBytes(testsupport::readFile(path));
    // Flips bit 0x40 of the byte 100 past the start of the entry's data.
    bytes.at(ziptest::layoutOf(bytes).dataOffset + 100) ^= 0x40;
    testsupport::writeFile(path, ziptest::toText(bytes));
    return path;
  };
  // Like makeArchive, but encrypted with another password.
  auto withPassword = [&](const std::string& name, const Bytes& content, const std::string& other) {
    const std::string path = folder_.path() + name;
    std::filesystem::remove(path);
    ziptest::make7zArchive(path, firmware::TForm_ZipUnzip::entryNameFor(name), content, other, ziptest::Method::Deflate);
    return path;
  };
  struct Case {
    const char* what;
    std::function<void()> arrange;
  };
  const Case cases[] = {
      {"application: wrong password", [&] { appPath_ = withPassword("AP0100.B10", app_, password + "x"); }},
      {"application: damaged", [&] { appPath_ = damaged("AP0100.B10", app_); }},
      {"application: entry too short", [&] { appPath_ = makeArchive("AP0100.B10", Bytes(app_.begin(), app_.end() - 1)); }},
      {"application: missing", [&] { appPath_ = folder_.path() + "AP0400.B10"; }},
      {"FL: wrong password", [&] { flPath_ = withPassword("FL.B10", fl_, password + "x"); }},
      {"FL: damaged", [&] { flPath_ = damaged("FL.B10", fl_); }},
      {"FL: entry too short", [&] { flPath_ = makeArchive("FL.B10", Bytes(fl_.begin(), fl_.end() - 1)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both archives are rebuilt for each case because arrange replaced one of the paths.
    flPath_ = makeArchive("FL.B10", fl_);
    appPath_ = makeArchive("AP0300.B10", app_);
    c.arrange();
    // For every case, both procedures must fail while loading.
    for (bool readBack : {false, true}) {
      ASSERT_NO_FATAL_FAILURE(plug(3));
      EXPECT_EQ(run(readBack), 0);
      expectFailed(kCannotOpen, kLoad);
      EXPECT_EQ(sim_->receivedCount(), 0u) << "something was sent";
    }
  }
  // A longer entry gives its first 8 KiB: the application the controller runs.
  flPath_ = makeArchive("FL.B10", fl_);
  Bytes longer = app_;
  longer.resize(app_.size() + 100, 0x33);
  appPath_ = makeArchive("AP0300.B10", longer);
  ASSERT_NO_FATAL_FAILURE(plug(3));
  controller().setApplication(app_);
  EXPECT_EQ(run(false), 1);
  // Two status requests and one CRC request: the first 8 KiB matched the running application.
  EXPECT_EQ(controller().requests(), (Bytes{1, 1, 7}));
}

TEST_F(OlderProcedures, TheInstallDateCarriesTheYearSinceTwoThousandModulo256) {
  ASSERT_NO_FATAL_FAILURE(plug(3));
  // tm_year 125 gives 25; 255 stays 255, and 256 wraps to 0 in one byte.
  for (const auto& [year, byte] : {std::pair{2025, 25}, std::pair{2000, 0}, std::pair{2255, 255}, std::pair{2256, 0}}) {
    SCOPED_TRACE(year);
    localTime_.tm_year = year - 1900;
    ASSERT_TRUE(procedures_->writeInstallDate());
    // The other five bytes come from localTime_ as set in SetUp.
    EXPECT_EQ(controller().readMemory(0x2880, 6), (Bytes{static_cast<uint8_t>(byte), 3, 14, 9, 30, 5}));
  }
  // With no answers, writeInstallDate gives up and returns false.
  controller().setSilent(true);
  procedures_->timing.exchange = 300;
  EXPECT_FALSE(procedures_->writeInstallDate());
}

TEST(OlderProcedureParts, StagedCrcAndBlankPages) {
  const Bytes plain{0x04, 0x14, 0x00, 0x24, 0xFF};
  const Bytes staged{0x14, 0x04, 0x00, 0x24, 0xFF};
  // stagedCrc equals the CRC of the bytes with 0x04 and 0x14 swapped, and differs from the CRC of
  // the plain bytes.
  EXPECT_EQ(firmware::stagedCrc(plain.data(), plain.size()), device::crcBlock(staged.data(), staged.size()));
  EXPECT_NE(firmware::stagedCrc(plain.data(), plain.size()), device::crcBlock(plain.data(), plain.size()));

  Bytes page(128, 0xFF);
  // An all-0xFF page is blank; changing its last byte to 0xFE makes it not blank.
  EXPECT_TRUE(OlderFirmwareProcedures::isBlankPage(0x0080, page.data()));
  page[127] = 0xFE;
  EXPECT_FALSE(OlderFirmwareProcedures::isBlankPage(0x0080, page.data()));
}

}  // namespace
