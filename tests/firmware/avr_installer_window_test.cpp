// The AVR installer window as the service staff use it: the variants the connected controller
// takes, the release notes, the warning before an installation, installing and comparing end to
// end against the simulated controller, and the window coming back usable after every failure.

#include <QWidget>

#include <array>
#include <thread>

#include "demo_firmware.h"
#include "installer_window_fixture.h"
#include "page_requests.h"

namespace installertest {
namespace {

// Tests the AVR installer window against a simulated controller, with the window driven through
// the fixture's show(). show() runs a lambda while the modal window is up, then reports the modal
// result and whether the window was left open. The helpers read the four variant buttons and
// panels in one fixed order (V05.00, V05.00c, V05.03cs, V05.00cx), and kVariantNames, kVariants
// and the AvrVariant index all share that order. A test sets the controller either by writing the
// polled device info directly or by plugging a simulated controller, and the fixture captures each
// message box together with the window state at the moment it was asked. A procedure runs to its
// end inside the button click, so each assertion after a click sees the finished result.
Bytes image(uint32_t seed) { return ziptest::noisyImage(firmware::kAvrImageSize, seed); }

// Indexed by static_cast<int>(AvrVariant) in the release-notes test, so the order must match
// kVariants and the enum.
const char* const kVariantNames[] = {"V05.00", "V05.00c", "V05.03cs", "V05.00cx"};
constexpr AvrVariant kVariants[] = {AvrVariant::V0500, AvrVariant::V0500c, AvrVariant::V0503cs, AvrVariant::V0500cx};

// Returned in the same order as kVariantNames, so a test can compare it with one literal array.
std::array<bool, 4> variantButtonsEnabled() {
  auto& w = *firmware::Form_FirmwareLoaderAVR;
  return {w.SpeedButton_V0500.enabled(), w.SpeedButton_V0500c.enabled(), w.SpeedButton_V0500cs.enabled(),
          w.SpeedButton_V0500cx.enabled()};
}

// The variant whose panel is sky blue; fails unless exactly one is, and the others are silver.
AvrVariant selectedPanel() {
  // The window is reached through the global form pointer, so this helper is only meaningful while
  // show() has the window up.
  auto& w = *firmware::Form_FirmwareLoaderAVR;
  int selected = -1;
  int count = 0;
  for (int i = 0; i < 4; ++i) {
    const ui::TColor colour = w.panelOf(kVariants[i]).color();
    if (colour == ui::clSkyBlue) {
      selected = i;
      ++count;
    } else {
      // Any panel that is not selected must be exactly silver; a third colour fails here rather
      // than being treated as unselected.
      EXPECT_EQ(colour, ui::clSilver) << kVariantNames[i];
    }
  }
  EXPECT_EQ(count, 1) << "selected panels";
  // Falls back to V0500 when no panel is sky blue, so the caller still gets a value while the
  // count check above records the failure.
  return selected < 0 ? AvrVariant::V0500 : kVariants[selected];
}

// Writes the device info as a finished poll would leave it, so the window can be shown without any
// exchange with the controller.
void knownController(const std::string& name, uint8_t capabilities) {
  device::DeviceInfo.deviceName = name;
  device::DeviceInfo.capabilities = capabilities;
}

const std::string kWarningEnglish =
    "The installation of firmware may only be performed by professionals trained by Veltrax AG.\n"
    "\n"
    "By installing the firmware there is a risk that the controller gets destroyed and must be replaced.\n"
    "\n"
    "\n"
    "I M P O R T A N T\n"
    "\n"
    "- Do NOT TURN OFF the device during installation.\n"
    "\n"
    "- Do NOT INTERRUPT installation.\n"
    "\n"
    "- Only start if a REPLACEMENT for the controller is available.\n"
    "\n"
    "- The installation may take several minutes.\n"
    "\n"
    "\n"
    "Do you want to start the installation?\n"
    "\n";

TEST_F(InstallerWindow, OffersTheVariantsOfTheControllerTheLastPollFound) {
  plug(devsim::AvrControllerConfig{});
  struct Case {
    const char* name;
    uint8_t capabilities;
    std::array<bool, 4> enabled;  // V05.00, V05.00c, V05.03cs, V05.00cx
    AvrVariant selected;
    const char* firstNote;
  };
  const Case cases[] = {
      {"Ducta10 V5.00", 0x8D, {true, false, false, false}, AvrVariant::V0500, "For controller 'Ducta10 PA'"},
      {"Ducta10c V5.00", 0xCD, {false, true, false, true}, AvrVariant::V0500cx, "For controller 'Ducta10cx'."},
      {"Ducta10cx V5.00", 0xC0, {false, true, false, true}, AvrVariant::V0500cx, "For controller 'Ducta10cx'."},
      {"Ducta10cs V5.03", 0xCD, {false, false, true, false}, AvrVariant::V0503cs, "For controller 'Ducta10cs'."},
      // Without the drive bit, or without the blank after the name, a plain AVR controller.
      {"Ducta10c V5.00", 0x8D, {true, false, false, false}, AvrVariant::V0500, "For controller 'Ducta10 PA'"},
      {"Ducta10c", 0xCD, {true, false, false, false}, AvrVariant::V0500, "For controller 'Ducta10 PA'"},
      {"Ducta10csV5.03", 0xCD, {true, false, false, false}, AvrVariant::V0500, "For controller 'Ducta10 PA'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.capabilities));
    // Resets the choice before each case, because a chosen variant carries over between showings,
    // as ACompactControllerKeepsV0500cOnceItWasChosen shows.
    window().SpeedButton_V0500Click(nullptr);
    knownController(c.name, c.capabilities);
    // The lambda runs while the window is up; the selection and notes are checked there, before
    // any click changes them.
    const Showing showing = show([&] {
      EXPECT_EQ(variantButtonsEnabled(), c.enabled);
      EXPECT_EQ(selectedPanel(), c.selected);
      ASSERT_FALSE(window().Memo_Info.lines().empty());
      EXPECT_EQ(window().Memo_Info.lines()[0], c.firstNote);
      // A fresh showing starts with an empty progress bar, even though the earlier cases also
      // showed the window.
      EXPECT_EQ(window().ProgressBar_Status.position(), 0);
    });
    // A showing that ran no procedure still ends with mrAbort.
    EXPECT_EQ(showing.result, ui::mrAbort);
  }
  // Showing asks the controller nothing.
  EXPECT_EQ(sim_.receivedCount(), 0u);
  // No case asks a question; the variant choice is made silently from the name and the
  // capabilities.
  EXPECT_TRUE(boxes().empty());
}

TEST_F(InstallerWindow, ACompactControllerKeepsV0500cOnceItWasChosen) {
  // Once V0500c is chosen for a compact controller it survives the next showing. A cs or cx name
  // then overrides it, so the remembered choice is kept only while the name still allows it.
  knownController("Ducta10c V5.00", 0xCD);
  show([&] {
    // The default for this name and capability value is the cx variant; V0500c is reached only by
    // clicking.
    EXPECT_EQ(selectedPanel(), AvrVariant::V0500cx);
    window().SpeedButton_V0500c.click();
    EXPECT_EQ(selectedPanel(), AvrVariant::V0500c);
    EXPECT_EQ(window().Memo_Info.lines()[0], "For controller 'Ducta10c'.");
  });
  // A second showing of the same controller keeps the clicked variant instead of going back to
  // V0500cx.
  show([&] { EXPECT_EQ(selectedPanel(), AvrVariant::V0500c); });
  knownController("Ducta10cs V5.03", 0xCD);
  show([&] { EXPECT_EQ(selectedPanel(), AvrVariant::V0503cs); });
  knownController("Ducta10cx V5.00", 0xCD);
  show([&] { EXPECT_EQ(selectedPanel(), AvrVariant::V0500cx); });
}

TEST_F(InstallerWindow, ReleaseNotesOfEveryVariantInBothLanguages) {
  const std::vector<std::string> csGerman = {
      "Für die Steuerung 'Ducta10cs'.", "", "Für den Gerätetyp 'Karvo 1'", "der Serie 'Korvid10 Compact'.", "",
      "- Start Modus, einstellbar++.", "- Zähler Total, einstellbar.", "- Zähler Benutzer, mit Reset.",
      "- Display (OLED), einstellbar++.", "- Antrieb, einstellbar++.", "- Spannungsüberwachung.", "", "", "", "", "",
      "", "", "", "Veltrax AG", "20.06.2022 / 16:00"};
  const std::vector<std::string> plainEnglish = {"For controller 'Ducta10 PA'",
                                                 "and 'Ducta10'.",
                                                 "",
                                                 "For device types 'Karvo 1', 'Karvo 2' and 'QLM'",
                                                 "series 'Tampora' and 'Tampora10.",
                                                 "",
                                                 "- Device Type, adjustable.",
                                                 "- Belt, adjustable++.",
                                                 "- Start Mode, adjustable++.",
                                                 "- Start Suppression, adjustable++.",
                                                 "- Counter Total, adjustable.",
                                                 "- Counter User, with reset.",
                                                 "- Stamping Bar Reader, adjustable",
                                                 "- Display with 2 x 16 characters, adjustable.",
                                                 "- Signal with 2 colors, adjustable.",
                                                 "- Signal Offline Alarm, adjustable.",
                                                 "- Stop Output, adjustable.",
                                                 "",
                                                 "",
                                                 "Veltrax AG",
                                                 "08.06.2021 / 12:00"};
  struct Case {
    AvrVariant variant;
    uint8_t language;
    std::size_t features;
    const char* date;
    const std::vector<std::string>* whole;
  };
  const Case cases[] = {
      {AvrVariant::V0500, 1, 11, "08.06.2021 / 12:00", &plainEnglish},
      {AvrVariant::V0500, 0, 11, "08.06.2021 / 12:00", nullptr},
      {AvrVariant::V0500c, 1, 4, "30.09.2021 / 15:00", nullptr},
      {AvrVariant::V0500c, 0, 4, "30.09.2021 / 15:00", nullptr},
      {AvrVariant::V0503cs, 1, 6, "20.06.2022 / 16:00", nullptr},
      {AvrVariant::V0503cs, 0, 6, "20.06.2022 / 16:00", &csGerman},
      {AvrVariant::V0500cx, 1, 11, "30.09.2021 / 14:00", nullptr},
      {AvrVariant::V0500cx, 0, 11, "30.09.2021 / 14:00", nullptr},
  };
  for (const Case& c : cases) {
    // Casting the enum to int indexes kVariantNames, which relies on both sharing the order V0500,
    // V0500c, V0503cs, V0500cx.
    SCOPED_TRACE(std::string(kVariantNames[static_cast<int>(c.variant)]) + (c.language ? " English" : " German"));
    // Language 1 is English and 0 is German; the prefix check below ("For " or "Für ") follows
    // this value.
    tampora10::Form_Main->language = c.language;
    // Clicking the variant button alone refreshes the notes, with no showing, so the notes follow
    // the language that is current at the click.
    window().buttonOf(c.variant).click();
    const std::vector<std::string>& lines = window().Memo_Info.lines();
    // All eight notes have exactly 21 lines, so the signature and the date always sit at indexes
    // 19 and 20.
    ASSERT_EQ(lines.size(), 21u);
    EXPECT_EQ(lines[19], "Veltrax AG");
    EXPECT_EQ(lines[20], c.date);
    // rfind(prefix, 0) == 0 is a starts-with test: only lines beginning with "- " count as
    // features, which gives 11 for V05.00 and 4 for V05.00c.
    const auto features = std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("- ", 0) == 0; });
    EXPECT_EQ(static_cast<std::size_t>(features), c.features);
    EXPECT_EQ(lines[0].rfind(c.language ? "For " : "Für ", 0), 0u) << lines[0];
    // Two cases compare the complete text; the rest are checked only by line count, features,
    // signature, date and first word.
    if (c.whole) {
      EXPECT_EQ(lines, *c.whole);
    }
  }
}

TEST_F(InstallerWindow, ShowingCentresOnTheMainWindowAndSpeaksItsLanguage) {
  struct Case {
    uint8_t language;
    std::vector<std::string> captions;  // window, two labels, status, check, install, cancel
  };
  const Case cases[] = {
      {0,
       {"Device - Firmware Installer", "Firmware Auswahl:", "Informationen über die ausgewählte Firmware:",
        "Bereit für die Installation...", "Prüfen", "Installieren", "Abbrechen"}},
      {1,
       {"Device - Firmware Installer", "Firmware selection:", "Information about the selected firmware:",
        "Ready for installation...", "Check", "Install", "Cancel"}},
  };
  // The second case moves the main window to -40, partly off the left edge, and still expects
  // exact centring, so the position is not clamped to the screen.
  int left = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.language));
    tampora10::Form_Main->language = c.language;
    // With left 100 and width 900 the centre is at 550, so the window's left must be 550 -
    // width/2; the top is likewise 50 + 350 - height/2.
    tampora10::Form_Main->setBounds(left, 50, 900, 700);
    show([&] {
      auto& w = window();
      EXPECT_EQ(w.left(), left + 900 / 2 - w.width() / 2);
      EXPECT_EQ(w.top(), 50 + 700 / 2 - w.height() / 2);
      EXPECT_EQ((std::vector<std::string>{w.caption(), w.Label_Typ.caption(), w.Label_Information.caption(),
                                          w.Label_Status.caption(), w.SpeedButton_Check.caption(),
                                          w.SpeedButton_OK.caption(), w.SpeedButton_Abbrechen.caption()}),
                c.captions);
      // The cs button shows V05.03cs in both languages, although its member name ends in V0500cs.
      EXPECT_EQ(w.SpeedButton_V0500cs.caption(), "V05.03cs");
    });
    left = -40;
  }
}

TEST_F(InstallerWindow, TheReleaseNotesTakeNoTabStopAndOfferNoMenu) {
  show([&] {
    QWidget* notes = window().Memo_Info.widget();
    // Only the Tab part of the focus policy is tested, so click focus may still be allowed.
    EXPECT_FALSE(notes->focusPolicy() & Qt::TabFocus);
    EXPECT_EQ(notes->contextMenuPolicy(), Qt::NoContextMenu);
    EXPECT_FALSE(notes->hasFocus());
  });
}

TEST_F(InstallerWindow, KeysActOnlyWhileTheirButtonsAreEnabled) {
  plug(devsim::AvrControllerConfig{});
  interaction_->queueAnswer(ui::IDNO);
  interaction_->queueAnswer(ui::IDNO);
  const Showing showing = show([&] {
    auto& w = window();
    // dispatchKeyDown returns whether the window handled the key; Shift+Enter is not handled and
    // asks nothing.
    EXPECT_FALSE(w.dispatchKeyDown(ui::VK_RETURN, ui::ssShift));
    EXPECT_TRUE(boxes().empty()) << "Shift+Enter asked";
    // Plain Enter acts like the install button and asks the warning, which the queued IDNO
    // declines, so the window stays open.
    w.dispatchKeyDown(ui::VK_RETURN, ui::ssNone);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{kWarningEnglish});
    EXPECT_EQ(w.modalResult(), ui::mrNone);
    w.SpeedButton_OK.setEnabled(false);
    // With the install button disabled, Enter is ignored: the box count stays at the single
    // warning.
    w.dispatchKeyDown(ui::VK_RETURN, ui::ssNone);
    EXPECT_EQ(boxes().size(), 1u) << "Enter with the install button locked";
    w.SpeedButton_Abbrechen.setEnabled(false);
    w.dispatchKeyDown(ui::VK_ESCAPE, ui::ssNone);
    EXPECT_EQ(w.modalResult(), ui::mrNone) << "Esc with the cancel button locked";
    w.SpeedButton_OK.setEnabled(true);
    w.SpeedButton_Abbrechen.setEnabled(true);
    // Ctrl+Esc does not close the window, even with cancel enabled; only the unmodified key does.
    w.dispatchKeyDown(ui::VK_ESCAPE, ui::ssCtrl);
    EXPECT_EQ(w.modalResult(), ui::mrNone);
    // This plain Esc closes the window, which the checks after show() confirm through mrAbort and
    // leftOpen being false.
    w.dispatchKeyDown(ui::VK_ESCAPE, ui::ssNone);
  });
  EXPECT_EQ(showing.result, ui::mrAbort);
  EXPECT_FALSE(showing.leftOpen);
  // No key in this test led to any exchange with the controller; declining the warning stops the
  // procedure before contact.
  EXPECT_EQ(sim_.receivedCount(), 0u);
}

TEST_F(InstallerWindow, NoToTheWarningRunsNothingAndLeavesTheWindowOpen) {
  plug(devsim::AvrControllerConfig{});
  makeArchive(AvrVariant::V0500, image(1));
  // The flash is captured before the run, so the last check shows that declining the warning wrote
  // nothing.
  const Bytes before = flash();
  interaction_->queueAnswer(ui::IDNO);
  const Showing showing = show([&] {
    window().SpeedButton_OK.click();
    EXPECT_EQ(window().modalResult(), ui::mrNone);
    // The check button is offered at the first showing, and only to a cs controller afterwards.
    expectUnlocked(false);
  });
  // leftOpen is true because the test never closed the window after the declined installation.
  EXPECT_TRUE(showing.leftOpen);
  ASSERT_EQ(boxes().size(), 1u);
  const Box& warning = boxes()[0];
  EXPECT_EQ(warning.text, kWarningEnglish);
  EXPECT_EQ(warning.caption, "Device - Firmware Installer");
  // kWarningBox is the expected flag set for the warning, as opposed to kInfoBox and kErrorBox for
  // the results below.
  EXPECT_EQ(warning.flags, kWarningBox);
  // Asked with everything locked and the notes in yellow.
  EXPECT_FALSE(warning.okEnabled || warning.checkEnabled || warning.cancelEnabled);
  EXPECT_EQ(warning.memoColour, ui::clYellow);
  EXPECT_EQ(sim_.receivedCount(), 0u);
  EXPECT_EQ(flash(), before);
}

TEST_F(InstallerWindow, TheWarningInGerman) {
  tampora10::Form_Main->language = 0;
  interaction_->queueAnswer(ui::IDNO);
  show([&] { window().SpeedButton_OK.click(); });
  ASSERT_EQ(boxes().size(), 1u);
  const std::string& text = boxes()[0].text;
  EXPECT_EQ(text.rfind("Die Installation von Firmware darf nur von Veltrax AG ausgebildeten Fachpersonen durchgeführt "
                       "werden.\n\nDurch die Installation von Firmware besteht die Gefahr, dass die Steuerung "
                       "zerstört wird und ersetzt werden muss.\n\n\nW I C H T I G\n\n",
                       0),
            0u);
  EXPECT_NE(text.find("\n- Gerät NICHT AUSSCHALTEN wenn die Installation aktiv ist.\n\n- Installation NICHT "
                      "UNTERBRECHEN.\n\n- Nur starten wenn eine Steuerung als ERSATZ vorhanden ist.\n\n- Die "
                      "Installation kann mehrere Minuten dauern.\n\n\nWollen Sie die Installation starten?\n\n"),
            std::string::npos);
  // The English warning also has 18 line breaks, so the German text keeps the same line layout.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 18);
}

TEST_F(InstallerWindow, TheCheckButtonRunsOnlyTheCsVariantsComparison) {
  plug(devsim::AvrControllerConfig{});
  // The archive is for the cs variant, but the plugged controller uses the default configuration.
  makeArchive(AvrVariant::V0503cs, image(2));
  const Showing showing = show([&] {
    EXPECT_TRUE(window().SpeedButton_Check.enabled()) << "at the first showing";
    // The click returns without a box and without any message to the controller, so no comparison
    // ran for this controller.
    window().SpeedButton_Check.click();
    EXPECT_EQ(window().modalResult(), ui::mrNone);
    expectUnlocked(false);
  });
  EXPECT_TRUE(showing.leftOpen);
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(sim_.receivedCount(), 0u);
  // On the next showing the check button is disabled for this controller.
  show([&] { EXPECT_FALSE(window().SpeedButton_Check.enabled()) << "at the next showing"; });
}

TEST_F(InstallerWindow, InstallsThenComparesEqualAndUnequalEndToEnd) {
  const Bytes content = image(3);
  makeArchive(AvrVariant::V0503cs, content);
  plug(csController());
  // The device's boot section already holds what the image has there (installing leaves it).
  Bytes old(firmware::kAvrImageSize, 0x00);
  std::copy(content.begin() + 0x7E00, content.end(), old.begin() + 0x7E00);
  avr_->bootLoader().setFlash(old);

  // Only the warning needs an answer here; its answer is not queued in this test, so the default
  // reply of the fixture's interaction stub lets the installation proceed.
  const Showing installed = show([&] { window().SpeedButton_OK.click(); });
  EXPECT_EQ(installed.result, ui::mrAbort);
  EXPECT_FALSE(installed.leftOpen) << "a complete installation closes the window";
  EXPECT_EQ(flash(), content);
  EXPECT_EQ(avr_->bootLoaderStarts(), 1u);
  EXPECT_EQ(avr_->bootLoaderExits(), 1u);
  // Installation requests, counted by code 0x64, must cover exactly the pages below 0x7E00: 0x7E00
  // / 128 = 252 pages of 128 bytes, leaving the boot section unwritten.
  EXPECT_EQ(firmware::test::answeredPages(avr_->bootLoader().pageRequests(), 0x64),
            firmware::test::pagesUpTo(0x7E00));
  ASSERT_EQ(boxes().size(), 2u);
  EXPECT_EQ(boxes()[0].flags, kWarningBox);
  const Box& done = boxes()[1];
  EXPECT_EQ(done.text, "Installation has been completed successfully!");
  EXPECT_EQ(done.caption, "Device - Firmware Installer");
  EXPECT_EQ(done.flags, kInfoBox);
  EXPECT_EQ(done.status, "Installation has been completed successfully!");
  EXPECT_EQ(done.progress, 258);
  EXPECT_TRUE(done.progressFull);
  // The final box is asked while the notes are still yellow, so the window is restored only after
  // the result is acknowledged.
  EXPECT_EQ(done.memoColour, ui::clYellow);
  // expectUnlocked gets true in this file only where a cs controller is plugged, as here, and
  // false everywhere else.
  expectUnlocked(true);
  // After installing, the window keeps the loaded image in imageBuffer; the comparisons below
  // reuse it.
  EXPECT_TRUE(std::equal(content.begin(), content.end(), window().imageBuffer.begin()));

  struct Case {
    const char* what;
    std::function<void()> arrange;
    const char* box;
    unsigned flags;
    // The number of 128-byte pages the comparison is expected to read before it stops.
    std::size_t pagesRead;
  };
  const Case cases[] = {
      {"equal", [] {}, "Firmware is  E Q U A L !", kInfoBox, 256},
      {"page 100 differs",
       [&] {
         Bytes other = content;
         // Byte 100 * 128 + 5 = 12805 lies in page 100 counting from 0. Pages 0 to 100 are read,
         // 101 in all, so the comparison stops at the first differing page.
         other[100 * 128 + 5] ^= 0x40;
         avr_->bootLoader().setFlash(other);
       },
       "Firmware is  U N E Q U A L !", kErrorBox, 101},
      {"only the boot section differs",
       [&] {
         Bytes other = content;
         // Byte 0x7FFF falls in page 0x7FFF / 128 = 255, the last one. The comparison therefore
         // reads all 256 pages and, unlike the installation, covers the boot section.
         other[0x7FFF] ^= 0x01;
         avr_->bootLoader().setFlash(other);
       },
       "Firmware is  U N E Q U A L !", kErrorBox, 256},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each procedure ends with the simulated controller back in application mode; the next one
    // needs that before it starts, so the test waits up to 20 s.
    ASSERT_TRUE(avr_->waitForMode(devsim::AvrMode::Application, 20s));
    c.arrange();
    // The request log and the boxes are cleared for each case, so the counts below belong to this
    // comparison alone.
    avr_->bootLoader().clearRequests();
    boxes().clear();
    const Bytes before = flash();

    const Showing checked = show([&] { window().SpeedButton_Check.click(); });

    EXPECT_EQ(checked.result, ui::mrAbort);
    EXPECT_FALSE(checked.leftOpen) << "a complete comparison closes the window";
    ASSERT_EQ(boxes().size(), 1u) << "the comparison asks nothing first";
    EXPECT_EQ(boxes()[0].text, c.box);
    EXPECT_EQ(boxes()[0].flags, c.flags);
    EXPECT_EQ(boxes()[0].status, "Verification completed successfully!");
    // Comparison reads are counted by code 0x74 and must cover exactly pagesRead * 128 bytes, for
    // example 101 * 128 for the page-100 case.
    EXPECT_EQ(firmware::test::answeredPages(avr_->bootLoader().pageRequests(), 0x74),
              firmware::test::pagesUpTo(static_cast<uint32_t>(c.pagesRead * 128)));
    // The comparison sent no installation request, and the flash check below confirms that nothing
    // was written.
    EXPECT_EQ(bootLoaderRequests(0x64), 0u);
    EXPECT_EQ(flash(), before);
    expectUnlocked(true);
  }
}

// What the demo offers an AVR controller (the simulator with --avr, named as each variant's
// controller): every variant installs from the archive its script makes, read with the password
// setting, and leaves the flash equal to the image, so the check right after says so.
TEST_F(InstallerWindow, InstallsEveryVariantFromTheDemosArchivesAndTheCheckFindsItEqual) {
  // The demo archives are written into the folder the window reads archives from, so the installs
  // below use them unchanged.
  ASSERT_NO_FATAL_FAILURE(makeDemoArchives(tampora10::Form_Main->folderHex));
  struct Case {
    AvrVariant variant;
    devsim::AvrControllerConfig controller;
  };
  const Case cases[] = {
      {AvrVariant::V0500, controllerNamed("Ducta10 V5.00", 0x8D)},
      {AvrVariant::V0500c, controllerNamed("Ducta10c V5.00", 0xCD)},
      {AvrVariant::V0500cx, controllerNamed("Ducta10cx V5.00", 0xCD)},
      // Last: only its controller offers the check.
      {AvrVariant::V0503cs, csController()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(firmware::avrArchiveName(c.variant));
    // A new controller is plugged for each variant, so each installation starts from its own
    // simulated device.
    ASSERT_NO_FATAL_FAILURE(plug(c.controller));
    boxes().clear();

    const Showing installed = show([&] {
      // The variant is chosen by its button before installing; this click overrides the choice the
      // controller name alone would make.
      window().buttonOf(c.variant).click();
      window().SpeedButton_OK.click();
    });

    EXPECT_FALSE(installed.leftOpen) << "a complete installation closes the window";
    ASSERT_FALSE(boxes().empty());
    EXPECT_EQ(boxes().back().text, "Installation has been completed successfully!");
    // The expected flash is the window's own image buffer, since the content of the demo archives
    // is not known to the test.
    EXPECT_EQ(flash(), Bytes(window().imageBuffer.begin(), window().imageBuffer.end()));
  }

  // Only the last plugged controller, the cs one, offers the check, so this comparison runs
  // against the V05.03cs installation just made.
  ASSERT_TRUE(avr_->waitForMode(devsim::AvrMode::Application, 20s));
  boxes().clear();
  show([&] { window().SpeedButton_Check.click(); });
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].text, "Firmware is  E Q U A L !");
}

TEST_F(InstallerWindow, AfterALineThatDiesHalfwayTheWindowIsUsableAgain) {
  const Bytes content = image(4);
  makeArchive(AvrVariant::V0500, content);
  const devsim::AvrControllerConfig config = controllerNamed("Ducta10 V5.00", 0x8D);
  struct Case {
    const char* what;
    std::function<void()> fault;
  };
  const Case cases[] = {
      {"the cable is pulled", [&] { sim_.stop(); }},
      {"the boot loader stops answering", [&] { avr_->bootLoader().setSilent(true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    plug(config);
    // Zeroing the flash makes any page the failed run did not write differ from the image.
    avr_->bootLoader().fillFlash(0x00);
    boxes().clear();

    const Showing showing = show([&] {
      std::thread fault([&] {
        // The fault is injected once 100 installation requests have been seen; if that takes
        // longer than 120 s, no fault happens and the assertions below report it.
        if (testsupport::waitUntil([&] { return bootLoaderRequests(0x64) >= 100; }, 120s)) c.fault();
      });
      window().SpeedButton_OK.click();
      // The click returns only when the procedure has failed, so joining here does not block on
      // the fault.
      fault.join();

      EXPECT_EQ(window().modalResult(), ui::mrNone) << "a failure leaves the window open";
      expectUnlocked(false);
      ASSERT_EQ(boxes().size(), 2u);
      EXPECT_EQ(boxes()[1].text, "The controller must be replaced!");
      EXPECT_EQ(boxes()[1].flags, kErrorBox);
      EXPECT_EQ(boxes()[1].status, "Install firmware...");
      // The device stays in its boot loader with no exit counted, which is why a power cycle is
      // needed before the retry.
      EXPECT_EQ(avr_->mode(), devsim::AvrMode::BootLoader) << "the boot loader is still active";
      EXPECT_EQ(avr_->bootLoaderExits(), 0u);
      const Bytes partly = flash();
      // The first 100 pages (100 * 128 = 12800 bytes) were written before the fault; the
      // inequality below proves the installation stopped partway.
      EXPECT_TRUE(std::equal(content.begin(), content.begin() + 100 * 128, partly.begin()));
      EXPECT_NE(partly, content);

      // The person switches the controller off and on (and plugs the cable back in), then
      // installs again in the same window.
      powerCycle(config);
      boxes().clear();
      window().SpeedButton_OK.click();
    });

    EXPECT_EQ(showing.result, ui::mrAbort);
    EXPECT_FALSE(showing.leftOpen) << "the second installation did not complete";
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{kWarningEnglish, "Installation has been completed successfully!"}));
    // Only the bytes below 0x7E00 are compared, because the boot section stays as zeroed and
    // installation does not write it.
    EXPECT_TRUE(std::equal(content.begin(), content.begin() + 0x7E00, flash().begin()));
  }
}

TEST_F(InstallerWindow, ABadArchiveGivesItsBoxAndNoPartOfItIsUsed) {
  plug(csController());
  // A good archive first, so that the window holds a complete image from before.
  const Bytes good = image(5);
  makeArchive(AvrVariant::V0503cs, good);
  avr_->bootLoader().setFlash(good);
  // The first comparison loads the good image into the window, and its boot loader start is the
  // only one this test expects.
  ASSERT_EQ(show([&] { window().SpeedButton_Check.click(); }).result, ui::mrAbort);
  ASSERT_EQ(boxTexts(), std::vector<std::string>{"Firmware is  E Q U A L !"});
  ASSERT_TRUE(std::equal(good.begin(), good.end(), window().imageBuffer.begin()));

  const Bytes other = image(6);
  const std::string path = hexPath(AvrVariant::V0503cs);
  struct Case {
    const char* what;
    std::function<void()> arrange;
  };
  const Case cases[] = {
      {"no archive", [&] { fs::remove(path); }},
      {"an empty file", [&] { testsupport::writeFile(path, ""); }},
      {"the image itself, not an archive", [&] { testsupport::writeFile(path, ziptest::toText(other)); }},
      {"a wrong password", [&] { makeArchive(AvrVariant::V0503cs, other, {}, "not-the-password"); }},
      {"an entry one byte short",
       [&] { makeArchive(AvrVariant::V0503cs, Bytes(other.begin(), other.end() - 1)); }},
      {"an entry of another name", [&] { makeArchive(AvrVariant::V0503cs, other, "AP20500.BIN"); }},
      {"a damaged entry",
       [&] {
         makeArchive(AvrVariant::V0503cs, other);
         Bytes bytes = ziptest::toBytes(testsupport::readFile(path));
         const auto layout = ziptest::layoutOf(bytes);
         bytes.at(layout.dataOffset + layout.dataSize / 2) ^= 0x5A;
         testsupport::writeFile(path, ziptest::toText(bytes));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts with the archive removed, so whatever the case writes is the only file
    // present.
    fs::remove(path);
    c.arrange();
    // Waits until the controller is back in application mode after the earlier comparison, then
    // clears the counters that the checks below depend on.
    ASSERT_TRUE(avr_->waitForMode(devsim::AvrMode::Application, 20s));
    sim_.clearReceived();
    boxes().clear();

    const Showing showing = show([&] {
      window().SpeedButton_OK.click();
      EXPECT_EQ(window().modalResult(), ui::mrNone);
      // The cs controller is plugged, so the check button is expected enabled after the failure.
      expectUnlocked(true);
    });

    EXPECT_TRUE(showing.leftOpen);
    // The first box is the warning; the second is the failure, asked while the status reads the
    // loading step.
    ASSERT_EQ(boxes().size(), 2u);
    EXPECT_EQ(boxes()[1].text, "Firmware can not be opened!");
    EXPECT_EQ(boxes()[1].flags, kErrorBox);
    EXPECT_EQ(boxes()[1].status, "Load firmware...");
    // Nothing reached the controller, and not a byte of the bad archive is in the window.
    EXPECT_EQ(sim_.receivedCount(), 0u);
    // A bad archive fails before any contact: the flash, the boot loader count and the window's
    // image buffer all still hold the earlier good image.
    EXPECT_EQ(flash(), good);
    EXPECT_EQ(avr_->bootLoaderStarts(), 1u) << "only the first comparison's";
    EXPECT_TRUE(std::equal(good.begin(), good.end(), window().imageBuffer.begin()));
  }
}

TEST_F(InstallerWindow, ProceduresSpeakGermanWithTheProgram) {
  tampora10::Form_Main->language = 0;
  // No archive exists for this cs controller, so the check fails at loading, and the box shows the
  // German text.
  plug(csController());
  const Showing showing = show([&] {
    window().SpeedButton_Check.click();
    // After the failure the status label is back to the German ready text.
    EXPECT_EQ(window().Label_Status.caption(), "Bereit für die Installation...");
  });
  EXPECT_TRUE(showing.leftOpen);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].text, "Firmware kann nicht geöffnet werden!");
  EXPECT_EQ(boxes()[0].status, "Firmware laden...");
}

}  // namespace
}  // namespace installertest

namespace installertest {
namespace {

TEST_F(InstallerWindow, AnExceptionDuringTheProcedureIsDroppedAndTheWindowUnlocked) {
  plug(devsim::AvrControllerConfig{});
  makeArchive(AvrVariant::V0500, image(7));
  // The interaction stub throws on the next box, so the warning itself fails before any answer is
  // given.
  interaction_->throwAtNextBox = true;  // the warning itself fails
  const Showing showing = show([&] {
    window().SpeedButton_OK.click();
    EXPECT_EQ(window().modalResult(), ui::mrNone);
    // The exception is caught inside the click: the window stays open and unlocked, and no box is
    // recorded for it.
    expectUnlocked(false);
  });
  EXPECT_TRUE(showing.leftOpen);
  EXPECT_TRUE(boxes().empty()) << "no message for it";
  EXPECT_EQ(sim_.receivedCount(), 0u);
}

TEST_F(InstallerWindow, WhileAProcedureRunsTheWindowPaintsButNeitherClosesNorStartsAnother) {
  plug(devsim::AvrControllerConfig{});
  makeArchive(AvrVariant::V0500, image(8));
  avr_->bootLoader().setSilent(true);  // so the procedure waits out its 2 s on the signature
  // Someone presses Esc and Enter and asks the window manager to close it, again and again.
  ui::Timer impatient;
  impatient.setInterval(50);
  int tries = 0;
  impatient.onTimer = [&](ui::Component*) {
    if (window().Label_Status.caption() != "Start firmwareloader...") return;
    ++tries;
    window().dispatchKeyDown(ui::VK_ESCAPE, ui::ssNone);
    window().dispatchKeyDown(ui::VK_RETURN, ui::ssNone);
    // Along with Esc and Enter, close() asks the window to close; none of these may end or restart
    // the running procedure.
    window().close();
  };
  const Showing showing = show([&] {
    impatient.setEnabled(true);
    window().SpeedButton_OK.click();
    // The timer is switched off as soon as the click returns, so later status texts cannot trigger
    // more attempts.
    impatient.setEnabled(false);
    EXPECT_EQ(window().modalResult(), ui::mrNone);
    expectUnlocked(false);
  });
  // A positive count shows that timer messages were handled while the click was running.
  EXPECT_GT(tries, 0) << "the window's messages were not processed during the procedure";
  EXPECT_TRUE(showing.leftOpen);
  // Only the warning and one failure box appear, so none of the repeated Enter presses started a
  // second procedure.
  EXPECT_EQ(boxTexts(), (std::vector<std::string>{kWarningEnglish, "Switch the device off and on again and try again!"}));
}

}  // namespace
}  // namespace installertest
