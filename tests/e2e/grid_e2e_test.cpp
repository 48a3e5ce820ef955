// Options > Grid in the real program under Xvfb, on the sample file, as a person uses it:
// the grid comes under the traces with the X scale's round values, and goes again
// leaving the picture it found.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/desktop.h"
#include "tests/e2e/running_copy.h"
#include "tests/e2e/sample_copy.h"

namespace {

using namespace e2e;

constexpr QRgb kGridPel = 0x008080;  // dark cyan, which no trace has

struct GridE2eTest : SampleCopyTest {
  int GridPels(const QImage& shot) const {
    return client.Count(shot, kGridPel, 0, 0, client.width, client.height);
  }
  // The green pels of the X scale between its end labels' places.
  int MiddleLabelPels(const QImage& shot) const {
    return client.Count(shot, kGreen, 70, 0, client.width - 70, 20);
  }
};

TEST_F(GridE2eTest, OptionsGridDrawsTheGridUnderTheTracesAndTakesItAwayAgain) {
  ASSERT_TRUE(Menu("f", "r"));
  const QImage read = display.WaitForScreen([&](const QImage& shot) {
    return client.ScalesShown(shot) && client.Count(shot, kBlue, 0, 0, client.width, client.height);
  });
  ASSERT_FALSE(read.isNull()) << "no trace after Files > Read, " << KeepScreen("read");
  EXPECT_EQ(GridPels(read), 0) << "the grid is off at first";
  EXPECT_EQ(MiddleLabelPels(read), 0);

  ASSERT_TRUE(Menu("o", "g"));
  const QImage gridded = display.WaitForScreen([&](const QImage& shot) {
    return client.ScalesShown(shot) && GridPels(shot) > 1000 && MiddleLabelPels(shot) > 0;
  });
  ASSERT_FALSE(gridded.isNull()) << "no grid after Options > Grid, " << KeepScreen("gridded");
  // Above the X scale the picture is the one before, with grid dots where it was black:
  // every trace pel lies over the grid.
  int changed = 0, wrong = 0;
  for (int y = 20; y < client.height; ++y)
    for (int x = 0; x < client.width; ++x) {
      const QRgb before = client.Pixel(read, x, y), now = client.Pixel(gridded, x, y);
      if (before == now) continue;
      ++changed;
      wrong += !(before == kBlack && now == kGridPel);
    }
  EXPECT_GT(changed, 1000);
  EXPECT_EQ(wrong, 0) << KeepScreen("over_traces");

  ASSERT_TRUE(Menu("o", "g"));
  const QImage hidden = display.WaitForScreen([&](const QImage& shot) {
    return client.ScalesShown(shot) && client.Picture(shot) == client.Picture(read);
  });
  EXPECT_FALSE(hidden.isNull()) << "not the picture before the grid, " << KeepScreen("hidden");
}

}  // namespace
