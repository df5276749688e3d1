// The page geometry worked out by hand for A4 paper on printers of 300, 600 and 1200 dots per
// inch and a screen of 96: margins, work bitmap, the scale the fitting ends with, frame and picture.
#include <gtest/gtest.h>

#include "printing/page_geometry.h"

namespace {

using namespace printing;

struct GeometryCase {
  int dpi, paperWidth, paperHeight;
  PageArea area;
  int resolution;
  WorkSize work;
  int multiplier, divisor;
  Rect frame, picture;
};

// A window of 900 x 600 screen pixels.
const GeometryCase kCases[] = {
    {300, 2480, 3508, {236, 236, 2303, 3272}, 300, {2067, 3036}, 2, 1, {125, 450, 1941, 1714}, {141, 514, 1925, 1698}},
    {600, 4961, 7016, {472, 472, 4607, 6544}, 600, {4135, 6072}, 4, 1, {251, 900, 3883, 3428}, {283, 1028, 3851, 3396}},
    {1200, 9922, 14032, {944, 944, 9214, 13088}, 600, {4135, 6072}, 9, 1, {24, 900, 4110, 3744}, {60, 1044, 4074, 3708}},
};

TEST(PageGeometry, A4AtEachResolution) {
  for (const GeometryCase& c : kCases) {
    SCOPED_TRACE(c.dpi);
    const PageArea area = pageArea(c.dpi, c.dpi, c.paperWidth, c.paperHeight);
    EXPECT_EQ(area, c.area);
    EXPECT_EQ(workResolution(c.dpi), c.resolution);
    const WorkSize work = workSize(area, c.resolution, c.dpi, c.dpi);
    EXPECT_EQ(work, c.work);
    const Fit fit = fitPicture(900, 600, c.resolution, c.dpi, c.dpi, 96, work);
    EXPECT_EQ(fit.multiplier, c.multiplier);
    EXPECT_EQ(fit.divisor, c.divisor);
    EXPECT_EQ(fit.frame, c.frame);
    EXPECT_EQ(fit.picture, c.picture);
    EXPECT_FALSE(fit.sizeError);
  }
}

TEST(PageGeometry, SmallWindowKeepsTheScreenSizeOfItsPixels) {
  // 600 dpi on a 96 dpi screen: a pixel becomes 6 dots when the picture fits at once.
  const WorkSize work{4135, 6072};
  const Fit fit = fitPicture(300, 200, 600, 600, 600, 96, work);
  EXPECT_EQ(fit.multiplier, 6);
  EXPECT_EQ(fit.divisor, 1);
  EXPECT_EQ(fit.frame.right - fit.frame.left, 308 * 6);
  EXPECT_EQ(fit.frame.bottom - fit.frame.top, 232 * 6);
}

TEST(PageGeometry, ShrinksBelowOneAndGivesUpAtOneTwentieth) {
  // Too wide for 1/1: it shrinks by the divisor.
  const Fit halved = fitPicture(1000, 100, 100, 100, 100, 96, {600, 2000});
  EXPECT_EQ(halved.multiplier, 1);
  EXPECT_EQ(halved.divisor, 2);
  EXPECT_FALSE(halved.sizeError);
  // Never fits below the header: the fitting ends at 1/20 with the size error.
  const Fit failed = fitPicture(900, 600, 600, 600, 600, 96, {590, 944});
  EXPECT_TRUE(failed.sizeError);
  EXPECT_EQ(failed.multiplier, 1);
  EXPECT_EQ(failed.divisor, 20);
  EXPECT_EQ(failed.frame.right - failed.frame.left, 908 * 600 / 600 * 1 / 20);
}

TEST(PageGeometry, RulesAndTextsFollowTheWorkResolution) {
  EXPECT_EQ(headerFontSize(600), 60);
  EXPECT_EQ(titleFontSize(300), 60);
  EXPECT_EQ(titleTop(600), 500);
  EXPECT_EQ(ruleThickness(100), 1);
  EXPECT_EQ(ruleThickness(600), 2);
  EXPECT_EQ(headerRuleTop(84), 90);
  EXPECT_EQ(footerRuleTop(6072, 84, 600), 6072 - 84 + 1 - 2);
}

TEST(PageGeometry, WorkResolutionFallsBackInOrder) {
  EXPECT_EQ(workResolution(300), 300);
  EXPECT_EQ(workResolution(2400), 600);
  EXPECT_EQ(std::vector<int>(std::begin(kFallbackResolutions), std::end(kFallbackResolutions)),
            (std::vector<int>{600, 300, 200, 100}));
}

}  // namespace
