#pragma once
// Reads one entry of a ZIP archive into memory: stored or deflated, encrypted with AES (WinZip's
// AE-1 and AE-2, as 7-Zip and the archive makers' tools write them). Plain entries and entries
// under the classic ZIP encryption are refused. Decrypted bytes never touch the disk.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace firmware {

enum class ZipReadResult {
  Ok,
  // The file is not a ZIP archive that can be read (not one at all, cut short, unreadable).
  OpenFailed,
  // The archive opened, but the entry could not be delivered: no entry of that name, an entry
  // that is not AES-encrypted, a wrong password, a damaged entry (authentication code, CRC or inflate failed), or fewer bytes
  // than asked for.
  ExtractFailed,
};

// The most an entry may inflate to; a larger one counts as damaged (a firmware image is at most
// 64 KiB, and an archive must not be able to make the reader inflate without end).
inline constexpr std::size_t kMaxEntrySize = 16u * 1024 * 1024;

// Fills destination with the first destination.size() bytes of the entry whose name equals
// entryName (ASCII letters compared without case, as the archive makers' platform does; entries
// in sub-folders never match). The whole entry is read and its authentication code or CRC
// checked before a byte is handed out, so destination is written only on Ok.
ZipReadResult readZipEntry(const std::string& archivePath, const std::string& entryName,
                           const std::string& password, std::span<uint8_t> destination);

}  // namespace firmware
