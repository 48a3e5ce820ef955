/*
 * Checks the search for the row whose X lies nearest a given value, and the reading of one value
 * by its row. A table of small columns fixes the expected rows by hand, including ties, gaps and
 * empty input. Columns of several blocks are then searched at chosen points and compared with a
 * plain linear scan, which serves as the reference. Each store is filled by appending in row
 * order, so an index in the source vector is also the row number expected back.
 */
#include "store/nearest_row.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// ASSERT_TRUE returns from the enclosing function without a value, so this helper has to be void.
void Fill(ColumnStore& store, const std::vector<double>& xs) {
  for (const double x : xs) ASSERT_TRUE(AppendX(store, x));
}

// The answer by brute force: the first row of least distance among finite X.
std::int32_t NearestByScan(const std::vector<double>& xs, double x) {
  std::int32_t best = -1;
  for (std::size_t i = 0; i < xs.size(); ++i) {
    if (!std::isfinite(xs[i])) continue;
    // The strict comparison keeps the earlier row on a tie: for {5, 1, 3, 9} and x = 2, rows 1 and
    // 2 are both 1 away and row 1 stays. x must not be NaN, because the first finite row is taken
    // without comparing distances.
    if (best < 0 || std::fabs(xs[i] - x) < std::fabs(xs[static_cast<std::size_t>(best)] - x))
      best = static_cast<std::int32_t>(i);
  }
  return best;
}

struct Case {
  const char* name;
  std::vector<double> xs;
  double x;
  // -1 stands for no row found.
  std::int32_t row;
};

TEST(NearestRow, FindsTheNearestFiniteRowInEveryOrder) {
  const std::vector<Case> cases = {
      {"ascending, between two rows", {0, 1, 2, 3, 4}, 2.4, 2},
      {"ascending, nearer the upper", {0, 1, 2, 3, 4}, 2.6, 3},
      {"ascending, a tie takes the first", {0, 1, 2, 3, 4}, 2.5, 2},
      {"ascending, before the first", {10, 20, 30}, -5, 0},
      {"ascending, after the last", {10, 20, 30}, 99, 2},
      {"ascending, a run of equals gives its first", {0, 1, 1, 1, 5}, 1.2, 1},
      {"descending, between two rows", {4, 3, 2, 1, 0}, 2.4, 2},
      {"descending, beyond both ends", {4, 3, 2, 1, 0}, 9, 0},
      {"descending, below the last", {4, 3, 2, 1, 0}, -9, 4},
      {"unordered", {5, -3, 8, 0.5, 7}, 0.7, 3},
      {"unordered, a tie takes the first", {5, 1, 3, 9}, 2, 1},
      {"a gap of NaN is passed over", {0, 1, kNaN, 3, 4}, 2.1, 3},
      {"infinities are never chosen", {0, kInf, 2, -kInf}, 100, 2},
      {"one row", {7.25}, -1e9, 0},
      {"only NaN: no row", {kNaN, kNaN}, 1, -1},
      {"no rows", {}, 1, -1},
      {"a NaN x finds nothing", {0, 1, 2}, kNaN, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ColumnStore store;
    Fill(store, c.xs);
    const NearestRow found = FindNearestRow(store, c.x);
    EXPECT_EQ(found.row, c.row);
    // With row -1 there is no element to compare, and the cast would turn it into a huge index.
    if (c.row >= 0) {
      EXPECT_EQ(found.x, c.xs[static_cast<std::size_t>(c.row)]);
    }
  }
}

// Many blocks, so that the search crosses block bounds; each order checked against a scan
// at points that fall in a block's middle, on its edges and in the gap between two blocks.
TEST(NearestRow, AgreesWithAScanAcrossBlocks) {
  // Five full blocks and a partly filled sixth. The fixed row numbers probed below reach 5000, so
  // n must stay above that.
  const int n = 5 * kBlockValues + 321;
  std::vector<double> up(n), down(n), zigzag(n), gaps(n);
  for (int i = 0; i < n; ++i) {
    // The product is evaluated in double from the left, so i * i never overflows as an int. The
    // step from row i to the next is 0.001 * (2i + 1): 0.001 at the start, about 2 near row 1000.
    up[i] = 1.7e9 + 0.001 * i * i;  // time stamps whose steps widen
    down[i] = -up[i];
    zigzag[i] = (i % 2 ? 1.0 : -1.0) * (i % 977) + 0.5 * (i / 977);
    // A whole block of NaN, and scattered NaN in another.
    gaps[i] = (i >= 2000 && i < 3000) || i % 97 == 5 ? kNaN : 3.0 * i;
  }
  // xs is a reference, so the vectors above must outlive the list of columns.
  struct Column {
    const char* name;
    const std::vector<double>& xs;
    ColumnOrder order;
  };
  for (const Column& col : {Column{"ascending", up, ColumnOrder::Ascending},
                            Column{"descending", down, ColumnOrder::Descending},
                            Column{"unordered", zigzag, ColumnOrder::Unordered},
                            Column{"with gaps", gaps, ColumnOrder::Ascending}}) {
    SCOPED_TRACE(col.name);
    ColumnStore store;
    Fill(store, col.xs);
    // Confirming the order first ensures that each column tests the case it is named for. The
    // column with gaps still counts as ascending, so NaN must not break the order.
    ASSERT_EQ(OrderOf(store, 0), col.order);
    std::vector<double> probes;
    // Rows holding NaN are skipped, such as 2500 in the column with gaps, since a probe made from
    // them would be NaN too.
    for (int i : {0, 1, 999, 1000, 1001, 1999, 2500, 3000, 4999, 5000, n - 1})
      if (std::isfinite(col.xs[i])) {
        probes.push_back(col.xs[i]);
        // In the ascending column rows 0 and 1 are 0.001 apart, so 0.0004 above row 0 falls just
        // short of the midpoint and row 0 remains the nearest.
        probes.push_back(col.xs[i] + 0.0004);
        probes.push_back(col.xs[i] - 0.7);
      }
    // These two lie far outside the values of all four columns, so the search must settle on an
    // end.
    probes.push_back(1e12);
    probes.push_back(-1e12);
    for (const double x : probes) {
      SCOPED_TRACE(std::to_string(x));
      EXPECT_EQ(FindNearestRow(store, x).row, NearestByScan(col.xs, x));
    }
  }
}

TEST(NearestRow, ValueInRowReadsTheRowOfItsBlockAndNothingBeyond) {
  ColumnStore store;
  const int n = 2 * kBlockValues + 10;
  // Halves of such small integers are exact in float, which lets the checks below compare with ==
  // and no tolerance.
  for (int i = 0; i < n; ++i) ASSERT_TRUE(AppendValue(store, 4, static_cast<float>(i) * 0.5f));
  EXPECT_EQ(ValueInRow(store, 4, 0), 0.0f);
  EXPECT_EQ(ValueInRow(store, 4, 1000), 500.0f);
  EXPECT_EQ(ValueInRow(store, 4, n - 1), static_cast<float>(n - 1) * 0.5f);
  EXPECT_TRUE(std::isnan(ValueInRow(store, 4, n)));                 // beyond the last count
  EXPECT_TRUE(std::isnan(ValueInRow(store, 4, 5 * kBlockValues)));  // beyond the last block
  EXPECT_TRUE(std::isnan(ValueInRow(store, 5, 0)));                 // an empty slot
  EXPECT_TRUE(std::isnan(ValueInRow(store, 0, 0)));                 // X is not read here
  EXPECT_TRUE(std::isnan(ValueInRow(store, 4, -1)));
}

}  // namespace
