// The diagnostic box, the WiFi button and the service prompt against the simulated
// stepper-drive controller and its WiFi module.
#include <signal.h>

#include <chrono>
#include <string>

#include "device/stepper_commands.h"
#include "dialogs/form_stepper.h"
#include "dialogs/form_tdsp.h"
#include "polled_window.h"
#include "settings/configuration.h"
#include "support/pty_pair.h"
#include "support/termination_signals.h"

namespace {

namespace command = devsim::stepper_command;
using device::stepper::StepperInfo;

class ServiceFunctions : public PolledWindow {
 protected:
  std::vector<std::string> wifiTexts() const {
    std::vector<std::string> texts;
    for (const auto& request : requestsOf(command::kWifiSend)) texts.push_back(request.text);
    return texts;
  }
  std::string diagnosticBox(uint8_t language) {
    main().language = language;
    interaction_->clear();
    main().Image_Ducta10stp.click();
    const auto shown = boxes();
    EXPECT_EQ(shown.size(), 1u);
    if (shown.empty()) return {};
    EXPECT_EQ(shown[0].flags, 0x1040u);
    caption_ = shown[0].caption;
    return shown[0].text;
  }
  std::string caption_;
};

TEST_F(ServiceFunctions, DiagnosticBoxReadsEverythingFresh) {
  change([](devsim::StepperState& s) {
    s.speeds = {20, 20, 1};  // 1000, 1000, 50
    s.stepMode = 2;
    s.accelerations = {29, 1};
    s.currents = {51, 255, 0, 35};
    s.encoderFlags = 0;
    s.cycleTimes = {300, 280, 350};
    s.faultGroup = 0;
    s.faultNumber = 2;
    s.driverFault = 0;
  });
  std::string name;
  ASSERT_EQ(device::stepper::devGetName(name), 0);
  EXPECT_EQ(diagnosticBox(1),
            "Speed:\n- Down\t= 375 mm/s\n- Up  \t= 375 mm/s\n- Min \t= 18 mm/s\n- Mode\t= 1/4 Steps\n\n"
            "Acceleration:\n- Top   \t= 10875 mm/s/s\n- Bottom\t=   375 mm/s/s\n\n"
            "Current:\n- Init\t= 20.0 %\n- Hold\t= 100.0 %\n- Down\t= 0.0 %\n- Up  \t= 13.7 %\n\n"
            "Encoder:\n- Resolution A\t= 1000 ppr\n- Resolution B\t= 1000 ppr\n- Direction\t= NORMAL (+)\n\n"
            "Cycle Time:\n- Min\t=  280 ms\n- Last\t=  300 ms\n- Max\t=  350 ms\n\n"
            "Status:\n- Error\t= OK\n- Driver\t= OK\n\n");
  EXPECT_EQ(caption_, "Ducta10stp");

  change([](devsim::StepperState& s) {
    s.stepMode = 0;
    s.encoderFlags = 3;
    s.faultNumber = 3;
    s.driverFault = 0x2A00;
  });
  const std::string german = diagnosticBox(0);
  for (const char* line : {"Geschwindigkeit:\n", "- Mode\t= Vollschritte\n", "Beschleunigung:\n", "Strom:\n",
                           "- Resolution A\t= 500 ppr\n", "- Direction\t= INVERS (-)\n", "Zykluszeit:\n",
                           "- Error\t= 03\n", "- Driver\t= 2A00\n"})
    EXPECT_NE(german.find(line), std::string::npos) << line;

  // A mode beyond sixteenth is no answer of the speeds' read.
  const struct {
    uint8_t mode;
    const char* line;
  } modes[] = {{1, "- Mode\t= 1/2 Steps\n"}, {3, "- Mode\t= 1/8 Steps\n"}, {4, "- Mode\t= 1/16 Steps\n"},
               {5, "Speed:\n...\n"}};
  for (const auto& m : modes) {
    change([&](devsim::StepperState& s) { s.stepMode = m.mode; });
    EXPECT_NE(diagnosticBox(1).find(m.line), std::string::npos) << m.line;
  }

  // Unplugged: six blocks of dots under the name last read.
  stepper_->setSilent(true);
  EXPECT_EQ(diagnosticBox(1), "Speed:\n...\n\nAcceleration:\n...\n\nCurrent:\n...\n\nEncoder:\n...\n\n"
                              "Cycle Time:\n...\n\nStatus:\n...\n\n");
  EXPECT_EQ(caption_, "Ducta10stp");
}

TEST_F(ServiceFunctions, WifiButtonReadsAndWritesStationSlotZero) {
  change([](devsim::StepperState& s) { s.wifiKey = "old-key"; });
  answer([] {
    auto& dialog = *dialogs::FormTDSP;
    EXPECT_EQ(dialog.Edit_SSID0.text(), "Workshop");
    EXPECT_EQ(dialog.Edit_Key0.text(), "old-key");
    dialog.Edit_SSID0.setText("Hall 2");
    dialog.Edit_Key0.setText("s3cret key");
    dialog.SpeedButton_OK.click();
  });
  main().SpeedButton_NetzwerkWiFiClick(nullptr);
  EXPECT_TRUE(boxes().empty());
  // Each text is read twice: two reads that agree.
  EXPECT_EQ(wifiTexts(), (std::vector<std::string>{"ST.SSID0", "ST.SSID0", "ST.KEY0", "ST.KEY0", "ST.SSID0 Hall 2",
                                                   "ST.KEY0 s3cret key", "ST.SAVE", "ST.RES"}));
  EXPECT_EQ(state().wifiSsid, "Hall 2");
  EXPECT_EQ(state().wifiKey, "s3cret key");
  EXPECT_TRUE(state().wifiSaved);
  EXPECT_EQ(state().wifiName, "Hall 2");

  // A module that falls silent once the dialog is open: the first write ends it all.
  stepper_->clearRequests();
  main().language = 1;
  answer([this] {
    EXPECT_EQ(dialogs::FormTDSP->Edit_SSID0.text(), "Hall 2");
    EXPECT_EQ(dialogs::FormTDSP->Edit_Key0.text(), "s3cret key");
    stepper_->setWifiSilent(true);
    dialogs::FormTDSP->SpeedButton_OK.click();
  });
  main().SpeedButton_NetzwerkWiFiClick(nullptr);
  EXPECT_EQ(wifiTexts(),
            (std::vector<std::string>{"ST.SSID0", "ST.SSID0", "ST.KEY0", "ST.KEY0", "ST.SSID0 Hall 2"}));
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].caption, "Network - WiFi");
  EXPECT_EQ(boxes()[0].text, "Configuration has not been transferred.");
  EXPECT_EQ(boxes()[0].flags, 0x1010u);
}

// The dialog opens whatever could be read, silently, and says what a field does not hold of the
// module's text: the rest of one longer than the field (counted in characters), the rest of one
// longer than its answer line carries (a WPA key runs to 63 characters), or the text itself when
// it could not be read (the field then shows the one read before, which may be empty). Such a
// field goes back on OK only when the person changed it; so does a text of the module that could
// not travel as it came (a Latin-1 or UTF-8 name). An empty text is the module's prefix alone,
// whatever its three characters.
TEST_F(ServiceFunctions, WifiDialogOpensOnWhatCouldBeRead) {
  stepper_->setWifiAnswerDelay(std::chrono::milliseconds(0));
  main().language = 1;
  struct Case {
    const char* what;
    std::string prefix;
    std::function<void()> fault;
    std::string key;                  // the module's
    std::function<void()> edit;       // in the dialog, before OK
    std::string shownSsid, shownKey;  // as the dialog opened
    std::vector<std::string> written;
    bool writeFails = false;
    std::string ssid = "Workshop";  // the module's
    std::string ssidCaption = "SSID:", keyCaption = "Key:";
    std::string knownKey = "old";  // what an earlier read left
  };
  // Network names run to 32 bytes, WPA keys to 63 characters; the fields take 30 characters, the
  // module's answer line 46 after its prefix.
  const std::string longSsid = "Werkhalle-Nord-Stempelstation-01";
  const std::string longKey = "0123456789abcdefghij0123456789ABCDEFGHIJ";
  const std::string wpaKey = longKey + "KLMNOPQRSTUVWXYZ-+*/.,;";  // 63 characters
  const std::string typedKey = "fresh-key-" + std::string(19, '0') + "9";
  const std::string utf8Ssid = "Halle-Nord-Stempelstation-2-T\xC3\xBCr";  // 32 bytes, 31 characters
  const Case cases[] = {
      {"an empty key", "OK ", [] {}, "", [] {}, "Workshop", "", {"ST.SSID0 Workshop", "ST.KEY0 ", "ST.SAVE", "ST.RES"}},
      {"an empty key, another prefix", "+OK", [] {}, "", [] {}, "Workshop", "",
       {"ST.SSID0 Workshop", "ST.KEY0 ", "ST.SAVE", "ST.RES"}},
      {"another prefix", "+OK", [] {}, "k3y", [] {}, "Workshop", "k3y",
       {"ST.SSID0 Workshop", "ST.KEY0 k3y", "ST.SAVE", "ST.RES"}},
      {"a key typed to a module with none", "OK ", [] {}, "", [] { dialogs::FormTDSP->Edit_Key0.setText("new"); },
       "Workshop", "", {"ST.SSID0 Workshop", "ST.KEY0 new", "ST.SAVE", "ST.RES"}},
      // The network name read fails: the stale one shown is not written over the module's.
      {"a name that could not be read",
       "OK ", [this] { stepper_->spoilNextAnswerTo(command::kWifiReceive, devsim::AnswerFault::Lost); }, "k3y",
       [] {}, "Stale", "k3y", {"ST.KEY0 k3y", "ST.SAVE", "ST.RES"}, false, "Workshop", "SSID: (not read)"},
      {"a silent module", "OK ", [this] { stepper_->setWifiSilent(true); }, "k3y", [] {}, "Stale", "old", {}, false,
       "Workshop", "SSID: (not read)", "Key: (not read)"},
      {"a silent module, no key read before", "OK ", [this] { stepper_->setWifiSilent(true); }, "k3y", [] {},
       "Stale", "", {}, false, "Workshop", "SSID: (not read)", "Key: (not read)", ""},
      {"a silent module, a name typed", "OK ", [this] { stepper_->setWifiSilent(true); }, "k3y",
       [] { dialogs::FormTDSP->Edit_SSID0.setText("Hall 3"); }, "Stale", "old", {"ST.SSID0 Hall 3"}, true,
       "Workshop", "SSID: (not read)", "Key: (not read)"},
      // Written back, a beginning would lock the module out of its network.
      {"texts longer than the fields", "OK ", [] {}, longKey, [] {}, longSsid.substr(0, 30), longKey.substr(0, 30),
       {}, false, longSsid, "SSID: (cut: 30 of 32 characters)", "Key: (cut: 30 of 40 characters)"},
      {"a long key, a name typed", "OK ", [] {}, longKey, [] { dialogs::FormTDSP->Edit_SSID0.setText("Hall 3"); },
       longSsid.substr(0, 30), longKey.substr(0, 30), {"ST.SSID0 Hall 3", "ST.SAVE", "ST.RES"}, false, longSsid,
       "SSID: (cut: 30 of 32 characters)", "Key: (cut: 30 of 40 characters)"},
      {"a long name, a key typed", "OK ", [] {}, longKey, [&] { dialogs::FormTDSP->Edit_Key0.setText(typedKey); },
       longSsid.substr(0, 30), longKey.substr(0, 30), {"ST.KEY0 " + typedKey, "ST.SAVE", "ST.RES"}, false,
       longSsid, "SSID: (cut: 30 of 32 characters)", "Key: (cut: 30 of 40 characters)"},
      {"a long key beside a name that fits", "OK ", [] {}, longKey, [] {}, "Workshop", longKey.substr(0, 30),
       {"ST.SSID0 Workshop", "ST.SAVE", "ST.RES"}, false, "Workshop", "SSID:", "Key: (cut: 30 of 40 characters)"},
      // Longer than the module's answer line carries: its beginning, never "no key".
      {"a WPA key of 63 characters", "OK ", [] {}, wpaKey, [] {}, "Workshop", wpaKey.substr(0, 30),
       {"ST.SSID0 Workshop", "ST.SAVE", "ST.RES"}, false, "Workshop", "SSID:",
       "Key: (cut: 30 of more than 46 characters)"},
      {"a key one character longer than its line carries", "OK ", [] {}, wpaKey.substr(0, 47), [] {}, "Workshop",
       wpaKey.substr(0, 30), {"ST.SSID0 Workshop", "ST.SAVE", "ST.RES"}, false, "Workshop", "SSID:",
       "Key: (cut: 30 of more than 46 characters)"},
      {"a key that fills its line", "OK ", [] {}, wpaKey.substr(0, 46), [] {}, "Workshop", wpaKey.substr(0, 30),
       {"ST.SSID0 Workshop", "ST.SAVE", "ST.RES"}, false, "Workshop", "SSID:", "Key: (cut: 30 of 46 characters)"},
      {"a WPA key of 63 characters, a key typed", "OK ", [] {}, wpaKey,
       [&] { dialogs::FormTDSP->Edit_Key0.setText(typedKey); }, "Workshop", wpaKey.substr(0, 30),
       {"ST.SSID0 Workshop", "ST.KEY0 " + typedKey, "ST.SAVE", "ST.RES"}, false, "Workshop", "SSID:",
       "Key: (cut: 30 of more than 46 characters)"},
      // Names as their bytes read: Latin-1, or UTF-8 cut by characters, never inside one.
      {"a Latin-1 name", "OK ", [] {}, "k3y", [] {}, "B\xC3\xBCro-Nord", "k3y", {"ST.KEY0 k3y", "ST.SAVE", "ST.RES"},
       false, "B\xFCro-Nord"},
      {"a UTF-8 name of 32 bytes", "OK ", [] {}, "k3y", [] {}, utf8Ssid.substr(0, 31), "k3y",
       {"ST.KEY0 k3y", "ST.SAVE", "ST.RES"}, false, utf8Ssid, "SSID: (cut: 30 of 31 characters)"},
      {"a Latin-1 name, a name typed", "OK ", [] {}, "k3y", [] { dialogs::FormTDSP->Edit_SSID0.setText("Buero"); },
       "B\xC3\xBCro-Nord", "k3y", {"ST.SSID0 Buero", "ST.KEY0 k3y", "ST.SAVE", "ST.RES"}, false, "B\xFCro-Nord"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    stepper_->setWifiSilent(false);
    ASSERT_TRUE(testsupport::waitUntil(
        [] { return device::stepper::devConfirmInStep() == device::kResultOk; }, std::chrono::seconds(30)));
    stepper_->setConfig({.wifiPrefix = c.prefix});
    change([&](devsim::StepperState& s) {
      s.wifiSsid = c.ssid;
      s.wifiKey = c.key;
      s.wifiSaved = false;
    });
    // What earlier reads left.
    device::stepper::ESP.wifiSsid = "Stale";
    device::stepper::ESP.wifiKey = c.knownKey;
    c.fault();
    interaction_->clear();
    stepper_->clearRequests();
    bool shown = false;
    answer([&] {
      shown = true;
      auto& dialog = *dialogs::FormTDSP;
      EXPECT_EQ(dialog.Edit_SSID0.text(), c.shownSsid);
      EXPECT_EQ(dialog.Edit_Key0.text(), c.shownKey);
      EXPECT_EQ(dialog.Label_SSID0.caption(), c.ssidCaption);
      EXPECT_EQ(dialog.Label_Key0.caption(), c.keyCaption);
      // The hint says more wherever the caption does.
      EXPECT_EQ(dialog.Edit_SSID0.hint().empty(), c.ssidCaption == "SSID:");
      EXPECT_EQ(dialog.Edit_Key0.hint().empty(), c.keyCaption == "Key:");
      c.edit();
      dialog.SpeedButton_OK.click();
      if (dialog.visible() && dialog.modalResult() == ui::mrNone) {
        ADD_FAILURE() << "OK was refused";
        dialog.SpeedButton_Abbrechen.click();
      }
    });
    main().SpeedButton_NetzwerkWiFiClick(nullptr);
    EXPECT_TRUE(shown);
    std::vector<std::string> written;
    for (const std::string& text : wifiTexts())
      if (text != "ST.SSID0" && text != "ST.KEY0") written.push_back(text);
    EXPECT_EQ(written, c.written);
    // Nothing is said of the reads; a write to a silent module fails with the box.
    EXPECT_EQ(boxes().size(), c.writeFails ? 1u : 0u);
    // The module holds what went through to it, and otherwise its own, byte for byte.
    const auto holds = [&](const std::string& keyword, const std::string& own) {
      if (c.writeFails) return own;
      for (const std::string& text : c.written)
        if (text.starts_with(keyword + " ")) return text.substr(keyword.size() + 1);
      return own;
    };
    EXPECT_EQ(state().wifiSsid, holds("ST.SSID0", c.ssid));
    EXPECT_EQ(state().wifiKey, holds("ST.KEY0", c.key));
  }
}

TEST_F(ServiceFunctions, WifiTextsThatCouldBreakTheLineAreNeverSent) {
  for (const char* name : {"Hall\r30 0", "Hall\n", "Hall\x7f"}) {
    interaction_->clear();
    stepper_->clearRequests();
    dialogs::FormTDSP->Edit_SSID0.setText(name);
    dialogs::FormTDSP->Edit_Key0.setText("key");
    main().applyWifi();
    EXPECT_EQ(stepper_->requestCount(), 0u);
    EXPECT_EQ(boxes().size(), 1u);
  }
  dialogs::FormTDSP->Edit_SSID0.setText("Hall");
  dialogs::FormTDSP->Edit_Key0.setText("key\r17 82");
  main().applyWifi();
  EXPECT_EQ(stepper_->requestCount(), 0u);
  EXPECT_EQ(state().restarts, 0u);
}

class ServicePrompt : public ServiceFunctions {
 protected:
  void SetUp() override {
    ServiceFunctions::SetUp();
    main().language = 1;
  }
  testsupport::ScopedEnv code_{settings::settingVariable(settings::Setting::ServiceCode), "t5"};
};

TEST_F(ServicePrompt, AnythingButTheCodeDoesNothing) {
  for (const char* wrong : {"t5 ", "T5", "t", "", " t5", "t5t5"}) {
    interaction_->queueInput(wrong);
    main().Panel_InBusySync.dblClick();
  }
  interaction_->queueInput("t5", false);  // cancelled
  main().Panel_InBusySync.dblClick();
  const auto queries = interaction_->callsOf(Kind::InputQuery);
  ASSERT_EQ(queries.size(), 7u);
  EXPECT_EQ(queries[0].caption, "Tampora10");
  EXPECT_EQ(queries[0].text, "CMD");
  EXPECT_EQ(stepper_->requestCount(), 0u);
  EXPECT_TRUE(boxes().empty());
  EXPECT_FALSE(dialogs::FormStepper->visible());
}

TEST_F(ServicePrompt, WritesTheParametersAndRestartsWhenAChangeNeedsIt) {
  using dialogs::TFormStepper;
  struct Case {
    const char* what;
    uint8_t modeRead;
    std::function<void(TFormStepper&)> edit;
    bool restart;
  };
  const Case cases[] = {
      {"no change", 2, [](TFormStepper&) {}, false},
      {"down current", 2, [](TFormStepper& d) { d.UpDownStromDown.setPosition(40); }, false},
      {"up speed", 2, [](TFormStepper& d) { d.UpDownGeschwindigkeitUp.setPosition(2000); }, false},
      {"acceleration", 2, [](TFormStepper& d) { d.UpDownBeschleunigungTop.setPosition(5000); }, false},
      {"hold current", 2, [](TFormStepper& d) { d.UpDownStromHold.setPosition(6); }, true},
      {"init current", 2, [](TFormStepper& d) { d.UpDownStromInit.setPosition(30); }, true},
      {"minimum speed", 2, [](TFormStepper& d) { d.UpDownGeschwindigkeitMin.setPosition(150); }, true},
      {"step mode", 2, [](TFormStepper& d) { d.RadioButtonModus1_8.setChecked(true); }, true},
      {"down below minimum", 2, [](TFormStepper& d) { d.UpDownGeschwindigkeitDown.setPosition(50); }, true},
      {"mode read as 4", 4, [](TFormStepper& d) { d.RadioButtonModus1_4.setChecked(true); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A restarted controller runs its boot loader a while, then its application again.
    ASSERT_TRUE(stepper_->waitForMode(devsim::AvrMode::Application, std::chrono::seconds(20)));
    change([&](devsim::StepperState& s) {
      s.currents = {20, 5, 35, 35};
      s.speeds = {20, 20, 2};  // 1000, 1000, 100
      s.stepMode = c.modeRead;
      s.accelerations = {29, 29};
      s.restarts = 0;
    });
    interaction_->clear();
    stepper_->clearRequests();
    dialogs::StepperParameters sent;
    answer([&] {
      auto& dialog = *dialogs::FormStepper;
      // The dialog opens on what the controller holds.
      EXPECT_EQ(dialog.UpDownStromInit.position(), 20);
      EXPECT_EQ(dialog.UpDownGeschwindigkeitMin.position(), 100);
      EXPECT_EQ(dialog.UpDownBeschleunigungTop.position(), 29000);
      EXPECT_EQ(dialog.RadioButtonModus1_4.checked(), c.modeRead == 2);
      EXPECT_EQ(dialog.RadioButtonModus1_16.checked(), c.modeRead == 4);
      c.edit(dialog);
      sent = dialog.parameters();
      dialog.SpeedButton_OK.click();
    });
    interaction_->queueInput("t5");
    main().Panel_InBusySync.dblClick();
    // All three groups arrived.
    const devsim::StepperState after = state();
    EXPECT_EQ(after.currents, (std::array<uint8_t, 4>{sent.currentInit, sent.currentHold, sent.currentDown,
                                                      sent.currentUp}));
    EXPECT_EQ(after.speeds[0] * 50u, sent.speedDown);
    EXPECT_EQ(after.speeds[2] * 50u, sent.speedMin);
    EXPECT_EQ(after.stepMode, sent.mode);
    EXPECT_EQ(after.accelerations[0] * 1000u, sent.accelerationTop);
    EXPECT_EQ(after.restarts, c.restart ? 1u : 0u);
    if (c.restart) {
      ASSERT_EQ(boxes().size(), 1u);
      EXPECT_EQ(boxes()[0].text, "The device is restarting.");
      EXPECT_EQ(boxes()[0].caption, dialogs::FormStepper->caption());
      EXPECT_EQ(boxes()[0].flags, 0x1040u);
    } else {
      EXPECT_TRUE(boxes().empty());
    }
  }
}

TEST_F(ServicePrompt, TheRestartedControllerIsFoundAgainWithItsNewValues) {
  // Where the search that failed status reads start looks for it.
  useComPorts("3=" + sim_.path() + ":VCP");
  ASSERT_EQ(state().currents[1], 5);
  answer([] {
    dialogs::FormStepper->UpDownStromHold.setPosition(6);
    dialogs::FormStepper->SpeedButton_OK.click();
  });
  interaction_->queueInput("t5");
  main().Panel_InBusySync.dblClick();
  ASSERT_EQ(state().restarts, 1u);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].text, "The device is restarting.");
  EXPECT_NE(stepper_->mode(), devsim::AvrMode::Application);

  // The polls go on as in daily use: what they show now comes from the controller restarted.
  main().Panel_MaschineStatus.setCaption("");
  main().SpeedButton_Drucker.click();
  EXPECT_TRUE(serveUntil(
      [&] {
        return !searching() && device::comPortHandle != platform::kInvalidSerialHandle &&
               main().Panel_MaschineStatus.caption() == "Not ready...";
      },
      std::chrono::seconds(30)));
  EXPECT_EQ(stepper_->mode(), devsim::AvrMode::Application);
  EXPECT_EQ(stepper_->bootLoaderStarts(), 1u);
  stopPolls();
  EXPECT_NE(diagnosticBox(1).find("- Hold\t= 2.4 %\n"), std::string::npos);
}

// A log-out while the box tells that the device restarts: the second before the restart is not
// waited, and the restart does not go out.
TEST_F(ServicePrompt, ATerminationSignalAtTheRestartBoxEndsItWithoutTheWaitOrTheRestart) {
  using Clock = std::chrono::steady_clock;
  testsupport::HearingTerminationSignals hearing;
  answer([] {
    dialogs::FormStepper->UpDownStromHold.setPosition(6);
    dialogs::FormStepper->SpeedButton_OK.click();
  });
  Clock::time_point loggedOut;
  interaction_->setWhileOpen([&](const ui::ScriptedInteraction::Call& box) {
    if (box.text != "The device is restarting.") return;
    loggedOut = Clock::now();
    raise(SIGTERM);
  });
  interaction_->queueInput("t5");
  main().Panel_InBusySync.dblClick();
  const Clock::time_point done = Clock::now();
  interaction_->setWhileOpen(nullptr);
  ASSERT_EQ(boxes().size(), 1u);
  ASSERT_EQ(boxes()[0].text, "The device is restarting.");
  // The wait before the restart is a second.
  EXPECT_LT(done - loggedOut, std::chrono::seconds(1)) << "waited for the restart";
  EXPECT_EQ(state().currents[1], 6) << "the settings before the box went out";
  EXPECT_EQ(state().restarts, 0u);
  EXPECT_TRUE(serveUntil([] { return ui::Application::instance().terminated(); }, std::chrono::seconds(30)));
}

TEST_F(ServicePrompt, CancelledSettingsWriteNothing) {
  answer([] { dialogs::FormStepper->dispatchKeyDown(ui::VK_ESCAPE, ui::ssNone); });
  interaction_->queueInput("t5");
  main().Panel_InBusySync.dblClick();
  // Only the three reads went out, each followed by the name that proves it, twice: two reads that
  // agree.
  namespace command = devsim::stepper_command;
  std::vector<uint8_t> sent;
  for (const auto& request : stepper_->requests()) {
    EXPECT_TRUE(request.arguments.empty());
    sent.push_back(request.command);
  }
  const std::vector<uint8_t> reads{command::kCurrents,      command::kName, command::kSpeeds, command::kName,
                                   command::kAccelerations, command::kName};
  std::vector<uint8_t> twice = reads;
  twice.insert(twice.end(), reads.begin(), reads.end());
  EXPECT_EQ(sent, twice);
  EXPECT_EQ(state().restarts, 0u);
}

TEST_F(ServicePrompt, ValuesThatCannotBeTheControllersOpenNothing) {
  const struct {
    const char* what;
    std::function<void()> fault;
  } cases[] = {
      // No drive steps finer than a sixteenth: the line is another request's answer.
      {"a step mode beyond sixteenth", [this] { change([](devsim::StepperState& s) { s.stepMode = 5; }); }},
      {"a silent controller", [this] { stepper_->setSilent(true); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.fault();
    stepper_->clearRequests();
    refuseDialog("the dialog opened");
    interaction_->queueInput("t5");
    main().Panel_InBusySync.dblClick();
    ui::Application::instance().setModalHook(nullptr);
    for (const auto& request : stepper_->requests()) EXPECT_TRUE(request.arguments.empty());
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(state().restarts, 0u);
  }
}

}  // namespace
