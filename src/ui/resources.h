#pragma once
// The pictures compiled into the programs: every resources/<name>.jpg of the source tree, found
// by <name> (case matters).

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/picture.h"

namespace ui {

// The JPEG bytes of the picture; empty when there is none of that name.
std::span<const unsigned char> resourceJpeg(std::string_view name);
// The picture decoded; empty when there is none of that name.
Picture resourcePicture(std::string_view name);
// Every name, in alphabetical order.
std::vector<std::string> resourceNames();

}  // namespace ui
