#pragma once
// Starting outside programs and opening documents, as the desktop's shell does.

#include <string>

namespace platform {

// Starts an executable file with the given parameters (split at blanks) in the given working
// folder (empty: the current one). Returns true when the program was started.
bool startProgram(const std::string& file, const std::string& parameters, const std::string& folder);
// Opens a document, folder or address with the desktop's handler (xdg-open).
bool openDocument(const std::string& target);

}  // namespace platform
