// The image component: where a picture lands, stretched or not, which colour is left out, and
// what a window shows of it.

#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <string>
#include <vector>

#include "jpeg_maker.h"
#include "ui/form.h"
#include "ui/image.h"
#include "ui_test.h"

namespace {

using uitest::fill;
using uitest::makeJpeg;
using uitest::near;

constexpr ui::TColor kBackground = 0x00A0FF;  // orange, in no test picture

class ImageForm : public ui::Form {
 public:
  ImageForm() {
    setBounds(0, 0, 320, 200);
    setColor(kBackground);
    image.setBounds(10, 20, 290, 158);
  }
  ui::Image image{this};
};

// What the window shows at a point of the image control.
ui::TColor shown(const ui::Image& image, int x, int y) {
  const QImage window = image.form()->widget()->grab().toImage();
  const QRgb rgb = window.pixel(image.left() + x, image.top() + y);
  return ui::TColor(qRed(rgb)) | ui::TColor(qGreen(rgb)) << 8 | ui::TColor(qBlue(rgb)) << 16;
}

// 80 x 40: left half red, right half blue, on nothing else.
ui::Picture halves() {
  ui::Picture picture(80, 40, ui::clRed);
  fill(picture, 40, 0, 40, 40, ui::clBlue);
  return picture;
}

using UiImage = uitest::UiTest;

TEST_F(UiImage, APictureIsDrawnAtItsOwnSizeInTheCorner) {
  ImageForm f;
  f.image.setPicture(halves());
  f.show();
  EXPECT_EQ(f.image.area(), (ui::ImageArea{0, 0, 80, 40}));
  EXPECT_TRUE(near(shown(f.image, 5, 5), ui::clRed, 0));
  EXPECT_TRUE(near(shown(f.image, 75, 35), ui::clBlue, 0));
  // Beyond the picture the window shows through.
  EXPECT_TRUE(near(shown(f.image, 85, 5), kBackground, 0));
  EXPECT_TRUE(near(shown(f.image, 5, 45), kBackground, 0));
}

TEST_F(UiImage, StretchedItFillsTheControl) {
  ImageForm f;
  f.image.setPicture(halves());
  f.image.setStretch(true);
  f.show();
  EXPECT_EQ(f.image.area(), (ui::ImageArea{0, 0, 290, 158}));
  EXPECT_TRUE(near(shown(f.image, 2, 2), ui::clRed, 2));
  EXPECT_TRUE(near(shown(f.image, 140, 150), ui::clRed, 2));
  EXPECT_TRUE(near(shown(f.image, 150, 2), ui::clBlue, 2));
  EXPECT_TRUE(near(shown(f.image, 287, 155), ui::clBlue, 2));
}

TEST_F(UiImage, ProportionalAndCentredItKeepsItsShape) {
  ImageForm f;
  f.image.setPicture(halves());
  f.image.setStretch(true);
  f.image.setProportional(true);
  f.image.setCenter(true);
  f.show();
  // 80 x 40 into 290 x 158: the width fills, the height follows, the rest is split.
  EXPECT_EQ(f.image.area(), (ui::ImageArea{0, 6, 290, 145}));
  EXPECT_TRUE(near(shown(f.image, 140, 3), kBackground, 0));
  EXPECT_TRUE(near(shown(f.image, 140, 10), ui::clRed, 2));
  EXPECT_TRUE(near(shown(f.image, 150, 147), ui::clBlue, 2));
  EXPECT_TRUE(near(shown(f.image, 140, 154), kBackground, 0));
  // A tall picture fills the height instead.
  f.image.setPicture(ui::Picture(40, 100, ui::clRed));
  EXPECT_EQ(f.image.area(), (ui::ImageArea{113, 0, 63, 158}));
  // Proportional without stretch only shrinks what does not fit.
  f.image.setStretch(false);
  EXPECT_EQ(f.image.area(), (ui::ImageArea{125, 29, 40, 100}));
  f.image.setPicture(ui::Picture(400, 100, ui::clRed));
  EXPECT_EQ(f.image.area(), (ui::ImageArea{0, 43, 290, 72}));
  f.image.setPicture(ui::Picture(40, 20, ui::clRed));
  EXPECT_EQ(f.image.area(), (ui::ImageArea{125, 69, 40, 20}));
}

// A white background left out, as the main window does with its board picture: the window shows
// through the white, even where JPEG made it not quite white, and the drawing stays.
TEST_F(UiImage, TheTransparentColourLetsTheWindowShowThrough) {
  ui::Picture picture(64, 64, ui::clWhite);
  fill(picture, 16, 16, 32, 32, ui::clGreen);
  ImageForm f;
  ASSERT_TRUE(f.image.loadJpeg(makeJpeg(picture, {.quality = 75})));
  f.image.setTransparentColor(ui::clWhite);
  f.show();
  EXPECT_TRUE(f.image.transparent());
  EXPECT_EQ(f.image.transparentColor(), ui::clWhite);
  int seen_through = 0, drawn = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const bool inside = x >= 16 && x < 48 && y >= 16 && y < 48;
      const bool left_out = f.image.leftOut(x, y);
      if (!inside) seen_through += left_out;
      if (inside) drawn += !left_out;
    }
  EXPECT_EQ(seen_through, 64 * 64 - 32 * 32);
  EXPECT_EQ(drawn, 32 * 32);
  EXPECT_TRUE(near(shown(f.image, 4, 4), kBackground, 0));
  EXPECT_TRUE(near(shown(f.image, 60, 60), kBackground, 0));
  EXPECT_TRUE(near(shown(f.image, 32, 32), ui::clGreen, 3));
  // Switched off, the white is drawn again.
  f.image.setTransparent(false);
  EXPECT_TRUE(near(shown(f.image, 4, 4), ui::clWhite, 3));
}

TEST_F(UiImage, WithoutAColourOfItsOwnTheBottomLeftPixelIsLeftOut) {
  ui::Picture picture(20, 20, ui::clRed);
  fill(picture, 0, 10, 20, 10, ui::clYellow);
  ImageForm f;
  f.image.setPicture(picture);
  f.image.setTransparent(true);
  f.show();
  EXPECT_EQ(f.image.transparentColor(), ui::clYellow);
  EXPECT_TRUE(near(shown(f.image, 5, 15), kBackground, 0));
  EXPECT_TRUE(near(shown(f.image, 5, 5), ui::clRed, 0));
}

TEST_F(UiImage, ToleranceZeroLeavesOutOnlyTheExactColour) {
  ui::Picture picture(3, 1, ui::clWhite);
  picture.setPixel(1, 0, 0xFDFEFF);
  picture.setPixel(2, 0, 0xD0FFFF);
  ImageForm f;
  f.image.setPicture(picture);
  f.image.setTransparentColor(ui::clWhite);
  EXPECT_TRUE(f.image.leftOut(0, 0));
  EXPECT_TRUE(f.image.leftOut(1, 0));
  EXPECT_FALSE(f.image.leftOut(2, 0));
  f.image.setTransparentTolerance(0);
  EXPECT_TRUE(f.image.leftOut(0, 0));
  EXPECT_FALSE(f.image.leftOut(1, 0));
}

TEST_F(UiImage, DamagedBytesLeaveAnEmptyImage) {
  ImageForm f;
  f.image.setPicture(halves());
  f.image.setStretch(true);
  f.show();
  std::vector<unsigned char> bytes = makeJpeg(halves());
  bytes.resize(bytes.size() / 2);
  EXPECT_FALSE(f.image.loadJpeg(bytes));
  EXPECT_TRUE(f.image.picture().empty());
  EXPECT_TRUE(near(shown(f.image, 20, 20), kBackground, 0));
  EXPECT_TRUE(near(shown(f.image, 200, 100), kBackground, 0));
}

TEST_F(UiImage, AClickOnThePictureRunsOnClick) {
  ImageForm f;
  f.image.setPicture(halves());
  int clicks = 0;
  f.image.onClick = [&](ui::Component* sender) {
    EXPECT_EQ(sender, &f.image);
    ++clicks;
  };
  f.show();
  QTest::mouseClick(f.image.widget(), Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(clicks, 1);
  f.image.setHint("Ducta10");
  EXPECT_EQ(f.image.widget()->toolTip().toStdString(), "Ducta10");
}

}  // namespace
