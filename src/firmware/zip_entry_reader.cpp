#include "firmware/zip_entry_reader.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

namespace firmware {
namespace {

struct ArchiveCloser {
  void operator()(archive* a) const { archive_read_free(a); }
};
using ArchivePtr = std::unique_ptr<archive, ArchiveCloser>;

bool sameNameIgnoringCase(const char* a, const std::string& b) {
  std::size_t i = 0;
  for (; a[i] != '\0'; ++i) {
    if (i == b.size()) return false;
    char x = a[i];
    char y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return i == b.size();
}

// Overwrites plaintext before its memory is given back.
void wipe(uint8_t* bytes, std::size_t count) {
  volatile uint8_t* p = bytes;
  for (std::size_t i = 0; i < count; ++i) p[i] = 0;
}

// Reads the current entry to its end (the reader checks the authentication code or CRC there)
// and keeps its first image.size() bytes. False on any failure or when the entry is shorter.
bool readWholeEntry(archive* a, std::vector<uint8_t>& image) {
  std::array<uint8_t, 8192> chunk{};
  std::size_t total = 0;
  bool ok = true;
  for (;;) {
    const la_ssize_t n = archive_read_data(a, chunk.data(), chunk.size());
    if (n < 0) {
      ok = false;
      break;
    }
    if (n == 0) break;
    const auto got = static_cast<std::size_t>(n);
    if (total < image.size()) {
      const std::size_t take = std::min(got, image.size() - total);
      for (std::size_t i = 0; i < take; ++i) image[total + i] = chunk[i];
    }
    total += got;
    if (total > kMaxEntrySize) {
      ok = false;
      break;
    }
  }
  wipe(chunk.data(), chunk.size());
  return ok && total >= image.size();
}

// The reader names the compression method of the entry it has just opened in the format name,
// "ZIP 5.1 (aes)" for WinZip's AES method.
bool isAesEntry(archive* a, archive_entry* entry) {
  if (!archive_entry_is_data_encrypted(entry)) return false;
  const char* format = archive_format_name(a);
  if (!format) return false;
  const std::string name = format;
  const std::string aes = "(aes)";
  return name.size() >= aes.size() && name.compare(name.size() - aes.size(), aes.size(), aes) == 0;
}

}  // namespace

ZipReadResult readZipEntry(const std::string& archivePath, const std::string& entryName,
                           const std::string& password, std::span<uint8_t> destination) {
  ArchivePtr a(archive_read_new());
  if (!a) return ZipReadResult::OpenFailed;
  // The central directory is the archive's table of contents; a file without one is no archive.
  if (archive_read_support_format_zip_seekable(a.get()) != ARCHIVE_OK) return ZipReadResult::OpenFailed;
  if (!password.empty() && archive_read_add_passphrase(a.get(), password.c_str()) != ARCHIVE_OK)
    return ZipReadResult::OpenFailed;
  if (archive_read_open_filename(a.get(), archivePath.c_str(), 16384) != ARCHIVE_OK) return ZipReadResult::OpenFailed;

  archive_entry* entry = nullptr;
  for (;;) {
    const int status = archive_read_next_header(a.get(), &entry);
    if (status == ARCHIVE_EOF) return ZipReadResult::ExtractFailed;  // no such entry
    if (status != ARCHIVE_OK && status != ARCHIVE_WARN) return ZipReadResult::ExtractFailed;
    const char* name = archive_entry_pathname(entry);
    if (name && archive_entry_filetype(entry) == AE_IFREG && sameNameIgnoringCase(name, entryName)) break;
  }
  // Only an AES entry proves that the image came from someone who holds the password: a plain
  // entry (or one under the classic ZIP encryption, which is easily forged) would place any image.
  if (!isAesEntry(a.get(), entry)) return ZipReadResult::ExtractFailed;

  std::vector<uint8_t> image(destination.size());
  const bool ok = readWholeEntry(a.get(), image);
  if (ok)
    for (std::size_t i = 0; i < image.size(); ++i) destination[i] = image[i];
  wipe(image.data(), image.size());
  return ok ? ZipReadResult::Ok : ZipReadResult::ExtractFailed;
}

}  // namespace firmware
