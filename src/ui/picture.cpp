#include "ui/picture.h"

// jpeglib.h needs size_t and FILE declared first.
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

namespace ui {

Picture::Picture(int width, int height, TColor fill)
    : width_(width > 0 && height > 0 ? width : 0),
      height_(width > 0 && height > 0 ? height : 0),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), fill) {}

TColor Picture::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return clBlack;
  return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
}

void Picture::setPixel(int x, int y, TColor color) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)] = color;
}

namespace {

// libjpeg's own error handler ends the process; ours jumps back to the decoder.
struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf back;
};

[[noreturn]] void failDecoding(j_common_ptr info) {
  std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->back, 1);
}

// Warnings are corrupt data that libjpeg would paper over with grey; such a picture is damaged.
void onMessage(j_common_ptr info, int level) {
  if (level < 0) failDecoding(info);
}

void printNothing(j_common_ptr) {}

void readRows(jpeg_decompress_struct* info, Picture* picture, std::vector<unsigned char>* row) {
  *picture = Picture(static_cast<int>(info->output_width), static_cast<int>(info->output_height));
  row->resize(static_cast<std::size_t>(info->output_width) * 3);
  while (info->output_scanline < info->output_height) {
    const int y = static_cast<int>(info->output_scanline);
    JSAMPROW rows[1] = {row->data()};
    jpeg_read_scanlines(info, rows, 1);
    const unsigned char* rgb = row->data();
    for (int x = 0; x < picture->width(); ++x, rgb += 3)
      picture->setPixel(x, y, TColor{rgb[0]} | TColor{rgb[1]} << 8 | TColor{rgb[2]} << 16);
  }
}

// The jump lands in this frame, which holds only plain C objects, so it skips no destructor;
// everything with one belongs to the caller and is reached through pointers.
bool decodeInto(const unsigned char* data, std::size_t size, Picture* picture, std::vector<unsigned char>* row) {
  jpeg_decompress_struct info;
  ErrorManager errors;
  info.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = failDecoding;
  errors.base.emit_message = onMessage;
  errors.base.output_message = printNothing;
  if (setjmp(errors.back)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
  jpeg_read_header(&info, TRUE);
  // Grey and YCbCr come out as RGB; CMYK cannot, and fails here.
  info.out_color_space = JCS_RGB;
  jpeg_calc_output_dimensions(&info);
  if (static_cast<std::size_t>(info.output_width) * info.output_height > kMaxPicturePixels) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_start_decompress(&info);
  readRows(&info, picture, row);
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

}  // namespace

Picture decodeJpeg(std::span<const unsigned char> bytes) {
  if (bytes.empty()) return {};
  Picture picture;
  std::vector<unsigned char> row;
  if (!decodeInto(bytes.data(), bytes.size(), &picture, &row)) return {};
  return picture;
}

}  // namespace ui
