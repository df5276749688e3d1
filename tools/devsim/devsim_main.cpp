// tampora-devsim: one simulated controller on a pseudo-terminal, for the demo and for
// end-to-end tests. The first line on standard output ends with the path to open.

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <utility>
#include <vector>
#include <string>

#include <pthread.h>
#include <signal.h>

#include "device/text_line.h"
#include "devsim/avr_controller.h"
#include "devsim/simulator.h"
#include "devsim/stepper_controller.h"

namespace {

// Goes to stdout for --help and to stderr after an unknown option or a missing value.
void usage(std::FILE* to) {
  std::fputs(
      "usage: tampora-devsim [options]\n"
      "Plays a belt or stamp controller (or with --stepper the stepper-drive controller) on a\n"
      "pseudo-terminal until SIGINT or SIGTERM. SIGUSR1 pulls the cable, SIGUSR2 plugs it back in\n"
      "(on a new terminal, announced by a line ending with its path). SIGURG turns the lateness of\n"
      "--slow off, the next SIGURG on again, and so on (each switch announced by a line).\n"
      "Without options it is a Karvo 2's controller in daily use: ready, every setting plausible\n"
      "(with --stepper ready too, its counters reset on 2024-03-05).\n"
      "  --name TEXT      controller name (default \"Ducta10 V2.00\", with --stepper \"Ducta10stp\")\n"
      "  --version TEXT   firmware version text (default \"2.00\")\n"
      "  --level N        protocol level (default 4)\n"
      "  --caps N         capability bits, decimal or 0x.. (default 0xBD)\n"
      "  --busy N         the first N status answers say busy\n"
      "  --state N        machine state byte of the status answer, decimal or 0x.. (default 0x60\n"
      "                   ready; 0x70 active, 0x40 stopped, 0x30 asleep)\n"
      "  --device-type N  the device type kept in the controller's memory (default 2, Karvo 2;\n"
      "                   0 Karvo 1, 1 QLM)\n"
      "  --reset-date YYYY-MM-DDTHH:MM:SS   the date of the last counter reset\n"
      "                   (default 2024-03-05T14:30:00)\n"
      "  --total N        the total counter (default 12345)\n"
      "  --signal-light A,B,C,D,E,F   the six signal-light bytes: 0 off, 1 red, 2 green\n"
      "                   (default 0,1,2,2,1,1)\n"
      "  --stop-output N  the stop-output mask (default 0x21)\n"
      "  --offline N      seconds of the offline alarm (default 30)\n"
      "  --shift N        start shift in ms (default 20)\n"
      "  --install-ms N   an installation (control 0x80; every controller without capability bit\n"
      "                   0x80) reports the states 1..5 for N ms before the staged application\n"
      "                   runs (default 2000)\n"
      "  --install-fault N  the installation fails halfway with state N (0xF1 or 0xF2)\n"
      "  --silent-after N answer N requests, then none\n"
      "  --corrupt ADDR   flip bit 0 of the next byte stored at ADDR\n"
      "  --stepper        play the stepper-drive controller (text-line protocol); its restart\n"
      "                   request \"17 82\" starts its STK500 boot loader\n"
      "  --silent         (--stepper) take requests but answer none\n"
      "  --slow MS        (--stepper) start every answer MS milliseconds after its request\n"
      "  --slow-later     (--stepper, with --slow) answer on time until the first SIGURG, so that\n"
      "                   the program finds the controller before it turns late\n"
      "  --malformed KIND (--stepper) spoil every answer line: no-line-end, overlong, not-hex,\n"
      "                   short, extra, out-of-range\n"
      "  --repeat-answer N  (--stepper) send the answer to the Nth request once more, just after\n"
      "                   the next request line came (repeatable)\n"
      "  --split-answer N (--stepper) break the answer to the Nth request in two with a carriage\n"
      "                   return before its last character (repeatable)\n"
      "  --drop-line-ends P (--stepper) leave out the carriage return of about P % of the answer\n"
      "                   lines, the same lines each run, as on a noisy line\n"
      "  --wifi-silent    (--stepper) the WiFi module behind the controller never answers\n"
      "  --wifi-ssid TEXT (--stepper) the network name of the WiFi module's station slot 0, and\n"
      "                   the network it is on (default Workshop): up to 32 bytes, taken as they\n"
      "                   come (UTF-8 from a UTF-8 terminal), no control characters\n"
      "  --wifi-ssid-latin1 TEXT  (--stepper) the same, held as Latin-1 bytes, one a character\n"
      "                   (every character of TEXT up to U+00FF)\n"
      "  --wifi-key TEXT  (--stepper) the network key of that slot (default none): up to 63\n"
      "                   printable ASCII characters, as WPA keys run; the module's answer line\n"
      "                   then runs longer than the program's line takes\n"
      "  --avr            play an AVR controller: control command 0x82 starts its STK500 boot\n"
      "                   loader (default name \"Ducta10 V5.00\", version \"5.00\", capabilities 0x8D)\n"
      "                   (the boot loader of --stepper or --avr starts the application again 1 s\n"
      "                   after its start or its last request taken, or after five in a row that\n"
      "                   it cannot take)\n"
      "  --link PATH      serve through a symbolic link at PATH that follows re-plugging\n"
      "  --baud N         pace the line at N baud both ways, 10 bits a byte: requests reach the\n"
      "                   controller and answers leave it at that speed (default: unpaced)\n"
      "  --help           this text\n",
      to);
}

// Base 0 takes decimal, 0x hex or leading-zero octal. The whole text must be used, errno (cleared
// first) must stay 0, and a leading '-' is refused, because strtoul would turn "-1" into a huge
// value. Examples: "0x60" gives 96; "", "12a" and "-1" fail.
bool parseNumber(const char* text, unsigned long max, unsigned long& value) {
  char* end = nullptr;
  errno = 0;
  value = std::strtoul(text, &end, 0);
  return errno == 0 && end != text && *end == '\0' && text[0] != '-' && value <= max;
}

// The longest texts a WiFi module holds: a network name of 32 bytes, a WPA key of 63 characters.
constexpr std::size_t kWifiSsidMax = 32;
constexpr std::size_t kWifiKeyMax = 63;

// A network name the module may hold: no byte of it ends or breaks its answer line.
bool isNetworkName(const std::string& bytes) {
  // The limit counts bytes, not characters, so a UTF-8 name of 32 characters with accented letters
  // can exceed it; bytes of 0x80 and above pass.
  return bytes.size() <= kWifiSsidMax &&
         std::none_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<uint8_t>(c) < 0x20 || c == 0x7F; });
}

// The UTF-8 text as Latin-1 bytes, one a character; nothing when it is no UTF-8 or a character
// lies beyond U+00FF.
std::optional<std::string> latin1Of(const std::string& utf8) {
  std::string bytes;
  for (std::size_t at = 0; at < utf8.size(); ++at) {
    const auto lead = static_cast<uint8_t>(utf8[at]);
    if (lead < 0x80) {
      bytes += static_cast<char>(lead);
      continue;
    }
    // Only the two-byte leads 0xC2 and 0xC3 encode U+0080..U+00FF; any other byte above 0x7F,
    // including longer UTF-8 leads, lies beyond Latin-1 or is invalid, and a lead at the very end
    // has no second byte.
    if ((lead != 0xC2 && lead != 0xC3) || at + 1 == utf8.size()) return std::nullopt;
    const auto next = static_cast<uint8_t>(utf8[++at]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    // The code point is the lead's low two bits above the continuation's six. Example: é is C3 A9,
    // giving (0x03 << 6) | 0x29 = 0xE9.
    bytes += static_cast<char>((lead & 0x03) << 6 | (next & 0x3F));
  }
  return bytes;
}

using Memory = std::vector<std::pair<uint16_t, std::vector<uint8_t>>>;

// The controller keeps the stop-output mask inverted in its bits 0xE3.
std::vector<uint8_t> storedStopOutput(uint8_t mask) { return {static_cast<uint8_t>(mask ^ 0xE3)}; }

// What the command plays unless told otherwise: the controller of a Karvo 2 in daily use, ready,
// with every setting at a value a person would choose, so that each of its dialogs opens on
// it. The options change what they name.
devsim::ControllerConfig readyConfig() {
  // Starts from ControllerConfig's defaults (level 4, 2000 ms installation, no installation fault)
  // and changes only name, version, capabilities and state.
  devsim::ControllerConfig config;
  config.name = "Ducta10 V2.00";
  config.firmwareVersion = "2.00";
  // Newer family, suppression input, stop output, signal light, cycle time, display.
  config.capabilities = 0xBD;
  config.machineState = devsim::kStateReady;
  return config;
}

Memory readyMemory() {
  // Each entry is written at the start of its setting's page. The reset-date bytes put year - 2000
  // first, and the stop-output mask 0x21 is stored as 0x21 ^ 0xE3 = 0xC2.
  return {{devsim::address::kDeviceType, {2}},
          {devsim::address::kSleepTime, {3}},  // 30 s
          {devsim::address::kCounterResetDate, {24, 3, 5, 14, 30, 0}},
          {devsim::address::kSignalLight, {0, 1, 2, 2, 1, 1}},
          {devsim::address::kStopOutput, storedStopOutput(0x21)}};
}

devsim::ControllerState readySettings() {
  devsim::ControllerState state;
  state.totalCounter = 12345;
  state.startShift = 20;
  state.offlineSeconds = 30;
  state.suppressionMode = 1;       // low level, not shifted
  state.belt = {204, 153, 20, 0};  // forward 80 %, backward 60 % for 1 s
  state.display = {64, 1, 0, 0};   // contrast 25 %, the apostrophe between thousands
  // In the order last, shortest, longest: the last cycle of 250 ms lies between the shortest 240
  // and the longest 265.
  state.cycleTimes = {250, 240, 265};
  // As sent: no input active (the stop input, the LED input and the button are active low),
  // the signal light green, the rotary switch at 0, the stamp motor stopped.
  state.inputsOutputs = {0x0C, 0x0F, 0x50};
  return state;
}

// The stepper-drive controller likewise: ready, its counters reset on the belt controller's day.
devsim::StepperState readyStepper(devsim::StepperState state) {
  // Takes the controller's own state by value and overrides only these fields, so everything else
  // keeps the stepper's defaults.
  state.machineState = 0x70;
  state.totalCounter = 12345;
  // Each word packs two fields, the first in the high byte: 24 << 8 | 3 = 0x1803, then 5 << 8 |
  // 14, then 30 << 8 | 0.
  state.resetStamp = {24 << 8 | 3, 5 << 8 | 14, 30 << 8 | 0};  // 2024-03-05 14:30:00
  return state;
}

// Flushed at once because stdout is fully buffered when it is a pipe, and a reader waits for these
// lines; the first one ends with the path to open.
void say(const std::string& line) {
  std::printf("tampora-devsim: %s\n", line.c_str());
  std::fflush(stdout);
}

void setLate(devsim::StepperController& controller, unsigned long lateMs, bool late) {
  // Switching lateness off sets a delay of zero rather than removing it.
  controller.setAnswerDelay(std::chrono::milliseconds(late ? lateMs : 0));
}

}  // namespace

int main(int argc, char** argv) {
  // Options overwrite fields of these defaults one by one, so a later repetition of an option
  // wins.
  devsim::ControllerConfig config = readyConfig();
  devsim::StepperConfig stepperConfig;
  bool stepper = false;
  bool avr = false;
  // These record which of name, version and capabilities were given, so that --avr keeps its own
  // defaults for the others.
  bool nameGiven = false;
  bool versionGiven = false;
  bool capsGiven = false;
  // Each value option marks the family it belongs to, so a mix can be refused once parsing is
  // done.
  bool beltOptions = false;
  bool stepperOptions = false;
  bool silent = false;
  bool wifiSilent = false;
  std::optional<std::string> wifiSsid, wifiKey;
  unsigned long slowMs = 0;
  bool slowLater = false;
  devsim::LineFault lineFault = devsim::LineFault::None;
  std::vector<std::pair<std::size_t, devsim::AnswerFault>> answerFaults;
  unsigned long droppedLineEnds = 0;
  unsigned long busy = 0;
  unsigned long silentAfter = 0;
  // A count of 0 and address 0 are valid values, so separate flags tell whether the option was
  // given at all.
  bool silentAfterGiven = false;
  unsigned long corruptAt = 0;
  bool corruptGiven = false;
  // Memory and state settings of a belt controller, applied once it exists.
  Memory memory = readyMemory();
  devsim::ControllerState settings = readySettings();
  uint32_t baud = 0;
  std::string link;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    // Answered before anything else, so options that follow --help are not checked.
    if (option == "--help") {
      usage(stdout);
      return 0;
    }
    if (option == "--stepper") {
      stepper = true;
      continue;
    }
    if (option == "--avr") {
      avr = true;
      continue;
    }
    // One branch sets whichever flag the option names.
    if (option == "--silent" || option == "--wifi-silent") {
      (option == "--silent" ? silent : wifiSilent) = true;
      stepperOptions = true;
      continue;
    }
    if (option == "--slow-later") {
      slowLater = true;
      stepperOptions = true;
      continue;
    }
    // Every option past this point takes a value; a final option without one stops the run with
    // exit code 2.
    if (i + 1 >= argc) {
      std::fprintf(stderr, "tampora-devsim: %s needs a value\n", option.c_str());
      usage(stderr);
      return 2;
    }
    // i moves past the value, so the loop continues with the next option.
    const char* value = argv[++i];
    unsigned long number = 0;
    bool ok = true;
    // --name applies to both controllers, so it marks neither family and may go with --stepper.
    if (option == "--name") {
      config.name = value;
      stepperConfig.name = value;
      nameGiven = true;
    } else if (option == "--version") {
      config.firmwareVersion = value;
      versionGiven = true;
      beltOptions = true;
    } else if (option == "--level") {
      ok = parseNumber(value, 0xFF, number);
      // The cast runs even when parsing failed; the run then ends at the ok check below, so a bad
      // value is never used.
      config.protocolLevel = static_cast<uint8_t>(number);
      beltOptions = true;
    } else if (option == "--caps") {
      ok = parseNumber(value, 0xFF, number);
      config.capabilities = static_cast<uint8_t>(number);
      capsGiven = true;
      beltOptions = true;
    } else if (option == "--busy") {
      ok = parseNumber(value, 1'000'000, busy);
      beltOptions = true;
    } else if (option == "--slow") {
      ok = parseNumber(value, 600'000, slowMs);
      stepperOptions = true;
    } else if (option == "--malformed") {
      const std::optional<devsim::LineFault> fault = devsim::lineFaultByName(value);
      ok = fault.has_value();
      if (ok) lineFault = *fault;
      stepperOptions = true;
    } else if (option == "--repeat-answer" || option == "--split-answer") {
      // Request numbers count from 1, so 0 is refused; a repeated option adds one more fault
      // entry.
      ok = parseNumber(value, 1'000'000'000, number) && number > 0;
      answerFaults.emplace_back(number, option == "--repeat-answer" ? devsim::AnswerFault::Repeat
                                                                     : devsim::AnswerFault::Split);
      stepperOptions = true;
    } else if (option == "--wifi-ssid" || option == "--wifi-ssid-latin1") {
      // --wifi-ssid keeps the bytes as given, --wifi-ssid-latin1 converts them; a failed
      // conversion leaves wifiSsid empty, which makes ok false.
      wifiSsid = option == "--wifi-ssid" ? std::optional<std::string>(value) : latin1Of(value);
      ok = wifiSsid && isNetworkName(*wifiSsid);
      stepperOptions = true;
    } else if (option == "--wifi-key") {
      wifiKey = value;
      // The key must pass the shared text check and hold at most 63 bytes.
      ok = device::isSendableText(*wifiKey) && wifiKey->size() <= kWifiKeyMax;
      stepperOptions = true;
    } else if (option == "--drop-line-ends") {
      ok = parseNumber(value, 100, droppedLineEnds);
      stepperOptions = true;
    } else if (option == "--state") {
      ok = parseNumber(value, 0xFF, number);
      config.machineState = static_cast<uint8_t>(number);
      beltOptions = true;
    } else if (option == "--install-ms") {
      // At most one hour.
      ok = parseNumber(value, 3'600'000, number);
      config.installationTime = std::chrono::milliseconds(number);
      beltOptions = true;
    } else if (option == "--install-fault") {
      // parseNumber caps at 0xFF; the comparison then admits only the two failure states.
      ok = parseNumber(value, 0xFF, number) && (number == 0xF1 || number == 0xF2);
      config.installationFault = static_cast<uint8_t>(number);
      beltOptions = true;
    } else if (option == "--silent-after") {
      ok = parseNumber(value, 1'000'000'000, silentAfter);
      silentAfterGiven = true;
      beltOptions = true;
    } else if (option == "--corrupt") {
      ok = parseNumber(value, 0xFFFF, corruptAt);
      corruptGiven = true;
      beltOptions = true;
    } else if (option == "--device-type") {
      ok = parseNumber(value, 0xFF, number);
      // Pushed after the defaults, so applySettings writes it last and it covers the default
      // device type.
      memory.push_back({devsim::address::kDeviceType, {static_cast<uint8_t>(number)}});
      beltOptions = true;
    } else if (option == "--reset-date") {
      unsigned year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
      char end = 0;
      // The trailing %c must match nothing: a count of exactly 6 means the text ended after the
      // seconds, while extra text makes it 7. Years 2000..2255 keep year - 2000 within one byte.
      ok = std::sscanf(value, "%4u-%2u-%2uT%2u:%2u:%2u%c", &year, &month, &day, &hour, &minute, &second, &end) == 6 &&
           year >= 2000 && year <= 2255 && month >= 1 && month <= 12 && day >= 1 && day <= 31 && hour < 24 &&
           minute < 60 && second < 60;
      memory.push_back({devsim::address::kCounterResetDate,
                        {static_cast<uint8_t>(year - 2000), static_cast<uint8_t>(month), static_cast<uint8_t>(day),
                         static_cast<uint8_t>(hour), static_cast<uint8_t>(minute), static_cast<uint8_t>(second)}});
      beltOptions = true;
    } else if (option == "--total") {
      ok = parseNumber(value, 0xFFFFFFFF, number);
      settings.totalCounter = static_cast<uint32_t>(number);
      beltOptions = true;
    } else if (option == "--signal-light") {
      std::vector<uint8_t> bytes;
      std::string list = value;
      // start <= size lets the field after the last comma be parsed too, and an empty field fails
      // parseNumber. Example: "0,1,2" (size 5) yields 0, 1 and 2, and start then reaches 6, which
      // ends the loop.
      for (std::size_t start = 0; ok && start <= list.size();) {
        const std::size_t comma = std::min(list.find(',', start), list.size());
        ok = parseNumber(list.substr(start, comma - start).c_str(), 0xFF, number);
        bytes.push_back(static_cast<uint8_t>(number));
        start = comma + 1;
      }
      // Exactly six values are needed, one per signal-light byte; pushing the bytes on failure
      // does no harm because the run ends below.
      ok = ok && bytes.size() == 6;
      memory.push_back({devsim::address::kSignalLight, bytes});
      beltOptions = true;
    } else if (option == "--stop-output") {
      ok = parseNumber(value, 0xFF, number);
      // Stored inverted, as the controller keeps it.
      memory.push_back({devsim::address::kStopOutput, storedStopOutput(static_cast<uint8_t>(number))});
      beltOptions = true;
    } else if (option == "--offline") {
      ok = parseNumber(value, 0xFF, number);
      settings.offlineSeconds = static_cast<uint8_t>(number);
      beltOptions = true;
    } else if (option == "--shift") {
      ok = parseNumber(value, 0xFFFF, number);
      settings.startShift = static_cast<uint16_t>(number);
      beltOptions = true;
    } else if (option == "--link") {
      link = value;
      // An empty path is refused, since an empty link means serving without one below.
      ok = !link.empty();
    } else if (option == "--baud") {
      // The default 0 leaves the line unpaced.
      ok = parseNumber(value, 4'000'000, number);
      baud = static_cast<uint32_t>(number);
    } else {
      std::fprintf(stderr, "tampora-devsim: unknown option %s\n", option.c_str());
      usage(stderr);
      return 2;
    }
    if (!ok) {
      std::fprintf(stderr, "tampora-devsim: bad value for %s: %s\n", option.c_str(), value);
      return 2;
    }
  }
  if (stepper && avr) {
    std::fputs("tampora-devsim: --stepper and --avr exclude each other\n", stderr);
    return 2;
  }
  // --name sets no family flag, so this rejects only the options meant for the belt controller.
  if (stepper && beltOptions) {
    std::fputs("tampora-devsim: the belt controller's options are not for --stepper\n", stderr);
    return 2;
  }

  if (!stepper && stepperOptions) {
    std::fputs(
        "tampora-devsim: --silent, --slow, --slow-later, --malformed, --repeat-answer, --split-answer, "
        "--drop-line-ends, --wifi-silent, --wifi-ssid, --wifi-ssid-latin1 and --wifi-key need --stepper\n",
        stderr);
    return 2;
  }
  // --slow-later only delays the switch to lateness, so it needs a delay to switch to.
  if (slowLater && slowMs == 0) {
    std::fputs("tampora-devsim: --slow-later needs --slow\n", stderr);
    return 2;
  }

  // Blocked before any thread starts, so that only sigwait below sees them.
  sigset_t signals;
  sigemptyset(&signals);
  // SIGURG is ignored by default, so it has to be in the blocked set for sigwait to receive it.
  for (int s : {SIGINT, SIGTERM, SIGUSR1, SIGUSR2, SIGURG}) sigaddset(&signals, s);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  // The belt controller is built from config in any case and receives its busy count, silence,
  // corruption and settings below; --stepper and --avr then attach another device to the
  // simulator.
  devsim::Simulator simulator(config);
  simulator.controller().setBusyAnswers(static_cast<unsigned>(busy));
  std::shared_ptr<devsim::StepperController> stepperController;
  // Late from the start only without --slow-later; with it, the first SIGURG turns the delay on.
  bool late = slowMs > 0 && !slowLater;
  if (stepper) {
    auto controller = std::make_shared<devsim::StepperController>(stepperConfig);
    // The stepper's own state is the base, so readyStepper changes only the fields it names.
    devsim::StepperState state = readyStepper(controller->state());
    // One SSID sets both the slot's network name and the network the module is on.
    if (wifiSsid) state.wifiName = state.wifiSsid = *wifiSsid;
    if (wifiKey) state.wifiKey = *wifiKey;
    controller->setState(state);
    controller->setSilent(silent);
    setLate(*controller, slowMs, late);
    controller->setLineFault(lineFault);
    // Each entry spoils the answer to one request number, with the kind of fault chosen by the
    // option.
    for (const auto& [request, fault] : answerFaults) controller->spoilAnswer(request, fault);
    controller->setDroppedLineEnds(static_cast<unsigned>(droppedLineEnds));
    controller->setWifiSilent(wifiSilent);
    simulator.attach(controller);
    stepperController = controller;
  }
  if (silentAfterGiven)
    simulator.controller().setSilentFrom([left = silentAfter](const devsim::Frame&) mutable { return left-- == 0; });
  if (corruptGiven) simulator.controller().corruptNextStore(static_cast<uint16_t>(corruptAt));
  // Shared so that the AVR controller's application gets the same memory and settings as the plain
  // belt controller.
  auto applySettings = [&](devsim::BeltController& controller) {
    // In order: an option's bytes land over the default's.
    for (const auto& [address, bytes] : memory) controller.writeMemory(address, bytes);
    controller.setState(settings);
  };
  applySettings(simulator.controller());
  if (avr) {
    devsim::AvrControllerConfig avrConfig;
    // The AVR defaults are kept before config replaces the application, then restored for name,
    // version and capabilities the user did not give.
    const devsim::ControllerConfig defaults = avrConfig.application;
    avrConfig.application = config;
    if (!nameGiven) avrConfig.application.name = defaults.name;
    if (!versionGiven) avrConfig.application.firmwareVersion = defaults.firmwareVersion;
    if (!capsGiven) avrConfig.application.capabilities = defaults.capabilities;
    auto controller = std::make_shared<devsim::AvrController>(avrConfig);
    // The busy count applies to the AVR controller's application as well.
    controller->application().setBusyAnswers(static_cast<unsigned>(busy));
    applySettings(controller->application());
    simulator.attach(controller);
  }
  simulator.setBaudRate(baud);
  const char* what = stepper ? "stepper-drive controller" : avr ? "AVR controller" : "controller";
  try {
    // The link path is set before start, and start returns the path announced on the first line.
    if (!link.empty()) simulator.setLinkPath(link);
    say(std::string(what) + " on " + simulator.start());
  } catch (const std::exception& error) {
    std::fprintf(stderr, "tampora-devsim: %s\n", error.what());
    return 1;
  }

  // sigwait takes the blocked signals one at a time; SIGINT and SIGTERM are the ones not handled
  // below, so they end the loop.
  for (;;) {
    int signal = 0;
    sigwait(&signals, &signal);
    if (signal == SIGUSR1) {
      // A second SIGUSR1 while unplugged does nothing and announces nothing.
      if (simulator.plugged()) {
        simulator.stop();
        say("cable pulled");
      }
      continue;
    }
    if (signal == SIGUSR2) {
      if (!simulator.plugged()) {
        try {
          // A failed re-plug is reported on stderr and the process keeps running, so another
          // SIGUSR2 can try again.
          say("plugged in on " + simulator.start());
        } catch (const std::exception& error) {
          std::fprintf(stderr, "tampora-devsim: %s\n", error.what());
        }
      }
      continue;
    }
    if (signal == SIGURG) {
      // Without --stepper and --slow SIGURG changes nothing; otherwise each one toggles between on
      // time and the --slow delay.
      if (stepperController && slowMs > 0) {
        late = !late;
        setLate(*stepperController, slowMs, late);
        say(late ? "answers " + std::to_string(slowMs) + " ms late" : "answers on time");
      }
      continue;
    }
    break;
  }
  // Stops the line before main returns.
  simulator.stop();
  return 0;
}
