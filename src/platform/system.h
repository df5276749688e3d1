#pragma once
// Process-level services of the operating system: version, time, named mutex, folders,
// file attributes, volume serial. No Qt here.

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// The operating-system family as the programs ask for it. On Linux the answer is
// "NT family"; TAMPORA_OS_FAMILY=win9x or =unknown stands in for the other answers so that
// the refusal paths can be run.
struct OsVersion {
  bool queried = false;   // false: the query itself failed
  bool ntFamily = false;
};
OsVersion osVersion();

// Milliseconds since an arbitrary start, wrapping like the platform's 32-bit tick count.
uint32_t tickCount();
uint64_t tickCount64();
void sleepMs(uint32_t ms);

// A named mutex shared between processes of the same user. Create it owned; alreadyExisted
// tells that another holder has it (the handle is still returned and must be closed).
using NamedMutexHandle = void*;
NamedMutexHandle namedMutexCreate(const std::string& name, bool& alreadyExisted);
bool namedMutexClose(NamedMutexHandle handle);

// Folders. Paths use '/' and folder paths end in it.
inline constexpr char kPathSeparator = '/';
std::string currentDirectory();
bool setCurrentDirectory(const std::string& path);
// Creates the folder and every missing folder above it.
bool forceDirectories(const std::string& path);
bool fileExists(const std::string& path);
bool directoryExists(const std::string& path);
// Reads at most limit bytes of a regular file. Never blocks on what stands in its place: a
// FIFO, a device or a folder there is a failure, as is a file that cannot be opened.
bool readRegularFile(const std::string& path, std::size_t limit, std::string& content);
// Writes content to a new file beside path and renames it over path, so that a failed or
// interrupted write leaves the old file whole. A symbolic link at path is replaced, not followed.
bool replaceFile(const std::string& path, const std::string& content);
// The folder that stands for the system drive "C:\" (TAMPORA_SYSTEM_DRIVE, else
// $XDG_DATA_HOME/tampora10, else ~/.local/share/tampora10), ending in '/'.
std::string systemDrive();
// The working folder of a program started in the system drive: its folder, or the current one
// ("") while that folder does not exist (it need not, and a start there would fail).
std::string systemDriveWorkingFolder();
// Linux has no hidden attribute: succeeds and does nothing for an existing path.
bool setHiddenAttribute(const std::string& path);
// A stable 32-bit serial of the filesystem that holds the system drive folder.
bool volumeSerial(uint32_t& serial);
// The folder of the running program file, ending in '/'.
std::string programFileFolder();
// The platform's suffix of program files ("" on Linux).
std::string executableSuffix();

}  // namespace platform
