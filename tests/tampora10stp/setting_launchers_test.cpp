// Settings changed through their dialogs, end to end against the simulated stepper-drive
// controller: each arrives on the wire and shows after the next poll.
#include <ctime>
#include <deque>
#include <memory>
#include <span>
#include <functional>
#include <string>
#include <vector>

#include "device/stepper_commands.h"
#include "dialogs/form_enable_ausgang_einstellungen.h"
#include "dialogs/form_festo.h"
#include "dialogs/form_oled.h"
#include "dialogs/form_schrittgroesse.h"
#include "dialogs/form_shift.h"
#include "dialogs/form_signalleuchte_einstellungen.h"
#include "dialogs/form_start.h"
#include "dialogs/form_unterdrueckung.h"
#include "dialogs/form_unterdrueckung_shift.h"
#include "dialogs/form_zaehler.h"
#include "dialogs/form_zaehler_user.h"
#include "polled_window.h"
#include "settings/configuration.h"
#include "support/child_process.h"
#include "support/pty_pair.h"

namespace {

namespace command = devsim::stepper_command;

class Launchers : public PolledWindow {
 protected:
  void SetUp() override {
    PolledWindow::SetUp();
    main().language = 1;
    // A first pass over every page, as the polls leave it before a button can be pressed.
    for (long step = 0; step <= 6; ++step) tickAt(main().Timer_Jorvex, step);
    for (long step = 0; step <= 3; ++step) tickAt(main().Timer_Optionen, step);
    // The network's name is read again at the tick after its read, and shows at the next.
    main().Timer_Optionen.onTimer(nullptr);
    main().Timer_Optionen.onTimer(nullptr);
    stepper_->clearRequests();
  }
  // Presses the button, lets the dialog be answered by the steps, then polls the step.
  void launch(ui::SpeedButton& button, std::function<void()> steps, ui::Timer& timer, long step) {
    ASSERT_TRUE(button.enabled());
    answer(std::move(steps));
    button.click();
    tickAt(timer, step);
  }
  // The requests of a command that set or act (those with arguments).
  std::vector<devsim::LineRequest> setsOf(uint8_t command) const {
    std::vector<devsim::LineRequest> found;
    for (const auto& request : requestsOf(command))
      if (!request.arguments.empty()) found.push_back(request);
    return found;
  }
  ui::Timer& printer() { return main().Timer_Jorvex; }
  ui::Timer& options() { return main().Timer_Optionen; }
  // The line in step, the controller on a positive start edge, the start dialog set to the
  // negative one, no box yet: what applyStartMode then sends, or refuses, is the presence check's.
  void prepareNegativeStartEdge() {
    ASSERT_TRUE(testsupport::waitUntil(
        [] { return device::stepper::devConfirmInStep() == device::kResultOk; }, std::chrono::seconds(30)));
    change([](devsim::StepperState& s) { s.startEdge = 1; });
    dialogs::FormStart->SpeedButton_Negativ.click();
    interaction_->clear();
  }
  // The edge went, with no box; or the box came under the caption and the edge stayed.
  void expectStartEdgeOutcome(const char* box, const char* caption) {
    if (box == nullptr) {
      EXPECT_TRUE(boxes().empty()) << boxes()[0].text;
      EXPECT_EQ(state().startEdge, 0);
    } else {
      ASSERT_EQ(boxes().size(), 1u);
      EXPECT_EQ(boxes()[0].text, box);
      EXPECT_EQ(boxes()[0].caption, caption);
      EXPECT_EQ(state().startEdge, 1);
    }
  }
};

TEST_F(Launchers, EverySettingArrivesAndShowsAfterTheNextPoll) {
  // Start edge: the dialog opens on the edge read.
  launch(main().SpeedButton_Start, [] {
    EXPECT_EQ(dialogs::FormStart->edge(), 1);
    dialogs::FormStart->SpeedButton_Negativ.click();
    dialogs::FormStart->SpeedButton_OK.click();
  }, printer(), 2);
  EXPECT_EQ(state().startEdge, 0);
  EXPECT_EQ(main().Panel_Start.caption(), " Negative edge");

  uint16_t shift = 0;
  launch(main().SpeedButton_Shift, [&] {
    dialogs::FormShift->SpeedButton_SignalverschiebungUP.click();
    shift = dialogs::FormShift->shift();
    dialogs::FormShift->SpeedButton_OK.click();
  }, printer(), 3);
  ASSERT_GT(shift, 0);
  EXPECT_EQ(state().startShift, shift);
  // The shift travels with the edge the poll read.
  EXPECT_EQ(state().startEdge, 0);
  EXPECT_EQ(main().Panel_Shift.caption(), " " + std::to_string(shift) + " ms");

  launch(main().SpeedButton_Unterdrueckung, [] {
    EXPECT_EQ(dialogs::FormUnterdrueckung->mode(), 0);
    dialogs::FormUnterdrueckung->SpeedButton_Positiv.click();
    dialogs::FormUnterdrueckung->SpeedButton_OK.click();
  }, printer(), 4);
  EXPECT_EQ(state().suppressionMode, 2);
  EXPECT_EQ(main().Panel_Unterdrueckung.caption(), " High level");
  EXPECT_EQ(main().Panel_UnterdrueckungShift.caption(), " Off");

  launch(main().SpeedButton_UnterdrueckungShift, [] {
    EXPECT_EQ(dialogs::FormUnterdrueckungShift->shifted(), 0);
    dialogs::FormUnterdrueckungShift->SpeedButton_On.click();
    dialogs::FormUnterdrueckungShift->SpeedButton_OK.click();
  }, printer(), 4);
  EXPECT_EQ(state().suppressionMode, 2);
  EXPECT_EQ(state().suppressionShift, 1);
  EXPECT_EQ(main().Panel_UnterdrueckungShift.caption(), " " + std::to_string(shift) + " ms");

  launch(main().SpeedButton_ZaehlerStep, [] {
    EXPECT_EQ(dialogs::FormSchrittgroesse->increment(), 1);
    dialogs::FormSchrittgroesse->SpeedButton_SchrittgroesseUP.click();
    dialogs::FormSchrittgroesse->SpeedButton_OK.click();
  }, printer(), 5);
  EXPECT_EQ(state().counterIncrement, 2);
  EXPECT_EQ(main().Panel_ZaehlerStep.caption(), " 2");

  // Stamping: the pause back to its default; the cycle times start afresh.
  change([](devsim::StepperState& s) { s.cycleTimes = {300, 280, 350}; });
  launch(main().SpeedButton_Stempelung, [] {
    EXPECT_EQ(dialogs::FormFESTO->stroke(), 45);
    EXPECT_EQ(dialogs::FormFESTO->stampingPause(), 16);
    dialogs::FormFESTO->Panel_Pause.click();
    dialogs::FormFESTO->SpeedButton_OK.click();
  }, printer(), 1);
  EXPECT_EQ(state().pause, 0);
  EXPECT_EQ(state().stroke, 120);
  EXPECT_EQ(state().cycleTimes, (std::array<uint16_t, 3>{}));
  EXPECT_EQ(main().Panel_Stempelung.caption(), " 45 mm");

  // Signal light and stop output: the masks as the dialog holds them, unchanged.
  uint8_t red = 0, green = 0;
  launch(main().SpeedButton_SignalleuchteEinstellungen, [&] {
    auto& dialog = *dialogs::FormSignalleuchteEinstellungen;
    EXPECT_EQ(dialog.SignalleuchteRot, 35);
    EXPECT_EQ(dialog.SignalleuchteGruen, 8);
    dialog.SpeedButton_GeraetBereitRot.click();
    red = dialog.SignalleuchteRot;
    green = dialog.SignalleuchteGruen;
    dialog.SpeedButton_OK.click();
  }, options(), 1);
  EXPECT_NE(std::make_pair(red, green), std::make_pair(uint8_t{35}, uint8_t{8}));
  EXPECT_EQ(state().signalRed, red);
  EXPECT_EQ(state().signalGreen, green);
  EXPECT_EQ(main().Panel_SignalleuchteEinstellungen.caption(), " Customized");

  uint8_t stop = 0;
  launch(main().SpeedButton_EnableAusgangEinstellungen, [&] {
    auto& dialog = *dialogs::FormEnableAusgangEinstellungen;
    EXPECT_EQ(dialog.EnableAusgang, 28);
    dialog.SpeedButton_GeraetEinschaltenEin.click();
    stop = dialog.EnableAusgang;
    dialog.SpeedButton_OK.click();
  }, options(), 2);
  EXPECT_NE(stop, 28);
  EXPECT_EQ(state().enableOutput, stop);
  EXPECT_EQ(main().Panel_EnableAusgangEinstellungen.caption(), " Customized");

  // Display: the dialog presets itself from what the poll read (128 is 50 %, raised to 55).
  long percent = 0;
  launch(main().SpeedButton_OLED, [&] {
    dialogs::FormOLED->SpeedButton_KontrastUP.click();
    percent = dialogs::FormOLED->contrastPercent();
    dialogs::FormOLED->SpeedButton_OK.click();
  }, options(), 0);
  EXPECT_EQ(state().display[0], percent * 255 / 100);
  EXPECT_EQ(state().display[1], 1);
  EXPECT_EQ(state().display[2], 0);
  EXPECT_EQ(main().Panel_OLED.caption(), " Contrast " + std::to_string(percent) + " %   Thousands separator '");
  EXPECT_TRUE(boxes().empty());
}

TEST_F(Launchers, DisplayContrastBytes) {
  // The dialog opens at 90 % (230), which none of the cases is: each is a change.
  change([](devsim::StepperState& s) { s.display[0] = 230; });
  tickAt(options(), 0);
  const struct {
    long percent;
    uint8_t sent;  // on the wire
  } cases[] = {{100, 254}, {25, 63}, {0, 1}, {50, 127}};
  for (const auto& c : cases) {
    stepper_->clearRequests();
    answer([&] {
      dialogs::FormOLED->preset(c.percent, 0, 0);
      dialogs::FormOLED->SpeedButton_OK.click();
    });
    main().SpeedButton_OLEDClick(nullptr);
    const auto sent = setsOf(command::kDisplay);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].arguments, (std::vector<uint32_t>{c.sent, 0, 0})) << c.percent;
  }
}

TEST_F(Launchers, AContrastLeftAsShownGoesBackAsRead) {
  // 128 reads 51 % on the page (rounded up) and opens as 50 % (rounded down): 50 % converted
  // back would be 127.
  ASSERT_EQ(state().display[0], 128);
  EXPECT_EQ(main().Panel_OLED.caption(), " Contrast 51 %   Thousands separator '");
  const struct {
    const char* what;
    std::function<void()> steps;
    uint32_t sent;
  } cases[] = {
      {"left alone", [] {}, 128},
      {"up and down again", [] {
         dialogs::FormOLED->SpeedButton_KontrastUP.click();
         dialogs::FormOLED->SpeedButton_KontrastDOWN.click();
       }, 128},
      {"the separator changed", [] { dialogs::FormOLED->SpeedButton_TrennzeichenUP.click(); }, 128},
      {"up", [] { dialogs::FormOLED->SpeedButton_KontrastUP.click(); }, 140},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    change([](devsim::StepperState& s) { s.display = {128, 1, 0, 0}; });
    tickAt(options(), 0);
    stepper_->clearRequests();
    answer([&] {
      EXPECT_EQ(dialogs::FormOLED->Panel_Kontrast.caption(), "50 %");
      c.steps();
      dialogs::FormOLED->SpeedButton_OK.click();
    });
    main().SpeedButton_OLEDClick(nullptr);
    const auto sent = setsOf(command::kDisplay);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].arguments[0], c.sent);
  }
}

TEST_F(Launchers, ACancelledDialogSendsNothing) {
  for (ui::SpeedButton* button : {&main().SpeedButton_Start, &main().SpeedButton_Stempelung, &main().SpeedButton_OLED,
                                  &main().SpeedButton_Zaehler, &main().SpeedButton_ZaehlerUser}) {
    answer([] {
      ui::Form* dialog = ui::Application::instance().activeForm();
      ASSERT_NE(dialog, nullptr);
      dialog->dispatchKeyDown(ui::VK_ESCAPE, ui::ssNone);
    });
    button->click();
  }
  // The dialogs read what they open on; nothing is set.
  for (const auto& request : stepper_->requests()) EXPECT_TRUE(request.arguments.empty()) << int{request.command};
  EXPECT_TRUE(boxes().empty());
}

TEST_F(Launchers, ValuesThatCouldNotBeProvedOpenNoDialogAndCountForNothing) {
  using tampora10stp::TForm_Main;
  const struct {
    void (TForm_Main::*open)(ui::Component*);
    const char* german;
    const char* english;
  } launchers[] = {
      {&TForm_Main::SpeedButton_StartClick, "Start - Modus", "Start - Mode"},
      {&TForm_Main::SpeedButton_ShiftClick, "Start - Verschieben", "Start - Shift"},
      {&TForm_Main::SpeedButton_UnterdrueckungClick, "Start - Unterdrückung", "Start - Suppression"},
      {&TForm_Main::SpeedButton_UnterdrueckungShiftClick, "Start - Unterdrückung Verschieben",
       "Start - Suppression Shift"},
      {&TForm_Main::SpeedButton_ZaehlerStepClick, "Druckzähler - Inkrement", "Print Counter - Increment"},
      {&TForm_Main::SpeedButton_StempelungClick, "Gerät - Stempelung", "Device - Stamping"},
      {&TForm_Main::SpeedButton_SignalleuchteEinstellungenClick, "Signal - Einstellungen", "Signal - Settings"},
      {&TForm_Main::SpeedButton_EnableAusgangEinstellungenClick, "Stopp Ausgang - Einstellungen",
       "Stop Output - Settingss"},
      {&TForm_Main::SpeedButton_OLEDClick, "Display - Einstellungen", "Display - Settings"},
  };
  // The controller's values have changed since the polls read them: a read that counted would
  // show in what the program keeps.
  change([](devsim::StepperState& s) {
    s.startEdge = 0;
    s.startShift = 50;
    s.suppressionMode = 2;
    s.counterIncrement = 3;
    s.pause = 40;
    s.display = {10, 2, 6, 0};
  });
  const struct {
    const char* what;
    std::function<void()> fault;
  } faults[] = {
      {"a silent controller", [this] { stepper_->setSilent(true); }},
      // The name that proves the first read comes broken.
      {"no proof", [this] { stepper_->spoilAnswer(stepper_->requestCount() + 2, devsim::AnswerFault::Split); }},
  };
  int language = 0;
  for (const auto& fault : faults) {
    for (const auto& launcher : launchers) {
      {
        // Each in one language, each language in turn.
        language = 1 - language;
        SCOPED_TRACE(std::string(fault.what) + ", " + launcher.english);
        stepper_->setSilent(false);
        ASSERT_TRUE(testsupport::waitUntil(
            [] { return device::stepper::devConfirmInStep() == device::kResultOk; }, std::chrono::seconds(30)));
        main().language = language;
        interaction_->clear();
        const device::stepper::DeviceSettingsRecord polled = device::stepper::DeviceSettings;
        const std::size_t requests = stepper_->requestCount();
        fault.fault();
        refuseDialog("a dialog opened");
        (main().*launcher.open)(nullptr);
        ui::Application::instance().setModalHook(nullptr);
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes()[0].caption, language ? launcher.english : launcher.german);
        EXPECT_EQ(boxes()[0].text,
                  language ? "Configuration could not be read." : "Konfiguration konnte nicht gelesen werden.");
        EXPECT_EQ(boxes()[0].flags, 0x1010u);
        EXPECT_TRUE(device::stepper::DeviceSettings == polled);
        const auto sent = stepper_->requests();
        for (std::size_t i = requests; i < sent.size(); ++i) EXPECT_TRUE(sent[i].arguments.empty());
      }
    }
  }
}

TEST_F(Launchers, PresenceCheckNamesWhatItFound) {
  const struct {
    const char* name;
    bool silent;
    const char* text;
  } cases[] = {
      {"Ducta10stp ", false, "No 'Ducta10stp' detecded."},
      {"Ducta10", false, "No 'Ducta10stp' detecded."},
      {"ducta10stp", false, "No 'Ducta10stp' detecded."},
      {"Ducta10stp", true, "Printer not found."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    stepper_->setConfig({.name = c.name});
    stepper_->setSilent(c.silent);
    stepper_->clearRequests();
    interaction_->clear();
    main().applyStartMode();
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text, c.text);
    EXPECT_EQ(boxes()[0].caption, "Tampora10 - Veltrax AG");
    EXPECT_EQ(boxes()[0].flags, 0x1010u);
    // Nothing but name reads went out, and the firmware version read that proves the line while a
    // name answer is owed. Another name is asked again before it counts.
    EXPECT_EQ(stepper_->requestCount(),
              requestsOf(command::kName).size() + requestsOf(command::kFirmwareVersion).size());
    EXPECT_GE(requestsOf(command::kName).size(), 1u);
  }
}

// The controller's name comes broken, or behind another device's line: the line is proved and the
// name asked again, and the setting goes.
TEST_F(Launchers, PresenceCheckAsksAgainWhenTheNameCameBroken) {
  const struct {
    const char* what;
    std::function<void()> fault;
  } cases[] = {
      {"the name split in two", [this] { stepper_->spoilNextAnswerTo(command::kName, devsim::AnswerFault::Split); }},
      {"another request's answer again in front of it",
       [this] {
         uint8_t edge = 0;
         stepper_->spoilNextAnswerTo(command::kStart, devsim::AnswerFault::Repeat);
         ASSERT_EQ(device::stepper::devGetStartMode(edge), device::kResultOk);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(testsupport::waitUntil(
        [] { return device::stepper::devConfirmInStep() == device::kResultOk; }, std::chrono::seconds(30)));
    change([](devsim::StepperState& s) { s.startEdge = 1; });
    interaction_->clear();
    dialogs::FormStart->SpeedButton_Negativ.click();
    c.fault();
    stepper_->clearRequests();
    main().applyStartMode();
    EXPECT_EQ(stepper_->answerFaultsPending(), 0u);
    EXPECT_TRUE(boxes().empty()) << boxes()[0].text;
    EXPECT_EQ(setsOf(command::kStart).size(), 1u);
    EXPECT_EQ(state().startEdge, 0);
  }
}

// The stepper-drive controller behind a line that answers its name requests, one after the other,
// with the lines given (ends included) instead of the controller's; then the controller answers.
class NameLines : public devsim::Device {
 public:
  NameLines(std::shared_ptr<devsim::StepperController> controller, std::vector<std::string> lines)
      : controller_(std::move(controller)), lines_(lines.begin(), lines.end()) {}
  std::vector<uint8_t> receive(std::span<const uint8_t> bytes, devsim::Clock::time_point now) override {
    std::vector<uint8_t> out;
    for (uint8_t byte : bytes) {
      request_.push_back(static_cast<char>(byte));
      if (byte != '\r') continue;
      std::vector<uint8_t> answer;
      if (request_ == "12\r" && !lines_.empty()) {
        answer.assign(lines_.front().begin(), lines_.front().end());
        lines_.pop_front();
      } else {
        answer = controller_->receive(std::span(reinterpret_cast<const uint8_t*>(request_.data()), request_.size()), now);
      }
      out.insert(out.end(), answer.begin(), answer.end());
      request_.clear();
    }
    return out;
  }

 private:
  std::shared_ptr<devsim::StepperController> controller_;
  std::deque<std::string> lines_;
  std::string request_;
};

// More than the presence check reads, none of them the same as the one before.
std::vector<std::string> otherDevicesLines() {
  std::vector<std::string> lines;
  for (int round = 0; round < 20; ++round)
    for (const char* line : {"Peer A\r", "Peer B\r", "Peer C\r"}) lines.push_back(line);
  return lines;
}

// A name read that comes out of step is no ground to tell the person that the controller is not
// there: the line is proved and the name asked again. Only a name read in step, and one that comes
// again, is another controller's.
TEST_F(Launchers, PresenceCheckTellsAnotherNameOnlyFromReadsInStep) {
  const struct {
    const char* what;
    std::vector<std::string> names;
    const char* box;  // nullptr: the setting goes
    const char* caption;
  } cases[] = {
      {"the name split, then a value line in front of the next",
       {"Duct\ra10stp\r", "Ducta10stp\r", "1 0\rDucta10stp\r"}, nullptr, nullptr},
      {"another device's name in front, then a value line",
       {"Peer 1.0\rDucta10stp\r", "Ducta10stp\r", "0 1\r"}, nullptr, nullptr},
      {"another stepper-drive controller",
       {"Ducta10\r", "Ducta10\r", "Ducta10\r"}, "No 'Ducta10stp' detecded.", "Tampora10 - Veltrax AG"},
      // Nothing could be read: the dialog's own box of a failed transfer.
      {"other devices' lines, never one twice in a row", otherDevicesLines(), "Configuration has not been transferred.",
       "Start - Mode"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(prepareNegativeStartEdge());
    sim_.attach(std::make_shared<NameLines>(stepper_, c.names));
    main().applyStartMode();
    expectStartEdgeOutcome(c.box, c.caption);
    sim_.attach(stepper_);
  }
}

// Noise may turn one character of the name into another and leave the line in step. The
// controller's own name settles the check at whichever read it comes; another name counts only
// when two name reads in a row gave it, and a device that has another name is told so after those
// two, not after more.
TEST_F(Launchers, PresenceCheckTellsAnotherNameOnlyWhenTwoReadsAgree) {
  const struct {
    const char* what;
    std::vector<std::string> names;  // answers to the name requests before the controller's own
    const char* box;                 // nullptr: the setting goes
    std::size_t nameRequests;        // the check's name requests
  } cases[] = {
      {"a digit of the name flipped", {"Ducta12stp\r"}, nullptr, 2},
      {"a letter of the name flipped", {"Du6ta10stp\r"}, nullptr, 2},
      {"two reads flipped, each its own way", {"Ducta12stp\r", "Ductad0stp\r"}, nullptr, 3},
      {"another name twice, then the controller's", {"Ducta10\r", "Ducta10\r"}, "No 'Ducta10stp' detecded.", 2},
      {"a device named otherwise", std::vector<std::string>(12, "Ducta10\r"), "No 'Ducta10stp' detecded.", 2},
  };
  const std::string nameRequest(device::kStepRequest);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(prepareNegativeStartEdge());
    sim_.attach(std::make_shared<NameLines>(stepper_, c.names));
    sim_.clearReceived();
    main().applyStartMode();
    const std::vector<uint8_t> sent = sim_.receivedBytes();
    const std::string line(sent.begin(), sent.end());
    std::size_t nameRequests = 0;
    for (std::size_t at = line.find(nameRequest); at != std::string::npos; at = line.find(nameRequest, at + 1))
      ++nameRequests;
    expectStartEdgeOutcome(c.box, "Tampora10 - Veltrax AG");
    EXPECT_EQ(nameRequests, c.nameRequests) << line;
    sim_.attach(stepper_);
  }
}

// A read that could send nothing, answers still being owed, is not one of the check's ten reads:
// two name answers held back 1.2 s each, the answers after them queued behind, leave the check
// waiting for them, and the setting goes. A controller that answers nothing is given up once it
// was silent for the time an answer is waited for, before ten reads could go out.
TEST_F(Launchers, PresenceCheckCountsOnlyReadsThatWentOut) {
  using namespace std::chrono_literals;
  const struct {
    const char* what;
    std::function<void()> fault;
    const char* box;  // nullptr: the setting goes
  } cases[] = {
      {"two name answers held back",
       [this] {
         stepper_->setLateAnswerDelay(1200ms);
         // The check's first name read, and the one that goes out once the answers owed came; the
         // firmware version that proves the line goes between them.
         stepper_->spoilAnswer(1, devsim::AnswerFault::Late);
         stepper_->spoilAnswer(3, devsim::AnswerFault::Late);
       },
       nullptr},
      {"a silent controller", [this] { stepper_->setSilent(true); }, "Printer not found."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    stepper_->setSilent(false);
    ASSERT_NO_FATAL_FAILURE(prepareNegativeStartEdge());
    stepper_->clearRequests();
    c.fault();
    main().applyStartMode();
    const std::vector<devsim::LineRequest> sent = stepper_->requests();
    if (c.box == nullptr) {
      EXPECT_EQ(stepper_->answerFaultsPending(), 0u);
      ASSERT_GE(sent.size(), 3u);
      EXPECT_EQ(sent[0].command, command::kName);
      EXPECT_EQ(sent[2].command, command::kName);
      EXPECT_TRUE(boxes().empty()) << boxes()[0].text;
      EXPECT_EQ(state().startEdge, 0);
    } else {
      ASSERT_EQ(boxes().size(), 1u);
      EXPECT_EQ(boxes()[0].text, c.box);
      EXPECT_LT(sent.size(), 10u);
      EXPECT_EQ(state().startEdge, 1);
    }
  }
  stepper_->setSilent(false);
}

TEST_F(Launchers, TotalCounterResetTakesThePasswordAndStampsTheReset) {
  testsupport::ScopedEnv password(settings::settingVariable(settings::Setting::CounterResetPassword), "test-reset");
  change([](devsim::StepperState& s) {
    s.totalCounter = 900;
    s.userBase = 100;
  });
  for (const char* wrong : {"", "test-rese", "test-reset "}) {
    interaction_->clear();
    stepper_->clearRequests();
    answer([&] {
      dialogs::FormZaehler->Edit_Passwort.setText(wrong);
      dialogs::FormZaehler->SpeedButton_OK.click();
    });
    main().SpeedButton_Zaehler.click();
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text, "Password not valid for Reset.");
    EXPECT_EQ(boxes()[0].caption, "Print Counter - Total");
    // The presence check is paid all the same; nothing is reset.
    EXPECT_EQ(requestsOf(command::kName).size(), 1u);
    EXPECT_TRUE(requestsOf(command::kResetCounter).empty());
  }
  EXPECT_EQ(state().totalCounter, 900u);

  interaction_->clear();
  answer([] {
    dialogs::FormZaehler->Edit_Passwort.setText("test-reset");
    dialogs::FormZaehler->SpeedButton_OK.click();
  });
  const std::time_t before = std::time(nullptr);
  main().SpeedButton_Zaehler.click();
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(state().totalCounter, 0u);
  tickAt(printer(), 6);
  EXPECT_EQ(main().Panel_Zaehler.caption(), " 0");
  // The reset's moment (the test may cross midnight: either side of it will do).
  std::tm local{};
  localtime_r(&before, &local);
  char date[32];
  std::strftime(date, sizeof date, "Started %d.%m.%Y - ", &local);
  EXPECT_EQ(main().Panel_ZaehlerStart.caption().substr(0, std::string(date).size()), date);

  // The user counter follows the total.
  change([](devsim::StepperState& s) { s.totalCounter = 40; });
  answer([] { dialogs::FormZaehlerUser->SpeedButton_OK.click(); });
  main().SpeedButton_ZaehlerUser.click();
  tickAt(printer(), 6);
  EXPECT_EQ(state().userBase, 40u);
  EXPECT_EQ(main().Panel_ZaehlerUser.caption(), " 0");
  EXPECT_TRUE(boxes().empty());
}

}  // namespace
