// What a view becomes when rows are appended to a followed file.
#include "display/follow_view.h"

#include <gtest/gtest.h>

namespace {

// The data X 0..100, Y -1..1, before; the rows appended take it to X 0..120, Y -2..1.
const AxisLimits kBefore = LimitsShowing(0.0, 100.0, -1.0f, 1.0f);
const AxisLimits kAfter = LimitsShowing(0.0, 120.0, -2.0f, 1.0f);

ViewState View(double minX, double maxX, float magX = 1.0f, std::uint16_t scrollPos = 0,
               float minY = -1.0f, float maxY = 1.0f) {
  ViewState view{LimitsShowing(minX, maxX, minY, maxY), scrollPos};
  view.limits.MagX = magX;
  return view;
}

TEST(FollowView, TheWholeViewGrowsOneShowingTheLastRowMovesAndAnyOtherStays) {
  struct Case {
    const char* name;
    ViewState now;
    AppendedView change;
    ViewState shown;
  };
  const Case cases[] = {
      {"the whole data", View(0, 100), AppendedView::Grow, View(0, 120, 1, 0, -2, 1)},
      {"a zoom on its end", View(80, 100), AppendedView::Move, View(100, 120)},
      {"past its end", View(90, 110), AppendedView::Move, View(110, 130)},
      // 0..100 at Mag X 2, scrolled 25 steps: 50..100 is shown.
      {"magnified and scrolled to its end", View(0, 100, 2, 25), AppendedView::Move,
       View(20, 120, 2, 25)},
      {"Y zoomed over all of X", View(0, 100, 1, 0, 0, 1), AppendedView::Move,
       View(20, 120, 1, 0, 0, 1)},
      {"a zoom on its middle", View(20, 60), AppendedView::Keep, View(20, 60)},
      {"magnified, scrolled to its start", View(0, 100, 2, 0), AppendedView::Keep,
       View(0, 100, 2, 0)},
      {"beyond its end", View(150, 200), AppendedView::Keep, View(150, 200)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ViewAfterAppend next = FollowAppend(c.now, kBefore, kAfter);
    EXPECT_EQ(next.change, c.change);
    EXPECT_DOUBLE_EQ(next.view.limits.MinX, c.shown.limits.MinX);
    EXPECT_DOUBLE_EQ(next.view.limits.MaxX, c.shown.limits.MaxX);
    EXPECT_FLOAT_EQ(next.view.limits.MinY, c.shown.limits.MinY);
    EXPECT_FLOAT_EQ(next.view.limits.MaxY, c.shown.limits.MaxY);
    EXPECT_EQ(next.view.limits.MagX, c.shown.limits.MagX);
    EXPECT_EQ(next.view.scrollPos, c.shown.scrollPos);
  }
}

TEST(FollowView, RowsWithinTheDataOrNoNewXMoveNothing) {
  // Rows inside the extent leave a whole view whole; a Y-only growth does not move a zoom
  // on the end, since X did not go on.
  const AxisLimits taller = LimitsShowing(0.0, 100.0, -3.0f, 1.0f);
  EXPECT_EQ(FollowAppend(View(0, 100), kBefore, kBefore).change, AppendedView::Keep);
  EXPECT_EQ(FollowAppend(View(0, 100), kBefore, taller).change, AppendedView::Grow);
  EXPECT_EQ(FollowAppend(View(80, 100), kBefore, taller).change, AppendedView::Keep);
}

TEST(FollowView, TimeStampsMoveByTheExactStep) {
  // Seconds at a Unix time stamp: a window of 10 s over the last of the data.
  const AxisLimits before = LimitsShowing(1.7e9, 1.7e9 + 100.0, 0.0f, 1.0f);
  const AxisLimits after = LimitsShowing(1.7e9, 1.7e9 + 100.25, 0.0f, 1.0f);
  const ViewAfterAppend next = FollowAppend(View(1.7e9 + 90.0, 1.7e9 + 100.0), before, after);
  ASSERT_EQ(next.change, AppendedView::Move);
  EXPECT_EQ(next.view.limits.MinX, 1.7e9 + 90.25);
  EXPECT_EQ(next.view.limits.MaxX, 1.7e9 + 100.25);
}

}  // namespace
