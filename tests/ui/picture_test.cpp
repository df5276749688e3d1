// JPEG decoding: known pixels come back, damaged bytes give an empty picture and nothing worse.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jpeg_maker.h"
#include "ui/picture.h"

namespace {

using uitest::fill;
using uitest::makeJpeg;
using uitest::near;

// Four quadrants of 16 x 16 in a 32 x 48 picture, the lower third grey.
ui::Picture quadrants() {
  ui::Picture picture(32, 48, 0x808080);
  fill(picture, 0, 0, 16, 16, ui::clRed);
  fill(picture, 16, 0, 16, 16, ui::clLime);
  fill(picture, 0, 16, 16, 16, ui::clBlue);
  fill(picture, 16, 16, 16, 16, ui::clWhite);
  return picture;
}

void expectQuadrants(const ui::Picture& decoded) {
  ASSERT_EQ(decoded.width(), 32);
  ASSERT_EQ(decoded.height(), 48);
  EXPECT_TRUE(near(decoded.pixel(8, 8), ui::clRed)) << std::hex << decoded.pixel(8, 8);
  EXPECT_TRUE(near(decoded.pixel(24, 8), ui::clLime)) << std::hex << decoded.pixel(24, 8);
  EXPECT_TRUE(near(decoded.pixel(8, 24), ui::clBlue)) << std::hex << decoded.pixel(8, 24);
  EXPECT_TRUE(near(decoded.pixel(24, 24), ui::clWhite)) << std::hex << decoded.pixel(24, 24);
  EXPECT_TRUE(near(decoded.pixel(16, 40), 0x808080)) << std::hex << decoded.pixel(16, 40);
}

TEST(PictureJpeg, DecodesTheColoursThatWereCompressed) {
  expectQuadrants(ui::decodeJpeg(makeJpeg(quadrants())));
}

TEST(PictureJpeg, DecodesProgressiveJpegsToo) {
  expectQuadrants(ui::decodeJpeg(makeJpeg(quadrants(), {.progressive = true})));
}

TEST(PictureJpeg, AGreyJpegComesOutAsGreyColours) {
  ui::Picture picture(16, 16, 0x202020);
  fill(picture, 8, 0, 8, 16, 0xD0D0D0);
  const ui::Picture decoded = ui::decodeJpeg(makeJpeg(picture, {.grey = true}));
  ASSERT_EQ(decoded.width(), 16);
  EXPECT_TRUE(near(decoded.pixel(2, 5), 0x202020)) << std::hex << decoded.pixel(2, 5);
  EXPECT_TRUE(near(decoded.pixel(12, 5), 0xD0D0D0)) << std::hex << decoded.pixel(12, 5);
}

TEST(PictureJpeg, BytesThatAreNoJpegGiveAnEmptyPicture) {
  const std::string text = "this is not a picture at all";
  EXPECT_TRUE(ui::decodeJpeg({reinterpret_cast<const unsigned char*>(text.data()), text.size()}).empty());
  EXPECT_TRUE(ui::decodeJpeg({}).empty());
  const unsigned char start_only[] = {0xFF, 0xD8};
  EXPECT_TRUE(ui::decodeJpeg(start_only).empty());
}

TEST(PictureJpeg, AJpegCutShortAnywhereGivesAnEmptyPicture) {
  const std::vector<unsigned char> whole = makeJpeg(quadrants());
  ASSERT_FALSE(ui::decodeJpeg(whole).empty());
  for (size_t length = 0; length < whole.size(); ++length)
    EXPECT_TRUE(ui::decodeJpeg({whole.data(), length}).empty()) << "cut after " << length << " of " << whole.size();
}

// Whatever a flipped byte does to the picture, the decoder survives it and never hands back
// a picture of another size.
TEST(PictureJpeg, AnyFlippedByteGivesTheWholePictureOrNone) {
  const std::vector<unsigned char> whole = makeJpeg(quadrants(), {.quality = 90});
  int rejected = 0;
  for (size_t at = 0; at < whole.size(); ++at) {
    std::vector<unsigned char> damaged = whole;
    damaged[at] ^= 0xA5;
    const ui::Picture decoded = ui::decodeJpeg(damaged);
    if (decoded.empty()) {
      ++rejected;
      continue;
    }
    EXPECT_EQ(decoded.width(), 32) << "byte " << at;
    EXPECT_EQ(decoded.height(), 48) << "byte " << at;
  }
  // Damage to the markers and tables is always caught.
  EXPECT_GT(rejected, 0);
}

// A header that claims a gigantic picture is refused before anything is allocated for it.
TEST(PictureJpeg, AHugeClaimedSizeIsRefused) {
  std::vector<unsigned char> bytes = makeJpeg(quadrants());
  size_t sof = 0;
  for (size_t i = 0; i + 1 < bytes.size(); ++i)
    if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0) {
      sof = i;
      break;
    }
  ASSERT_NE(sof, 0u);
  // Marker, length, precision, then height and width.
  for (size_t i = sof + 5; i < sof + 9; ++i) bytes[i] = 0xFF;
  EXPECT_TRUE(ui::decodeJpeg(bytes).empty());
}

TEST(PictureJpeg, PixelsOutsideThePictureAreBlackAndCannotBeSet) {
  ui::Picture picture(2, 2, ui::clWhite);
  picture.setPixel(2, 0, ui::clRed);
  picture.setPixel(-1, 1, ui::clRed);
  EXPECT_EQ(picture.pixel(2, 0), ui::clBlack);
  EXPECT_EQ(picture.pixel(0, -1), ui::clBlack);
  EXPECT_EQ(picture.pixels(), std::vector<ui::TColor>(4, ui::clWhite));
}

}  // namespace
