#pragma once
// The table of embedded files, generated at build time from resources/ (resources/embed.cmake).

#include <cstddef>

namespace ui::detail {

struct EmbeddedFile {
  const char* name;
  const unsigned char* data;
  std::size_t size;
};

// Sorted by name.
extern const EmbeddedFile kEmbeddedFiles[];
extern const std::size_t kEmbeddedFileCount;

}  // namespace ui::detail
