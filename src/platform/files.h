#pragma once
// Single-file operations: delete, rename, the size of a regular file, the owner's execute right,
// the files of a folder and the free space of a folder's disk.
// Symbolic links are never followed: a link is neither a regular file nor listed as one.

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Removes a file (or a link, never its target); false when nothing was removed.
bool deleteFile(const std::string& path);
// Renames a file, replacing nothing: false when the new name is taken or the rename fails.
bool renameFile(const std::string& oldPath, const std::string& newPath);
// The size of a regular file (not a link, folder or device), or -1.
int64_t regularFileSize(const std::string& path);
// Gives the owner the right to execute a regular file, keeping its other rights; false when it
// is no regular file (a link is not followed) or its rights cannot be changed.
bool setOwnerExecutable(const std::string& path);
// The names of the regular files directly in a folder, in no particular order.
std::vector<std::string> regularFilesIn(const std::string& folder);
// The bytes that this user may still write on the filesystem holding path, or -1.
int64_t freeDiskSpace(const std::string& path);

}  // namespace platform
