#pragma once
// The geometry of a printed page, in printer dots and in dots of the work bitmap: margins, the
// work resolution, the bitmap's size, and the fitting of a window's picture below the header.
// Integer arithmetic in the order written, every division truncating toward zero.

namespace printing {

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const Rect&) const = default;
};

// The area inside the margins (20 mm left, top and bottom, 15 mm right) on the printer canvas.
struct PageArea {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const PageArea&) const = default;
};
PageArea pageArea(int resolutionX, int resolutionY, int paperWidth, int paperHeight);

// The work resolution first tried: the printer's own up to 600 dots per inch.
int workResolution(int resolutionX);
// The resolutions tried in turn when a bitmap cannot be made: the first, then 600, 300, 200, 100.
inline constexpr int kFallbackResolutions[] = {600, 300, 200, 100};

struct WorkSize {
  int width = 0, height = 0;
  bool operator==(const WorkSize&) const = default;
};
WorkSize workSize(const PageArea& area, int resolution, int resolutionX, int resolutionY);

// Where a window picture of w x h screen pixels lands on the work bitmap: the purple frame and
// the picture inside it, at the scale m / n the fitting ended with.
struct Fit {
  int multiplier = 1, divisor = 1;
  Rect frame;
  Rect picture;
  // Did not fit down to 1/19: "Error size." and the frame of 1/20.
  bool sizeError = false;
  bool operator==(const Fit&) const = default;
};
Fit fitPicture(int pictureWidth, int pictureHeight, int resolution, int resolutionX, int resolutionY,
               int screenResolution, const WorkSize& work);

// Text sizes (points) and places that follow the work resolution.
inline int headerFontSize(int resolution) { return resolution * 30 / 300; }
inline int titleFontSize(int resolution) { return resolution * 60 / 300; }
inline int titleTop(int resolution) { return resolution * 250 / 300; }
inline int ruleThickness(int resolution) { return resolution / 300 > 1 ? resolution / 300 : 1; }
// The header rule's top below a section text of height h, the footer rule's above a page text of
// height h.
inline int headerRuleTop(int textHeight) { return textHeight + textHeight / 14; }
inline int footerRuleTop(int workHeight, int textHeight, int resolution) {
  return workHeight - textHeight + textHeight / 56 - resolution / 300;
}

}  // namespace printing
