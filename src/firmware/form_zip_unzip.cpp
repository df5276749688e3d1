#include "firmware/form_zip_unzip.h"

#include <filesystem>
#include <span>
#include <system_error>

#include "firmware/zip_entry_reader.h"
#include "platform/system.h"

namespace firmware {

TForm_ZipUnzip* Form_ZipUnzip = nullptr;

namespace {

// The look of the window, which is never shown.
void layout(TForm_ZipUnzip& form) {
  form.setCaption("Form_ZipUnzip");
  form.setClientSize(450, 234);
}

bool isDelimiter(char c) { return c == platform::kPathSeparator || c == '\\'; }

std::string withoutTrailingDelimiter(const std::string& path) {
  if (!path.empty() && isDelimiter(path.back())) return path.substr(0, path.size() - 1);
  return path;
}

// Only the user may look into the folder; a link in its place is refused, as it would lead
// somewhere the program does not own.
bool makePrivate(const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::file_status status = fs::symlink_status(folder, error);
  if (error || !fs::is_directory(status)) return false;
  fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, error);
  return !error;
}

}  // namespace

TForm_ZipUnzip::TForm_ZipUnzip() {
  layout(*this);
  // The program's own temporary folder on the system drive ("C:\TMP\").
  setTempDir(platform::systemDrive() + "TMP" + platform::kPathSeparator);
}

int TForm_ZipUnzip::setTempDir(const std::string& folder) {
  if (folder.empty()) return kTempDirEmpty;
  const std::string path = withoutTrailingDelimiter(folder);
  if (path.empty()) return kTempDirEmptyWithoutDelimiter;
  if (!platform::forceDirectories(path)) return kTempDirCreateFailed;
  if (!makePrivate(path) || !platform::setHiddenAttribute(path)) return kTempDirAttributesFailed;
  tempDir = path + platform::kPathSeparator;
  return 0;
}

std::string TForm_ZipUnzip::entryNameFor(const std::string& archivePath) {
  const std::string path = withoutTrailingDelimiter(archivePath);
  std::size_t start = path.size();
  while (start > 0 && !isDelimiter(path[start - 1])) --start;
  std::string name = path.substr(start);
  if (name.empty()) return {};
  // The extension is what follows the last dot of the name; a name without one gets ".BIN" added.
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  return name + ".BIN";
}

int TForm_ZipUnzip::extractToMemory(const std::string& archivePath, uint8_t* buffer, const std::string& password,
                                    int32_t count) {
  const std::string path = withoutTrailingDelimiter(archivePath);
  if (path.empty()) return kExtractPathEmpty;
  // Only a regular file can be an archive; anything else (a folder, a pipe) is no such file.
  std::error_code error;
  if (!platform::fileExists(path) || !std::filesystem::is_regular_file(path, error)) return kExtractNoSuchFile;
  const std::string entry = entryNameFor(path);
  if (entry.empty()) return kExtractEntryName;
  if (count < 0 || (count > 0 && buffer == nullptr)) return kExtractFailed;

  const std::span<uint8_t> destination(buffer, static_cast<std::size_t>(count));
  switch (readZipEntry(path, entry, password, destination)) {
    case ZipReadResult::Ok: return 0;
    case ZipReadResult::OpenFailed: return kExtractOpenFailed;
    case ZipReadResult::ExtractFailed: return kExtractFailed;
  }
  return kExtractFailed;
}

}  // namespace firmware
