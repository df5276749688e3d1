// Belt, drive, device type, display, display language and option port end to end against a
// simulated controller: the page shows the controller's value, the dialog opens preset, OK sends
// the converted value, the page shows it after the next poll, cancel sends nothing and a failed
// transfer shows its box. Also the device box and the reader button.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "device/setting_commands.h"
#include "dialogs/form_band.h"
#include "dialogs/form_display_sprache.h"
#include "dialogs/form_festo.h"
#include "dialogs/form_geraet_typ.h"
#include "dialogs/form_oled.h"
#include "dialogs/form_option.h"
#include "support/person_click.h"
#include "poll_fixture.h"

namespace {

using tampora10::Form_Main;
using Kind = ui::ScriptedInteraction::Kind;

// Runs the setting dialogs end to end against a simulated controller reached through the
// PollOnLine fixture: a poll cycle fills the main window's panels and SettingCache, a scripted
// answer drives the dialog that a button opens, and the test then reads the controller's state,
// memory and request log. The answer is installed before the click that opens the modal dialog;
// boxes collects the message boxes and sent looks a command up in the request log. Failures are
// produced with busy answers or with tooSlow, which delays one command's answer past the program's
// wait. Percents go out as bytes scaled to 255 and truncated, so 55 % becomes 140, and a percent
// left as shown goes back as the byte that was read.
class SettingsOnLine : public PollOnLine {
 protected:
  // The next modal dialog is answered by these steps.
  void answer(std::function<void()> steps) {
    // Every click below that opens a dialog is preceded by its own answer.
    ui::Application::instance().setModalHook([steps](ui::Form&) { steps(); });
  }
  std::vector<ui::ScriptedInteraction::Call> boxes() const { return interaction_->callsOf(Kind::MessageBox); }
  devsim::ControllerState state() const { return sim_.controller().state(); }
  bool sent(uint8_t command) const {
    // requests is the log of command bytes the controller received; sent reports whether the
    // command appears anywhere in it.
    const auto requests = sim_.controller().requests();
    return std::find(requests.begin(), requests.end(), command) != requests.end();
  }
  // The command takes longer than the program waits for its answer.
  void tooSlow(uint8_t command) {
    devsim::ControllerConfig config = sim_.controller().config();
    // Only this command's answer is delayed, so earlier commands of the same click still succeed,
    // as the belt test relies on after its sleep write.
    config.answerDelays[command] = std::chrono::milliseconds(1500);
    sim_.controller().setConfig(config);
  }
  void runControllerCycle() {
    // An ASSERT inside a helper only returns from the helper, which is why callers that depend on
    // it wrap it in ASSERT_NO_FATAL_FAILURE.
    ASSERT_EQ(device::devGetStatus(1, 16), 0);
    Form_Main->Timer_Ducta.setTag(0);
    // The controller cycle is stepped through the timer's tag: from 0 the handler is ticked until
    // the tag is back at 0, at most six times.
    for (int step = 0; step <= 5; ++step) {
      Form_Main->Timer_DuctaTimer(nullptr);
      if (Form_Main->Timer_Ducta.tag() == 0) break;
    }
  }
  void runOptionsCycle() {
    ASSERT_EQ(device::devGetStatus(1, 16), 0);
    Form_Main->Timer_Optionen.setTag(0);
    // The options cycle checks no end marker; it always gets five ticks from tag 0.
    for (int step = 0; step <= 4; ++step) Form_Main->Timer_OptionenTimer(nullptr);
  }
  static devsim::ControllerConfig cs(uint8_t level = 8) {
    // The protocol level defaults to 8; the display test shows level 7 sending the information
    // setting back as off.
    devsim::ControllerConfig config = newer(0xCD);
    config.name = "Ducta10cs Stempel";
    config.protocolLevel = level;
    return config;
  }
  // A cs controller whose display answers as not available: the panel stays, its button is off.
  void readDisplayNotAvailable() {
    devsim::ControllerState display;
    // Differs from the working display state {64, 1, 0, 2} only in its third byte.
    display.display = {64, 1, 1, 2};
    configure(cs(), display);
    runControllerCycle();
    ASSERT_FALSE(Form_Main->SpeedButton_OLED.enabled());
  }
};

TEST_F(SettingsOnLine, BeltValuesGoOutConvertedAndComeBackOnThePage) {
  Form_Main->language = 1;
  devsim::ControllerState belt;
  // Bytes 128 and 255 read as 50 % and 100 %, byte 20 as 1000 ms at 50 ms per unit, and the sleep
  // byte 6 opens as 60 and shows as 1 minute.
  belt.belt = {128, 255, 20, 3};
  configure(newer(0x8D), belt);
  setMemory(devsim::address::kDeviceType, {1});
  setMemory(devsim::address::kSleepTime, {6});
  runCycle();
  EXPECT_EQ(Form_Main->Panel_Band.caption(), " Power 50 % - Sleep 1 minute");
  ASSERT_TRUE(Form_Main->SpeedButton_Band.enabled());

  answer([] {
    auto& d = *dialogs::FormBand;
    EXPECT_EQ(d.Panel_PowerFwd.tag(), 50);
    EXPECT_EQ(d.Panel_Sleep.tag(), 60);
    EXPECT_EQ(d.Panel_PowerBwd.tag(), 100);
    EXPECT_EQ(d.Panel_TimeBwd.tag(), 1000);
    d.SpeedButton_PowerFwdUP.click();
    d.SpeedButton_SleepUP.click();
    d.SpeedButton_TimeBwdDOWN.click();
    d.SpeedButton_PowerBwdDOWN.click();
    d.SpeedButton_OK.click();
  });
  Form_Main->SpeedButton_Band.click();
  EXPECT_TRUE(boxes().empty());
  // 55 % -> 140, 95 % -> 242, 950 ms -> 19; the fourth value is the controller's own.
  EXPECT_EQ(state().belt, (std::array<uint8_t, 4>{140, 242, 19, 3}));
  // The sleep value went up from 60 to 120 and is stored as 12, a tenth of the dialog value, which
  // the page shows as 2 minutes.
  EXPECT_EQ(sim_.controller().readMemory(devsim::address::kSleepTime, 1), std::vector<uint8_t>{12});
  runCycle();
  EXPECT_EQ(Form_Main->Panel_Band.caption(), " Power 55 % - Sleep 2 minutes");

  // Cancel sends nothing.
  sim_.controller().clearRequests();
  answer([] {
    dialogs::FormBand->SpeedButton_SleepUP.click();
    dialogs::FormBand->SpeedButton_Abbrechen.click();
  });
  Form_Main->SpeedButton_BandClick(nullptr);
  // No request at all: cancel skips even the checks that precede a write.
  EXPECT_EQ(sim_.controller().requestCount(), 0u);

  // A failed sleep write is reported under the sleep mode's title and keeps the belt values back.
  sim_.controller().setBusyAnswers(60);
  sim_.controller().clearRequests();
  answer([] { dialogs::FormBand->SpeedButton_OK.click(); });
  Form_Main->SpeedButton_BandClick(nullptr);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].caption, "Device - Sleep Mode");
  EXPECT_EQ(boxes()[0].text, "Configuration has not been transferred.");
  EXPECT_EQ(boxes()[0].flags, 0x1010u);
  // The belt command never went out, so the sleep time is written before the belt values.
  EXPECT_FALSE(sent(devsim::command::kSetBelt));

  // A failed belt write, after the sleep went through, under the same title.
  sim_.controller().setBusyAnswers(0);
  interaction_->clear();
  tooSlow(devsim::command::kSetBelt);
  answer([] { dialogs::FormBand->SpeedButton_OK.click(); });
  Form_Main->SpeedButton_BandClick(nullptr);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].caption, "Device - Sleep Mode");
}

TEST_F(SettingsOnLine, BeltOfAnOlderControllerSendsOnlyTheSleepTime) {
  configure(newer(0x0D));
  setMemory(devsim::address::kDeviceType, {1});
  setMemory(devsim::address::kSleepTime, {3});
  runCycle();
  sim_.controller().clearRequests();
  answer([] {
    dialogs::FormBand->SpeedButton_SleepDOWN.click();
    dialogs::FormBand->SpeedButton_OK.click();
  });
  Form_Main->SpeedButton_Band.click();
  // Only the sleep byte is written: 3 becomes 2 after one step down, and no belt command goes out.
  EXPECT_EQ(sim_.controller().readMemory(devsim::address::kSleepTime, 1), std::vector<uint8_t>{2});
  EXPECT_FALSE(sent(devsim::command::kSetBelt));
  EXPECT_TRUE(boxes().empty());
}

TEST_F(SettingsOnLine, DeviceTypeGoesOutAsItsByte) {
  Form_Main->language = 1;
  configure(newer(0x8D));
  setMemory(devsim::address::kDeviceType, {0});
  runCycle();
  // Byte 0 shows as "Karvo 1"; choosing QLM writes byte 1, which the next poll shows as " QLM".
  EXPECT_EQ(Form_Main->Panel_GeraetTyp.caption(), " Karvo 1");
  answer([] {
    auto& d = *dialogs::FormGeraetTyp;
    EXPECT_EQ(d.model(), dialogs::DeviceModel::Karvo1);
    d.SpeedButton_QLM.click();
    d.SpeedButton_OK.click();
  });
  Form_Main->SpeedButton_GeraetTyp.click();
  EXPECT_EQ(sim_.controller().readMemory(devsim::address::kDeviceType, 1), std::vector<uint8_t>{1});
  runCycle();
  EXPECT_EQ(Form_Main->Panel_GeraetTyp.caption(), " QLM");

  // A type without a model opens with none chosen, and OK without a choice sends the first Karvo.
  setMemory(devsim::address::kDeviceType, {255});
  runCycle();
  // Memory and SettingCache both hold 255 before the dialog opens.
  Form_Main->SettingCache.deviceType = 255;
  answer([] {
    EXPECT_EQ(dialogs::FormGeraetTyp->model(), std::nullopt);
    dialogs::FormGeraetTyp->SpeedButton_OK.click();
  });
  Form_Main->SpeedButton_GeraetTypClick(nullptr);
  EXPECT_EQ(sim_.controller().readMemory(devsim::address::kDeviceType, 1), std::vector<uint8_t>{0});

  sim_.controller().clearRequests();
  answer([] {
    dialogs::FormGeraetTyp->SpeedButton_Zentil.click();
    dialogs::FormGeraetTyp->dispatchKeyDown(ui::VK_ESCAPE, ui::ssNone);
  });
  Form_Main->SpeedButton_GeraetTypClick(nullptr);
  // Esc drops the Zentil choice like cancel; no request goes out.
  EXPECT_EQ(sim_.controller().requestCount(), 0u);

  sim_.controller().setBusyAnswers(60);
  answer([] { dialogs::FormGeraetTyp->SpeedButton_OK.click(); });
  Form_Main->SpeedButton_GeraetTypClick(nullptr);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].caption, "Device - Type");
}

TEST_F(SettingsOnLine, DriveOfTheCsVariant) {
  Form_Main->language = 1;
  devsim::ControllerState drive;
  // Drive time 0 opens the dialog at maximum; two steps up from there give 201, and the pause 40
  // steps down to 39.
  drive.driveTime = 0;
  drive.drivePause = 40;
  configure(cs(), drive);
  runControllerCycle();
  ASSERT_TRUE(Form_Main->SpeedButton_FESTO.enabled());
  answer([] {
    auto& d = *dialogs::FormFESTO;
    EXPECT_TRUE(d.maximum());
    EXPECT_EQ(d.Panel_Pause.tag(), 40);
    d.SpeedButton_FahrzeitUP.click();
    d.SpeedButton_FahrzeitUP.click();
    d.SpeedButton_PauseDOWN.click();
    d.SpeedButton_OK.click();
  });
  Form_Main->SpeedButton_FESTO.click();
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(state().driveTime, 201);
  EXPECT_EQ(state().drivePause, 39);
  runControllerCycle();
  // The next controller cycle reads 201 back into SettingCache.
  EXPECT_EQ(Form_Main->SettingCache.driveTime, 201);

  // "Maximum" goes out as 0.
  answer([] {
    // The dialog now opens from the cached 201 instead of maximum.
    EXPECT_EQ(dialogs::FormFESTO->Panel_Fahrzeit.tag(), 201);
    dialogs::FormFESTO->SpeedButton_FahrzeitMAX.click();
    dialogs::FormFESTO->SpeedButton_OK.click();
  });
  Form_Main->SpeedButton_FESTOClick(nullptr);
  EXPECT_EQ(state().driveTime, 0);

  sim_.controller().clearRequests();
  answer([] { dialogs::FormFESTO->SpeedButton_Abbrechen.click(); });
  Form_Main->SpeedButton_FESTOClick(nullptr);
  EXPECT_EQ(sim_.controller().requestCount(), 0u);

  tooSlow(devsim::command::kSetDrive);
  answer([] { dialogs::FormFESTO->SpeedButton_OK.click(); });
  Form_Main->SpeedButton_FESTOClick(nullptr);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].caption, "Inputs/Outputs - Drive");
  EXPECT_EQ(boxes()[0].text, "Configuration has not been transferred.");
}

TEST_F(SettingsOnLine, DisplaySettingsAndTheInformationLock) {
  Form_Main->language = 1;
  devsim::ControllerState display;
  // Contrast byte 64 opens as 25 %, separator 1 as 1 and information 2 as "Drive"; one step up
  // each gives 30 %, 2 and 3.
  display.display = {64, 1, 0, 2};
  configure(cs(8), display);
  runControllerCycle();
  ASSERT_TRUE(Form_Main->SpeedButton_OLED.enabled());
  answer([] {
    auto& d = *dialogs::FormOLED;
    EXPECT_EQ(d.Panel_Kontrast.tag(), 25);
    EXPECT_EQ(d.Panel_Trennzeichen.tag(), 1);
    EXPECT_EQ(d.Panel_Info.caption(), "Drive");
    d.SpeedButton_KontrastUP.click();
    d.SpeedButton_TrennzeichenUP.click();
    d.SpeedButton_InfoUP.click();
    d.SpeedButton_OK.click();
  });
  Form_Main->SpeedButton_OLED.click();
  EXPECT_TRUE(boxes().empty());
  // 30 % -> 76; the lock byte is the controller's own.
  EXPECT_EQ(state().display, (std::array<uint8_t, 4>{76, 2, 0, 3}));
  runControllerCycle();
  // The poll reads the new contrast and information back into SettingCache.
  EXPECT_EQ(Form_Main->SettingCache.displayContrast, 76);
  EXPECT_EQ(Form_Main->SettingCache.displayInformation, 3);

  // Below level 8 the information goes back as "off" whatever the cache held.
  configure(cs(7), display);
  runControllerCycle();
  answer([] {
    // At level 7 the information panel is grey although the controller holds 2.
    EXPECT_EQ(dialogs::FormOLED->Panel_Info.color(), ui::clSilver);
    dialogs::FormOLED->SpeedButton_OK.click();
  });
  Form_Main->SpeedButton_OLEDClick(nullptr);
  // The contrast left at 25 % goes back as read (64), not as 25 % converted (63).
  EXPECT_EQ(state().display, (std::array<uint8_t, 4>{64, 1, 0, 0}));

  sim_.controller().clearRequests();
  answer([] { dialogs::FormOLED->SpeedButton_Abbrechen.click(); });
  Form_Main->SpeedButton_OLEDClick(nullptr);
  EXPECT_EQ(sim_.controller().requestCount(), 0u);

  tooSlow(devsim::command::kSetDisplay);
  answer([] { dialogs::FormOLED->SpeedButton_OK.click(); });
  Form_Main->SpeedButton_OLEDClick(nullptr);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].caption, "Inputs/Outputs - Display");
}

TEST_F(SettingsOnLine, PercentsLeftAsShownGoBackAsRead) {
  // Percent and byte do not convert back: 128 shows 50 %, which is 127. What the person leaves
  // as shown goes back as the controller held it; 201 shows 80 % (78 raised), so what goes back
  // is 80 % as shown, 204.
  Form_Main->language = 1;
  using Steps = std::function<void()>;
  auto& display = *dialogs::FormOLED;
  auto& belt = *dialogs::FormBand;
  const struct {
    const char* what;
    Steps displaySteps, beltSteps;
    std::array<uint8_t, 4> display, belt;
  } cases[] = {
      {"left alone", [] {}, [] {}, {128, 1, 0, 2}, {128, 204, 20, 3}},
      {"up and down again",
       [&] {
         // Up and down lands on 50 % again, which still counts as left alone: 128 goes back, not
         // 127.
         display.SpeedButton_KontrastUP.click();
         display.SpeedButton_KontrastDOWN.click();
       },
       [&] {
         // The same holds for the forward power.
         belt.SpeedButton_PowerFwdUP.click();
         belt.SpeedButton_PowerFwdDOWN.click();
       },
       {128, 1, 0, 2}, {128, 204, 20, 3}},
      {"another value of the same dialog", [&] { display.SpeedButton_TrennzeichenUP.click(); },
       [&] { belt.SpeedButton_PowerBwdDOWN.click(); }, {128, 2, 0, 2}, {128, 191, 20, 3}},
      {"changed", [&] { display.SpeedButton_KontrastUP.click(); }, [&] { belt.SpeedButton_PowerFwdUP.click(); },
       {140, 1, 0, 2}, {140, 204, 20, 3}},
  };
  // Each row starts from display {128, 1, 0, 2} and belt {128, 201, 20, 3}; moving the separator
  // or the backward power leaves contrast and forward power at 128.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    devsim::ControllerState held;
    held.display = {128, 1, 0, 2};
    configure(cs(8), held);
    runControllerCycle();
    answer([&] {
      EXPECT_EQ(display.Panel_Kontrast.caption(), "50 %");
      c.displaySteps();
      display.SpeedButton_OK.click();
    });
    Form_Main->SpeedButton_OLED.click();
    // Only a contrast moved to another percent is converted: 55 % gives 140; otherwise 128 goes
    // back unchanged.
    EXPECT_EQ(state().display, c.display);

    // held keeps the display bytes, so the second configure gives the belt controller the same
    // display state.
    held.belt = {128, 201, 20, 3};
    configure(newer(0x8D), held);
    setMemory(devsim::address::kDeviceType, {1});
    runCycle();
    answer([&] {
      EXPECT_EQ(belt.Panel_PowerFwd.caption(), "50 %");
      EXPECT_EQ(belt.Panel_PowerBwd.caption(), "80 %");
      c.beltSteps();
      belt.SpeedButton_OK.click();
    });
    Form_Main->SpeedButton_Band.click();
    // The backward power shown as 80 % goes back as 204 rather than 201, or as 191 when lowered to
    // 75 %.
    EXPECT_EQ(state().belt, c.belt);
  }
  EXPECT_TRUE(boxes().empty());
}

TEST_F(SettingsOnLine, TheDisplayPanelWithoutItsDisplaySaysSo) {
  ASSERT_NO_FATAL_FAILURE(readDisplayNotAvailable());
  sim_.controller().clearRequests();
  // No language is set in this test, and the box comes out in German; the click sends no request.
  Form_Main->Panel_OLED.click();
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].caption, "Eingänge/Ausgänge - Display");
  EXPECT_EQ(boxes()[0].text, "Das Display ist nicht vorhanden.");
  EXPECT_EQ(boxes()[0].flags, 0x1010u);
  EXPECT_EQ(sim_.controller().requestCount(), 0u);
}

// The person cannot reach the panel but through its button, which fills it: disabled, the
// button lets the click through to the panel.
TEST_F(SettingsOnLine, APersonsClickOnTheDisabledDisplayButtonReachesItsPanel) {
  ASSERT_NO_FATAL_FAILURE(readDisplayNotAvailable());
  testsupport::personClicks(Form_Main->SpeedButton_OLED);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].text, "Das Display ist nicht vorhanden.");
}

TEST_F(SettingsOnLine, DisplayLanguageGermanWritesTheTextsAndEnglishOnlyTheErasedName) {
  configure(newer(0x8D));
  // Twenty 0xFF bytes at the language address read as English.
  sim_.controller().writeMemory(devsim::address::kDisplayLanguage, std::vector<uint8_t>(20, 0xFF));
  runOptionsCycle();
  EXPECT_EQ(Form_Main->Panel_DisplaySprache.caption(), " English");
  answer([] {
    EXPECT_EQ(dialogs::FormDisplaySprache->language(), dialogs::DisplayLanguage::English);
    dialogs::FormDisplaySprache->SpeedButton_Deutsch.click();
    dialogs::FormDisplaySprache->SpeedButton_OK.click();
  });
  Form_Main->SpeedButton_DisplaySprache.click();
  const auto name = sim_.controller().readMemory(devsim::address::kDisplayLanguage, 8);
  // German writes the name "Deutsch" followed by one zero byte into the first eight bytes.
  EXPECT_EQ(std::string(name.begin(), name.end()), std::string("Deutsch\0", 8));
  const auto texts = sim_.controller().readMemory(devsim::address::kDisplayTexts, 160);
  // The 160-byte area holds ten texts of 16 characters, space padded: the first at 0, the second
  // at 16, the eighth at 112, the last at 144.
  const std::string area(texts.begin(), texts.end());
  EXPECT_EQ(area.substr(0, 16), "Eingeschaltet...");
  EXPECT_EQ(area.substr(16, 16), "Offen...        ");
  EXPECT_EQ(area.substr(112, 16), "Stempeln...     ");
  EXPECT_EQ(area.substr(144, 16), "Stau,Index,Motor");
  runOptionsCycle();
  EXPECT_EQ(Form_Main->Panel_DisplaySprache.caption(), " Deutsch");

  // English: one write of the erased name, nothing else.
  sim_.controller().clearRequests();
  answer([] {
    EXPECT_EQ(dialogs::FormDisplaySprache->language(), dialogs::DisplayLanguage::German);
    dialogs::FormDisplaySprache->SpeedButton_English.click();
    dialogs::FormDisplaySprache->SpeedButton_OK.click();
  });
  Form_Main->SpeedButton_DisplaySpracheClick(nullptr);
  // The presence check's name read, then one memory write behind its busy check.
  EXPECT_EQ(sim_.controller().requests(), (std::vector<uint8_t>{devsim::command::kName, devsim::command::kStatus,
                                                                devsim::command::kWriteMemory}));
  // The single write puts 0xFF back in the first byte, which the poll reads as English again.
  EXPECT_EQ(sim_.controller().readMemory(devsim::address::kDisplayLanguage, 1), std::vector<uint8_t>{0xFF});
  runOptionsCycle();
  EXPECT_EQ(Form_Main->Panel_DisplaySprache.caption(), " English");

  sim_.controller().clearRequests();
  answer([] { dialogs::FormDisplaySprache->SpeedButton_Abbrechen.click(); });
  Form_Main->SpeedButton_DisplaySpracheClick(nullptr);
  EXPECT_EQ(sim_.controller().requestCount(), 0u);
  // Failures of the language upload are not reported.
  sim_.controller().setBusyAnswers(100);
  answer([] { dialogs::FormDisplaySprache->SpeedButton_OK.click(); });
  Form_Main->SpeedButton_DisplaySpracheClick(nullptr);
  EXPECT_TRUE(boxes().empty());
}

TEST_F(SettingsOnLine, TheOptionPortSwitchesBothWays) {
  Form_Main->language = 1;
  devsim::ControllerState reader;
  // Type 3, state 50, error 0, ID 12 34 56 78 and firmware 2 / 5, as the report later shows;
  // optionPort 1 makes the panel read as the reader.
  reader.reader = {3, 50, 0, 0x12, 0x34, 0x56, 0x78, 2, 5};
  reader.optionPort = 1;
  configure(newer(0x8A), reader);
  runOptionsCycle();
  EXPECT_EQ(Form_Main->Panel_Rodscan.caption(), " Rodscan10");

  // From the display-language button: keeping the reader sends nothing.
  sim_.controller().clearRequests();
  answer([] {
    EXPECT_EQ(dialogs::FormOption->use(), dialogs::OptionPortUse::Reader);
    dialogs::FormOption->SpeedButton_OK.click();
  });
  // With the port on the reader, the display-language button opens the option dialog, preset to
  // the reader.
  Form_Main->SpeedButton_DisplaySpracheClick(nullptr);
  EXPECT_EQ(sim_.controller().requestCount(), 0u);

  // Choosing the display sends 0, without a presence check.
  answer([] {
    dialogs::FormOption->SpeedButton_DSP.click();
    dialogs::FormOption->SpeedButton_OK.click();
  });
  Form_Main->SpeedButton_DisplaySpracheClick(nullptr);
  // Only the option-port command goes out, with no name read before it, unlike the
  // display-language write.
  EXPECT_EQ(sim_.controller().requests(), std::vector<uint8_t>{devsim::command::kOptionPort});
  EXPECT_EQ(state().optionPort, 0);
  runOptionsCycle();
  // After the switch the poll reads capabilities 0x89 instead of 0x8A, and the panel shows " Off".
  EXPECT_EQ(device::DeviceInfo.capabilities, 0x89);
  EXPECT_EQ(Form_Main->Panel_Rodscan.caption(), " Off");

  // From the reader button: the display is preset; cancel sends nothing, the reader sends 1 once.
  sim_.controller().clearRequests();
  answer([] {
    EXPECT_EQ(dialogs::FormOption->use(), dialogs::OptionPortUse::Display);
    dialogs::FormOption->SpeedButton_RSC.click();
    dialogs::FormOption->SpeedButton_Abbrechen.click();
  });
  // The reader button opens the same dialog, now preset to the display.
  Form_Main->SpeedButton_Rodscan.click();
  EXPECT_EQ(sim_.controller().requestCount(), 0u);
  answer([] {
    dialogs::FormOption->SpeedButton_RSC.click();
    dialogs::FormOption->SpeedButton_OK.click();
  });
  Form_Main->SpeedButton_RodscanClick(nullptr);
  EXPECT_EQ(sim_.controller().requests(), std::vector<uint8_t>{devsim::command::kOptionPort});
  EXPECT_EQ(state().optionPort, 1);
  runOptionsCycle();
  EXPECT_EQ(Form_Main->Panel_Rodscan.caption(), " Rodscan10");
  EXPECT_TRUE(boxes().empty());

  tooSlow(devsim::command::kOptionPort);
  answer([] {
    dialogs::FormOption->SpeedButton_DSP.click();
    dialogs::FormOption->SpeedButton_OK.click();
  });
  Form_Main->SpeedButton_DisplaySpracheClick(nullptr);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].caption, "Options - Selection");
  EXPECT_EQ(boxes()[0].text, "Configuration has not been transferred.");
}

TEST_F(SettingsOnLine, TheReaderReportComesFromTheReaderAndTheIncrementButtons) {
  Form_Main->language = 1;
  devsim::ControllerState reader;
  reader.reader = {3, 50, 0, 0x12, 0x34, 0x56, 0x78, 2, 5};
  configure(newer(0x8A), reader);
  runOptionsCycle();
  Form_Main->setLanguage(nullptr);
  sim_.controller().clearRequests();
  // Here the reader button shows the report rather than the option dialog.
  Form_Main->SpeedButton_Rodscan.click();
  // The increment button of a controller with the reader opens the same report.
  Form_Main->SpeedButton_ZaehlerStepClick(nullptr);
  // Firmware minor 5 prints as "05", and state 50 as 0x32 gives "3200" in the ID line, the layout
  // the report test checks.
  const std::string expected =
      "************************************\nRodscan10:\n************************************\n"
      "- Firmware V2.05\n\n"
      "************************************\nStamping bar:\n************************************\n"
      "- ID 1234-5678-3200-03\n- Type 3\n\n";
  ASSERT_EQ(boxes().size(), 2u);
  for (const auto& box : boxes()) {
    EXPECT_EQ(box.caption, "Stamping Bar Reader");
    EXPECT_EQ(box.text, expected);
    EXPECT_EQ(box.flags, 0x1040u);
  }
  // Both answer from what the poll left: no traffic.
  EXPECT_EQ(sim_.controller().requestCount(), 0u);
}

TEST_F(SettingsOnLine, TheDeviceBoxShowsNameAndIdentifier) {
  configure(newer(0x8D));
  // Before any counter read the identifier is empty.
  Form_Main->SpeedButton_DeviceClick(nullptr);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].caption, "Device - Typ");
  EXPECT_EQ(boxes()[0].text, "- ?\n" + std::string(68, ' ') + "\n- ID \n\n");
  EXPECT_EQ(boxes()[0].flags, 0x1040u);

  // Read as hex pairs, these six bytes give the identifier 2503-1409-3005.
  setMemory(devsim::address::kCounterResetDate, {0x25, 0x03, 0x14, 0x09, 0x30, 0x05});
  runCycle();
  // After both cycles the box shows the controller's name and version and this identifier.
  runControllerCycle();
  interaction_->clear();
  Form_Main->language = 1;
  Form_Main->SpeedButton_Device.click();
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].caption, "Device - Type");
  EXPECT_EQ(boxes()[0].text, "- Ducta10 V1.00\n" + std::string(68, ' ') + "\n- ID 2503-1409-3005\n\n");
}

}  // namespace
