#pragma once
// The hidden archive window: it owns the program's reading of firmware archives and offers the
// installers a temporary folder and the extraction of an image into memory.

#include <cstdint>
#include <string>

#include "ui/form.h"

namespace firmware {

// Results of setTempDir.
inline constexpr int kTempDirEmpty = -1;
inline constexpr int kTempDirEmptyWithoutDelimiter = -2;
inline constexpr int kTempDirCreateFailed = -3;
inline constexpr int kTempDirAttributesFailed = -4;

// Results of extractToMemory.
inline constexpr int kExtractPathEmpty = -1;
inline constexpr int kExtractNoSuchFile = -2;
inline constexpr int kExtractEntryName = -3;
inline constexpr int kExtractOpenFailed = -20;
inline constexpr int kExtractFailed = -21;

class TForm_ZipUnzip : public ui::Form {
 public:
  TForm_ZipUnzip();

  // Creates the folder (with the folders above it), makes it hidden and private to the user,
  // and keeps it, with one trailing separator, in tempDir. 0, or one of kTempDir*; tempDir
  // stays as it was on failure.
  int setTempDir(const std::string& folder);
  // Reads the first count bytes of the entry named like the archive with the extension ".BIN"
  // into buffer. 0, or one of kExtract*; buffer is written only on 0. The whole entry is checked
  // (authentication code, CRC) before a byte is delivered; a negative count, or a missing buffer
  // for a positive one, is an extraction failure.
  int extractToMemory(const std::string& archivePath, uint8_t* buffer, const std::string& password, int32_t count);

  // The entry name extractToMemory looks for; empty when the path names no file.
  static std::string entryNameFor(const std::string& archivePath);

  std::string tempDir;
};

extern TForm_ZipUnzip* Form_ZipUnzip;

}  // namespace firmware
