#pragma once
// What the benchmarks that run the program's windows in their own process share: a folder of
// their own for the program's data and lock, and serving the message loop until a condition.

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "ui/application.h"

namespace bench {

// A fresh folder named after the benchmark and the process, with the runtime folder (the lock)
// and the system drive in it, and the program's start folder below a parent of its own; the
// windows draw off screen. The folder, for removing it at the end.
inline std::filesystem::path prepareFolder(const std::string& name) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const auto root = std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getpid()));
  std::filesystem::create_directories(root / "run");
  std::filesystem::create_directories(root / "Veltrax/Tampora10");
  std::filesystem::permissions(root / "run", std::filesystem::perms::owner_all);
  setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
  setenv("TAMPORA_SYSTEM_DRIVE", (root / "C").c_str(), 1);
  return root;
}

// Serves the message loop until the condition holds; false when the limit passed first.
template <typename Condition>
bool serve(ui::Application& application, Condition condition, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    application.processMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace bench
