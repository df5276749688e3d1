// Draws the pictures of resources/ and writes them as JPEG files:
//   QT_QPA_PLATFORM=offscreen draw-pictures <resources folder> [--png <folder>]
// With --png it also writes each picture there as a PNG, as drawn and (from the JPEG written)
// three times enlarged, for looking at the pictures.

#include <QGuiApplication>
#include <QImage>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "boards.h"
#include "devices.h"
#include "drawing.h"

int main(int argc, char** argv) {
  if (argc != 2 && argc != 4) {
    std::fprintf(stderr, "usage: %s <resources folder> [--png <folder>]\n", argv[0]);
    return 2;
  }
  QGuiApplication app(argc, argv);  // fonts need it
  const std::string folder = argv[1];
  const std::string png = argc == 4 ? argv[3] : "";
  const std::vector<std::pair<std::string, std::function<QImage()>>> pictures = {
      {"Ducta10", pictures::drawDucta10}, {"Ducta10V2", pictures::drawDucta10V2},
      {"Ducta10cs", pictures::drawDucta10cs}, {"Ducta10stp", pictures::drawDucta10stp},
      {"24TO5", pictures::draw24TO5},
      {"Karvo", pictures::drawKarvo}, {"Zentil", pictures::drawZentil},
      {"QLM", pictures::drawQLM}};
  int failures = 0;
  for (const auto& [name, draw] : pictures) {
    const QImage image = draw();
    const std::string path = folder + "/" + name + ".jpg";
    if (!pictures::writeJpeg(image, path, 92)) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      ++failures;
      continue;
    }
    if (!png.empty()) {
      image.save(QString::fromStdString(png + "/" + name + ".png"));
      // The enlarged one shows the JPEG as written, artefacts and all.
      const QImage written(QString::fromStdString(path));
      written.scaled(written.size() * 3).save(QString::fromStdString(png + "/" + name + "-x3.png"));
    }
    std::printf("%s  %dx%d\n", path.c_str(), image.width(), image.height());
  }
  return failures ? 1 : 0;
}
