#include "settings/program_settings.h"

#include "platform/system.h"

namespace settings {
namespace {

constexpr std::size_t kFileBytes = 4;

}  // namespace

bool readProgramSettings(const std::string& path, ProgramSettings& settings) {
  std::string bytes;
  if (!platform::readRegularFile(path, kFileBytes, bytes)) return false;
  // A byte that is missing counts as -1.
  auto byteAt = [&bytes](std::size_t i) { return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : -1; };
  int language = byteAt(0);
  settings.language = language == 0 ? 0 : 1;
  // The RS232/USB search is on unless the byte says 0; the other two only when it says so.
  int rs232usb = byteAt(1);
  settings.searchRS232USB = rs232usb == 0 ? 0 : 1;
  int bluetooth = byteAt(2);
  settings.searchBluetooth = bluetooth > 0 ? 1 : 0;
  int network = byteAt(3);
  settings.searchLANWLAN = network > 0 ? 1 : 0;
  return true;
}

bool writeProgramSettings(const std::string& path, const ProgramSettings& settings) {
  const char bytes[kFileBytes] = {
      static_cast<char>(settings.language == 0 ? 0 : 1),
      static_cast<char>(settings.searchRS232USB == 1 ? 1 : 0),
      static_cast<char>(settings.searchBluetooth == 1 ? 1 : 0),
      static_cast<char>(settings.searchLANWLAN == 1 ? 1 : 0),
  };
  return platform::replaceFile(path, std::string(bytes, kFileBytes));
}

}  // namespace settings
