#pragma once
// JPEG bytes made with libjpeg's own compressor, for the decoder and image tests.

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

#include "ui/picture.h"

namespace uitest {

struct JpegOptions {
  int quality = 100;
  bool progressive = false;
  bool grey = false;
};

inline std::vector<unsigned char> makeJpeg(const ui::Picture& picture, JpegOptions options = {}) {
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(picture.width());
  info.image_height = static_cast<JDIMENSION>(picture.height());
  info.input_components = options.grey ? 1 : 3;
  info.in_color_space = options.grey ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, options.quality, TRUE);
  // Full colour resolution, so flat areas come back within a step or two.
  for (int i = 0; i < info.num_components; ++i) info.comp_info[i].h_samp_factor = info.comp_info[i].v_samp_factor = 1;
  if (options.progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  std::vector<unsigned char> row(static_cast<size_t>(picture.width()) * 3);
  while (info.next_scanline < info.image_height) {
    const int y = static_cast<int>(info.next_scanline);
    for (int x = 0; x < picture.width(); ++x) {
      const ui::TColor c = picture.pixel(x, y);
      if (options.grey) {
        row[static_cast<size_t>(x)] = static_cast<unsigned char>(c & 0xFF);
      } else {
        row[static_cast<size_t>(x) * 3] = static_cast<unsigned char>(c & 0xFF);
        row[static_cast<size_t>(x) * 3 + 1] = static_cast<unsigned char>((c >> 8) & 0xFF);
        row[static_cast<size_t>(x) * 3 + 2] = static_cast<unsigned char>((c >> 16) & 0xFF);
      }
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::vector<unsigned char> bytes(buffer, buffer + size);
  std::free(buffer);
  return bytes;
}

// Rectangles that fill whole 8 x 8 blocks stay flat through JPEG.
inline void fill(ui::Picture& picture, int left, int top, int width, int height, ui::TColor color) {
  for (int y = top; y < top + height; ++y)
    for (int x = left; x < left + width; ++x) picture.setPixel(x, y, color);
}

// Whether two colours differ by at most tolerance in each of red, green and blue.
inline bool near(ui::TColor a, ui::TColor b, int tolerance = 3) {
  for (int shift : {0, 8, 16}) {
    const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    if (d > tolerance || d < -tolerance) return false;
  }
  return true;
}

}  // namespace uitest
