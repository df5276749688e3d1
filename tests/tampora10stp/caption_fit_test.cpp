// Every fixed caption of every window shows whole, in both languages, in the font it is drawn in.
#include <gtest/gtest.h>

#include <cstdio>

#include "support/caption_walk.h"
#include "windows_fixture.h"

namespace {

// A suite of its own: the fixture class is this file's.
class StepperCaptions : public StepperWindows {};

TEST_F(StepperCaptions, EveryFixedCaptionFitsItsControlInBothLanguages) {
  const testsupport::CaptionWalk walk = testsupport::walkProgramCaptions(main());
  std::printf("captions measured: %d, cut: %zu\n", walk.checked, walk.cut.size());
  EXPECT_GT(walk.checked, 0);
  EXPECT_TRUE(walk.cut.empty()) << "cut captions:" << testsupport::listed(walk.cut);
}

}  // namespace
