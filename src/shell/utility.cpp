/*
 * Pings hosts with ICMP echoes, runs the two-host internet check on top of that, derives a PC
 * identifier from the volume serial and shows the fixed bilingual boxes. pingHost trims the name,
 * resolves it within the first echo's time-out and averages the answered echoes. internetCheck
 * reads only whether pingHost filled in an address, not the time it returns. Every box picks its
 * lines by the running program's language through the one showBox helper.
 */
#include "shell/utility.h"

#include <initializer_list>

#include "platform/net.h"
#include "platform/system.h"
#include "settings/configuration.h"
#include "shell/program_window.h"
#include "ui/application.h"
#include "ui/types.h"

namespace shell {
namespace {

constexpr unsigned kInformationBox = ui::MB_SYSTEMMODAL | ui::MB_ICONINFORMATION;
// The yes/no boxes carry the information icon, as they always have (0x1044).
constexpr unsigned kQuestionBox = ui::MB_SYSTEMMODAL | ui::MB_ICONINFORMATION | ui::MB_YESNO;
constexpr uint8_t kEchoTimeToLive = 255;
constexpr uint32_t kPauseBetweenEchoesMs = 200;
// Each host of the internet check: its look-up and one echo.
constexpr uint32_t kCheckTimeoutMs = 1000;

// Drops every byte up to 32 (control characters and space) at both ends; a name made only of such
// bytes becomes empty, which pingHost rejects with -1.
std::string trimControlAndBlanks(const std::string& text) {
  size_t first = 0, last = text.size();
  while (first < last && static_cast<unsigned char>(text[first]) <= 32) ++first;
  while (last > first && static_cast<unsigned char>(text[last - 1]) <= 32) --last;
  return text.substr(first, last - first);
}

std::string dotted(uint32_t address) {
  return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xFF) + "." +
         std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF);
}

bool german() { return programLanguage() == 0; }

// The lines of a box, each followed by one more line break, in the program's language.
int showBox(std::initializer_list<const char*> germanLines, std::initializer_list<const char*> englishLines,
            unsigned flags) {
  std::string text;
  // The given lines already end in a line break, so the added one leaves a blank line after each.
  for (const char* line : german() ? germanLines : englishLines) text += std::string(line) + "\n";
  return ui::Application::instance().messageBox(text, kProgramTitle, flags);
}

}  // namespace

int pingHost(const std::string& host, unsigned echoCount, uint32_t timeoutMs, std::string* address,
             const platform::StopCheck& stop) {
  // Cleared first, so a string reused across calls never keeps a previous host's address after a
  // failure; internetCheck relies on this between its two hosts.
  if (address) address->clear();
  const std::string target_name = trimControlAndBlanks(host);
  if (target_name.empty()) return -1;
  auto endpoint = platform::IcmpEndpoint::open();
  if (!endpoint) return -1;
  const uint32_t started = platform::tickCount();
  uint32_t target = 0;
  if (!platform::resolveIPv4(target_name, target, timeoutMs, stop)) return -1;
  // The look-up took its part of the first echo's time.
  const uint32_t looked_up = platform::tickCount() - started;
  // Example: a 1000 ms time-out and a 300 ms look-up leave 700 ms for the first echo; a look-up
  // that used all 1000 ms leaves nothing, so no echo is sent.
  if (looked_up >= timeoutMs) return -1;

  // Asking for zero echoes still sends one.
  const unsigned echoes = echoCount == 0 ? 1 : echoCount;
  uint64_t sum = 0;
  unsigned answered = 0;
  for (unsigned i = 0; i < echoes; ++i) {
    if (i > 0) platform::sleepMs(kPauseBetweenEchoesMs);
    uint32_t round_trip = 0;
    const uint32_t echo_timeout = i == 0 ? timeoutMs - looked_up : timeoutMs;
    // The first unanswered echo ends the series; the mean covers only the echoes answered before
    // it.
    if (endpoint->sendEcho(target, kEchoTimeToLive, echo_timeout, round_trip, stop) != 0) break;
    sum += round_trip;
    ++answered;
  }
  if (answered == 0) return -1;
  if (address) *address = dotted(target);
  // Integer mean, truncated: round trips of 10 and 15 ms give 12.
  return static_cast<int>(sum / answered);
}

int internetCheck() {
  // The windows call it on the GUI thread: an end of the program must not wait for the hosts.
  return internetCheck(settings::setting(settings::Setting::MakerWebHost),
                       settings::setting(settings::Setting::PublicWebHost),
                       [] { return ui::Application::exists() && ui::Application::instance().ending(); });
}

int internetCheck(const std::string& makerHost, const std::string& publicHost, const platform::StopCheck& stop) {
  std::string address;
  try {
    // The returned time is ignored; only a filled address counts as an answer, since pingHost
    // leaves it empty on every failure.
    pingHost(makerHost, 1, kCheckTimeoutMs, &address, stop);
    if (!address.empty()) return 2;
  } catch (...) {
    // No answer; try the other host.
  }
  try {
    pingHost(publicHost, 1, kCheckTimeoutMs, &address, stop);
    if (!address.empty()) return 1;
  } catch (...) {
  }
  return 0;
}

// Inverts the serial, then sets its bytes from low to high as inverted bytes 1, 3, 0, 2. Example:
// serial 0xFFFFFF00 inverts to 0x000000FF, whose byte 0 lands in byte 2, giving 0x00FF0000.
uint32_t pcIdentifierOf(uint32_t volumeSerial) {
  const uint32_t v = ~volumeSerial;
  const uint32_t b0 = v & 0xFF, b1 = (v >> 8) & 0xFF, b2 = (v >> 16) & 0xFF, b3 = v >> 24;
  return b1 + (b3 << 8) + (b0 << 16) + (b2 << 24);
}

uint32_t pcIdentifier() {
  uint32_t serial = 0;
  if (!platform::volumeSerial(serial)) return 0;
  return pcIdentifierOf(serial);
}

void msgNoInternet() {
  int answer = showBox({"Es besteht keine Verbindung zum Internet. \n",
                        "Haben Sie mit einem Internetbrowser Zugang zum Internet? \n"},
                       {"No Internet connection. \n", "Do you have access to the Internet via an Internet browser? \n"},
                       kQuestionBox);
  // Yes means a browser reaches the internet while the program does not, which the next box puts
  // down to the firewall.
  if (answer == ui::IDYES) msgFirewallBlocked();
}

void msgFirewallBlocked() {
  showBox({"Die Firewall blockiert das Programm! \n",
           "Bitte beheben Sie das Problem und starten Sie das Programm neu. \n"},
          {"The program is blocked by the firewall! \n", "Please solve the problem and restart the program. \n"},
          kInformationBox);
}

void msgNoUserGuide() {
  showBox({"Das Benutzerhandbuch ist nicht vorhanden. \n"}, {"The User Guide is not available. \n"}, kInformationBox);
}

void msgNoTeamViewer() {
  showBox({"TeamViewer ist nicht vorhanden. \n"}, {"TeamViewer is not available. \n"}, kInformationBox);
}

void msgNoUsbDriver() {
  showBox({"Der USB Treiber ist nicht vorhanden. \n"}, {"The USB Driver is not available. \n"}, kInformationBox);
}

void msgProgramPartMissing() {
  showBox({"Ein Teil des Programms 'Ducta10' ist nicht vorhanden. \n"},
          {"Part of the 'Ducta10' program is not available. \n"}, kInformationBox);
}

int askExpressInstall() {
  int answer = showBox({"Eine neue Version ist auf dem PC bereit. \n",
                        "Möchten Sie die Express-Installation jetzt starten? \n"},
                       {"A new version is available on the PC. \n", "Do you want to start the Express installation now? \n"},
                       kQuestionBox);
  // Any answer other than Yes, a closed box included, counts as No.
  return answer == ui::IDYES ? 1 : 0;
}

}  // namespace shell
