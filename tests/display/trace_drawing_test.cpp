#include "display/trace_drawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "display/view_transform.h"
#include "store/plot_manager.h"
#include "tests/display/recording_ps.h"
#include "tests/display/view_setting.h"

namespace {

using displaytest::SetTransform;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

struct Pt {
  float x, y;
};

constexpr pm::RectL kArea{0, 0, 100, 100};

struct PathCase {
  const char* name;
  std::vector<Pt> points;
  std::vector<DrawOp> path;
};

struct TraceDrawingTest : testing::Test {
  std::unique_ptr<PlotManager> plot = std::make_unique<PlotManager>();
  RecordingPs ps;

  TraceDrawingTest() { SetTransform(0, 1, 0, 1); }  // data values are pels
  ~TraceDrawingTest() override { SetView({}); }

  // Column 0 gets the x values, column 1 the y values, row by row.
  void AddPoints(const std::vector<Pt>& points) {
    for (std::size_t r = 0; r < points.size(); ++r) {
      ASSERT_TRUE(plot->AddValue(static_cast<int>(r), 0, points[r].x));
      ASSERT_TRUE(plot->AddValue(static_cast<int>(r), 1, points[r].y));
    }
  }
  std::vector<DrawOp> Draw(pm::RectL rect, TraceDetail detail = TraceDetail::PerPelColumn) {
    ps.ops.clear();
    EXPECT_EQ(DrawTraces(*plot, ps, rect, detail), 1);
    return ps.Path();
  }
  // Each case's points, drawn alone in kArea both ways, give exactly its path.
  template <std::size_t N>
  void ExpectPaths(const PathCase (&cases)[N]) {
    for (const PathCase& c : cases) {
      SCOPED_TRACE(c.name);
      plot->ClearBuff();
      AddPoints(c.points);
      EXPECT_EQ(Draw(kArea), c.path);
      EXPECT_EQ(Draw(kArea, TraceDetail::EveryPoint), c.path);
    }
  }
};

// The lowest and highest vertex of each pel column of a path: where the two renderings
// must agree, since lines within one column cover exactly that span.
std::map<std::int32_t, std::pair<std::int32_t, std::int32_t>> ColumnExtents(
    const std::vector<DrawOp>& path) {
  std::map<std::int32_t, std::pair<std::int32_t, std::int32_t>> extents;
  for (const DrawOp& op : path) {
    auto [it, fresh] = extents.try_emplace(op.point.x, op.point.y, op.point.y);
    it->second.first = std::min(it->second.first, op.point.y);
    it->second.second = std::max(it->second.second, op.point.y);
  }
  return extents;
}

TEST_F(TraceDrawingTest, ClipsAtTheLeftAndRightEdgesInIntegers) {
  const float big = 1e30f;  // beyond the 32-bit range once transformed
  const PathCase cases[] = {
      {"entering across the left edge", {{-10, 0}, {10, 100}}, {MoveTo(0, 50), LineTo(10, 100)}},
      {"leaving across the right edge ends the trace",
       {{90, 0}, {110, 100}, {150, 50}},
       {MoveTo(90, 0), LineTo(90, 0), LineTo(100, 50)}},
      {"crossing both edges is clipped at the left only",
       {{-10, 0}, {110, 100}},
       {MoveTo(0, 8), LineTo(110, 100)}},
      {"a product of -7 over 2 truncates to -3",
       {{-1, 0}, {1, -7}},
       {MoveTo(0, -3), LineTo(1, -7)}},
      {"the first point right of the left edge starts the trace",
       {{5, 5}, {6, 7}},
       {MoveTo(5, 5), LineTo(5, 5), LineTo(6, 7)}},
      {"points left of the edge draw nothing; the next enters from the edge",
       {{-30, 0}, {-20, 10}, {10, 40}},
       {MoveTo(0, 30), LineTo(10, 40)}},
      {"a point at the right edge is drawn and ends the trace",
       {{50, 0}, {100, 10}, {160, 60}},
       {MoveTo(50, 0), LineTo(50, 0), LineTo(100, 10)}},
      {"a first point beyond the right edge is drawn and ends the trace",
       {{150, 5}, {160, 60}},
       {MoveTo(150, 5), LineTo(150, 5)}},
      // 32-bit differences whose product needs more than 64 bits.
      {"far points saturate toward their own side",
       {{-big, -big}, {10, big}},
       {MoveTo(0, 2147483627), LineTo(10, INT32_MAX)}},
      {"a far point right of the edge",
       {{90, 0}, {big, big}},
       {MoveTo(90, 0), LineTo(90, 0), LineTo(100, 11)}},
  };
  ExpectPaths(cases);
}

// X running down is walked as the mirror image of X running up: it ends at the left
// edge. X going back and forth has every segment clipped at both edges.
TEST_F(TraceDrawingTest, ClipsXRunningDownOrBackAndForthAtTheEdgesItCrosses) {
  const PathCase cases[] = {
      {"down from 99 to the left edge: every point is drawn",
       {{99, 0}, {40, 10}, {25, 20}, {0, 50}, {0, 60}},
       {MoveTo(99, 0), LineTo(99, 0), LineTo(40, 10), LineTo(25, 20), LineTo(0, 50),
        LineTo(0, 60)}},
      {"down from the right edge, which lies outside: entering at the edge",
       {{100, 0}, {40, 60}},
       {MoveTo(99, 1), LineTo(40, 60)}},
      {"down: entering across the right edge",
       {{110, 0}, {90, 100}},
       {MoveTo(99, 55), LineTo(90, 100)}},
      {"down: leaving across the left edge ends the trace",
       {{10, 0}, {-10, 100}, {-50, 50}},
       {MoveTo(10, 0), LineTo(10, 0), LineTo(-1, 55)}},
      {"down: crossing both edges is clipped at the right only",
       {{110, 0}, {-10, 100}},
       {MoveTo(99, 9), LineTo(-10, 100)}},
      {"down: a first point beyond the right edge is not drawn",
       {{150, 5}, {60, 60}},
       {MoveTo(99, 36), LineTo(60, 60)}},
      {"back and forth: coming back across the right edge",
       {{90, 0}, {110, 100}, {50, 50}},
       {MoveTo(90, 0), LineTo(90, 0), LineTo(100, 50), MoveTo(100, 92), LineTo(50, 50)}},
      {"back and forth: out and back across the left edge",
       {{10, 0}, {-10, 100}, {5, 5}},
       {MoveTo(10, 0), LineTo(10, 0), LineTo(0, 50), MoveTo(0, 37), LineTo(5, 5)}},
      {"back and forth: crossing the whole area is clipped at both edges",
       {{50, 50}, {150, 0}, {-50, 100}},
       {MoveTo(50, 50), LineTo(50, 50), LineTo(100, 25), MoveTo(100, 25), LineTo(0, 75)}},
      {"back and forth: segments beyond one edge draw nothing",
       {{150, 0}, {120, 10}, {130, 20}, {-5, 0}, {-9, 1}},
       {MoveTo(100, 16), LineTo(0, 0)}},
  };
  ExpectPaths(cases);
}

// An outline (a ring, as of a coastline) goes right and comes back: all of it is drawn,
// also where whole blocks and chunks lie beyond one edge and are passed over.
TEST_F(TraceDrawingTest, AnOutlineIsDrawnAllTheWayRound) {
  std::vector<Pt> points;
  const int n = 5000;
  for (int i = 0; i <= n; ++i) {
    const double a = 2 * M_PI * i / n;
    points.push_back(
        {static_cast<float>(500 + 480 * std::cos(a)), static_cast<float>(500 + 480 * std::sin(a))});
  }
  AddPoints(points);
  for (const pm::RectL area : {pm::RectL{0, 0, 900, 1000}, pm::RectL{600, 0, 700, 1000}}) {
    SCOPED_TRACE(area.xLeft);
    ps.headQueries = 0;
    const std::vector<DrawOp> path = Draw(area);
    const std::int64_t asked = ps.headQueries;
    EXPECT_EQ(ColumnExtents(path), ColumnExtents(Draw(area, TraceDetail::EveryPoint)));
    // Both crossings of the area are there: its pel columns hold the top and the bottom.
    const auto extents = ColumnExtents(path);
    const auto at = extents.find(area.xLeft + 50);
    ASSERT_NE(at, extents.end());
    EXPECT_LT(at->second.first, 400);
    EXPECT_GT(at->second.second, 600);
    if (area.xLeft == 600) {
      EXPECT_LT(asked, n / 2);  // most of the ring was passed over
    }
  }
}

TEST_F(TraceDrawingTest, ANonFinitePointBreaksTheTrace) {
  AddPoints({{1, 1}, {2, kNaN}, {3, 3}, {4, 4}, {kInf, 5}, {6, 6}, {-kInf, 7}, {8, 8}});
  const std::vector<DrawOp> path = {MoveTo(1, 1), LineTo(1, 1), MoveTo(3, 3),
                                    LineTo(3, 3), LineTo(4, 4), MoveTo(6, 6),
                                    LineTo(6, 6), MoveTo(8, 8), LineTo(8, 8)};
  EXPECT_EQ(Draw(kArea), path);
  EXPECT_EQ(Draw(kArea, TraceDetail::EveryPoint), path);
}

TEST_F(TraceDrawingTest, EachTraceHasTheColourOfItsColumnAndColumn7TakesColour8) {
  for (int column = 0; column <= 13; ++column) ASSERT_TRUE(plot->AddValue(0, column, 1.0f));
  for (int column = 2; column <= 12; ++column) plot->EnableColumn(column);
  Draw(kArea);
  std::vector<std::int32_t> colours;
  for (const DrawOp& op : ps.ops)
    if (op.kind == DrawOp::Color) colours.push_back(op.value);
  EXPECT_EQ(colours, (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 8, 8, 9, 10, 11, 12}));
  EXPECT_EQ(ps.Path().size(), 2u * 12);  // a move and a line each; column 13 is not drawn
}

TEST_F(TraceDrawingTest, ATraceEndsWithTheShorterOfItsTwoColumns) {
  for (const auto& [xs, ys] : {std::pair{2500, 1800}, std::pair{1800, 2500}}) {
    SCOPED_TRACE(testing::Message() << xs << " x values, " << ys << " y values");
    plot->ClearBuff();
    for (int i = 0; i < std::max(xs, ys); ++i) {
      if (i < xs) {
        ASSERT_TRUE(plot->AddValue(i, 0, static_cast<float>(i)));
      }
      if (i < ys) {
        ASSERT_TRUE(plot->AddValue(i, 1, static_cast<float>(i % 50)));
      }
    }
    const std::vector<DrawOp> path = Draw({0, 0, 5000, 100});
    ASSERT_EQ(path.size(), 1801u);  // a move, then a line to each of the 1800 points
    EXPECT_EQ(path.back(), LineTo(1799, 1799 % 50));
  }
}

TEST_F(TraceDrawingTest, WithoutRowsNothingIsDrawnButTheBackgroundIsFilled) {
  EXPECT_EQ(DrawTraces(*plot, ps, kArea), 0);
  EXPECT_TRUE(ps.ops.empty());
  DrawBackground(*plot, ps, {3, 4, 50, 60});
  EXPECT_EQ(ps.ops, (std::vector<DrawOp>{MoveTo(3, 4),
                                         ColorOf(-1),
                                         {DrawOp::Fill, {}, -1, {3, 4, 50, 60}},
                                         ColorOf(1),
                                         MoveTo(3, 4)}));
}

TEST_F(TraceDrawingTest, AWaitingPaintAtTheHeadStopsTheWalkBeforeItsNextPoint) {
  std::vector<Pt> points;
  for (int i = 0; i < 3000; ++i) points.push_back({static_cast<float>(i % 97), 0});
  AddPoints(points);
  for (const TraceDetail detail : {TraceDetail::PerPelColumn, TraceDetail::EveryPoint}) {
    // Before the third point: the first two are drawn, nothing after.
    ps.head = [](std::int64_t n) { return n >= 2 ? UM_PAINT : pm::Msg{0}; };
    ps.headQueries = 0;
    EXPECT_EQ(Draw({0, 0, 1000, 10}, detail),
              (std::vector<DrawOp>{MoveTo(0, 0), LineTo(0, 0), LineTo(1, 0)}));
    // Another message at the head (a UM_PAINT behind it) does not stop it.
    ps.head = [](std::int64_t) { return UM_SCROLL; };
    EXPECT_EQ(Draw({0, 0, 1000, 10}, detail).size(), 3001u);
  }
}

// With a pel column per point the walk draws exactly what a line to every point draws.
TEST_F(TraceDrawingTest, WithAColumnPerPointEveryPointIsDrawn) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> height(-50, 150);
  std::vector<Pt> points;
  for (int i = 0; i < 4200; ++i)
    points.push_back({static_cast<float>(i) - 300, i % 613 == 5 ? kNaN : height(random)});
  AddPoints(points);
  const pm::RectL area{0, -100, 3500, 200};
  EXPECT_EQ(Draw(area), Draw(area, TraceDetail::EveryPoint));
}

// Points in one pel column cost at most their first, lowest, highest and last vertex,
// also where whole blocks fall into one column and are taken by their bounds.
TEST_F(TraceDrawingTest, DrawsAtMostFourVerticesPerPelColumn) {
  std::mt19937 random(8);
  std::uniform_real_distribution<float> height(-50, 150);
  std::vector<Pt> points;
  for (int i = 0; i < 6000; ++i) points.push_back({static_cast<float>(i), height(random)});
  AddPoints(points);
  const pm::RectL area{0, -100, 3500, 200};
  struct Case {
    float xFactor;
    std::size_t columns;
  };
  for (const Case c : {Case{0.05f, 300}, Case{1.0f / 4096, 2}}) {  // 20, and 4096, points a column
    SCOPED_TRACE(testing::Message() << "XFactor " << c.xFactor);
    SetTransform(0, c.xFactor, 0, 1);
    ps.headQueries = 0;
    const std::vector<DrawOp> path = Draw(area);
    const std::int64_t asked = ps.headQueries;
    std::map<std::int32_t, int> vertices;
    for (const DrawOp& op : path) ++vertices[op.point.x];
    EXPECT_EQ(vertices.size(), c.columns);
    for (const auto& [x, n] : vertices) {
      EXPECT_LE(n, x == 0 ? 5 : 4) << "pel column " << x;
    }
    EXPECT_EQ(ColumnExtents(path), ColumnExtents(Draw(area, TraceDetail::EveryPoint)));
    EXPECT_EQ(path.back(), Draw(area, TraceDetail::EveryPoint).back());
    if (c.columns == 2) {
      EXPECT_LT(asked, 1100);  // only the block across the column boundary went point by point
    }
  }
}

// Unix time stamps 1 ms apart from 1703400000.125 (no float holds it): a view of 10 s,
// and one of 5 s scrolled half way, put the trace in every pel column of the client.
TEST_F(TraceDrawingTest, SecondsAtUnixTimeFillEveryPelColumnOfTheView) {
  constexpr double kT0 = 1703400000.125;
  constexpr int kPoints = 10001;
  for (int r = 0; r < kPoints; ++r) {
    ASSERT_TRUE(plot->AddValue(r, 0, kT0 + r / 1000.0));
    ASSERT_TRUE(plot->AddValue(r, 1, static_cast<float>(std::sin(r / 300.0))));
  }
  App.ClientWidth = 800;
  App.ClientHeight = 100;
  struct Case {
    float magX;
    std::int32_t position;
  };
  for (const Case c : {Case{1, 0}, Case{2, 25}}) {
    SCOPED_TRACE(testing::Message() << "Mag X " << c.magX << " at " << c.position);
    AxisLimits limits;
    limits.MinX = kT0;
    limits.MaxX = kT0 + 10;
    limits.MinY = -1;
    limits.MaxY = 1;
    limits.MagX = c.magX;
    ComputeTransform(limits);
    AxisLimits forScales;
    TakeScrollPosition(c.position, forScales);
    const pm::RectL area{0, 0, 800, 100};
    const std::vector<DrawOp> path = Draw(area);
    const auto extents = ColumnExtents(path);
    for (std::int32_t x = 0; x < 800; ++x) EXPECT_TRUE(extents.count(x)) << "pel column " << x;
    EXPECT_EQ(extents, ColumnExtents(Draw(area, TraceDetail::EveryPoint)));
  }
  App.ClientWidth = App.ClientHeight = 0;
}

TEST_F(TraceDrawingTest, BlocksLeftOfTheAreaArePassedOverWholeWithTheSameResult) {
  // Five blocks; the entering segment starts from the last point of a passed block.
  std::vector<Pt> points;
  for (int i = 0; i < 5000; ++i) points.push_back({-static_cast<float>(i), (i * 37) % 101 * 1.0f});
  AddPoints(points);
  SetTransform(0, -1, 0, 1);  // x decreases: each block's bounds come out swapped
  for (const pm::RectL area : {pm::RectL{2500, 0, 6000, 200}, pm::RectL{2999, 0, 3001, 200}}) {
    ps.headQueries = 0;
    const std::vector<DrawOp> passed = Draw(area);
    const std::int64_t asked = ps.headQueries;
    EXPECT_EQ(passed, Draw(area, TraceDetail::EveryPoint));
    EXPECT_LE(asked, 5000 - 1998);  // the two blocks left of 2500 were looked at once each
  }
}

TEST_F(TraceDrawingTest, DoDrawPaintsTheRegionBlackAndDrawsInsideItsBox) {
  AddPoints({{-10, 0}, {10, 100}});
  ps.regionBox = {0, 0, 50, 50};
  ps.clip = pm::Hrgn{4};
  EXPECT_EQ(DoDraw(*plot, ps, pm::Hrgn{9}), 1);
  EXPECT_EQ(ps.clip, pm::Hrgn{4});
  EXPECT_EQ(ps.ops, (std::vector<DrawOp>{{DrawOp::Clip, {}, 9},
                                         {DrawOp::Fill, {}, -1, {0, 0, 50, 50}},
                                         ColorOf(1),
                                         MoveTo(0, 50),
                                         LineTo(10, 100),
                                         {DrawOp::Clip, {}, 4}}));
  ps.ops.clear();
  ps.regionBoxOk = false;
  EXPECT_EQ(DoDraw(*plot, ps, pm::Hrgn{9}), 0);
  EXPECT_TRUE(ps.ops.empty());
}

}  // namespace
