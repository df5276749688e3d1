#pragma once
// The update description "INFO.UPD": format tag, build date and time of the offered version and
// the installer's file name, and the test whether it offers a build newer than this one. The
// installer's name comes from the network: only a plain file name is accepted.

#include <cstdint>
#include <string>
#include <vector>

namespace update {

// This version's build stamp.
inline constexpr int32_t kBuildDate = 20250311;
inline constexpr int32_t kBuildTime = 1800;

// The remote product folder and the file names the update keeps in its folder.
inline constexpr const char* kRemoteFolder = "Tampora10";
inline constexpr const char* kInfoFileName = "INFO.UPD";
inline constexpr const char* kTempInfoFileName = "~INFO.UPD";
inline constexpr const char* kTempDownloadFileName = "~TODEL.TMP";
// Name and size of the installer as the server announced them, written once the installer
// arrived whole: what is opened later must still be that file.
inline constexpr const char* kInstallerRecordFileName = "SIZE.UPD";

// Lines of a text file, split at CR LF, LF or CR like the platform's string list (no empty
// last line for a closing line end, a leading UTF-8 byte-order mark dropped). False when the
// file cannot be read.
bool loadLines(const std::string& path, std::vector<std::string>& lines);

// A decimal line as a signed 32-bit number; 0 when it is none.
int32_t decimalOrZero(const std::string& line);
// Newer than this build: a greater date, or the same date and a greater time, both compared
// as unsigned 32-bit numbers (so a negative line counts as greater).
bool isNewer(int32_t date, int32_t time);
// A plain file name: not empty, no path separator, no "..", no control character, at most 255
// bytes, and none of the update's own files.
bool isPlainFileName(const std::string& name);

// A description that may be acted on: four lines at least, line 1 exactly "1", lines 2 and 3
// newer than this build and line 4 a plain file name.
struct UpdateInfo {
  bool valid = false;
  std::string installerName;
};
UpdateInfo judgeDescription(const std::vector<std::string>& lines);

// The installer record: the name and size announced by the server.
std::string installerRecord(const std::string& name, int64_t size);
// True when the record file in folder names this installer and the installer is a regular
// file of exactly the recorded size.
bool installerMatchesRecord(const std::string& folder, const std::string& name);

}  // namespace update
