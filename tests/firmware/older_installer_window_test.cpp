// The older controllers' installer window as the service staff use it: the version the last
// poll suggests, the release notes, the warnings, installing end to end against the simulated
// older controller at levels 0, 3 and 4 (without the newer family) through the window, and the window coming back usable
// after a silent controller, a bad archive or an exception; locked while a procedure runs.

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "demo_firmware.h"
#include "device/crc.h"
#include "installer_window_fixture.h"
#include "request_recorder.h"
#include "support/termination_signals.h"
#include "support/window_system_close.h"

namespace installertest {
namespace {

using firmware::OlderVersion;

// Looked up both by position in kVersions and by int(version), so the two arrays and the enum's
// values must keep the same order, V01.00 at 0 and V04.00 at 3.
const char* const kVersionNames[] = {"V01.00", "V02.00", "V03.00", "V04.00"};
constexpr OlderVersion kVersions[] = {OlderVersion::V0100, OlderVersion::V0200, OlderVersion::V0300,
                                      OlderVersion::V0400};
// The English text of the success box; the tests compare the last box of an installation against
// it.
const std::string kDone = "Installation has been completed successfully!";

// A seeded noisy image of the application's size in which bytes 7 and 8 are set to 0x04 and 0x14,
// so the image surely holds both values that staged() swaps and its staged form differs from it.
Bytes applicationImage(uint32_t seed) {
  Bytes app = ziptest::noisyImage(firmware::kOlderApplicationSize, seed);
  app[7] = 0x04;
  app[8] = 0x14;
  return app;
}

// A small FL image: two used pages in 0x0000-0x1FFF, the range 0xB000-0xCFFF in full.
Bytes flImage() {
  // Starts erased (0xFF) so only the written pages and the high range carry data; page 1 gets
  // fl[128] = 1, fl[131] = 4 and so on (every third byte, i + page), page 40 starts at 40 * 128 =
  // 0x1400, still below 0x2000.
  Bytes fl(firmware::kOlderFlSize, 0xFF);
  for (uint16_t page : {1, 40})
    for (int i = 0; i < 128; i += 3) fl[page * 128 + i] = static_cast<uint8_t>(i + page);
  // 0x2000 noisy bytes copied to 0xB000 fill 0xB000-0xCFFF exactly, so kOlderFlSize must reach at
  // least 0xD000.
  const Bytes high = ziptest::noisyImage(0x2000, 5);
  std::copy(high.begin(), high.end(), fl.begin() + 0xB000);
  return fl;
}

// The image as expectInstalled expects to find it in the controller's memory at 0xE000: every 0x04
// becomes 0x14 and every 0x14 becomes 0x04, all other bytes stay, e.g. {0x04, 0x14, 0x20} gives
// {0x14, 0x04, 0x20}.
Bytes staged(const Bytes& app) {
  Bytes bytes(app.size());
  std::transform(app.begin(), app.end(), bytes.begin(),
                 [](uint8_t b) -> uint8_t { return b == 0x04 ? 0x14 : b == 0x14 ? 0x04 : b; });
  return bytes;
}

// Drives the older controllers' window, watched by the snooping interaction, against a simulator
// of its own that each plug() replaces.
class OlderInstallerWindow : public ProgramWindows {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ProgramWindows::SetUp());
    ASSERT_NE(firmware::Form_DedezivoDivido10, nullptr);
    interaction_->watched = firmware::Form_DedezivoDivido10;
  }
  void TearDown() override {
    // The base closes the program's port before the simulator behind it is destroyed here.
    ProgramWindows::TearDown();
    older_.reset();
  }

  static firmware::TForm_DedezivoDivido10& window() { return *firmware::Form_DedezivoDivido10; }
  Showing show(const std::function<void()>& act) { return showOn(window(), act); }

  // A fresh older controller of the level on the line, known to the program as the last poll
  // left it, running an application of its own.
  void plug(uint8_t level, const std::function<void(devsim::ControllerConfig&)>& tweak = {}) {
    // The port is closed before older_ is replaced, so the program never holds a line of the
    // simulator being destroyed.
    device::comPortClose(device::comPortHandle);
    devsim::ControllerConfig config = devsim::olderControllerOfLevel(level);
    // Keeps every installation wait in the tests short; a tweak may still override it (the busy
    // ending case sets 24 h).
    config.installationTime = 200ms;
    if (tweak) tweak(config);
    older_ = std::make_unique<devsim::Simulator>(config);
    // The controller starts with an application from a seed other than app_'s, so expectInstalled
    // can see the installed image take its place.
    controller().setApplication(ziptest::noisyImage(firmware::kOlderApplicationSize, 99));
    // The simulator talks to the controller through the recorder, which is what lets the tests
    // count requests with askedFor.
    recorder_ = std::make_shared<firmware::test::RequestRecorder>(controller());
    older_->attach(recorder_);
    older_->start();
    ASSERT_NO_FATAL_FAILURE(testsupport::openProgramPort(older_->path()));
    // The poll leaves DeviceInfo as the program knows the controller; the logs are cleared after
    // it so every count below sees only the procedure under test.
    ASSERT_NO_FATAL_FAILURE(testsupport::pollController());
    controller().clearRequests();
    recorder_->clear();
    older_->clearReceived();
  }
  devsim::BeltController& controller() { return older_->controller(); }
  // Counts the command bytes in the controller's own request log, one per request of that command.
  std::size_t requestsOf(uint8_t command) const {
    const Bytes log = older_->controller().requests();
    return static_cast<std::size_t>(std::count(log.begin(), log.end(), command));
  }

  std::string hexPath(const std::string& name) const { return tampora10::Form_Main->folderHex + name; }
  void makeArchive(const std::string& name, const Bytes& content, const std::string& password = {}) {
    // Removed first, so a fresh archive replaces whatever an earlier case left under the name, a
    // damaged file or raw bytes included.
    std::filesystem::remove(hexPath(name));
    // The entry name is the one the unzip window derives from the archive's name, and the password
    // is the fixture's setting unless a case gives another.
    ziptest::make7zArchive(hexPath(name), firmware::TForm_ZipUnzip::entryNameFor(name), content,
                           password.empty() ? settings::setting(settings::Setting::ArchivePassword) : password,
                           ziptest::Method::Deflate);
  }
  // Both archives a version needs: the shared FL.B10 and the application archive named for that
  // version.
  void makeArchives(OlderVersion version) {
    makeArchive("FL.B10", fl_);
    makeArchive(firmware::olderArchiveName(version), app_);
  }

  // The controller runs the application, holds both FL ranges, and its counter area is erased
  // but for the date of the reset.
  void expectInstalled() {
    // Waits up to 20 s for exactly one installation; the range checks below run only once it has
    // come.
    ASSERT_TRUE(testsupport::waitUntil([&] { return controller().installations() == 1; }, 20s));
    EXPECT_EQ(controller().application(), app_);
    // The staging area at 0xE000 holds the swapped form of the application, 0x2000 bytes of it.
    EXPECT_EQ(controller().readMemory(0xE000, 0x2000), staged(app_));
    EXPECT_EQ(controller().readMemory(0xB000, 0x2000), Bytes(fl_.begin() + 0xB000, fl_.begin() + 0xD000));
    // Page 1 of the low range (bytes 128-255) as written by flImage.
    EXPECT_EQ(controller().readMemory(1 * 128, 128), Bytes(fl_.begin() + 128, fl_.begin() + 256));
    // 0x2200 up to 0x2880 must read back erased.
    EXPECT_EQ(controller().readMemory(0x2200, 0x680), Bytes(0x680, 0xFF));
  }

  // After every end of a procedure: ready again, everything unlocked.
  void expectUnlocked(uint8_t language = 1) const {
    // Language 0 expects the German status text, any other value the English one.
    auto& w = window();
    EXPECT_EQ(w.Label_Status.caption(), language ? "Ready for installation..." : "Bereit für die Installation...");
    EXPECT_EQ(w.ProgressBar_Status.position(), 0);
    EXPECT_TRUE(w.SpeedButton_OK.enabled());
    EXPECT_TRUE(w.SpeedButton_Abbrechen.enabled());
    EXPECT_TRUE(w.BottomPanel.enabled());
    // Every version button is unlocked again, not only the selected one.
    for (OlderVersion version : kVersions) EXPECT_TRUE(w.buttonOf(version).enabled()) << kVersionNames[int(version)];
    EXPECT_EQ(w.Memo_Info.color(), ui::clWhite);
  }

  // The version whose panel is sky blue; fails unless exactly one is and the others are silver.
  static OlderVersion selectedPanel() {
    // Counts the sky blue panels; each other panel must be silver.
    int selected = -1;
    int count = 0;
    for (int i = 0; i < 4; ++i) {
      const ui::TColor colour = window().panelOf(kVersions[i]).color();
      if (colour == ui::clSkyBlue) {
        selected = i;
        ++count;
      } else {
        EXPECT_EQ(colour, ui::clSilver) << kVersionNames[i];
      }
    }
    EXPECT_EQ(count, 1) << "selected panels";
    // With no sky blue panel V01.00 is returned only so the caller has a value; the count check
    // has already failed then.
    return selected < 0 ? OlderVersion::V0100 : kVersions[selected];
  }

  std::unique_ptr<devsim::Simulator> older_;
  std::shared_ptr<firmware::test::RequestRecorder> recorder_;
  // Every test installs this pair: the application from seed 3 and the FL image above.
  const Bytes app_ = applicationImage(3);
  const Bytes fl_ = flImage();
};

// The exact text of the version warning; suits is one of the three sentences below, and the
// version name appears twice.
std::string versionWarning(const std::string& version, const std::string& suits) {
  return "You have chosen the firmware " + version + " !\n\n\nI M P O R T A N T\n\nOnly use this firmware\n" + suits +
         "\n\n\nDo you really want to use the firmware " + version + "?\n\n";
}
const std::string kWithoutReader = "if the device is NOT equipped with an Rodscan10.";
const std::string kWithReader = "if the device is equipped WITH an Rodscan10.";
const std::string kWithReaderAndWifi = "if the device is equipped WITH Rodscan10 AND WiFi.";

TEST_F(OlderInstallerWindow, ShowingSelectsTheVersionOfTheReaderAndSpeaksTheProgramsLanguage) {
  struct Case {
    uint8_t capabilities;
    uint8_t language;
    OlderVersion selected;
    std::vector<std::string> captions;  // window, two labels, status, start, cancel
  };
  const std::vector<std::string> english{"Device - Firmware Installer", "Firmware selection:",
                                         "Information about the selected firmware:", "Ready for installation...",
                                         "Start", "Cancel"};
  const std::vector<std::string> german{"Device - Firmware Installer", "Firmware Auswahl:",
                                        "Informationen über die ausgewählte Firmware:",
                                        "Bereit für die Installation...", "Starten", "Abbrechen"};
  // As the cases have it, bit 0x02 of the capabilities decides the preselected version: with it
  // V03.00 (0x02, 0x1F), without it V01.00 (0x1D, 0x00).
  const Case cases[] = {
      {0x02, 1, OlderVersion::V0300, english},
      {0x1F, 0, OlderVersion::V0300, german},
      {0x1D, 1, OlderVersion::V0100, english},  // level 3: no reader
      {0x00, 0, OlderVersion::V0100, german},   // level 0
  };
  // The main window moves 30 to the right with each case, so the centring check cannot pass by
  // chance on a fixed position.
  int left = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "capabilities " << int(c.capabilities));
    tampora10::Form_Main->language = c.language;
    tampora10::Form_Main->setBounds(left, 50, 900, 700);
    device::DeviceInfo.capabilities = c.capabilities;
    // A choice made at an earlier showing is not kept.
    window().SpeedButton_V0400.click();
    show([&] {
      auto& w = window();
      EXPECT_EQ(selectedPanel(), c.selected);
      EXPECT_EQ(w.Memo_Info.lines().at(1), c.selected == OlderVersion::V0300
                                               ? (c.language ? "and Ducta10 with Stamping Bar Reader and WiFi."
                                                             : "und Ducta10 mit Stempelstangen Leser und WiFi.")
                                               : (c.language ? "and Ducta10." : "und Ducta10."));
      // Centred on the main window: with left = 100 and width 900 the window's left is 100 + 450 -
      // width / 2.
      EXPECT_EQ(w.left(), left + 900 / 2 - w.width() / 2);
      EXPECT_EQ(w.top(), 50 + 700 / 2 - w.height() / 2);
      EXPECT_EQ((std::vector<std::string>{w.caption(), w.Label_Typ.caption(), w.Label_Information.caption(),
                                          w.Label_Status.caption(), w.SpeedButton_OK.caption(),
                                          w.SpeedButton_Abbrechen.caption()}),
                c.captions);
      EXPECT_EQ(w.ProgressBar_Status.position(), 0);
    });
    left += 30;
  }
  // Showing the window alone must ask nothing.
  EXPECT_TRUE(boxes().empty());
}

TEST_F(OlderInstallerWindow, ReleaseNotesOfEveryVersionInBothLanguages) {
  const std::vector<std::string> v0100English = {"For controller Ducta, Ducta10 PA",
                                                 "and Ducta10.",
                                                 "",
                                                 "For device typ Karvo 1, Karvo 2 and QLM.",
                                                 "",
                                                 "- Device Type, adjustable.",
                                                 "- Belt Sleep, adjustable.",
                                                 "- Start Mode, adjustable++.",
                                                 "- Counter Total, adjustable.",
                                                 "- Counter User, with reset.",
                                                 "- Display with 2 x 16 characters, adjustable.",
                                                 "- Signal with 2 colors, adjustable.",
                                                 "- Stop Output, adjustable.",
                                                 "",
                                                 "Veltrax AG",
                                                 "24.05.2019 / 14:00"};
  const std::vector<std::string> v0400German = {"Für die Steuerungen Ducta, Ducta10 PA",
                                                "und Ducta10 mit Stempelstangen Leser und WiFi.",
                                                "",
                                                "Für Gerätetypen Karvo 1, Karvo 2 und QLM.",
                                                "",
                                                "- Gerät Typ, einstellbar.",
                                                "- Band Pause, einstellbar.",
                                                "- Start Modus, einstellbar++.",
                                                "- Zähler Total, mit Reset.",
                                                "- Zähler Benutzer, mit Reset.",
                                                "- Stempelstangen Leser.",
                                                "- Signal mit 2 Farben, einstellbar.",
                                                "- Stopp Ausgang, einstellbar.",
                                                "",
                                                "- Signal Offline Alarm, 15s.",
                                                "- Start Unterdrückung, einstellbar++.",
                                                "",
                                                "Veltrax AG",
                                                "08.06.2021 / 12:00"};
  struct Case {
    OlderVersion version;
    uint8_t language;
    std::size_t lines;
    const char* secondLine;
    const char* date;
    const std::vector<std::string>* whole;
  };
  // Each version in each language; only the first and the last are compared line by line, the
  // others by count, second line, company and date.
  const Case cases[] = {
      {OlderVersion::V0100, 1, 16, "and Ducta10.", "24.05.2019 / 14:00", &v0100English},
      {OlderVersion::V0100, 0, 16, "und Ducta10.", "24.05.2019 / 14:00", nullptr},
      {OlderVersion::V0200, 1, 16, "and Ducta10 with Stamping Bar Reader.", "24.05.2019 / 14:00", nullptr},
      {OlderVersion::V0200, 0, 16, "und Ducta10 mit Stempelstangen Leser.", "24.05.2019 / 14:00", nullptr},
      {OlderVersion::V0300, 1, 18, "and Ducta10 with Stamping Bar Reader and WiFi.", "07.01.2020 / 16:00", nullptr},
      {OlderVersion::V0300, 0, 18, "und Ducta10 mit Stempelstangen Leser und WiFi.", "07.01.2020 / 16:00", nullptr},
      {OlderVersion::V0400, 1, 19, "and Ducta10 with Stamping Bar Reader and WiFi.", "08.06.2021 / 12:00", nullptr},
      {OlderVersion::V0400, 0, 19, "und Ducta10 mit Stempelstangen Leser und WiFi.", "08.06.2021 / 12:00",
       &v0400German},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(kVersionNames[int(c.version)]) + (c.language ? " English" : " German"));
    tampora10::Form_Main->language = c.language;
    window().buttonOf(c.version).click();
    EXPECT_EQ(selectedPanel(), c.version);
    const std::vector<std::string>& lines = window().Memo_Info.lines();
    // Asserted before indexing, since lines[c.lines - 2] and lines[c.lines - 1] need at least that
    // many lines.
    ASSERT_EQ(lines.size(), c.lines);
    EXPECT_EQ(lines[1], c.secondLine);
    EXPECT_EQ(lines[c.lines - 2], "Veltrax AG");
    EXPECT_EQ(lines[c.lines - 1], c.date);
    if (c.whole) {
      EXPECT_EQ(lines, *c.whole);
    }
  }
}

TEST_F(OlderInstallerWindow, AVersionThatDoesNotSuitTheReaderIsWarnedAboutAndNoLeavesTheControllerAlone) {
  ASSERT_NO_FATAL_FAILURE(plug(3));
  makeArchives(OlderVersion::V0100);
  struct Case {
    uint8_t capabilities;
    OlderVersion version;
    std::string warning;  // empty: none
  };
  // 0x1D (no reader) is warned about every version but V01.00, 0x1F about V01.00 only, and 0x02
  // about none of V02.00 to V04.00.
  const Case cases[] = {
      {0x1D, OlderVersion::V0100, ""},
      {0x1D, OlderVersion::V0200, versionWarning("V02.00", kWithReader)},
      {0x1D, OlderVersion::V0300, versionWarning("V03.00", kWithReaderAndWifi)},
      {0x1D, OlderVersion::V0400, versionWarning("V04.00", kWithReaderAndWifi)},
      {0x1F, OlderVersion::V0100, versionWarning("V01.00", kWithoutReader)},
      {0x02, OlderVersion::V0200, ""},
      {0x02, OlderVersion::V0300, ""},
      {0x02, OlderVersion::V0400, ""},
  };
  for (const Case& c : cases) {
    // true answers no to the version warning; false answers yes to it, if there is one, and no to
    // the general warning that follows; a case without a version warning has only the second run.
    for (bool noToTheWarning : {true, false}) {
      if (noToTheWarning && c.warning.empty()) continue;
      SCOPED_TRACE(testing::Message() << kVersionNames[int(c.version)] << " capabilities " << int(c.capabilities)
                                      << (noToTheWarning ? " no to the version warning" : " no to the general one"));
      device::DeviceInfo.capabilities = c.capabilities;
      boxes().clear();
      // Answers are queued in the order the boxes come: yes for the version warning first, then no
      // for the next box.
      if (!noToTheWarning && !c.warning.empty()) interaction_->queueAnswer(ui::IDYES);
      interaction_->queueAnswer(ui::IDNO);
      const Showing showing = show([&] {
        window().buttonOf(c.version).click();
        window().SpeedButton_OK.click();
        EXPECT_EQ(window().modalResult(), ui::mrNone);
        expectUnlocked();
        EXPECT_EQ(selectedPanel(), c.version);
      });
      // Saying no leaves the window open, so showOn closes it through the cancel button.
      EXPECT_TRUE(showing.leftOpen);
      std::vector<std::string> expected;
      if (!c.warning.empty()) expected.push_back(c.warning);
      if (!noToTheWarning) expected.push_back("general");
      // The version warning, if any, comes first and the general one only when the version warning
      // got a yes.
      ASSERT_EQ(boxes().size(), expected.size());
      for (std::size_t i = 0; i < expected.size(); ++i) {
        const Box& box = boxes()[i];
        if (expected[i] == "general")
          EXPECT_EQ(box.text.rfind("The installation of firmware may only be performed", 0), 0u);
        else
          EXPECT_EQ(box.text, expected[i]);
        EXPECT_EQ(box.flags, kWarningBox);
        EXPECT_EQ(box.caption, "Device - Firmware Installer");
        // Asked with everything locked and the notes in yellow.
        EXPECT_FALSE(box.okEnabled || box.cancelEnabled);
        EXPECT_EQ(box.memoColour, ui::clYellow);
      }
    }
  }
  // Across all cases and answers nothing reached the controller.
  EXPECT_EQ(older_->receivedCount(), 0u);
}

TEST_F(OlderInstallerWindow, TheVersionWarningInGerman) {
  // German with a 0x1F controller choosing V01.00, the one case that is warned in the
  // without-reader form.
  tampora10::Form_Main->language = 0;
  device::DeviceInfo.capabilities = 0x1F;
  interaction_->queueAnswer(ui::IDNO);
  show([&] {
    window().SpeedButton_V0100.click();
    window().SpeedButton_OK.click();
  });
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].text,
            "Sie haben die Firmware V01.00 ausgewählt !\n\n\nW I C H T I G\n\nVerwenden Sie diese Firmware nur,\n"
            "wenn das Gerät NICHT mit einem Rodscan10 ausgerüstet ist.\n\n\nWollen Sie wirklich die Firmware V01.00 "
            "verwenden?\n\n");
}

TEST_F(OlderInstallerWindow, InstallsEndToEndAtLevelsZeroThreeAndFour) {
  struct Case {
    const char* what;
    uint8_t level;
    OlderVersion version;
    uint8_t language;
    bool versionWarning;
    bool readBack;  // the procedure a controller without capabilities gets
  };
  // The readBack case (level 0) is the one expecting no checksum requests and the longer progress
  // bar.
  const Case cases[] = {
      {"level 3, V01.00", 3, OlderVersion::V0100, 1, false, false},
      {"level 3, V04.00 (warned: no reader)", 3, OlderVersion::V0400, 0, true, false},
      {"level 0, V02.00 (warned: no reader)", 0, OlderVersion::V0200, 1, true, true},
      // The window serves a level-4 controller that does not report the newer family.
      {"level 4 without bit 0x80, V01.00", 4, OlderVersion::V0100, 1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(plug(c.level));
    // The program knows the controller as one for this window.
    ASSERT_EQ(device::DeviceInfo.protocolLevel, c.level);
    ASSERT_EQ(device::DeviceInfo.capabilities & 0x80, 0);
    makeArchives(c.version);
    tampora10::Form_Main->language = c.language;
    boxes().clear();

    const Showing showing = show([&] {
      window().buttonOf(c.version).click();
      window().SpeedButton_OK.click();
    });

    // A complete installation closes the window itself with mrAbort, so the script never needs to
    // close it.
    EXPECT_EQ(showing.result, ui::mrAbort);
    EXPECT_FALSE(showing.leftOpen) << "a complete installation closes the window";
    expectInstalled();
    // The control command was sent once, with the value 0x80.
    EXPECT_EQ(controller().controlValues(), Bytes{0x80});
    // Five checksum requests (command 7) on the usual procedure, none on the read-back one.
    EXPECT_EQ(recorder_->askedFor(7), c.readBack ? 0u : 5u) << "range checksums";
    // The general warning and the success box, and the version warning before them when the case
    // is warned.
    ASSERT_EQ(boxes().size(), c.versionWarning ? 3u : 2u);
    const Box& done = boxes().back();
    const std::string doneText = c.language ? kDone : "Installation wurde erfolgreich beendet!";
    EXPECT_EQ(done.text, doneText);
    EXPECT_EQ(done.flags, kInfoBox);
    EXPECT_EQ(done.caption, "Device - Firmware Installer");
    EXPECT_EQ(done.status, doneText);
    // The bar's final position: 43008 on the read-back procedure, 16384 more than the 26624 of the
    // others, and drawn full either way.
    EXPECT_EQ(done.progress, c.readBack ? 43008 : 26624);
    EXPECT_TRUE(done.progressFull);
    EXPECT_FALSE(done.okEnabled || done.cancelEnabled);
    expectUnlocked(c.language);
    // The window's image buffer begins with the application it installed.
    EXPECT_TRUE(std::equal(app_.begin(), app_.end(), window().imageBuffer.begin()));
  }
}

// What the demo offers an older controller (the simulator with --caps 0x3D): every version
// installs from the archives its script makes, read with the password setting.
TEST_F(OlderInstallerWindow, InstallsEveryVersionFromTheDemosArchives) {
  // Runs the demo's own script into the HEX folder, with the password the fixture set.
  ASSERT_NO_FATAL_FAILURE(makeDemoArchives(tampora10::Form_Main->folderHex));
  for (OlderVersion version : kVersions) {
    SCOPED_TRACE(kVersionNames[int(version)]);
    // A fresh controller for each version, so installations() == 1 counts only this version's.
    ASSERT_NO_FATAL_FAILURE(plug(4, [](devsim::ControllerConfig& config) { config.capabilities = 0x3D; }));
    boxes().clear();

    const Showing showing = show([&] {
      window().buttonOf(version).click();
      window().SpeedButton_OK.click();
    });

    EXPECT_FALSE(showing.leftOpen) << "a complete installation closes the window";
    ASSERT_FALSE(boxes().empty());
    EXPECT_EQ(boxes().back().text, kDone);
    ASSERT_TRUE(testsupport::waitUntil([&] { return controller().installations() == 1; }, 20s));
    const Bytes& read = window().imageBuffer;
    // As the test reads the buffer, the application is its first 0x2000 bytes and the FL image
    // starts at 0x4000, so FL address a lies at buffer offset 0x4000 + a.
    const auto fl = read.begin() + 0x4000;
    EXPECT_EQ(controller().application(), Bytes(read.begin(), read.begin() + 0x2000));
    EXPECT_EQ(controller().readMemory(0x0000, 0x2000), Bytes(fl, fl + 0x2000));
    EXPECT_EQ(controller().readMemory(0xB000, 0x2000), Bytes(fl + 0xB000, fl + 0xD000));
  }
}

TEST_F(OlderInstallerWindow, AControllerThatFallsSilentGivesTheBoxOfItsPhaseAndTheWindowIsUsableAgain) {
  using Match = std::function<bool(const devsim::Frame&)>;
  // Silent from the n-th request of a command (counting from 1).
  auto nth = [](uint8_t command, std::size_t n) -> Match {
    // The counter is shared by every copy of the returned function and counts only frames of that
    // command, so it holds on exactly the n-th one.
    auto seen = std::make_shared<std::size_t>(0);
    return [=](const devsim::Frame& frame) { return frame.command == command && ++*seen == n; };
  };
  // Silent from the first status request after the control command.
  auto afterControl = []() -> Match {
    auto started = std::make_shared<bool>(false);
    return [=](const devsim::Frame& frame) {
      // The control request (command 0) itself returns false; only status requests (command 1)
      // after it make the controller fall silent.
      if (frame.command == 0) *started = true;
      return *started && frame.command == 1;
    };
  };
  struct Case {
    const char* what;
    uint8_t level;
    Match silentFrom;
    std::string status;
  };
  // One case for each phase: the first status request, the 20th flash step, the 100th read back,
  // and the waiting after the control command.
  const Case cases[] = {
      {"level 3, while checking", 3, nth(1, 1), "Check device..."},
      {"level 3, while flashing the FL range", 3, nth(6, 20), "Transfer firmware to the device..."},
      {"level 0, while reading the staging area back", 0, nth(4, 100), "Transfer firmware to the device..."},
      {"level 0, while waiting for the installation", 0, afterControl(), "Waiting for the end of the installation..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(plug(c.level));
    makeArchives(OlderVersion::V0100);
    window().procedures.timing.exchange = 500;
    boxes().clear();
    // The controller answers normally until a request matches, then stays silent.
    controller().setSilentFrom(c.silentFrom);

    const Showing showing = show([&] {
      window().SpeedButton_OK.click();
      EXPECT_EQ(window().modalResult(), ui::mrNone) << "a failure leaves the window open";
      expectUnlocked();
      // The general warning (answered by default) and the error box, which came up with the status
      // of the phase that failed.
      ASSERT_EQ(boxes().size(), 2u);
      EXPECT_EQ(boxes()[1].text, "Please try again!");
      EXPECT_EQ(boxes()[1].flags, kErrorBox);
      EXPECT_EQ(boxes()[1].status, c.status);

      // The controller answers again: the same window installs.
      controller().setSilent(false);
      boxes().clear();
      window().SpeedButton_OK.click();
    });

    EXPECT_EQ(showing.result, ui::mrAbort);
    EXPECT_FALSE(showing.leftOpen) << "the second installation did not complete";
    EXPECT_EQ(boxes().back().text, kDone);
    // At least one installation, since the silent case during the waiting may have installed
    // already.
    EXPECT_TRUE(testsupport::waitUntil([&] { return controller().installations() >= 1; }, 20s));
    EXPECT_EQ(controller().application(), app_);
  }
}

TEST_F(OlderInstallerWindow, ABadArchiveGivesItsBoxAndNothingIsSent) {
  ASSERT_NO_FATAL_FAILURE(plug(3));
  const std::string password = settings::setting(settings::Setting::ArchivePassword);
  // Flips one byte in the middle of the archive's data (XOR 0x5A), leaving the archive's layout as
  // it was.
  auto damage = [&](const std::string& name) {
    Bytes bytes = ziptest::toBytes(testsupport::readFile(hexPath(name)));
    const auto layout = ziptest::layoutOf(bytes);
    bytes.at(layout.dataOffset + layout.dataSize / 2) ^= 0x5A;
    testsupport::writeFile(hexPath(name), ziptest::toText(bytes));
  };
  struct Case {
    const char* what;
    std::function<void()> arrange;
  };
  const Case cases[] = {
      {"no application archive", [&] { std::filesystem::remove(hexPath("AP0100.B10")); }},
      {"no FL archive", [&] { std::filesystem::remove(hexPath("FL.B10")); }},
      {"the application with a wrong password", [&] { makeArchive("AP0100.B10", app_, password + "-not"); }},
      {"FL with a wrong password", [&] { makeArchive("FL.B10", fl_, password + "-not"); }},
      {"a damaged application", [&] { damage("AP0100.B10"); }},
      {"a damaged FL image", [&] { damage("FL.B10"); }},
      {"an application one byte short", [&] { makeArchive("AP0100.B10", Bytes(app_.begin(), app_.end() - 1)); }},
      {"a FL image one byte short", [&] { makeArchive("FL.B10", Bytes(fl_.begin(), fl_.end() - 1)); }},
      {"not an archive", [&] { testsupport::writeFile(hexPath("FL.B10"), ziptest::toText(fl_)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case starts from a good pair of archives and breaks only one thing.
    makeArchives(OlderVersion::V0100);
    c.arrange();
    boxes().clear();
    // Cleared so the count below sees only this case.
    older_->clearReceived();

    const Showing showing = show([&] {
      window().SpeedButton_OK.click();
      EXPECT_EQ(window().modalResult(), ui::mrNone);
      expectUnlocked();
    });

    EXPECT_TRUE(showing.leftOpen);
    // The general warning and the error box, which came up while the status still said the
    // firmware was being loaded.
    ASSERT_EQ(boxes().size(), 2u);
    EXPECT_EQ(boxes()[1].text, "Firmware can not be opened!");
    EXPECT_EQ(boxes()[1].flags, kErrorBox);
    EXPECT_EQ(boxes()[1].status, "Load firmware...");
    EXPECT_EQ(older_->receivedCount(), 0u) << "something was sent";
  }
  // In German too.
  tampora10::Form_Main->language = 0;
  // The file the last case wrote as a non-archive is removed, so this run fails at a missing FL
  // archive.
  std::filesystem::remove(hexPath("FL.B10"));
  boxes().clear();
  show([&] { window().SpeedButton_OK.click(); });
  ASSERT_EQ(boxes().size(), 2u);
  EXPECT_EQ(boxes()[1].text, "Firmware kann nicht geöffnet werden!");
  EXPECT_EQ(boxes()[1].status, "Firmware laden...");
}

TEST_F(OlderInstallerWindow, WhileABusyControllerIsPolledTheWindowPaintsButNeitherClosesNorStartsAnother) {
  // Busy (state 3) until the test lets it go; it already runs the application, so the
  // procedure then ends with the state and one checksum.
  ASSERT_NO_FATAL_FAILURE(plug(3, [](devsim::ControllerConfig& config) { config.machineState = 0x03; }));
  controller().setApplication(app_);
  makeArchives(OlderVersion::V0100);
  // Ticks every 20 ms while the OK click runs the procedure; each tick only acts while the status
  // says the device is being checked.
  ui::Timer impatient;
  impatient.setInterval(20);
  int tries = 0;
  impatient.onTimer = [&](ui::Component*) {
    auto& w = window();
    if (w.Label_Status.caption() != "Check device...") return;
    // Everything that could close the window, start another procedure or change the selection is
    // locked.
    EXPECT_TRUE(w.busy());
    EXPECT_FALSE(w.SpeedButton_OK.enabled() || w.SpeedButton_Abbrechen.enabled() || w.BottomPanel.enabled());
    EXPECT_FALSE(w.SpeedButton_V0100.enabled() || w.SpeedButton_V0400.enabled());
    EXPECT_EQ(w.Memo_Info.color(), ui::clYellow);
    // Escape, Return, close(), the window system's close and a click on V04.00 must all have no
    // effect while locked.
    w.dispatchKeyDown(ui::VK_ESCAPE, ui::ssNone);
    w.dispatchKeyDown(ui::VK_RETURN, ui::ssNone);
    w.close();
    EXPECT_TRUE(testsupport::windowSystemCloses(w));  // a window manager's close box
    w.SpeedButton_V0400.click();
    // After ten ticks during the check the controller leaves its busy state 0x03 for 0x60, letting
    // the procedure go on.
    if (++tries == 10) {
      devsim::ControllerConfig config = controller().config();
      config.machineState = 0x60;
      controller().setConfig(config);
    }
  };
  const Showing showing = show([&] {
    // The timer runs only while the click is busy, since the click returns only once the procedure
    // has ended.
    impatient.setEnabled(true);
    window().SpeedButton_OK.click();
    impatient.setEnabled(false);
  });
  // At least ten ticks prove the window's messages were processed during the busy wait.
  EXPECT_GE(tries, 10) << "the window's messages were not processed while the controller was busy";
  EXPECT_EQ(showing.result, ui::mrAbort) << "closed only by the complete installation";
  EXPECT_FALSE(showing.leftOpen);
  // The busy state was polled with at least ten status requests.
  EXPECT_GE(requestsOf(1), 10u);
  EXPECT_EQ(recorder_->askedFor(7), 1u) << "a second procedure was started";
  EXPECT_EQ(boxTexts().size(), 2u);
  EXPECT_EQ(boxTexts().back(), kDone);
  // The V04.00 clicks during the lock did not change the selection.
  EXPECT_EQ(selectedPanel(), OlderVersion::V0100) << "the selection changed while locked";
}

TEST_F(OlderInstallerWindow, AnExceptionDuringTheProcedureIsDroppedAndTheWindowUnlocked) {
  ASSERT_NO_FATAL_FAILURE(plug(3));
  makeArchives(OlderVersion::V0100);
  // The first box throws before it is noted, so no box is recorded at all.
  interaction_->throwAtNextBox = true;  // the general warning itself fails
  const Showing showing = show([&] {
    window().SpeedButton_OK.click();
    EXPECT_EQ(window().modalResult(), ui::mrNone);
    expectUnlocked();
    EXPECT_FALSE(window().busy());
  });
  EXPECT_TRUE(showing.leftOpen);
  EXPECT_TRUE(boxes().empty()) << "no message for it";
  // The exception came before anything was sent.
  EXPECT_EQ(older_->receivedCount(), 0u);
}

// A log-out or shutdown while the procedure waits: for a controller that stays busy without end,
// or for the first byte of a slow command (a checksum, a flash step: 10.1 s) from a controller
// that fell silent. The program ends, the procedure leaves its wait at once as in its message
// processing and shows no box of success or failure.
struct EndingCase {
  // Also the name of the test instance, through the generator below.
  const char* name;
  std::function<void(devsim::ControllerConfig&)> tweak;
  // The request from which the controller stays silent (none: it answers).
  std::function<std::function<bool(const devsim::Frame&)>()> silentFrom;
  // The signal comes once this holds: the procedure waits.
  std::function<bool(devsim::BeltController&)> waiting;
  const char* status;
  // Empty when the procedure ended before the control command.
  Bytes controlValues;  // what the controller was told to do, once the program ended
};

// Lets the test output name a case by its name instead of printing its bytes.
void PrintTo(const EndingCase& c, std::ostream* out) { *out << c.name; }

// Silent from the n-th request of a command (counting from 1).
std::function<std::function<bool(const devsim::Frame&)>()> silentFromThe(uint8_t command, std::size_t n) {
  // A factory, so every run of a case gets a fresh counter instead of one left counted by an
  // earlier run.
  return [=] {
    auto seen = std::make_shared<std::size_t>(0);
    return [=](const devsim::Frame& frame) { return frame.command == command && ++*seen == n; };
  };
}

// The n-th request of a command has come.
std::function<bool(devsim::BeltController&)> requestCame(uint8_t command, std::size_t n) {
  // Holds once the controller has logged at least n requests of the command.
  return [=](devsim::BeltController& controller) {
    const Bytes log = controller.requests();
    return static_cast<std::size_t>(std::count(log.begin(), log.end(), command)) >= n;
  };
}

// Some status answers of the installation have come: the procedure is waiting for its end.
bool installationPolled(devsim::BeltController& controller) {
  // Only after the control command with 0x80.
  if (controller.controlValues() != Bytes{0x80}) return false;
  const Bytes log = controller.requests();
  // The last control request in the log; control.base() points just after it, so only status
  // requests after it count, e.g. a log ending {0, 1, 1, 1} holds.
  const auto control = std::find(log.rbegin(), log.rend(), uint8_t{0});
  return control != log.rend() && std::count(control.base(), log.end(), uint8_t{1}) >= 3;
}

// Each EndingCase runs as its own test on the older window's fixture.
class OlderInstallerEnding : public OlderInstallerWindow, public testing::WithParamInterface<EndingCase> {};

TEST_P(OlderInstallerEnding, ATerminationSignalEndsTheWaitWithoutABox) {
  const EndingCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(plug(3, c.tweak));
  makeArchives(OlderVersion::V0100);
  if (c.silentFrom) controller().setSilentFrom(c.silentFrom());
  // The termination signal is sent to the test's own process while hearing is in scope.
  testsupport::HearingTerminationSignals hearing;
  std::chrono::steady_clock::time_point signalled;
  std::thread logOut([&] {
    // The signal is sent whether or not the condition came within 60 s.
    testsupport::waitUntil([&] { return c.waiting(controller()); }, 60s);
    signalled = std::chrono::steady_clock::now();
    kill(getpid(), SIGTERM);
  });
  show([&] { window().SpeedButton_OK.click(); });
  // Taken once the showing returns, so the time measured runs from the signal to the end of the
  // procedure and the window.
  const auto ended = std::chrono::steady_clock::now();
  logOut.join();
  // The end of the program takes at most 2 s, this wait included.
  EXPECT_LE(ended - signalled, 2s) << "the procedure held up the end";
  EXPECT_TRUE(ui::Application::instance().terminated());
  EXPECT_EQ(controller().controlValues(), c.controlValues);
  // Only the general warning before the start: the end shows neither a success nor a failure box.
  ASSERT_EQ(boxTexts().size(), 1u) << "only the warning before the start";
  // The status stays at the phase in which the wait was left.
  EXPECT_EQ(window().Label_Status.caption(), c.status);
  EXPECT_FALSE(window().busy());
  EXPECT_FALSE(window().visible());
}

// Three waits: a controller kept busy by a 24 h installation after the control command, one silent
// at the first checksum, and one silent at the 20th flash step, the last two ending before any
// control command.
INSTANTIATE_TEST_SUITE_P(
    Waits, OlderInstallerEnding,
    testing::Values(
        EndingCase{"BusyWhileInstalling", [](devsim::ControllerConfig& config) { config.installationTime = 24h; }, {},
                   installationPolled, "Waiting for the end of the installation...", Bytes{0x80}},
        EndingCase{"SilentAtTheChecksum", {}, silentFromThe(7, 1), requestCame(7, 1), "Check device...", {}},
        EndingCase{"SilentAtAFlashStep", {}, silentFromThe(6, 20), requestCame(6, 20),
                   "Transfer firmware to the device...", {}}),
    [](const testing::TestParamInfo<EndingCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace installertest
