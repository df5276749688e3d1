// tampora-devsim: one simulated controller on a pseudo-terminal, for the demo and for
// end-to-end tests. The first line on standard output ends with the terminal's path.

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include <pthread.h>
#include <signal.h>

#include "devsim/simulator.h"

namespace {

void usage(std::FILE* to) {
  std::fputs(
      "usage: tampora-devsim [options]\n"
      "Plays a belt or stamp controller on a pseudo-terminal until SIGINT or SIGTERM.\n"
      "  --name TEXT      controller name (default \"Ducta10 V1.00\")\n"
      "  --version TEXT   firmware version text (default \"1.00\")\n"
      "  --level N        protocol level (default 4)\n"
      "  --caps N         capability bits, decimal or 0x.. (default 0x0D)\n"
      "  --baud N         pace answers at N baud, 10 bits a byte (default: unpaced)\n"
      "  --help           this text\n",
      to);
}

bool parseNumber(const char* text, unsigned long max, unsigned long& value) {
  char* end = nullptr;
  errno = 0;
  value = std::strtoul(text, &end, 0);
  return errno == 0 && end != text && *end == '\0' && text[0] != '-' && value <= max;
}

}  // namespace

int main(int argc, char** argv) {
  devsim::ControllerConfig config;
  uint32_t baud = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "--help") {
      usage(stdout);
      return 0;
    }
    if (i + 1 >= argc) {
      std::fprintf(stderr, "tampora-devsim: %s needs a value\n", option.c_str());
      usage(stderr);
      return 2;
    }
    const char* value = argv[++i];
    unsigned long number = 0;
    bool ok = true;
    if (option == "--name") {
      config.name = value;
    } else if (option == "--version") {
      config.firmwareVersion = value;
    } else if (option == "--level") {
      ok = parseNumber(value, 0xFF, number);
      config.protocolLevel = static_cast<uint8_t>(number);
    } else if (option == "--caps") {
      ok = parseNumber(value, 0xFF, number);
      config.capabilities = static_cast<uint8_t>(number);
    } else if (option == "--baud") {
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

  // Blocked before any thread starts, so that only sigwait below sees them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  devsim::Simulator simulator(config);
  simulator.setBaudRate(baud);
  try {
    const std::string path = simulator.start();
    std::printf("tampora-devsim: controller on %s\n", path.c_str());
    std::fflush(stdout);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "tampora-devsim: %s\n", error.what());
    return 1;
  }

  int signal = 0;
  sigwait(&stopSignals, &signal);
  simulator.stop();
  return 0;
}
