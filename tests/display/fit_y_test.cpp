// The extent Fit Y shows, against a plain scan of every row, on data of several blocks.
#include "display/fit_y.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace {

enum class XRuns { Ascending, Descending, Unordered };

struct Rows {
  std::vector<double> x;
  std::vector<std::vector<float>> columns;  // columns 1, 2, ...
};

// 3500 rows (four blocks, the last partly filled) of X in the given order and two columns:
// the first rises with the row, so that a block's extent differs from that of part of it,
// the second is noise.
Rows MakeRows(XRuns runs, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> value(-100.0f, 100.0f);
  Rows rows;
  constexpr int kRows = 3500;
  for (int r = 0; r < kRows; ++r) {
    const double x = runs == XRuns::Ascending ? r * 0.5
                     : runs == XRuns::Descending
                         ? (kRows - r) * 0.5
                         : std::uniform_real_distribution<double>(0, 1750)(random);
    rows.x.push_back(x);
  }
  rows.columns.resize(2);
  for (int r = 0; r < kRows; ++r) {
    rows.columns[0].push_back(r * 0.1f + value(random) * 0.01f);
    rows.columns[1].push_back(value(random));
  }
  return rows;
}

void Load(PlotManager& plot, const Rows& rows) {
  for (std::size_t r = 0; r < rows.x.size(); ++r) {
    const auto row = static_cast<std::int32_t>(r);
    ASSERT_TRUE(plot.AddValue(row, 0, rows.x[r]));
    for (std::size_t c = 0; c < rows.columns.size(); ++c)
      ASSERT_TRUE(plot.AddValue(row, static_cast<std::int32_t>(c + 1), rows.columns[c][r]));
  }
}

// Every row looked at, over the plotted columns.
std::optional<YExtent> Scan(const Rows& rows, const PlotManager& plot, double x0, double x1) {
  float lo = std::numeric_limits<float>::infinity(), hi = -lo;
  for (std::size_t c = 0; c < rows.columns.size(); ++c) {
    if (!plot.ColumnFlags[c + 1].load()) continue;
    for (std::size_t r = 0; r < rows.x.size(); ++r) {
      const float v = rows.columns[c][r];
      if (rows.x[r] < x0 || rows.x[r] > x1 || !std::isfinite(v)) continue;
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
  }
  if (!(lo <= hi)) return std::nullopt;
  return YExtent{lo, hi};
}

TEST(FitY, TheExtentIsThatOfEveryRowWithinTheRangeWhicheverWayXRuns) {
  struct Case {
    const char* name;
    XRuns runs;
    bool secondPlotted;
  };
  const Case cases[] = {{"ascending", XRuns::Ascending, true},
                        {"descending", XRuns::Descending, true},
                        {"unordered", XRuns::Unordered, true},
                        {"ascending, column 2 not plotted", XRuns::Ascending, false}};
  // Ranges within one block, across block edges, beyond the data and around everything.
  const std::pair<double, double> ranges[] = {{10.25, 20.0},   {400.0, 1300.0},  {499.5, 500.0},
                                              {-50.0, 2000.0}, {1700.0, 1700.2}, {900.0, 100.0}};
  std::uint32_t seed = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto plot = std::make_unique<PlotManager>();
    const Rows rows = MakeRows(c.runs, seed++);
    Load(*plot, rows);
    if (c.secondPlotted) plot->EnableColumn(2);
    for (const auto& [x0, x1] : ranges) {
      SCOPED_TRACE(x0);
      const std::optional<YExtent> want = Scan(rows, *plot, std::min(x0, x1), std::max(x0, x1));
      const std::optional<YExtent> got = VisibleYExtent(*plot, x0, x1);
      ASSERT_EQ(got.has_value(), want.has_value());
      if (!got) continue;
      EXPECT_EQ(got->lo, want->lo);
      EXPECT_EQ(got->hi, want->hi);
    }
  }
}

TEST(FitY, GapsAreLeftOutAndARangeWithoutRowsGivesNothing) {
  auto plot = std::make_unique<PlotManager>();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // x: 1, NaN, 3, 4; y: 5, 1000 (its X is a gap), NaN, -inf.
  const double xs[] = {1.0, nan, 3.0, 4.0};
  const double ys[] = {5.0, 1000.0, nan, -inf};
  for (int r = 0; r < 4; ++r) {
    ASSERT_TRUE(plot->AddValue(r, 0, xs[r]));
    ASSERT_TRUE(plot->AddValue(r, 1, ys[r]));
  }
  const std::optional<YExtent> all = VisibleYExtent(*plot, 0.0, 10.0);
  ASSERT_TRUE(all);
  EXPECT_EQ(all->lo, 5.0f);
  EXPECT_EQ(all->hi, 5.0f);
  EXPECT_FALSE(VisibleYExtent(*plot, 2.5, 4.5)) << "only gaps there";
  EXPECT_FALSE(VisibleYExtent(*plot, 10.0, 20.0));
  EXPECT_FALSE(VisibleYExtent(PlotManager{}, 0.0, 1.0)) << "no data";
}

}  // namespace
