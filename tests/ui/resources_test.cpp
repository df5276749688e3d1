// The pictures compiled into the programs: each one is there under its name, decodes at the size
// the windows give it, and lies on white that the windows can leave out.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jpeg_maker.h"
#include "ui/resources.h"

namespace {

struct Expected {
  std::string name;
  int width, height;
};

const std::vector<Expected> kPictures = {
    {"24TO5", 72, 44},     {"Ducta10", 139, 212}, {"Ducta10V2", 139, 212}, {"Ducta10cs", 90, 155},
    {"Ducta10stp", 150, 232},
    {"Karvo", 290, 158},   {"QLM", 290, 158},     {"Zentil", 290, 158},
};

TEST(PictureResources, EveryPictureIsThereAtItsSize) {
  std::vector<std::string> names;
  for (const Expected& expected : kPictures) {
    names.push_back(expected.name);
    const ui::Picture picture = ui::resourcePicture(expected.name);
    EXPECT_EQ(picture.width(), expected.width) << expected.name;
    EXPECT_EQ(picture.height(), expected.height) << expected.name;
  }
  EXPECT_EQ(ui::resourceNames(), names);
}

TEST(PictureResources, TheBytesAreTheJpegFile) {
  const auto bytes = ui::resourceJpeg("Ducta10");
  ASSERT_GT(bytes.size(), 4u);
  EXPECT_EQ(bytes[0], 0xFF);
  EXPECT_EQ(bytes[1], 0xD8);
  EXPECT_EQ(bytes[bytes.size() - 2], 0xFF);
  EXPECT_EQ(bytes[bytes.size() - 1], 0xD9);
}

TEST(PictureResources, AnUnknownNameHasNoBytes) {
  EXPECT_TRUE(ui::resourceJpeg("Ducta11").empty());
  EXPECT_TRUE(ui::resourceJpeg("ducta10").empty());
  EXPECT_TRUE(ui::resourcePicture("").empty());
}

// The corners are background, the middle is drawing: what leaving white out relies on.
TEST(PictureResources, EachPictureLiesOnWhite) {
  for (const Expected& expected : kPictures) {
    const ui::Picture picture = ui::resourcePicture(expected.name);
    ASSERT_FALSE(picture.empty()) << expected.name;
    const int w = picture.width() - 1, h = picture.height() - 1;
    for (auto [x, y] : {std::pair{0, 0}, std::pair{w, 0}, std::pair{0, h}, std::pair{w, h}})
      EXPECT_TRUE(uitest::near(picture.pixel(x, y), ui::clWhite, 8)) << expected.name << " at " << x << "," << y;
    EXPECT_FALSE(uitest::near(picture.pixel(w / 2, h / 2), ui::clWhite, 24)) << expected.name;
  }
}

}  // namespace
