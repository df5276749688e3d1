#pragma once
// A picture in memory: rows of colours, top row first. Pictures come from JPEG bytes (the
// pictures compiled into the programs, see ui/resources.h) and are shown by ui::Image.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "ui/types.h"

namespace ui {

class Picture {
 public:
  Picture() = default;
  Picture(int width, int height, TColor fill = clWhite);

  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return width_ == 0 || height_ == 0; }
  // Colours are 0x00BBGGRR; outside the picture clBlack.
  TColor pixel(int x, int y) const;
  void setPixel(int x, int y, TColor color);
  const std::vector<TColor>& pixels() const { return pixels_; }

  bool operator==(const Picture&) const = default;

 private:
  int width_ = 0, height_ = 0;
  std::vector<TColor> pixels_;
};

// Decodes a baseline or progressive JPEG (colour or grey). Anything that is not a whole, sound
// JPEG (no JPEG at all, cut short, corrupt data, an unsupported colour space, more than
// kMaxPicturePixels) gives an empty picture; nothing is printed.
Picture decodeJpeg(std::span<const unsigned char> bytes);

inline constexpr std::size_t kMaxPicturePixels = std::size_t{1} << 26;

}  // namespace ui
