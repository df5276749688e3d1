/*
 * Runs poppler's command-line tools through the shell and parses what they print, for tests that
 * read printed PDFs back. commandOutput gathers a command's standard output, pdfInfo scans
 * pdfinfo's lines for the page count, title and page size in points, and renderPage has pdftoppm
 * write one page as a binary PPM before loading it into a Raster. A failure gives zeroed or empty
 * results, not errors.
 */
#pragma once
// Printed PDFs read back with poppler's tools: pdfinfo for the pages and their size, pdftoppm for
// a page as pixels.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace printtest {

// When popen fails the result is empty, the same as a command that printed nothing.
inline std::string commandOutput(const std::string& command) {
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
    pclose(pipe);
  }
  return output;
}

struct PdfInfo {
  int pages = 0;
  double widthPoints = 0, heightPoints = 0;
  std::string title;
};

inline PdfInfo pdfInfo(const std::string& path) {
  PdfInfo info;
  std::istringstream lines(commandOutput("pdfinfo '" + path + "' 2>/dev/null"));
  std::string line;
  while (std::getline(lines, line)) {
    // rfind from position 0 matches only at the start of the line; atoi skips the spaces after the
    // six characters of the label.
    if (line.rfind("Pages:", 0) == 0) info.pages = std::atoi(line.c_str() + 6);
    if (line.rfind("Title:", 0) == 0) {
      info.title = line.substr(6);
      info.title.erase(0, info.title.find_first_not_of(' '));
    }
    if (line.rfind("Page size:", 0) == 0) std::sscanf(line.c_str() + 10, "%lf x %lf", &info.widthPoints, &info.heightPoints);
  }
  return info;
}

// One page rendered at a resolution, as RGB pixels.
struct Raster {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  unsigned colour(int x, int y) const {
    // Pixels lie row by row, three bytes each, with no bounds check, so x and y must lie inside
    // width and height.
    const size_t at = (static_cast<size_t>(y) * width + x) * 3;
    return unsigned{rgb[at]} << 16 | unsigned{rgb[at + 1]} << 8 | rgb[at + 2];
  }
  bool near(int x, int y, unsigned want, int tolerance = 24) const {
    const unsigned got = colour(x, y);
    // Red, green and blue are each compared on their own; one channel off by more than the
    // tolerance fails.
    for (int shift : {0, 8, 16})
      if (std::abs(static_cast<int>((got >> shift) & 0xFF) - static_cast<int>((want >> shift) & 0xFF)) > tolerance)
        return false;
    return true;
  }
};

inline Raster renderPage(const std::string& pdf, int page, int dpi, const std::string& scratch) {
  Raster raster;
  const std::string prefix = scratch + "page";
  const std::string command = "pdftoppm -r " + std::to_string(dpi) + " -f " + std::to_string(page) + " -l " +
                              std::to_string(page) + " -singlefile '" + pdf + "' '" + prefix + "'";
  // A failed pdftoppm leaves width 0, which callers test before reading pixels.
  if (std::system(command.c_str()) != 0) return raster;
  std::ifstream file(prefix + ".ppm", std::ios::binary);
  std::string magic;
  int max = 0;
  file >> magic >> raster.width >> raster.height >> max;
  // Skips the single whitespace byte between the header's maximum value and the binary pixels.
  file.get();
  // Only 8-bit binary PPM is read; anything else gives an empty raster.
  if (magic != "P6" || max != 255) return {};
  raster.rgb.resize(static_cast<size_t>(raster.width) * raster.height * 3);
  file.read(reinterpret_cast<char*>(raster.rgb.data()), static_cast<std::streamsize>(raster.rgb.size()));
  return raster;
}

}  // namespace printtest
