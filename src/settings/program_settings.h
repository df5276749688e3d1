#pragma once
// The settings file "Tampora10.ini": four raw bytes (language, RS232/USB search, Bluetooth
// search, network link), shared by both programs.

#include <cstdint>
#include <string>

namespace settings {

inline constexpr const char* kSettingsFileName = "Tampora10.ini";

struct ProgramSettings {
  uint8_t language = 0;  // 0 German, 1 English
  uint8_t searchRS232USB = 1;
  uint8_t searchBluetooth = 0;
  uint8_t searchLANWLAN = 0;
};

// Reads the file by the rules of each byte: a byte that is missing or unreadable takes the
// value that stands for it (English, RS232/USB on, Bluetooth off, network off). False when the
// file cannot be opened or is no regular file (a FIFO there must not hold up the start); then
// settings is left as it was.
bool readProgramSettings(const std::string& path, ProgramSettings& settings);
// Writes the four bytes, each flag as 1 when it equals 1, else 0, through a new file renamed over
// the old one. False when the file cannot be written; then the old file stays as it was.
bool writeProgramSettings(const std::string& path, const ProgramSettings& settings);

}  // namespace settings
