/*
 * Sets up white pictures with an antialiasing painter, places and shades text and colours, and
 * writes pictures as JPEG through libjpeg. A Sheet starts painting in its constructor, so callers
 * draw and then end the painter before returning the image. writeJpeg converts to packed 24-bit
 * RGB so each scan line goes to libjpeg unchanged.
 */
#include "drawing.h"

#include <cstdio>
#include <jpeglib.h>
#include <vector>

namespace pictures {

Sheet::Sheet(int width, int height) : image(width, height, QImage::Format_RGB32) {
  image.fill(Qt::white);
  painter.begin(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
}

void text(QPainter& p, QPointF at, const QString& s, double px, QColor color, int flags, bool bold) {
  QFont font("DejaVu Sans");
  font.setPixelSize(static_cast<int>(px));
  font.setBold(bold);
  font.setHintingPreference(QFont::PreferFullHinting);
  p.save();
  p.setFont(font);
  p.setPen(color);
  // A box around the point, so the flags place the text relative to it.
  QRectF box(at.x() - 200, at.y() - 100, 400, 200);
  if (flags & Qt::AlignLeft) box.moveLeft(at.x());
  if (flags & Qt::AlignRight) box.moveRight(at.x());
  if (flags & Qt::AlignTop) box.moveTop(at.y());
  if (flags & Qt::AlignBottom) box.moveBottom(at.y());
  p.drawText(box, flags, s);
  p.restore();
}

// For factors below 100, 10000 divided by the factor turns it into a darkening one: 55 gives
// darker(181).
QColor shade(QColor c, int factor) { return factor >= 100 ? c.lighter(factor) : c.darker(10000 / factor); }

bool writeJpeg(const QImage& source, const std::string& path, int quality) {
  const QImage image = source.convertToFormat(QImage::Format_RGB888);
  FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return false;
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, out);
  info.image_width = static_cast<JDIMENSION>(image.width());
  info.image_height = static_cast<JDIMENSION>(image.height());
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  info.optimize_coding = TRUE;
  // Set after jpeg_set_defaults, which would otherwise give the first component 2 by 2 sampling.
  for (int i = 0; i < info.num_components; ++i) {
    info.comp_info[i].h_samp_factor = 1;
    info.comp_info[i].v_samp_factor = 1;
  }
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(image.constScanLine(static_cast<int>(info.next_scanline)));
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  // A failing close, such as an unflushed write, also reports failure.
  return std::fclose(out) == 0;
}

}  // namespace pictures
