/*
 * Finds files embedded at build time by a linear scan of the embedded table and returns their
 * bytes, or an empty span when no name matches. resourcePicture() decodes those bytes as a JPEG.
 */
#include "ui/resources.h"

#include "ui/detail/embedded.h"

namespace ui {

std::span<const unsigned char> resourceJpeg(std::string_view name) {
  for (std::size_t i = 0; i < detail::kEmbeddedFileCount; ++i) {
    const detail::EmbeddedFile& file = detail::kEmbeddedFiles[i];
    // The name must match exactly, so case matters.
    if (name == file.name) return {file.data, file.size};
  }
  return {};
}

Picture resourcePicture(std::string_view name) { return decodeJpeg(resourceJpeg(name)); }

std::vector<std::string> resourceNames() {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < detail::kEmbeddedFileCount; ++i) names.emplace_back(detail::kEmbeddedFiles[i].name);
  return names;
}

}  // namespace ui
