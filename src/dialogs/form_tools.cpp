/*
 * Holds two actions: Report hides the window, prints the report of all pages and closes.
 * Communication builds a list of COM ports 1 to 256, with kind and device name and the port in
 * use, then hides and shows it in a message box. Keyboard shortcuts reach the same actions. Only
 * the cancel button is shown below.
 */
#include "dialogs/form_tools.h"

#include <cstdio>

#include "device/comport.h"
#include "shell/program_window.h"
#include "ui/application.h"

namespace dialogs {

TFormTools* FormTools = nullptr;

namespace {

constexpr int kWidth = 200;
constexpr unsigned kListBox = ui::MB_SYSTEMMODAL | ui::MB_ICONINFORMATION;

// Kinds outside the three named ones show as "(?)". A line reads like "- COM5   <device name>
// (USB)", cut at 399 bytes.
std::string portLine(uint32_t number, device::ComPortKind kind) {
  const char* kind_text = "(?)";
  switch (kind) {
    case device::ComPortKind::Rs232: kind_text = "(RS232)"; break;
    case device::ComPortKind::UsbVcp: kind_text = "(USB)"; break;
    case device::ComPortKind::Bluetooth: kind_text = "(Bluetooth)"; break;
    default: break;
  }
  const std::string target = device::comPortDeviceName(number);
  char line[400];
  std::snprintf(line, sizeof line, "- COM%u   %s  %s", number, target.c_str(), kind_text);
  return line;
}

// Without a program window no search is counted as running.
bool searchRunning() {
  const shell::ProgramWindow* program = shell::programWindow();
  return program && program->deviceSearchRunning();
}

}  // namespace

TFormTools::TFormTools() {
  layout();
  onShow = [this](ui::Component* sender) { FormShow(sender); };
  onKeyDown = [this](ui::Component* sender, uint16_t& key, ui::ShiftState shift) { FormKeyDown(sender, key, shift); };
  on(SpeedButton_PrintScreenAll.onClick, this, &TFormTools::SpeedButton_PrintScreenAllClick);
  on(SpeedButton_KommunikationDeviceListe.onClick, this, &TFormTools::SpeedButton_KommunikationDeviceListeClick);
}

void TFormTools::layout() {
  setFormStyle(ui::FormStyle::Normal);
  bilingualCaption(*this, {"Tools", "Tools"});
  placeMiddle(Panel_Mitte, kWidth, 120);
  placeChoice(Panel_PrintScreenAll, SpeedButton_PrintScreenAll, 0, {"Rapport", "Report"});
  placeChoice(Panel_KommunikationDeviceListe, SpeedButton_KommunikationDeviceListe, 1,
              {"Kommunikation", "Communication"});
  Panel_PrintScreenAll.setColor(ui::clSkyBlue);
  Panel_KommunikationDeviceListe.setColor(ui::clSkyBlue);
  // One button below: cancel alone, where the dialogs have theirs.
  placeBottom(kWidth, 8, 104);
  Panel_OK.setVisible(false);
}

void TFormTools::FormShow(ui::Component* sender) { DialogFrame::FormShow(sender); }

void TFormTools::FormKeyDown(ui::Component* sender, uint16_t& key, ui::ShiftState shift) {
  // The shift state must equal Ctrl alone, so Ctrl+Shift+P matches nothing, and unmatched keys
  // pass through unchanged.
  if (shift == ui::ssCtrl && key == 'P') {
    shell::printScreen(*this);
  } else if (shift == ui::ssCtrl && key == 'Q') {
    SpeedButton_PrintScreenAllClick(sender);
  } else if (shift == ui::ssNone && key == ui::VK_ESCAPE) {
    close();
  } else if (shift == ui::ssNone && key == ui::VK_F1) {
    shell::openUserGuide(this);
  }
}

// Exceptions from hide and from printing are swallowed. The report is printed only once the window
// is hidden, and close runs in every case.
void TFormTools::SpeedButton_PrintScreenAllClick(ui::Component*) {
  SpeedButton_PrintScreenAll.repaint();
  bool hidden = false;
  try {
    hide();
    hidden = true;
  } catch (...) {
  }
  if (hidden) {
    try {
      shell::printReport();
    } catch (...) {
    }
  }
  close();
}

// Example: COM1 RS232 and COM5 USB with port 5 in use lists both lines and then the COM5 line as
// used. With no ports, a "-" line follows the heading.
std::string TFormTools::connectionList() {
  std::string text = shell::textByLanguage("Alle Anschlüsse:", "All connections:") + "\n";
  std::string used = "-";
  // The port number belongs to the search thread while it runs.
  const bool searching = searchRunning();
  int count = 0;
  for (uint32_t n = 1; n <= 256; ++n) {
    const device::ComPortKind kind = device::comPortKind(n);
    if (kind == device::ComPortKind::None) continue;
    ++count;
    const std::string line = portLine(n, kind);
    text += line + "\n";
    if (!searching && static_cast<int32_t>(n) == device::comPortNumber) used = line;
  }
  text += count > 0 ? "\n" : "-\n\n";
  text += shell::textByLanguage("Verwendeter Anschluss:", "Used connection:") + "\n";
  // Checked again so that a search started during the loop shows "-" and not a port read while it
  // ran.
  text += (searchRunning() ? std::string("-") : used) + "\n\n";
  return text;
}

// The list is built while the window is still shown. The window closes after the box is dismissed.
void TFormTools::SpeedButton_KommunikationDeviceListeClick(ui::Component*) {
  const std::string text = connectionList();
  hide();
  ui::Application::instance().messageBox(text, shell::kProgramTitle, kListBox);
  close();
}

void TFormTools::SpeedButton_AbbrechenClick(ui::Component*) { close(); }

}  // namespace dialogs
