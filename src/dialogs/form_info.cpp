/*
 * Shows the program's info window: version, release, this PC's identifier and both contacts' data
 * in a fixed-pitch memo, with a row of four buttons of its own. The memo is filled in German at
 * construction and rebuilt in the program language on each show, which also recaptions the
 * buttons; language 0 picks German and any other value English. The mail button opens one mail
 * link to both contacts, and the internet button opens the web page of the contact chosen by
 * language, but only after a connection check. Cancel or Escape closes the window.
 */
#include "dialogs/form_info.h"

#include <cstdio>

#include "dialogs/text_window_layout.h"
#include "shell/program_window.h"
#include "shell/utility.h"
#include "ui/application.h"

namespace dialogs {

TForm_Info* Form_Info = nullptr;

namespace {

constexpr ui::TColor kFaceColour = kTextWindowFace;
constexpr int kWidth = 440;
constexpr int kMemoHeight = 400;
constexpr int kBottomHeight = 65;
constexpr const char* kRelease = "11.03.2025 @ 18:00";

// The maker's contact data: the maker first, then the maker's second company.
struct Contact {
  const char* company;
  const char* street;
  const char* town;
  Text country;
  const char* phone;
  const char* fax;
  const char* mail;
  const char* web;
};
// The order matters: mailLink uses both entries, and webPage picks entry 0 or 1 by language.
const Contact kContacts[] = {
    {"Veltrax AG", "Industriestrasse 12", "CH-8400 Winterthur", {"Schweiz", "Switzerland"}, "+41 52 320 40 00",
     "+41 52 320 40 01", "service@veltrax.ch", "www.veltrax.ch"},
    {"Veltrax Deutschland GmbH", "Hauptstrasse 5", "D-78224 Singen", {"Deutschland", "Germany"}, "+49 7731 90 80 0",
     "+49 7731 90 80 10", "support@veltrax.ch", "www.veltrax.com"},
};

// In the same order as the button row built in layout and recaptioned in FormShow.
const Text kButtons[] = {{"E-Mail", "E-mail"}, {"Internet", "Internet"}, {"Shop", "Shop"}, {"Abbrechen", "Cancel"}};

std::string pickBy(int language, const Text& text) { return language == 0 ? text.german : text.english; }

}  // namespace

// The memo gets German lines here; FormShow replaces them with lines in the program language.
TForm_Info::TForm_Info() {
  layout();
  onShow = [this](ui::Component* sender) { FormShow(sender); };
  onKeyDown = [this](ui::Component* sender, uint16_t& key, ui::ShiftState shift) { FormKeyDown(sender, key, shift); };
  on(SpeedButtonEmail.onClick, this, &TForm_Info::SpeedButtonEmailClick);
  on(SpeedButtonInternet.onClick, this, &TForm_Info::SpeedButtonInternetClick);
  on(SpeedButtonAbbrechen.onClick, this, &TForm_Info::SpeedButtonAbbrechenClick);
  Memo.setLines(infoLines(0));
}

void TForm_Info::layout() {
  setCaption("Info");
  // The frame's OK and cancel row is not this window's: it has a row of its own.
  BottomPanel.setVisible(false);

  layoutTextWindow({PanelMain, Memo, PanelUnten, BevelUnten}, kWidth, kMemoHeight, kBottomHeight,
                   {"Courier New", 10, ui::clBlack, 0, ui::FontPitch::Fixed});
  ui::Panel* panels[] = {&PanelEmail, &PanelInternet, &PanelShop, &PanelAbbrechen};
  ui::SpeedButton* buttons[] = {&SpeedButtonEmail, &SpeedButtonInternet, &SpeedButtonShop, &SpeedButtonAbbrechen};
  // Four panels 108 apart from x 8, i.e. at 8, 116, 224 and 332, each 100 wide.
  for (int i = 0; i < 4; ++i) {
    placeButtonPanel(*panels[i], *buttons[i], 8 + i * 108, 9, 100, 48);
    panels[i]->setColor(kFaceColour);
    buttons[i]->setFont(font());
    // German captions stand until FormShow recaptions the buttons by language.
    buttons[i]->setCaption(kButtons[i].german);
  }
  // There is no shop yet.
  SpeedButtonShop.setEnabled(false);
}

// Three header lines, then for each contact an empty separator line and eight data lines: 3 + 2 ×
// 9 = 21 lines in all.
std::vector<std::string> TForm_Info::infoLines(int language) {
  char id[16];
  // The identifier is written as at least eight upper-case hex digits, zero-padded, e.g. 0x1A2B
  // becomes 00001A2B.
  std::snprintf(id, sizeof id, "%08X", shell::pcIdentifier());
  std::vector<std::string> lines{std::string("Version: ") + shell::kProgramVersion, std::string("Release: ") + kRelease,
                                 std::string("ID:      ") + id};
  for (const Contact& contact : kContacts) {
    lines.emplace_back();
    lines.emplace_back(contact.company);
    lines.emplace_back(contact.street);
    lines.emplace_back(contact.town);
    lines.push_back(pickBy(language, contact.country));
    lines.push_back(pickBy(language, {"Telefon:  ", "Phone:    "}) + contact.phone);
    lines.push_back(std::string("Fax:      ") + contact.fax);
    lines.push_back(pickBy(language, {"E-Mail:   ", "E-mail:   "}) + contact.mail);
    lines.push_back(std::string("Internet: ") + contact.web);
  }
  return lines;
}

// Joins both contacts' addresses with ';' in a single mailto link.
std::string TForm_Info::mailLink() {
  return std::string("mailto:") + kContacts[0].mail + ";" + kContacts[1].mail;
}

std::string TForm_Info::webPage(int language) {
  return std::string("https://") + kContacts[language == 0 ? 0 : 1].web;
}

void TForm_Info::FormShow(ui::Component* sender) {
  DialogFrame::FormShow(sender);
  const int language = shell::programLanguage();
  Memo.clear();
  Memo.setLines(infoLines(language));
  ui::SpeedButton* buttons[] = {&SpeedButtonEmail, &SpeedButtonInternet, &SpeedButtonShop, &SpeedButtonAbbrechen};
  for (int i = 0; i < 4; ++i) buttons[i]->setCaption(pickBy(language, kButtons[i]));
}

// Ctrl+P prints the window, and Escape and F1 act only without a modifier; any other key is
// ignored.
void TForm_Info::FormKeyDown(ui::Component*, uint16_t& key, ui::ShiftState shift) {
  if (shift == ui::ssCtrl && key == 'P')
    shell::printScreen(*this);
  else if (shift == ui::ssNone && key == ui::VK_ESCAPE)
    close();
  else if (shift == ui::ssNone && key == ui::VK_F1)
    shell::openUserGuide(this);
}

// Repaints the button, then opens the link; any exception from opening it only gives an error
// beep.
void TForm_Info::SpeedButtonEmailClick(ui::Component*) {
  SpeedButtonEmail.repaint();
  try {
    ui::Application::instance().interaction().openDocument(mailLink());
  } catch (...) {
    ui::Application::instance().beep(ui::BEEP_ERROR);
  }
}

// With no connection, the program's no-internet message is shown and nothing is opened.
void TForm_Info::SpeedButtonInternetClick(ui::Component*) {
  if (shell::internetCheck() == 0) {
    shell::msgNoInternet();
    return;
  }
  ui::Application::instance().interaction().openDocument(webPage(shell::programLanguage()));
}

void TForm_Info::SpeedButtonAbbrechenClick(ui::Component*) { close(); }

}  // namespace dialogs
