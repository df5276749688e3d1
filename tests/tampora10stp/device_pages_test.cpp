// The controller-page and options-page polls against the simulated stepper-drive controller,
// the device box, and the three polls running on their own timers.
#include "device/stepper_commands.h"
#include "dialogs/form_enable_ausgang_einstellungen.h"
#include "dialogs/form_signalleuchte_einstellungen.h"
#include "polled_window.h"

namespace {

using device::stepper::StepperInfo;
namespace command = devsim::stepper_command;

// Both polls are driven by hand through their timers; each timer's tag holds the step its next
// tick will run.
class DevicePages : public PolledWindow {
 protected:
  // Steps 0 and 1 read name and firmware, step 2 the inputs and outputs, step 3 the supply voltage
  // and position, as the tests below drive them.
  ui::Timer& ducta() { return main().Timer_Ducta; }
  // Steps 0 to 2 fill the display, signal-light and stop-output panels, and step 3 asks the WiFi
  // module.
  ui::Timer& optionen() { return main().Timer_Optionen; }
};

TEST_F(DevicePages, NameAndFirmwareThenInputsAndMeasuresInTurn) {
  stepper_->setConfig({.name = "Ducta10stp", .lineEnd = "\r", .firmwareVersion = "V02.07"});
  // Each text is read again at the tick after its read, and shows when the two agree.
  const long expected_next[] = {1, 1, 2, 2, 3, 2, 3, 2};
  // Two ticks leave the tag at 1 and two at 2, a read and its confirming reread for each text;
  // after that the poll alternates 3 and 2.
  for (long next : expected_next) {
    ducta().onTimer(nullptr);
    EXPECT_EQ(ducta().tag(), next);
  }
  EXPECT_EQ(main().Panel_Device.caption(), " Ducta10stp");
  EXPECT_TRUE(main().SpeedButton_Device.enabled());
  EXPECT_EQ(main().Panel_Firmware.caption(), " V02.07");
  EXPECT_EQ(main().Panel_Firmware.color(), ui::clSkyBlue);
  EXPECT_TRUE(main().SpeedButton_Firmware.enabled());
  // Between the 15 s rereads of name and version only the inputs and the measures are asked.
  EXPECT_EQ(requestsOf(command::kName).size(), 2u);
  // Two requests each: the first read and the reread that confirmed it.
  EXPECT_EQ(requestsOf(command::kFirmwareVersion).size(), 2u);

  // With the controller silent, the name and firmware steps reset their panels to " -" and disable
  // their buttons.
  stepper_->setSilent(true);
  tickAt(ducta(), 0);
  tickAt(ducta(), 1);
  EXPECT_EQ(main().Panel_Device.caption(), " -");
  EXPECT_FALSE(main().SpeedButton_Device.enabled());
  EXPECT_EQ(main().Panel_Firmware.caption(), " -");
  EXPECT_FALSE(main().SpeedButton_Firmware.enabled());
}

TEST_F(DevicePages, InputsAndOutputsLightTheirPanels) {
  struct Case {
    uint8_t outputs, flags, inputs;
    // EncoderA, EncoderB, Unterdrueckung, Start, OutEnable, MmiButton, SignalR, SignalG
    const char* lit;
    ui::TColor busy, flag;
  };
  // The all-zero row still lights MmiButton, and the row with flags 0x08 lights nothing and turns
  // both lamps white.
  const Case cases[] = {
      {0x00, 0x00, 0x00, "00000100", ui::clLime, ui::clRed},
      {0x00, 0x08, 0x44, "00000000", ui::clWhite, ui::clWhite},
      {0x27, 0x00, 0x3C, "11111011", ui::clLime, ui::clRed},
      {0x01, 0x00, 0x08, "10000101", ui::clLime, ui::clRed},
      {0x02, 0x00, 0x10, "01000110", ui::clLime, ui::clRed},
  };
  ui::Panel* const panels[] = {&main().Panel_InEncoderA, &main().Panel_InEncoderB, &main().Panel_InUnterdrueckung,
                               &main().Panel_InStart,    &main().Panel_OutEnable,  &main().Panel_MmiButton,
                               &main().Panel_OutSignalR, &main().Panel_OutSignalG};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lit);
    // The simulated controller's state is changed before the tick that reads it.
    change([&](devsim::StepperState& s) { s.inputsOutputs = {c.outputs, c.flags, c.inputs}; });
    tickAt(ducta(), 2);
    for (int i = 0; i < 8; ++i) {
      const bool lit = c.lit[i] == '1';
      EXPECT_EQ(panels[i]->caption(), lit ? "1" : "0") << i;
      EXPECT_EQ(panels[i]->color(), lit ? ui::clLime : ui::clWhite) << i;
    }
    EXPECT_EQ(main().Panel_InBusySync.color(), c.busy);
    EXPECT_EQ(main().Panel_InFlag.color(), c.flag);
  }
  // The heartbeat follows the controller's toggling bit.
  tickAt(ducta(), 2);
  const ui::TColor first = main().Panel_HerzschlagLED.color();
  tickAt(ducta(), 2);
  // Two reads in a row give different colours, so the lamp follows the bit and is not painted
  // once.
  EXPECT_NE(main().Panel_HerzschlagLED.color(), first);
  EXPECT_EQ(main().Panel_HerzschlagLED.caption(), " ");

  // A failed read blanks every panel and turns it white instead of keeping the last values.
  stepper_->setSilent(true);
  tickAt(ducta(), 2);
  for (ui::Panel* panel : panels) {
    EXPECT_EQ(panel->caption(), " ");
    EXPECT_EQ(panel->color(), ui::clWhite);
  }
  for (ui::Panel* lamp : {&main().Panel_InBusySync, &main().Panel_InFlag, &main().Panel_HerzschlagLED})
    EXPECT_EQ(lamp->color(), ui::clWhite);
}

TEST_F(DevicePages, PositionAndSupplyVoltage) {
  struct Case {
    uint16_t millivolts;
    const char* caption;
    ui::TColor colour, font;
  };
  // The colour is judged on the raw millivolts, not on the rounded text: 19999 shows " 20.0 V" but
  // is red, 27999 shows " 28.0 V" but is white, and both 28000 and 0 are red.
  const Case cases[] = {
      {19999, " 20.0 V", ui::clRed, ui::clWhite},   {20000, " 20.0 V", ui::clWhite, ui::clBlack},
      {24000, " 24.0 V", ui::clWhite, ui::clBlack}, {27999, " 28.0 V", ui::clWhite, ui::clBlack},
      {28000, " 28.0 V", ui::clRed, ui::clWhite},   {0, " 0.0 V", ui::clRed, ui::clWhite},
  };
  for (const Case& c : cases) {
    change([&](devsim::StepperState& s) {
      s.supplyVoltage = c.millivolts;
      // The cast wraps -80 into the unsigned field; the program reads it back as a signed step
      // count.
      s.position = static_cast<uint16_t>(-80);  // steps: -30 mm
    });
    tickAt(ducta(), 3);
    EXPECT_EQ(main().Panel_InPower.caption(), c.caption);
    EXPECT_EQ(main().Panel_InPower.color(), c.colour) << c.millivolts;
    EXPECT_EQ(main().Panel_InPower.font().color, c.font) << c.millivolts;
    EXPECT_EQ(main().Panel_InEncoderPosition.caption(), " -30 mm");
    // After the measures step the poll goes back to the inputs step.
    EXPECT_EQ(ducta().tag(), 2);
  }
  stepper_->setSilent(true);
  tickAt(ducta(), 3);
  // Unreadable values show a question mark in normal colours rather than the red alarm.
  EXPECT_EQ(main().Panel_InPower.caption(), " ? V");
  EXPECT_EQ(main().Panel_InPower.color(), ui::clWhite);
  EXPECT_EQ(main().Panel_InPower.font().color, ui::clBlack);
  EXPECT_EQ(main().Panel_InEncoderPosition.caption(), " ? mm");
}

TEST_F(DevicePages, DisplayPanelTexts) {
  struct Case {
    uint8_t contrast, separator, information, lock, language;
    const char* caption;
  };
  // The percentages fit contrast·100/255 rounded up: 128 gives 50.2 and shows 51 %, 64 gives 25.1
  // and shows 26 %, 1 gives 0.4 and shows 1 %. Separator 0 and information 0 add no text.
  const Case cases[] = {
      {128, 1, 1, 0, 1, " Contrast 51 %   Thousands separator '   Counter Total"},
      {255, 2, 2, 0, 0, " Kontrast 100 %   Tausendertrennzeichen .   Stempelung"},
      {0, 0, 3, 0, 1, " Contrast 0 %   Cycle Time"},
      {64, 2, 4, 0, 0, " Kontrast 26 %   Tausendertrennzeichen .   Spannung"},
      {1, 0, 5, 1, 1, " Contrast 1 %   Version"},
      {254, 0, 6, 0, 0, " Kontrast 100 %   Encoder"},
      {100, 0, 0, 0, 1, " Contrast 40 %"},
  };
  for (const Case& c : cases) {
    change([&](devsim::StepperState& s) { s.display = {c.contrast, c.separator, c.information, c.lock}; });
    main().language = c.language;
    tickAt(optionen(), 0);
    EXPECT_EQ(main().Panel_OLED.caption(), c.caption);
    // A locked display shows its settings but its button stays off.
    EXPECT_EQ(main().Panel_OLED.color(), c.lock ? ui::clSilver : ui::clSkyBlue) << c.caption;
    EXPECT_EQ(main().SpeedButton_OLED.enabled(), c.lock == 0) << c.caption;
    EXPECT_TRUE(main().Panel_OLED.enabled());
    // After the display step the options poll moves to step 1.
    EXPECT_EQ(optionen().tag(), 1);
  }
  // A separator or information the display does not have, or a silent controller: no answer of
  // the display's, no value shown.
  const std::function<void()> failures[] = {
      [&] { change([](devsim::StepperState& s) { s.display = {64, 3, 4, 0}; }); },
      [&] { change([](devsim::StepperState& s) { s.display = {100, 0, 7, 0}; }); },
      [&] { stepper_->setSilent(true); },
  };
  // Each failure starts from a good read, so the silver and " -" can only come from the failure
  // itself.
  for (const auto& failure : failures) {
    change([](devsim::StepperState& s) { s.display = {100, 0, 0, 0}; });
    // An answer out of range leaves the line busy (its own may still be coming): wait until quiet.
    ASSERT_TRUE(device::waitLineQuiet(device::comPortHandle, 5000));
    tickAt(optionen(), 0);
    ASSERT_EQ(main().Panel_OLED.color(), ui::clSkyBlue);
    failure();
    tickAt(optionen(), 0);
    EXPECT_EQ(main().Panel_OLED.caption(), " -");
    EXPECT_EQ(main().Panel_OLED.color(), ui::clSilver);
    EXPECT_FALSE(main().SpeedButton_OLED.enabled());
  }
  // The loop ends with the silent controller, after which the panel itself is disabled, not only
  // its button.
  EXPECT_FALSE(main().Panel_OLED.enabled());
  EXPECT_FALSE(main().SpeedButton_OLED.enabled());
}

TEST_F(DevicePages, SignalLightAndStopOutputFillTheirDialogs) {
  struct Case {
    uint8_t red, green, stop, language;
    const char* signal;
    const char* stopText;
  };
  // Only red 35, green 8 and stop 28 count as defaults; any other values, even all zero, read as
  // customized.
  const Case cases[] = {
      {35, 8, 28, 1, " Default", " Default"},
      {8, 35, 29, 1, " Customized", " Customized"},
      {35, 8, 28, 0, " Standard", " Standard"},
      {0, 0, 0, 0, " Angepasst", " Angepasst"},
  };
  for (const Case& c : cases) {
    change([&](devsim::StepperState& s) {
      s.signalRed = c.red;
      s.signalGreen = c.green;
      s.enableOutput = c.stop;
    });
    main().language = c.language;
    // Step 1 hands over to step 2, and only after step 2 are both captions and the dialogs' values
    // filled.
    tickAt(optionen(), 1);
    EXPECT_EQ(optionen().tag(), 2);
    tickAt(optionen(), 2);
    EXPECT_EQ(main().Panel_SignalleuchteEinstellungen.caption(), c.signal);
    EXPECT_EQ(main().Panel_EnableAusgangEinstellungen.caption(), c.stopText);
    EXPECT_EQ(dialogs::FormSignalleuchteEinstellungen->SignalleuchteRot, c.red);
    EXPECT_EQ(dialogs::FormSignalleuchteEinstellungen->SignalleuchteGruen, c.green);
    EXPECT_EQ(dialogs::FormEnableAusgangEinstellungen->EnableAusgang, c.stop);
    EXPECT_TRUE(main().SpeedButton_SignalleuchteEinstellungen.enabled());
    EXPECT_TRUE(main().SpeedButton_EnableAusgangEinstellungen.enabled());
  }
  // A silent controller clears both panels and disables both buttons.
  stepper_->setSilent(true);
  tickAt(optionen(), 1);
  tickAt(optionen(), 2);
  EXPECT_EQ(main().Panel_SignalleuchteEinstellungen.caption(), " -");
  EXPECT_FALSE(main().SpeedButton_SignalleuchteEinstellungen.enabled());
  EXPECT_EQ(main().Panel_EnableAusgangEinstellungen.caption(), " -");
  EXPECT_FALSE(main().SpeedButton_EnableAusgangEinstellungen.enabled());
}

// The module holds whatever bytes it was given: a name in UTF-8 shows as its characters, one in
// Latin-1 too.
TEST_F(DevicePages, TheWifiNetworkShowsAsTheModulesCharacters) {
  main().SpeedButton_Optionen.click();
  // With the polls stopped, only the explicit ticks below talk to the controller.
  stopPolls();
  // The same name as UTF-8 bytes and as Latin-1 bytes; both are expected to show as the UTF-8
  // caption.
  for (const char* name : {"B\xC3\xBCro-Nord", "B\xFCro-Nord"}) {
    change([name](devsim::StepperState& s) { s.wifiName = name; });
    // Each attempt asks the module at step 3 and then ticks once more, until a confirmed read has
    // replaced the marker caption.
    ASSERT_TRUE(testsupport::waitUntil(
        [&] {
          tickAt(optionen(), 3);
          optionen().onTimer(nullptr);
          return main().Panel_NetzwerkWiFi.color() == ui::clSkyBlue &&
                 main().Panel_NetzwerkWiFi.caption() != " Workshop";
        },
        std::chrono::seconds(30)));
    EXPECT_EQ(main().Panel_NetzwerkWiFi.caption(), " B\xC3\xBCro-Nord");
    // Putting the marker back lets the next name's wait tell a new read from the one just checked.
    main().Panel_NetzwerkWiFi.setCaption(" Workshop");
  }
}

TEST_F(DevicePages, TheWifiModuleIsAskedWhileUnreadThenEvery15Seconds) {
  main().SpeedButton_Optionen.click();  // every panel unread
  stopPolls();
  tickAt(optionen(), 2);
  EXPECT_EQ(optionen().tag(), 3);  // still yellow: ask the module
  optionen().onTimer(nullptr);
  EXPECT_EQ(optionen().tag(), 0);
  // The next tick, finding the line still in step after it, asks again; the text shows at the
  // tick after that, the two answers agreeing.
  EXPECT_EQ(main().Panel_NetzwerkWiFi.caption(), " ?");
  optionen().onTimer(nullptr);
  EXPECT_EQ(optionen().tag(), 0);
  EXPECT_EQ(main().Panel_NetzwerkWiFi.caption(), " ?");
  optionen().onTimer(nullptr);
  EXPECT_EQ(main().Panel_NetzwerkWiFi.caption(), " Workshop");
  EXPECT_EQ(main().Panel_NetzwerkWiFi.color(), ui::clSkyBlue);
  EXPECT_TRUE(main().SpeedButton_NetzwerkWiFi.enabled());
  // The stored module name has no leading blank; only the caption adds one.
  EXPECT_EQ(device::stepper::ESP.wifiName, "Workshop");
  // Read: the next passes leave the module alone until 15 s have passed.
  tickAt(optionen(), 2);
  EXPECT_EQ(optionen().tag(), 0);

  // A silent module, or none at all, paints the panel silver.
  stepper_->setWifiSilent(true);
  tickAt(optionen(), 3);
  EXPECT_EQ(main().Panel_NetzwerkWiFi.caption(), " -");
  EXPECT_EQ(main().Panel_NetzwerkWiFi.color(), ui::clSilver);
  EXPECT_FALSE(main().SpeedButton_NetzwerkWiFi.enabled());
  stepper_->setWifiSilent(false);
  // With no module recorded, the step paints the panel silver without sending any WiFi request.
  StepperInfo.noWifi = 1;
  // Cleared so the emptiness check below covers only this tick.
  stepper_->clearRequests();
  tickAt(optionen(), 3);
  EXPECT_EQ(main().Panel_NetzwerkWiFi.caption(), " -");
  EXPECT_EQ(main().Panel_NetzwerkWiFi.color(), ui::clSilver);
  EXPECT_TRUE(requestsOf(command::kWifiSend).empty());
}

TEST_F(DevicePages, DeviceBoxShowsNameAndCounterIdentifier) {
  tickAt(ducta(), 0);
  // The name is read again at the next tick, and shows at the one after.
  ducta().onTimer(nullptr);
  ducta().onTimer(nullptr);
  // The identifier is set in the stored info directly, not read from the controller.
  StepperInfo.deviceId = "1903-0B09-0705";
  // Cleared so that a request count of 0 below shows the box is built from stored values alone.
  stepper_->clearRequests();
  main().language = 1;
  main().SpeedButton_Device.click();
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].caption, "Device - Type");
  // Name line, a line of 68 blanks, then the identifier line.
  EXPECT_EQ(boxes()[0].text, "- Ducta10stp\n" + std::string(68, ' ') + "\n- ID 1903-0B09-0705\n\n");
  EXPECT_EQ(boxes()[0].flags, ui::MB_SYSTEMMODAL | ui::MB_ICONINFORMATION);
  EXPECT_EQ(stepper_->requestCount(), 0u);
}

TEST_F(DevicePages, ThePollsFillEveryPageAndALostControllerStartsTheSearch) {
  change([](devsim::StepperState& s) { s.totalCounter = 77; });
  struct Page {
    ui::SpeedButton& button;
    std::vector<ui::Panel*> panels;
    ui::Panel& sample;
    const char* shows;
  };
  const Page pages[] = {
      {main().SpeedButton_Drucker,
       {&main().Panel_GeraetTyp, &main().Panel_Stempelung, &main().Panel_Start, &main().Panel_Shift,
        &main().Panel_Unterdrueckung, &main().Panel_UnterdrueckungShift, &main().Panel_ZaehlerStep,
        &main().Panel_Zaehler, &main().Panel_ZaehlerUser},
       main().Panel_Zaehler,
       " 77"},
      {main().SpeedButton_Steuerung,
       {&main().Panel_Device, &main().Panel_Firmware, &main().Panel_InEncoderA, &main().Panel_OutSignalG,
        &main().Panel_InBusySync, &main().Panel_InFlag, &main().Panel_InPower, &main().Panel_InEncoderPosition},
       main().Panel_InPower,
       " 24.0 V"},
      {main().SpeedButton_Optionen,
       {&main().Panel_OLED, &main().Panel_SignalleuchteEinstellungen, &main().Panel_EnableAusgangEinstellungen,
        &main().Panel_NetzwerkWiFi},
       main().Panel_NetzwerkWiFi,
       " Workshop"},
  };
  for (const Page& page : pages) {
    // Opening a page marks all its panels yellow as unread.
    page.button.click();
    for (ui::Panel* panel : page.panels) EXPECT_EQ(panel->color(), ui::clYellow);
    // The GUI events are served so the polls' own timers run until every panel of the page has
    // been read.
    EXPECT_TRUE(serveUntil([&] {
      for (ui::Panel* panel : page.panels)
        if (panel->color() == ui::clYellow) return false;
      return true;
    })) << page.button.caption();
    EXPECT_EQ(page.sample.caption(), page.shows);
  }

  // Unplugged: the status reads fail until the search takes over.
  useComPorts("");
  stepper_->setSilent(true);
  EXPECT_TRUE(serveUntil([&] { return searching(); }));
  // The search timer and the polls are stopped so nothing keeps running into TearDown.
  search::FormServiceComPort->Timer_DruckerSuchen.setEnabled(false);
  stopPolls();
}

}  // namespace
