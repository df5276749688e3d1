#pragma once
// Drawing helpers shared by the pictures: a painter on a white picture, text, and the JPEG writer.

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <string>

namespace pictures {

// A white picture with an antialiasing painter.
struct Sheet {
  Sheet(int width, int height);
  QImage image;
  QPainter painter;
};

// Text of pixel size px centred on (or, with a flag, aligned to) the point.
void text(QPainter& p, QPointF at, const QString& s, double px, QColor color, int flags = Qt::AlignCenter,
          bool bold = false);

// A colour made lighter (factor > 100) or darker, as QColor does, for shading faces.
QColor shade(QColor c, int factor);

// Writes the picture as a JPEG of the given quality, without chroma subsampling so that small
// coloured text stays sharp.
bool writeJpeg(const QImage& image, const std::string& path, int quality);

}  // namespace pictures
