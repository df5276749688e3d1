// The simulator command started as a person starts it, without options, read through the
// program's pages: a ready controller with a valid counter-reset date and plausible settings,
// on which every setting dialog of its device opens.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dialogs/form_geraet_typ.h"
#include "support/devsim_process.h"
#include "support/program_port.h"
#include "windows_fixture.h"

namespace {

using tampora10::Form_Main;

class DefaultController : public MainWindow {
 protected:
  void SetUp() override {
    MainWindow::SetUp();
    Form_Main->show();
    for (ui::Timer* timer : {&Form_Main->Timer_Jorvex, &Form_Main->Timer_Ducta, &Form_Main->Timer_Optionen})
      timer->setEnabled(false);
    Form_Main->language = 0;
  }
  // The command started with these options, the program's port open on its line.
  void plug(const std::vector<std::string>& options = {}) {
    devsim_ = std::make_unique<testsupport::DevsimProcess>(options);
    ASSERT_NO_FATAL_FAILURE(testsupport::openProgramPort(testsupport::lastWord(devsim_->firstLine())));
    device::limitedMode = false;
  }
  void TearDown() override {
    MainWindow::TearDown();
    devsim_.reset();
  }

  // One whole cycle of each page's poll, printer page first (its status read feeds the others).
  // A cycle ends when its step counter is back at 0; a status read that a busy machine lets time
  // out does not advance it, so the printer page's is tried again.
  static void runCycles() {
    struct Poll {
      ui::Timer& timer;
      void (tampora10::TForm_Main::*tick)(ui::Component*);
    };
    const Poll polls[] = {{Form_Main->Timer_Jorvex, &tampora10::TForm_Main::Timer_JorvexTimer},
                          {Form_Main->Timer_Ducta, &tampora10::TForm_Main::Timer_DuctaTimer},
                          {Form_Main->Timer_Optionen, &tampora10::TForm_Main::Timer_OptionenTimer}};
    for (const Poll& poll : polls) {
      poll.timer.setTag(0);
      bool started = false;
      for (int tick = 0; tick < 100 && !(started && poll.timer.tag() == 0); ++tick) {
        (Form_Main->*poll.tick)(nullptr);
        started = started || poll.timer.tag() != 0;
      }
      ASSERT_EQ(poll.timer.tag(), 0) << "a cycle did not end";
    }
  }

  // The caption of the dialog a launcher opens, closed again with Cancel; empty when none opens.
  static std::string openedBy(ui::SpeedButton& launcher) {
    std::string caption;
    ui::Application::instance().setModalHook([&](ui::Form& dialog) {
      caption = dialog.caption();
      dialog.setModalResult(ui::mrAbort);
    });
    launcher.click();
    ui::Application::instance().setModalHook(nullptr);
    return caption;
  }

  // The device-type dialog makes the device a QLM; the next cycles read it as one.
  static void becomeQlm() {
    ui::Application::instance().setModalHook([](ui::Form&) {
      dialogs::FormGeraetTyp->SpeedButton_QLM.click();
      dialogs::FormGeraetTyp->SpeedButton_OK.click();
    });
    Form_Main->SpeedButton_GeraetTyp.click();
    runCycles();
    EXPECT_EQ(Form_Main->Panel_GeraetTyp.caption(), " QLM");
  }

  std::unique_ptr<testsupport::DevsimProcess> devsim_;
};

TEST_F(DefaultController, IsReadyWithAResetDateAndPlausibleSettings) {
  ASSERT_NO_FATAL_FAILURE(plug());
  runCycles();
  auto& w = *Form_Main;
  EXPECT_EQ(w.Panel_MaschineStatus.caption(), "Bereit...");
  EXPECT_EQ(w.Panel_GeraetTyp.caption(), " Karvo 2");
  EXPECT_EQ(w.Panel_Zaehler.caption(), " 12345");
  EXPECT_EQ(w.Panel_ZaehlerStart.caption(), "Start 05.03.2024 - 14:30:00");
  EXPECT_EQ(w.Panel_Shift.caption(), " 20 ms");
  EXPECT_EQ(w.Panel_Unterdrueckung.caption(), " Low Pegel");
  EXPECT_EQ(w.Panel_SignalleuchteEinstellungen.caption(), " Angepasst");
  EXPECT_EQ(w.Panel_OfflineEinstellung.caption(), " 30 Sekunden");
  EXPECT_EQ(w.Panel_EnableAusgangEinstellungen.caption(), " Angepasst");
  // Ready: the stamp motor stands, no input is active, the signal light is green.
  EXPECT_EQ(w.Panel_StempelMotor.caption().rfind("-> Stopp", 0), 0u) << w.Panel_StempelMotor.caption();
  for (ui::Panel* input : {&w.Panel_X0, &w.Panel_X4, &w.Panel_X8}) EXPECT_EQ(input->caption(), "0");
  EXPECT_EQ(w.Panel_X5.caption(), "¦");
  EXPECT_EQ(w.Panel_BandMotor.caption(), "-> Signal Grün");

  // Made a QLM, it shows a belt that runs.
  becomeQlm();
  EXPECT_EQ(w.Panel_Band.caption(), " Power 80 % - Pause 30 Sekunden");
  EXPECT_TRUE(interaction_->callsOf(ui::ScriptedInteraction::Kind::MessageBox).empty());
}

TEST_F(DefaultController, EverySettingDialogOfItsDeviceOpens) {
  ASSERT_NO_FATAL_FAILURE(plug());
  runCycles();
  auto& w = *Form_Main;
  struct Launcher {
    ui::SpeedButton& button;
    const char* dialog;
  };
  const Launcher karvo[] = {
      {w.SpeedButton_GeraetTyp, "Gerät - Typ"},
      {w.SpeedButton_Start, "Start - Modus"},
      {w.SpeedButton_Shift, "Start - Verschieben"},
      {w.SpeedButton_Unterdrueckung, "Start - Unterdrückung"},
      {w.SpeedButton_UnterdrueckungShift, "Start - Unterdrückung Verschieben"},
      {w.SpeedButton_ZaehlerStep, "Druckzähler - Inkrement"},
      {w.SpeedButton_Zaehler, "Druckzähler - Total"},
      {w.SpeedButton_ZaehlerUser, "Druckzähler - Benutzer"},
      {w.SpeedButton_SignalleuchteEinstellungen, "Signal - Einstellungen"},
      {w.SpeedButton_OfflineEinstellung, "Signal - Offline Alarm"},
      {w.SpeedButton_EnableAusgangEinstellungen, "Stopp Ausgang - Einstellungen"},
      {w.SpeedButton_DisplaySprache, "Display - Sprache"},
  };
  for (const Launcher& launcher : karvo) EXPECT_EQ(openedBy(launcher.button), launcher.dialog);
  // The belt is a QLM's.
  EXPECT_EQ(openedBy(w.SpeedButton_Band), "");
  becomeQlm();
  EXPECT_EQ(openedBy(w.SpeedButton_Band), "Gerät - Band");
}

// The display and drive dialogs are the Ducta10cs's, as the README starts it.
TEST_F(DefaultController, TheStampControllerWithThePositioningDriveOpensTheDisplayAndDriveDialogs) {
  ASSERT_NO_FATAL_FAILURE(plug({"--name", "Ducta10cs V2.00", "--caps", "0xFD"}));
  runCycles();
  auto& w = *Form_Main;
  EXPECT_EQ(w.Panel_MaschineStatus.caption(), "Bereit...");
  EXPECT_EQ(openedBy(w.SpeedButton_OLED), "Eingänge/Ausgänge - Display");
  EXPECT_EQ(openedBy(w.SpeedButton_FESTO), "Eingänge/Ausgänge - Antrieb");
}

}  // namespace
