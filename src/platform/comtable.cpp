// The COM table: which device path and which device-target text stand behind COMn.

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string_view>

#include "platform/serial.h"

namespace platform {
namespace {

constexpr unsigned kMaxPort = 256;

// A decimal number of at most a few digits; false for anything else.
bool parseNumber(std::string_view text, unsigned& value) {
  if (text.empty() || text.size() > 9) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  return true;
}

std::string makeTarget(std::string_view kind, const std::string& path) {
  return std::string(kind) + " " + path;
}

// The number behind a tty name of the given prefix ("ttyUSB3" -> 3).
bool ttyNumber(const std::string& name, std::string_view prefix, unsigned& number) {
  if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return false;
  return parseNumber(std::string_view(name).substr(prefix.size()), number);
}

// A UART that the kernel knows as present: its port type is not 0 (PORT_UNKNOWN).
bool uartPresent(const std::filesystem::path& ttyDir) {
  std::ifstream in(ttyDir / "type");
  long type = 0;
  return static_cast<bool>(in >> type) && type != 0;
}

}  // namespace

std::vector<ComPortEntry> comPortTableFromText(const std::string& text) {
  std::map<unsigned, ComPortEntry> byNumber;
  std::string_view rest(text);
  while (!rest.empty()) {
    const std::size_t semicolon = rest.find(';');
    const std::string_view item = rest.substr(0, semicolon);
    rest = semicolon == std::string_view::npos ? std::string_view() : rest.substr(semicolon + 1);

    const std::size_t equals = item.find('=');
    if (equals == std::string_view::npos) continue;
    unsigned number = 0;
    if (!parseNumber(item.substr(0, equals), number) || number < 1 || number > kMaxPort) continue;
    const std::string_view pathAndKind = item.substr(equals + 1);
    const std::size_t colon = pathAndKind.rfind(':');
    if (colon == std::string_view::npos) continue;
    const std::string path(pathAndKind.substr(0, colon));
    const std::string_view kind = pathAndKind.substr(colon + 1);
    if (path.empty() || kind.empty()) continue;
    byNumber[number] = ComPortEntry{number, path, makeTarget(kind, path)};
  }
  std::vector<ComPortEntry> table;
  table.reserve(byNumber.size());
  for (auto& [number, entry] : byNumber) table.push_back(std::move(entry));
  return table;
}

std::vector<ComPortEntry> comPortTableFromSysfs(const std::string& ttyClassDir) {
  struct Group {
    std::string_view prefix;
    std::string_view kind;
    bool uartOnly;
  };
  static constexpr Group kGroups[] = {
      {"ttyS", "Serial", true},
      {"ttyUSB", "VCP", false},
      {"ttyACM", "VCP", false},
      {"rfcomm", "BthModem", false},
  };

  std::vector<std::string> names;
  std::error_code error;
  for (const auto& item : std::filesystem::directory_iterator(ttyClassDir, error))
    names.push_back(item.path().filename().string());

  std::vector<ComPortEntry> table;
  unsigned next = 1;
  for (const Group& group : kGroups) {
    std::vector<std::pair<unsigned, std::string>> found;
    for (const std::string& name : names) {
      unsigned number = 0;
      if (!ttyNumber(name, group.prefix, number)) continue;
      if (group.uartOnly && !uartPresent(std::filesystem::path(ttyClassDir) / name)) continue;
      found.emplace_back(number, name);
    }
    std::sort(found.begin(), found.end());
    for (const auto& [number, name] : found) {
      if (next > kMaxPort) return table;
      const std::string path = "/dev/" + name;
      table.push_back(ComPortEntry{next++, path, makeTarget(group.kind, path)});
    }
  }
  return table;
}

namespace {

// The search asks for one port number after another, up to 256 in a pass; reading /sys for each
// cost a directory walk and a file per UART every time. A table built from /sys serves the calls
// of a short while; one from TAMPORA_COM_PORTS serves as long as the variable holds the same text.
constexpr auto kSysfsTableLife = std::chrono::milliseconds(250);

struct CachedTable {
  bool fromText = false;
  std::string text;
  std::chrono::steady_clock::time_point built;
  std::shared_ptr<const std::vector<ComPortEntry>> table;
};

std::mutex cacheMutex;
CachedTable cache;

std::shared_ptr<const std::vector<ComPortEntry>> currentTable() {
  const char* text = std::getenv("TAMPORA_COM_PORTS");
  const auto now = std::chrono::steady_clock::now();
  std::lock_guard lock(cacheMutex);
  if (cache.table) {
    if (text && cache.fromText && cache.text == text) return cache.table;
    if (!text && !cache.fromText && now - cache.built < kSysfsTableLife) return cache.table;
  }
  cache.fromText = text != nullptr;
  cache.text = text ? text : "";
  cache.built = now;
  cache.table = std::make_shared<const std::vector<ComPortEntry>>(text ? comPortTableFromText(text)
                                                                        : comPortTableFromSysfs("/sys/class/tty"));
  return cache.table;
}

}  // namespace

std::vector<ComPortEntry> comPortTable() { return *currentTable(); }

std::string comDeviceTarget(unsigned n) {
  for (const ComPortEntry& entry : *currentTable())
    if (entry.number == n) return entry.target;
  return {};
}

}  // namespace platform
