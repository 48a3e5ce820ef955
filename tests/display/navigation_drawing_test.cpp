// The drawing thread's part of moving about the data: new Y limits that keep the rest of
// the view, and the rubber band, which leaves the picture as it found it.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/drawing_messages.h"
#include "display/rubber_band.h"
#include "display/view_transform.h"
#include "tests/display/drawing_fixture.h"

namespace {

using namespace layertest;

constexpr std::uint32_t kWhite = 0xFFFFFF;

struct NavigationDrawingTest : DrawingThreadTest {
  // A wave across the view of SetView: x 0..100, y 10..90.
  void AddWave() {
    for (int i = 0; i < 400; ++i) {
      ASSERT_TRUE(plot->AddValue(i, 0, i * 0.25));
      ASSERT_TRUE(plot->AddValue(i, 1, 50.0 + 40.0 * std::sin(i / 9.0)));
    }
  }
  // Every pel of the client.
  std::vector<std::uint32_t> Pels() const {
    std::vector<std::uint32_t> pels;
    for (std::int32_t y = 0; y < kHeight; ++y)
      for (std::int32_t x = 0; x < kWidth; ++x) pels.push_back(Pixel({x, y}));
    return pels;
  }
  // Posts and waits until the drawing thread has shown the scales once more.
  void Paint(pm::RectL rect) {
    const int shown = Count(App.hwndYScale, UM_SHOW);
    ASSERT_TRUE(PostPaint(Region(rect)));
    ASSERT_TRUE(Served(UM_SHOW, shown + 1));
  }
  void Band(const std::optional<BandCorners>& band) {
    const int shown = Count(App.hwndYScale, UM_SHOW);
    ASSERT_TRUE(band ? PostBand(*band) : PostNoBand());
    ASSERT_TRUE(Served(UM_SHOW, shown + 1));
  }
  // Posts a scroll and waits until its new limits have reached the scales, which a show
  // alone does not tell: that show may be one of a paint still waiting from the view before.
  void Scroll(std::uint16_t position) {
    const int scaled = Count(App.hwndYScale, UM_SCALE);
    const int shown = Count(App.hwndYScale, UM_SHOW);
    ASSERT_TRUE(PostScroll(position));
    ASSERT_TRUE(Served(UM_SCALE, scaled + 1));
    ASSERT_TRUE(Served(UM_SHOW, shown + 1));
  }
};

TEST_F(NavigationDrawingTest, FitYChangesOnlyYAndKeepsTheScrollPosition) {
  SetView();
  Scroll(5);
  const int scaled = Count(App.hwndYScale, UM_SCALE);
  ASSERT_TRUE(PostFitY({-10.0f, 10.0f}));
  ASSERT_TRUE(Served(UM_SCALE, scaled + 1));
  const Received& last = gReceived.back();
  EXPECT_EQ(last.msg, UM_SCALE);
  EXPECT_EQ(last.limits.MinX, 10.0) << "the scales keep the X they showed";
  EXPECT_EQ(last.limits.MaxX, 60.0);
  EXPECT_EQ(last.limits.MinY, -10.0f);
  EXPECT_EQ(last.limits.MaxY, 10.0f);
  Quit();
  const ViewTransform& after = CurrentView();
  EXPECT_EQ(after.XOrigin, 10.0) << "as the scroll left it";
  EXPECT_EQ(after.XFactor, kWidth * 2.0 / 100.0);
  EXPECT_EQ(after.DrawnScrollPos, 5);
  EXPECT_EQ(after.ViewLimits.MagX, 2.0f);
  EXPECT_EQ(after.YOrigin, -10.0f);
  EXPECT_EQ(after.YFactor, kHeight / 20.0f);
  EXPECT_EQ(after.ViewLimits.MinY, -10.0f);
  EXPECT_TRUE(capture.Messages().empty());
}

TEST_F(NavigationDrawingTest, TheBandIsAnOutlineThatLeavesNoMarkWhenMovedOrTakenAway) {
  AddWave();
  SetView();
  Paint({0, 0, kWidth, kHeight});
  const std::vector<std::uint32_t> picture = Pels();
  Band(BandCorners{{50, 40}, {200, 150}});
  EXPECT_TRUE(BandLaid());
  for (const pm::PointL edge : {pm::PointL{50, 40}, {200, 150}, {120, 40}, {50, 100}, {200, 60}})
    EXPECT_EQ(Pixel(edge), kWhite) << edge.x << "," << edge.y;
  // Corners beyond the client are held at its edge.
  Band(BandCorners{{300, 250}, {500, -30}});
  EXPECT_EQ(Pixel({kWidth - 1, 100}), kWhite);
  EXPECT_EQ(Pixel({350, 0}), kWhite);
  Band(std::nullopt);
  EXPECT_FALSE(BandLaid());
  EXPECT_EQ(Pels(), picture);
}

TEST_F(NavigationDrawingTest, APaintAndAScrollUnderTheBandDrawWhatTheyDrawWithoutIt) {
  AddWave();
  SetView();
  const auto paintThenScroll = [&](bool withBand) {
    Scroll(0);
    Paint({0, 0, kWidth, kHeight});
    if (withBand) Band(BandCorners{{30, 20}, {250, 200}});
    Paint({100, 0, 300, 300});  // over one side of the band
    if (withBand) {
      EXPECT_EQ(Pixel({250, 100}), kWhite) << "laid again over the new pels";
    }
    Scroll(3);
    if (withBand) {
      EXPECT_EQ(Pixel({30, 100}), kWhite) << "the band stays where the pointer is";
    }
    if (withBand) Band(std::nullopt);
    return Pels();
  };
  const std::vector<std::uint32_t> banded = paintThenScroll(true);
  EXPECT_EQ(banded, paintThenScroll(false));
  EXPECT_TRUE(capture.Messages().empty());
}

}  // namespace
