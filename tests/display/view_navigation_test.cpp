// Zooms, pans, bands and the Fit Y margin on views of known limits, and the history.
#include "display/view_navigation.h"

#include <gtest/gtest.h>

#include <cmath>

#include "display/view_history.h"

namespace {

// X 0..100 at Mag X 2 scrolled 10 steps: x 20..70 is shown. Y -1..1.
ViewState Scrolled() {
  ViewState view;
  view.limits = LimitsShowing(0.0, 100.0, -1.0f, 1.0f);
  view.limits.MagX = 2.0f;
  // A scroll step is a fiftieth of the whole X range, here 100 / 50 = 2, so 10 steps move the left
  // edge from 0 to 20. Magnification 2 then shows half the range, 50, from there.
  view.scrollPos = 10;
  return view;
}

// X 1.7e9 .. 1.7e9 + 10 seconds at Mag X 1: time stamps.
ViewState TimeStamps() {
  ViewState view;
  // Magnification and scroll position keep their defaults, so the whole 10 seconds are shown.
  view.limits = LimitsShowing(1.7e9, 1.7e9 + 10.0, 0.0f, 100.0f);
  return view;
}

// The magnification has to return to 1 because the new limits already are the range to show;
// keeping the old one would magnify twice.
void ExpectLimits(const AxisLimits& got, double minX, double maxX, float minY, float maxY) {
  EXPECT_DOUBLE_EQ(got.MinX, minX);
  EXPECT_DOUBLE_EQ(got.MaxX, maxX);
  EXPECT_FLOAT_EQ(got.MinY, minY);
  EXPECT_FLOAT_EQ(got.MaxY, maxY);
  EXPECT_EQ(got.MagX, 1.0f) << "a new view is shown at magnification 1";
  EXPECT_EQ(got.MagY, 1.0f);
}

TEST(ViewNavigation, TheVisibleRangeFollowsTheMagnificationAndTheScrollPosition) {
  const VisibleRange v = VisibleOf(Scrolled());
  EXPECT_DOUBLE_EQ(v.minX, 20.0);
  EXPECT_DOUBLE_EQ(v.maxX, 70.0);
  // Neither the X magnification nor the scroll position touches Y.
  EXPECT_EQ(v.minY, -1.0f);
  EXPECT_EQ(v.maxY, 1.0f);
}

TEST(ViewNavigation, ZoomsKeepThePointUnderThePointerAndStartFromWhatIsShown) {
  // A client 500 pels wide, 200 high, over x 20..70 and y -1..1.
  struct Case {
    const char* name;
    AxisLimits got;
    double minX, maxX;
    float minY, maxY;
  };
  // A notch in multiplies the span by 0.8, a notch out by 1.25. At pel 100 one notch in gives 30 -
  // 8 = 22 to 30 + 32 = 62, a span of 40. For Y, row 150 counts from the bottom: 0.5 - 1.2 = -0.7
  // to 0.5 + 0.4 = 0.9.
  const double in = 1.0 / 1.25;
  const Case cases[] = {
      // pel 100 shows x 30: the span 50 becomes 40, 30 stays a fifth of the way across.
      {"one notch in at pel 100", ZoomX(Scrolled(), 500, 100, 1), 30.0 - 10.0 * in,
       30.0 + 40.0 * in, -1.0f, 1.0f},
      {"one notch out at pel 100", ZoomX(Scrolled(), 500, 100, -1), 30.0 - 10.0 * 1.25,
       30.0 + 40.0 * 1.25, -1.0f, 1.0f},
      {"two notches in at the left edge", ZoomX(Scrolled(), 500, 0, 2), 20.0, 20.0 + 50.0 * in * in,
       -1.0f, 1.0f},
      // pel row 150 of 200 shows y 0.5.
      {"Y one notch in at row 150", ZoomY(Scrolled(), 200, 150, 1), 20.0, 70.0,
       static_cast<float>(0.5 - 1.5 * in), static_cast<float>(0.5 + 0.5 * in)},
      {"pan a tenth right", PanX(Scrolled(), 1), 25.0, 75.0, -1.0f, 1.0f},
      {"pan three tenths left", PanX(Scrolled(), -3), 5.0, 55.0, -1.0f, 1.0f},
      {"to the start of the data", PanToStart(Scrolled(), -7.0), -7.0, 43.0, -1.0f, 1.0f},
      {"to the end of the data", PanToEnd(Scrolled(), 100.0), 50.0, 100.0, -1.0f, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectLimits(c.got, c.minX, c.maxX, c.minY, c.maxY);
  }
}

TEST(ViewNavigation, ZoomingAtTimeStampsKeepsMilliseconds) {
  // 1000 pels over 10 s: pel 500 is 1.7e9 + 5 s. Ten notches in leave about a second.
  const AxisLimits zoomed = ZoomX(TimeStamps(), 1000, 500, 10);
  // Pel 500 is the middle, so the remaining span, about 1.07 s, lies evenly around it. The
  // tolerance of 1e-6 is a few steps of a double, which are about 2.4e-7 apart at this size.
  const double span = 10.0 / std::pow(1.25, 10);
  EXPECT_NEAR(zoomed.MinX, 1.7e9 + 5.0 - span / 2, 1e-6);
  EXPECT_NEAR(zoomed.MaxX, 1.7e9 + 5.0 + span / 2, 1e-6);
  // A pan of one moves by a tenth of the shown span, here 1 s.
  const AxisLimits panned = PanX(TimeStamps(), 1);
  EXPECT_NEAR(panned.MinX, 1.7e9 + 1.0, 1e-6);
}

TEST(ViewNavigation, ABandGivesTheValuesAtItsEdgesAndANarrowOneZoomsOneWayOnly) {
  // 500 by 200 pels over x 20..70 (0.1 a pel) and y -1..1 (0.01 a pel).
  struct Case {
    const char* name;
    pm::PointL a, b;
    bool zooms;
    double minX, maxX;
    float minY, maxY;
  };
  // The first row traced: x is 20 + 100 * 0.1 = 30 to 20 + 300 * 0.1 = 50, and y is -1 + 50 * 0.01
  // = -0.5 to -1 + 150 * 0.01 = 0.5. A side shorter than 4 pels leaves its axis at the range
  // shown, and two such sides give no limits at all.
  const Case cases[] = {
      {"dragged up and right", {100, 50}, {300, 150}, true, 30.0, 50.0, -0.5f, 0.5f},
      {"dragged down and left", {300, 150}, {100, 50}, true, 30.0, 50.0, -0.5f, 0.5f},
      {"3 pels high zooms X only", {100, 50}, {300, 53}, true, 30.0, 50.0, -1.0f, 1.0f},
      {"3 pels wide zooms Y only", {100, 50}, {103, 150}, true, 20.0, 70.0, -0.5f, 0.5f},
      {"4 by 4 pels zooms both ways", {100, 50}, {104, 54}, true, 30.0, 30.4, -0.5f, -0.46f},
      {"3 by 3 pels is a click", {100, 50}, {103, 53}, false, 0, 0, 0, 0},
      {"a press and release on one pel", {100, 50}, {100, 50}, false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<AxisLimits> got = BandLimits(Scrolled(), 500, 200, c.a, c.b);
    // Stopping here on a mismatch keeps a click that wrongly zooms from being compared with the
    // zeros of its row.
    ASSERT_EQ(got.has_value(), c.zooms);
    if (got) ExpectLimits(*got, c.minX, c.maxX, c.minY, c.maxY);
  }
}

TEST(ViewNavigation, AFittedRangeHasTwoPercentBeyondEachEnd) {
  struct Case {
    float lo, hi;
    float minY, maxY;
  };
  // The margin is 2 % of the span: -3 to -1 spans 2, so 0.04 is added at each end. A flat range
  // has no span, so 5 takes 2 % of itself, 0.1, and 0 falls back to a margin of 1.
  const Case cases[] = {
      {0.0f, 100.0f, -2.0f, 102.0f},
      {-3.0f, -1.0f, -3.04f, -0.96f},
      {5.0f, 5.0f, 4.9f, 5.1f},   // flat: 2 % of its value
      {0.0f, 0.0f, -1.0f, 1.0f},  // flat at 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lo);
    const YRange r = FitMargin(c.lo, c.hi);
    EXPECT_FLOAT_EQ(r.minY, c.minY);
    EXPECT_FLOAT_EQ(r.maxY, c.maxY);
    // Strict comparisons: the fitted range must stay wider than the data even when the data is
    // flat.
    EXPECT_LT(r.minY, c.lo);
    EXPECT_GT(r.maxY, c.hi);
  }
}

TEST(ViewHistory, GoesBackNewestFirstAndForgetsTheOldestBeyondAHundred) {
  ViewHistory history;
  // Going back with nothing stored yields an empty optional.
  EXPECT_FALSE(history.Back());
  for (int i = 0; i < 105; ++i) {
    ViewState view;
    view.limits.MinX = i;
    // The two fields get different values beyond 49, as MinX 104 with position 4, so a history
    // that lost or mixed up one of them would show.
    view.scrollPos = static_cast<std::uint16_t>(i % 50);
    history.Push(view);
  }
  EXPECT_EQ(history.Size(), kHistoryViews);
  // Of the 105 views pushed, 104 down to 5 are the newest hundred.
  for (int i = 104; i >= 5; --i) {
    const std::optional<ViewState> view = history.Back();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->limits.MinX, i);
    EXPECT_EQ(view->scrollPos, i % 50);
  }
  EXPECT_FALSE(history.Back()) << "views 0 to 4 were forgotten";
  // The loop left the history empty, so one view is pushed to give Clear something to remove.
  history.Push({});
  history.Clear();
  EXPECT_EQ(history.Size(), 0u);
}

}  // namespace
