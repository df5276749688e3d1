/*
 * Turns the page margins from millimetres into printer dots, scales the area inside them down to a
 * work bitmap at the chosen resolution, and places a framed window picture on that bitmap.
 * pageArea gives the area, workResolution and workSize give the bitmap's resolution and size, and
 * fitPicture uses that size for the frame and the picture inside it.
 */
#include "printing/page_geometry.h"

namespace printing {
namespace {

// Millimetres at a resolution, truncated toward zero.
int dotsOf(int resolution, int millimetres) { return static_cast<int>(resolution * millimetres / 25.4); }

}  // namespace

PageArea pageArea(int resolutionX, int resolutionY, int paperWidth, int paperHeight) {
  return {dotsOf(resolutionX, 20), dotsOf(resolutionY, 20), paperWidth - dotsOf(resolutionX, 15),
          paperHeight - dotsOf(resolutionY, 20)};
}

int workResolution(int resolutionX) { return resolutionX <= 600 ? resolutionX : 600; }

WorkSize workSize(const PageArea& area, int resolution, int resolutionX, int resolutionY) {
  // Each axis goes from printer dots to work dots: an area 4000 dots wide at 1200 dots per inch,
  // with work resolution 600, gives 4000 * 600 / 1200 = 2000.
  return {(area.right - area.left) * resolution / resolutionX, (area.bottom - area.top) * resolution / resolutionY};
}

Fit fitPicture(int w, int h, int r, int resolutionX, int pY, int screenResolution, const WorkSize& work) {
  Fit fit;
  int m = screenResolution > 0 ? resolutionX / screenResolution : 1;
  if (m < 1) m = 1;
  int n = 1;
  for (;;) {
    // One factor for both axes: the work bitmap has r dots per inch across and down.
    const int outer_width = (w + 8) * r / pY * m / n;
    const int outer_height = (h + 32) * r / pY * m / n;
    Rect frame;
    frame.left = (work.width - outer_width) / 2;
    frame.top = r * 450 / 300;
    frame.right = frame.left + outer_width;
    frame.bottom = frame.top + outer_height;
    fit.frame = frame;
    fit.multiplier = m;
    fit.divisor = n;
    if (n >= 20) {
      fit.sizeError = true;
      break;
    }
    // If the frame is too wide or too low, the multiplier drops by one with the divisor back at 1,
    // and the divisor grows only once the multiplier is 1. A start of m 3 tries 3/1, 2/1, 1/1,
    // 1/2, 1/3 and so on, up to 1/20.
    if (frame.left < 0 || frame.bottom > work.height - frame.top / 2) {
      if (m > 1) {
        --m;
        n = 1;
      } else {
        ++n;
      }
      continue;
    }
    break;
  }
  const int border = r * 8 / pY * fit.multiplier / fit.divisor;
  const int band = r * 32 / pY * fit.multiplier / fit.divisor;
  fit.picture = {fit.frame.left + border, fit.frame.top + band, fit.frame.right - border, fit.frame.bottom - border};
  return fit;
}

}  // namespace printing
