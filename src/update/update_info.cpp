#include "update/update_info.h"

#include <charconv>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/files.h"

namespace update {

bool loadLines(const std::string& path, std::vector<std::string>& lines) {
  lines.clear();
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  // The whole file is read at once. Reaching the end sets eof and fail, which are expected, so
  // only bad() afterwards marks a read that broke off midway.
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return false;
  // A leading byte-order mark of UTF-8 is no part of the first line, as in the platform's list.
  const size_t first = text.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
  std::string line;
  for (size_t i = first; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      // CR LF is one line end. Skipping the LF makes "a\r\nb" two lines rather than three with an
      // empty one between.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  // After a closing line end, line is empty, so "a\n" gives one line. Text after the last line end
  // is still kept as a line.
  if (!line.empty()) lines.push_back(line);
  return true;
}

int32_t decimalOrZero(const std::string& line) {
  const char* begin = line.data();
  const char* end = begin + line.size();
  // from_chars takes no leading plus, so it is skipped here: "+5" gives 5, while "+" alone leaves
  // begin equal to end and gives 0.
  if (begin != end && *begin == '+') ++begin;
  int32_t value = 0;
  auto [last, error] = std::from_chars(begin, end, value);
  // Trailing text such as "12x", a value outside int32_t or an empty line all give 0, and 0 is
  // never newer than a positive build date.
  if (error != std::errc() || last != end || begin == end) return 0;
  return value;
}

bool isNewer(int32_t date, int32_t time) {
  // The unsigned view turns -1 into 4294967295, which beats every positive build date.
  const auto d = static_cast<uint32_t>(date), t = static_cast<uint32_t>(time);
  const auto build_date = static_cast<uint32_t>(kBuildDate), build_time = static_cast<uint32_t>(kBuildTime);
  return d > build_date || (d == build_date && t > build_time);
}

bool isPlainFileName(const std::string& name) {
  // "a..b" is refused as well, since ".." is searched anywhere in the name.
  if (name.empty() || name.size() > 255 || name == "." || name.find("..") != std::string::npos) return false;
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':') return false;
  for (const char* own : {kInfoFileName, kTempInfoFileName, kTempDownloadFileName, kInstallerRecordFileName})
    if (name == own) return false;
  return true;
}

UpdateInfo judgeDescription(const std::vector<std::string>& lines) {
  UpdateInfo info;
  if (lines.size() < 4 || lines[0] != "1") return info;
  if (!isNewer(decimalOrZero(lines[1]), decimalOrZero(lines[2]))) return info;
  if (!isPlainFileName(lines[3])) return info;
  info.valid = true;
  info.installerName = lines[3];
  return info;
}

std::string installerRecord(const std::string& name, int64_t size) { return name + "\n" + std::to_string(size) + "\n"; }

bool installerMatchesRecord(const std::string& folder, const std::string& name) {
  std::vector<std::string> record;
  if (!isPlainFileName(name) || !loadLines(folder + kInstallerRecordFileName, record) || record.size() != 2) return false;
  if (record[0] != name) return false;
  int64_t size = -1;
  const std::string& text = record[1];
  // int64_t from_chars refuses a leading "+", so "+5" fails here. A recorded size of 0 is refused
  // too.
  auto [last, error] = std::from_chars(text.data(), text.data() + text.size(), size);
  if (error != std::errc() || last != text.data() + text.size() || size <= 0) return false;
  return platform::regularFileSize(folder + name) == size;
}

}  // namespace update
