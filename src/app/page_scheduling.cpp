// Page switching, the re-arming of the three polls and the gate every poll tick passes.
#include <initializer_list>

#include "app/form_main.h"
#include "device/form_service_com_port.h"
#include "dialogs/form_message.h"
#include "ui/application.h"

namespace app {
namespace {

// These indexes match the order of the panel and button arrays in selectPage.
constexpr int kPrinterPage = 0;
constexpr int kControllerPage = 1;
constexpr int kOptionsPage = 2;
constexpr int kPcPage = 3;

// The intervals handed to the three poll timers, one for each page that has a poll.
struct PollIntervals {
  unsigned printer, controller, options;
};

// The page in view is polled fast, the other two slowly in the background.
PollIntervals intervalsFor(int page) {
  switch (page) {
    case kPrinterPage: return {100, 500, 500};
    // On the controller page its poll drops to 10, while the other two slow to 200 and 500.
    case kControllerPage: return {200, 10, 500};
    case kOptionsPage: return {200, 500, 100};
    // The PC page, and any other index, keeps all three polls slow.
    default: return {200, 500, 500};
  }
}

}  // namespace

// Expects a page from 0 to 3 and does not check it. All four buttons go back to silver with normal
// black text first, so only the chosen one ends up highlighted; each keeps its font name and size.
void TForm_Main::selectPage(int page) {
  ui::Panel* const panels[] = {&Panel_Drucker, &Panel_Steuerung, &Panel_Optionen, &Panel_PC};
  ui::SpeedButton* const buttons[] = {&SpeedButton_Drucker, &SpeedButton_Steuerung, &SpeedButton_Optionen,
                                      &SpeedButton_PC};
  for (int i = 0; i <= kPcPage; ++i) {
    panels[i]->setColor(ui::clSilver);
    buttons[i]->setFont({buttons[i]->font().name, buttons[i]->font().size, ui::clBlack, 0});
  }
  panels[page]->setColor(ui::clNavy);
  buttons[page]->setFont({buttons[page]->font().name, buttons[page]->font().size, ui::clWhite, ui::fsBold});
  PageControl_Main.setActivePageIndex(page);
}

void TForm_Main::SpeedButton_DruckerClick(ui::Component* sender) {
  selectPage(kPrinterPage);
  // A null sender switches the page without re-arming the timers.
  if (sender) setTimer(sender);
}

void TForm_Main::SpeedButton_SteuerungClick(ui::Component* sender) {
  selectPage(kControllerPage);
  if (sender) setTimer(sender);
}

void TForm_Main::SpeedButton_OptionenClick(ui::Component* sender) {
  selectPage(kOptionsPage);
  if (sender) setTimer(sender);
}

void TForm_Main::SpeedButton_PCClick(ui::Component* sender) {
  selectPage(kPcPage);
  if (sender) setTimer(sender);
}

// Reads the active page, so it must run after selectPage. It clears each timer's tag to 0 before
// enabling all three, then marks every polled value as unread so nothing read for the previous
// page stays on screen.
void TForm_Main::setTimer(ui::Component*) {
  const PollIntervals intervals = intervalsFor(PageControl_Main.activePageIndex());
  Timer_Jorvex.setInterval(intervals.printer);
  Timer_Ducta.setInterval(intervals.controller);
  Timer_Optionen.setInterval(intervals.options);
  for (ui::Timer* timer : {&Timer_Jorvex, &Timer_Ducta, &Timer_Optionen}) timer->setTag(0);
  for (ui::Timer* timer : {&Timer_Jorvex, &Timer_Ducta, &Timer_Optionen}) timer->setEnabled(true);
  resetValuePanels();
  Panel_Version.setCaption(std::string(" ") + kProgramVersion);
}

// Returns every polled panel to the yellow "?" look that placeValue gave it and disables its
// button.
void TForm_Main::resetValuePanels() {
  auto unread = [](ui::Panel& panel, ui::SpeedButton* button) {
    panel.setColor(ui::clYellow);
    panel.setCaption(" ?");
    if (button) button->setEnabled(false);
  };
  auto unreadSignal = [](ui::Panel& panel) {
    panel.setColor(ui::clYellow);
    panel.setCaption("?");
  };
  unread(Panel_GeraetTyp, &SpeedButton_GeraetTyp);
  unread(Panel_Band, &SpeedButton_Band);
  unread(Panel_Start, &SpeedButton_Start);
  unread(Panel_Shift, &SpeedButton_Shift);
  unread(Panel_Unterdrueckung, &SpeedButton_Unterdrueckung);
  unread(Panel_UnterdrueckungShift, &SpeedButton_UnterdrueckungShift);
  unread(Panel_ZaehlerStep, &SpeedButton_ZaehlerStep);
  unread(Panel_Zaehler, &SpeedButton_Zaehler);
  unread(Panel_ZaehlerUser, &SpeedButton_ZaehlerUser);
  Panel_ZaehlerStart.setCaption("");
  // The device box stays open to a click: its button keeps its state.
  unread(Panel_Device, nullptr);
  unread(Panel_Firmware, &SpeedButton_Firmware);
  Panel_StampTime.setCaption("");
  for (ui::Panel* panel : {&Panel_X0, &Panel_X1, &Panel_X2, &Panel_X3, &Panel_X4, &Panel_X5, &Panel_X6, &Panel_X7,
                           &Panel_X8, &Panel_X11, &Panel_P20, &Panel_P21, &Panel_P22, &Panel_P23})
    unreadSignal(*panel);
  Panel_StempelMotor.setCaption("");
  unreadSignal(Panel_StempelMotorX61);
  unreadSignal(Panel_StempelMotorX62);
  for (ui::Panel* panel : {&Panel_P24, &Panel_P25, &Panel_P26, &Panel_P27}) unreadSignal(*panel);
  Panel_BandMotor.setCaption("");
  unreadSignal(Panel_BandMotorX51);
  unreadSignal(Panel_BandMotorX52);
  unread(Panel_Rodscan, &SpeedButton_Rodscan);
  unread(Panel_DisplaySprache, &SpeedButton_DisplaySprache);
  unread(Panel_SignalleuchteEinstellungen, &SpeedButton_SignalleuchteEinstellungen);
  unread(Panel_OfflineEinstellung, &SpeedButton_OfflineEinstellung);
  unread(Panel_EnableAusgangEinstellungen, &SpeedButton_EnableAusgangEinstellungen);
}

// A poll tick may go ahead only when all three checks pass; a null dialog pointer counts as
// passed.
bool TForm_Main::pollGateOpen() const {
  // While the search runs the port belongs to its thread.
  if (device::FormServiceComPort && device::FormServiceComPort->Timer_DruckerSuchen.enabled()) return false;
  // A dialog or any other window of the program in front stops the polls.
  if (ui::Application::instance().activeForm() != this) return false;
  // The status window (printing's progress among others) holds the polls too.
  if (dialogs::FormMessage && dialogs::FormMessage->visible()) return false;
  return true;
}

// A value panel ends in one of three states: unavailable (silver with the given text), failed (sky
// blue " -") or read (sky blue with the text). Only a read value enables its button.
void TForm_Main::showUnavailable(ui::Panel& panel, ui::SpeedButton& button, const char* text) {
  panel.setCaption(text);
  panel.setColor(ui::clSilver);
  button.setEnabled(false);
}

void TForm_Main::showFailed(ui::Panel& panel, ui::SpeedButton& button) {
  panel.setCaption(" -");
  panel.setColor(ui::clSkyBlue);
  button.setEnabled(false);
}

void TForm_Main::showRead(ui::Panel& panel, ui::SpeedButton& button, const std::string& text) {
  panel.setCaption(text);
  panel.setColor(ui::clSkyBlue);
  button.setEnabled(true);
}

}  // namespace app
