#include "settings/program_settings.h"

#include <cstdio>
#include <memory>

namespace settings {
namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// One byte, or -1 when it is missing or cannot be read.
int readByte(std::FILE* file) {
  unsigned char byte = 0;
  return std::fread(&byte, 1, 1, file) == 1 ? byte : -1;
}

}  // namespace

bool readProgramSettings(const std::string& path, ProgramSettings& settings) {
  File file(std::fopen(path.c_str(), "rb"));
  if (!file) return false;
  int language = readByte(file.get());
  settings.language = language == 0 ? 0 : 1;
  // The RS232/USB search is on unless the byte says 0; the other two only when it says so.
  int rs232usb = readByte(file.get());
  settings.searchRS232USB = rs232usb == 0 ? 0 : 1;
  int bluetooth = readByte(file.get());
  settings.searchBluetooth = bluetooth > 0 ? 1 : 0;
  int network = readByte(file.get());
  settings.searchLANWLAN = network > 0 ? 1 : 0;
  return true;
}

bool writeProgramSettings(const std::string& path, const ProgramSettings& settings) {
  File file(std::fopen(path.c_str(), "wb"));
  if (!file) return false;
  const unsigned char bytes[4] = {
      static_cast<unsigned char>(settings.language == 0 ? 0 : 1),
      static_cast<unsigned char>(settings.searchRS232USB == 1 ? 1 : 0),
      static_cast<unsigned char>(settings.searchBluetooth == 1 ? 1 : 0),
      static_cast<unsigned char>(settings.searchLANWLAN == 1 ? 1 : 0),
  };
  bool written = std::fwrite(bytes, 1, sizeof bytes, file.get()) == sizeof bytes;
  return std::fclose(file.release()) == 0 && written;
}

}  // namespace settings
