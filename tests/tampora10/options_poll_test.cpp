// The options-page poll and the signal-light, offline-alarm and stop-output launchers.
#include <gtest/gtest.h>

#include "dialogs/form_enable_ausgang_einstellungen.h"
#include "dialogs/form_offline.h"
#include "dialogs/form_signalleuchte_einstellungen.h"
#include "poll_fixture.h"

namespace {

using OptionsPoll = PollOnLine;
using tampora10::Form_Main;

// One options cycle after the status read the printer page's poll makes.
void runOptionsCycle(uint8_t deviceType = 0) {
  // The status read comes first, as in the printer page's poll, so that the options cycle has the
  // status it works on.
  ASSERT_EQ(device::devGetStatus(1, 16), 0);
  Form_Main->SettingCache.deviceType = deviceType;
  // Tag 0 restarts the step counter, and the five calls run steps 0 to 4, one full options cycle.
  Form_Main->Timer_Optionen.setTag(0);
  for (int step = 0; step <= 4; ++step) Form_Main->Timer_OptionenTimer(nullptr);
}

TEST_F(OptionsPoll, ReaderStates) {
  const struct {
    uint8_t caps;
    std::array<uint8_t, 9> reader;
    const char* text;
    ui::TColor colour;
    bool button;
  } cases[] = {
      {0x8F, {1, 0, 0, 1, 2, 3, 4, 2, 7}, " Rodscan10", ui::clSkyBlue, true},
      // Firmware 1.0 is incomplete: the reader is shown red and its report stays reachable.
      {0x8F, {1, 0, 0, 1, 2, 3, 4, 1, 0}, " Rodscan10", ui::clRed, true},
      {0x8D, {}, " Off", ui::clSkyBlue, true},
      {0x0D, {}, " -", ui::clSilver, false},
  };
  Form_Main->language = 1;
  for (const auto& c : cases) {
    devsim::ControllerState state;
    state.reader = c.reader;
    configure(newer(c.caps), state);
    runOptionsCycle();
    EXPECT_EQ(Form_Main->Panel_Rodscan.caption(), c.text);
    EXPECT_EQ(Form_Main->Panel_Rodscan.color(), c.colour);
    EXPECT_EQ(Form_Main->SpeedButton_Rodscan.enabled(), c.button);
  }
  // The last two cases report no reader, so the firmware major of 1 from the second case is kept.
  EXPECT_EQ(Form_Main->readerInfo.readerFwMajor, 1);
}

TEST_F(OptionsPoll, DisplayLanguageNameIsCut) {
  configure(newer(0x0D));
  // Twenty erased bytes (0xFF) are not taken as a name, and the default " English" is shown.
  sim_.controller().writeMemory(devsim::address::kDisplayLanguage, std::vector<uint8_t>(20, 0xFF));
  runOptionsCycle();
  EXPECT_EQ(Form_Main->Panel_DisplaySprache.caption(), " English");
  const std::string name = "Schweizerdeutsch-Bern";  // 21 characters; the controller keeps 19
  std::vector<uint8_t> bytes(name.begin(), name.begin() + 19);
  bytes.push_back(0);
  sim_.controller().writeMemory(devsim::address::kDisplayLanguage, bytes);
  runOptionsCycle();
  // The 19 stored bytes give a 19-character caption after the leading space.
  EXPECT_EQ(Form_Main->Panel_DisplaySprache.caption(), " " + name.substr(0, 19));

  // Cut by the controller's bytes, each one character of its code page.
  const std::string accented = "Fran\xE7\x61is Qu\xE9\x62\x65\x63ois-\xC9t\xE9";  // 22 bytes
  bytes.assign(accented.begin(), accented.begin() + 19);
  bytes.push_back(0);
  sim_.controller().writeMemory(devsim::address::kDisplayLanguage, bytes);
  runOptionsCycle();
  // The cut after 19 bytes falls right after the hyphen, so the caption keeps 19 characters.
  EXPECT_EQ(Form_Main->Panel_DisplaySprache.caption(), " Français Québecois-");
}

TEST_F(OptionsPoll, SignalLightFillsItsDialog) {
  configure(newer(0x8D));
  Form_Main->language = 1;
  sim_.controller().writeMemory(devsim::address::kSignalLight, std::vector<uint8_t>(6, 0xFF));
  // Device type 2 is passed so that the signal-light panel is read; six erased bytes stand for the
  // factory set {1,1,0,2,0,1} and read " Default".
  runOptionsCycle(2);
  EXPECT_EQ(Form_Main->Panel_SignalleuchteEinstellungen.caption(), " Default");
  EXPECT_EQ(dialogs::FormSignalleuchteEinstellungen->Signalleuchte, (std::array<uint8_t, 6>{1, 1, 0, 2, 0, 1}));
  sim_.controller().writeMemory(devsim::address::kSignalLight, std::vector<uint8_t>{2, 2, 1, 0, 0, 1});
  runOptionsCycle(2);
  // Any stored set is taken into the dialog as it is and reads " Customized".
  EXPECT_EQ(Form_Main->Panel_SignalleuchteEinstellungen.caption(), " Customized");
  EXPECT_EQ(dialogs::FormSignalleuchteEinstellungen->Signalleuchte, (std::array<uint8_t, 6>{2, 2, 1, 0, 0, 1}));
  // The first Karvo model as 255 has no signal light here.
  runOptionsCycle(255);
  EXPECT_EQ(Form_Main->Panel_SignalleuchteEinstellungen.color(), ui::clSilver);
  EXPECT_EQ(Form_Main->Panel_OfflineEinstellung.color(), ui::clSilver);
  EXPECT_EQ(Form_Main->Panel_EnableAusgangEinstellungen.color(), ui::clSilver);
}

TEST_F(OptionsPoll, OfflineAlarmTexts) {
  const struct {
    uint8_t seconds;
    const char* text;
  } cases[] = {{0, " Off"}, {255, " Off"}, {15, " 15 seconds"}, {20, " 20 seconds"}};
  Form_Main->language = 1;
  for (const auto& c : cases) {
    devsim::ControllerState state;
    state.offlineSeconds = c.seconds;
    configure(newer(0x8D), state);
    runOptionsCycle(0);
    EXPECT_EQ(Form_Main->Panel_OfflineEinstellung.caption(), c.text);
    EXPECT_TRUE(Form_Main->SpeedButton_OfflineEinstellung.enabled());
  }
}

TEST_F(OptionsPoll, TheSmallControllerShowsItsFixedAlarmTime) {
  const struct {
    const char* firmware;
    const char* text;
  } cases[] = {{"V03.10", " 15 seconds"}, {"V04.00", " -"}};
  Form_Main->language = 1;
  for (const auto& c : cases) {
    configure(newer(0xC4));
    device::DeviceInfo.firmwareVersion = c.firmware;
    sim_.controller().clearRequests();
    runOptionsCycle(0);
    EXPECT_EQ(Form_Main->Panel_OfflineEinstellung.caption(), c.text);
    EXPECT_EQ(Form_Main->Panel_OfflineEinstellung.color(), ui::clSilver);
    EXPECT_FALSE(Form_Main->SpeedButton_OfflineEinstellung.enabled());
  }
}

TEST_F(OptionsPoll, StopOutputMask) {
  configure(newer(0x9D));
  Form_Main->language = 1;
  for (uint8_t mask : {28, 29}) {
    // The controller keeps the mask XOR 0xE3: 28 is stored as 0xFF (erased) and reads " Default",
    // while 29 is stored as 0xFE and reads " Customized".
    std::vector<uint8_t> stored{static_cast<uint8_t>(mask ^ 0xE3)};
    sim_.controller().writeMemory(devsim::address::kStopOutput, stored);
    runOptionsCycle(0);
    EXPECT_EQ(Form_Main->Panel_EnableAusgangEinstellungen.caption(), mask == 28 ? " Default" : " Customized");
    EXPECT_EQ(dialogs::FormEnableAusgangEinstellungen->EnableAusgang, mask);
  }
}

TEST_F(OptionsPoll, SignalLightDefaultsTravelAsErased) {
  configure(newer(0x8D));
  dialogs::FormSignalleuchteEinstellungen->Signalleuchte = {1, 1, 0, 2, 0, 1};
  ui::Application::instance().setModalHook(
      [](ui::Form&) { dialogs::FormSignalleuchteEinstellungen->SpeedButton_OK.click(); });
  Form_Main->SpeedButton_SignalleuchteEinstellungenClick(nullptr);
  // The factory set is written back as six erased bytes, the form the options cycle reads as "
  // Default".
  EXPECT_EQ(sim_.controller().readMemory(devsim::address::kSignalLight, 6), std::vector<uint8_t>(6, 0xFF));

  dialogs::FormSignalleuchteEinstellungen->Signalleuchte = {2, 1, 0, 2, 0, 1};
  ui::Application::instance().setModalHook(
      [](ui::Form&) { dialogs::FormSignalleuchteEinstellungen->SpeedButton_OK.click(); });
  Form_Main->SpeedButton_SignalleuchteEinstellungenClick(nullptr);
  // Any other set is written as the dialog holds it.
  EXPECT_EQ(sim_.controller().readMemory(devsim::address::kSignalLight, 6), (std::vector<uint8_t>{2, 1, 0, 2, 0, 1}));
}

TEST_F(OptionsPoll, OfflineAlarmWithoutAChoiceSendsNothing) {
  configure(newer(0x8D));
  // A cached 20 matches none of the panels Off, 15s and 30s, so none is highlighted.
  Form_Main->SettingCache.offlineAlarm = 20;
  sim_.controller().clearRequests();
  ui::Application::instance().setModalHook([](ui::Form&) {
    for (ui::Panel* panel : {&dialogs::FormOffline->Panel_Off, &dialogs::FormOffline->Panel_15s,
                             &dialogs::FormOffline->Panel_30s})
      EXPECT_EQ(panel->color(), ui::clSilver);
    dialogs::FormOffline->SpeedButton_OK.click();
  });
  Form_Main->SpeedButton_OfflineEinstellungClick(nullptr);
  // OK without a choice sends no request at all.
  EXPECT_EQ(sim_.controller().requestCount(), 0u);

  Form_Main->SettingCache.offlineAlarm = 30;
  ui::Application::instance().setModalHook([](ui::Form&) {
    dialogs::FormOffline->SpeedButton_15s.click();
    dialogs::FormOffline->SpeedButton_OK.click();
  });
  Form_Main->SpeedButton_OfflineEinstellungClick(nullptr);
  EXPECT_EQ(sim_.controller().state().offlineSeconds, 15);
}

TEST_F(OptionsPoll, ControlOutputIsSentAsTheDialogHoldsIt) {
  configure(newer(0x9D));
  dialogs::FormEnableAusgangEinstellungen->EnableAusgang = 28;
  ui::Application::instance().setModalHook(
      [](ui::Form&) { dialogs::FormEnableAusgangEinstellungen->SpeedButton_OK.click(); });
  Form_Main->SpeedButton_EnableAusgangEinstellungenClick(nullptr);
  // Stored inverted in part, so the factory mask lands as erased memory.
  EXPECT_EQ(sim_.controller().readMemory(devsim::address::kStopOutput, 1), std::vector<uint8_t>{0xFF});
}

}  // namespace
