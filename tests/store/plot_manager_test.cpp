/*
 * Checks how PlotManager stores a table of values, tracks its range, hands it back and empties
 * itself. Values enter through AddValue one by one or through TryAddRows in runs, and come back
 * through GetRange, GetPoint, or CopyOut and CopyOutX on the underlying store. Column 0 is X, kept
 * as doubles in its own chain; the other columns are floats in slots and share one Y range. The
 * fixture gives each test a fresh manager and a capture of the messages shown, so a test can also
 * require silence.
 */
#include "store/plot_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "tests/app/message_capture.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

struct PlotManagerTest : testing::Test {
  std::unique_ptr<PlotManager> plot = std::make_unique<PlotManager>();
  MessageCapture capture;

  // Adds rows as a reader does: row by row, from the column base.
  void AddRows(const std::vector<std::vector<float>>& rows, int base = 0) {
    // A failed ASSERT_TRUE leaves only this helper, and the calling test runs on with the rows
    // stored so far.
    for (std::size_t r = 0; r < rows.size(); ++r)
      for (std::size_t k = 0; k < rows[r].size(); ++k)
        ASSERT_TRUE(plot->AddValue(static_cast<int>(r), base + static_cast<int>(k), rows[r][k]));
  }
  AxisLimits Range() const {
    AxisLimits limits;
    plot->GetRange(limits);
    return limits;
  }
  // Column 0's doubles are held as they came; these tests give it floats.
  std::vector<float> Column(int c) const {
    if (c == 0) {
      const std::vector<double> xs = XColumn();
      return std::vector<float>(xs.begin(), xs.end());
    }
    // CopyOut receives a bare pointer and no length, so the buffer must be larger than any column
    // a test stores; the returned count then trims it.
    std::vector<float> values(100000);
    values.resize(static_cast<std::size_t>(CopyOut(values.data(), plot->store.slots[c])));
    return values;
  }
  std::vector<double> XColumn() const {
    std::vector<double> values(100000);
    values.resize(static_cast<std::size_t>(CopyOutX(values.data(), plot->store.xChain)));
    return values;
  }
};

TEST_F(PlotManagerTest, ReadingIntoAnEmptyDataSetCountsAndRanges) {
  AddRows({{1, 5}, {2, 7}});
  EXPECT_EQ(plot->ColumnCount, 2);
  EXPECT_EQ(plot->RowCount, 2);
  const AxisLimits r = Range();
  EXPECT_EQ(r.MinX, 1.0f);
  EXPECT_EQ(r.MaxX, 2.0f);
  EXPECT_EQ(r.MinY, 5.0f);
  EXPECT_EQ(r.MaxY, 7.0f);
  // With two columns present the base is 2, so both values go to column 2. X stays at 1 to 2,
  // while -3 and 9 widen the Y range that columns 1 and 2 share.
  AddRows({{-3}, {9}}, plot->ColumnCount);  // an Import of one column
  EXPECT_EQ(Column(2), (std::vector<float>{-3, 9}));
  EXPECT_EQ(plot->ColumnCount, 3);
  const AxisLimits widened = Range();
  EXPECT_EQ(widened.MinX, 1.0f);
  EXPECT_EQ(widened.MaxX, 2.0f);
  EXPECT_EQ(widened.MinY, -3.0f);
  EXPECT_EQ(widened.MaxY, 9.0f);
}

TEST_F(PlotManagerTest, RangesTakeTheTrueExtentOfTheData) {
  // Timestamps and frequencies lie far above the reset values.
  AddRows({{1.7e9f, 4.0e6f}, {1.8e9f, 5.0e6f}});
  // An empty range starts inverted, with its minimum at 1000000 and its maximum at -1000000.
  // Merely lowering that minimum would leave it at 1000000 here, because 1.7e9 and 4.0e6 both lie
  // above it.
  AxisLimits r = Range();
  EXPECT_EQ(r.MinX, 1.7e9f);
  EXPECT_EQ(r.MaxX, 1.8e9f);
  EXPECT_EQ(r.MinY, 4.0e6f);
  EXPECT_EQ(r.MaxY, 5.0e6f);

  plot->ClearBuff();
  // The mirror case: -5e6 lies below the reset maximum of -1000000, so merely raising the maximum
  // would miss it.
  AddRows({{-5e6f}, {-6e6f}});  // X only: Y received nothing and keeps the reset values
  r = Range();
  EXPECT_EQ(r.MinX, -6e6f);
  EXPECT_EQ(r.MaxX, -5e6f);
  EXPECT_EQ(r.MinY, 1000000.0f);
  EXPECT_EQ(r.MaxY, -1000000.0f);
}

TEST_F(PlotManagerTest, NonFiniteValuesAreStoredButNeverSetARange) {
  // Each column has two or three non-finite values around its finite ones: X keeps 2 and 4, Y
  // keeps just 3, so its minimum and maximum meet. The rows still count, which gives 4.
  AddRows({{kNaN, kInf}, {2, kNaN}, {-kInf, 3}, {4, -kInf}});
  EXPECT_EQ(plot->RowCount, 4);
  EXPECT_TRUE(std::isnan(Column(0)[0]));
  const AxisLimits r = Range();
  EXPECT_EQ(r.MinX, 2.0f);
  EXPECT_EQ(r.MaxX, 4.0f);
  EXPECT_EQ(r.MinY, 3.0f);
  EXPECT_EQ(r.MaxY, 3.0f);
}

TEST_F(PlotManagerTest, SetRangeIsWidenedByLaterValues) {
  AxisLimits set;
  set.MinX = 0, set.MaxX = 10, set.MinY = -1, set.MaxY = 1;
  plot->SetRange(set);
  EXPECT_EQ(Range().MaxX, 10.0f);
  // Column 3 is a Y column, so X keeps the set 0 to 10. The 5 raises the maximum from 1, and the
  // set minimum of -1 must survive; a range restarted from the data would give 5 to 5.
  plot->AddValue(0, 3, 5.0f);  // an Import into a pasted data set
  const AxisLimits r = Range();
  EXPECT_EQ(r.MinX, 0.0f);
  EXPECT_EQ(r.MaxX, 10.0f);
  EXPECT_EQ(r.MinY, -1.0f);
  EXPECT_EQ(r.MaxY, 5.0f);
}

TEST_F(PlotManagerTest, GetPointWalksRowByRowThenEndsQuietly) {
  AddRows({{0, 1, 2}, {10, 11, 12}});
  std::vector<double> seen;
  int row = 0, column = 0;
  double value = 0;
  // The caller steps only the column; GetPoint itself goes on to the next row once the columns run
  // out.
  while (plot->GetPoint(row, column, value)) {
    seen.push_back(value);
    ++column;
  }
  EXPECT_EQ(seen, (std::vector<double>{0, 1, 2, 10, 11, 12}));
  EXPECT_TRUE(capture.Messages().empty());
  // A second walk rewinds on row 0.
  row = column = 0;
  ASSERT_TRUE(plot->GetPoint(row, column, value));
  EXPECT_EQ(value, 0.0f);
}

TEST_F(PlotManagerTest, GetPointReportsAShortColumnOnce) {
  // Column 1 is one value shorter than column 0, so the walk yields 0, 1 and 10, then finds
  // nothing at row 1, column 1. Unlike the normal end of the data, that stop shows a message.
  AddRows({{0, 1}, {10}});
  int row = 0, column = 0, values = 0;
  double value = 0;
  while (plot->GetPoint(row, column, value)) ++values, ++column;
  EXPECT_EQ(values, 3);
  EXPECT_EQ(capture.Messages(), (std::vector<ShownMessage>{{"Get Point", "Buffer Empty"}}));
  row = column = 0;
  plot->ClearBuff();
  EXPECT_FALSE(plot->GetPoint(row, column, value));  // no columns
}

TEST_F(PlotManagerTest, ClearBuffEmptiesTheDataSet) {
  AddRows({{1, 5}, {2, 7, 99}});  // the 99 lands in a slot beyond ColumnCount
  plot->EnableColumn(0);
  plot->EnableColumn(5);
  plot->DisableColumn(1);
  // Columns 0 and 5 are the ones switched on now, so 4 is deliberately wrong: the 2 expected later
  // has to come from ClearBuff.
  plot->EnabledCount = 4;
  plot->ClearBuff();
  const AxisLimits r = Range();
  // With no data at all the range reads as zeros, not as the inverted reset values that Y shows
  // when only X has data.
  EXPECT_EQ(r.MinX, 0.0f);
  EXPECT_EQ(r.MaxX, 0.0f);
  EXPECT_EQ(r.MinY, 0.0f);
  EXPECT_EQ(r.MaxY, 0.0f);
  EXPECT_EQ(plot->ColumnCount, 0);
  EXPECT_EQ(plot->RowCount, 0);  // a stale count would break the next Save as
  // Columns 1 and 5 stay plotted, and EnabledCount counts them both.
  EXPECT_EQ(plot->EnabledCount, 2);
  // ClearBuff puts columns 0 and 1 back to off and on, undoing the calls above, but leaves column
  // 5 as it was set.
  EXPECT_EQ(plot->ColumnFlags[0], 0);
  EXPECT_EQ(plot->ColumnFlags[1], 1);
  EXPECT_EQ(plot->ColumnFlags[5], 1);
  EXPECT_EQ(plot->store.LiveBlocks, 0);
  // Every slot is checked because the 99 sits beyond ColumnCount; freeing just the counted columns
  // would leave its block behind.
  for (const auto& slot : plot->store.slots) EXPECT_EQ(slot.load(), nullptr);
  EXPECT_TRUE(capture.Messages().empty());
}

TEST_F(PlotManagerTest, ClearBuffReportsLostBlocks) {
  AddRows({{1}});
  // Counts a block that does not exist, so one remains after ClearBuff has freed the real ones. It
  // reports the difference once and sets the count to zero, so the next clear starts even.
  plot->store.LiveBlocks.fetch_add(1);
  plot->ClearBuff();
  EXPECT_EQ(capture.Messages(), (std::vector<ShownMessage>{{"Clear Buff", "Memory Leakage"}}));
  EXPECT_EQ(plot->store.LiveBlocks, 0);
}

TEST_F(PlotManagerTest, FileTableHoldsTenEntries) {
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(plot->AddFileEntry());
  EXPECT_FALSE(plot->AddFileEntry());
  EXPECT_EQ(plot->fileCount, 10);
  plot->ClearBuff();
  EXPECT_EQ(plot->fileCount, 0);
  // Clearing also returns the per-column extremes of an entry to the inverted reset values,
  // checked at column 12 and column 0.
  EXPECT_EQ(plot->files[3].colMax[12], -1000000.0f);
  EXPECT_EQ(plot->files[3].colMin[0], 1000000.0f);
}

TEST_F(PlotManagerTest, ColumnFlagsOutsideZeroToTwelveAreIgnored) {
  const auto flags = [this] {
    std::vector<int> f;
    for (const auto& flag : plot->ColumnFlags) f.push_back(flag);
    return f;
  };
  const std::vector<int> before = flags();
  // These are the nearest indexes outside the valid range on either side.
  for (int column : {13, -1}) {
    plot->EnableColumn(column);
    plot->DisableColumn(column);
  }
  EXPECT_EQ(flags(), before);
  EXPECT_EQ(before[1], 1);  // the constructor plots column 1
}

// TryAddRows is how the readers add; it must leave exactly what AddValue one by one
// leaves, or nothing at all. X comes whole from its own array where one is given (the
// rows' column 0 is then not read), else from the rows' column 0.
TEST_F(PlotManagerTest, AddingRowsInRunsEqualsAddingValueByValue) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> value(-100, 100);
  PlotManager byValue;
  struct Step {
    int firstRow, rows, column0, width;
    bool xs;
  };
  bool byColumns = false;  // the steps take the two layouts in turn
  // The first three steps fill columns 0 to 2 with 1 + 1500 + 999 = 2500 rows, the third without
  // an X array. The last two add columns 3 and 4 with 2601 rows, so they outgrow X.
  for (const Step& s :
       {Step{0, 1, 0, 3, true}, Step{1, 1500, 0, 3, true}, Step{1501, 999, 0, 3, false},
        Step{0, 2600, 3, 2, false}, Step{2600, 1, 3, 2, false}}) {
    std::vector<float> rows(static_cast<std::size_t>(s.rows * s.width));
    for (float& v : rows) v = value(random);
    rows[rows.size() / 2] = kNaN;
    std::vector<double> xs(static_cast<std::size_t>(s.rows));
    for (int r = 0; r < s.rows; ++r) xs[r] = 1703400000.0 + (s.firstRow + r) * 0.001;
    xs[xs.size() / 3] = std::numeric_limits<double>::quiet_NaN();
    const double* x = s.xs ? xs.data() : nullptr;
    if (byColumns) {
      std::vector<float> columns(rows.size());
      for (int r = 0; r < s.rows; ++r)
        for (int k = 0; k < s.width; ++k)
          columns[static_cast<std::size_t>(k * s.rows + r)] =
              rows[static_cast<std::size_t>(r * s.width + k)];
      // The layout gives the distance to the next row, then to the next column. In the 1500-row
      // step, row 10 of column 2 is at 2 * 1500 + 10 = 3010.
      ASSERT_TRUE(plot->TryAddRows(s.firstRow, s.rows, s.column0, s.width, columns.data(),
                                   PlotManager::ValueLayout{1, s.rows}, x));
    } else {
      ASSERT_TRUE(plot->TryAddRows(s.firstRow, s.rows, s.column0, s.width, rows.data(),
                                   PlotManager::ValueLayout::RowAfterRow(s.width), x));
    }
    byColumns = !byColumns;
    for (int r = 0; r < s.rows; ++r)
      for (int k = 0; k < s.width; ++k)
        byValue.AddValue(s.firstRow + r, s.column0 + k,
                         s.xs && s.column0 + k == 0
                             ? xs[static_cast<std::size_t>(r)]
                             : double{rows[static_cast<std::size_t>(r * s.width + k)]});
  }
  EXPECT_EQ(plot->ColumnCount, byValue.ColumnCount);
  EXPECT_EQ(plot->RowCount, byValue.RowCount);
  AxisLimits a, b;
  plot->GetRange(a);
  byValue.GetRange(b);
  EXPECT_EQ(std::vector<double>({a.MinX, a.MaxX, a.MinY, a.MaxY}),
            std::vector<double>({b.MinX, b.MaxX, b.MinY, b.MaxY}));
  std::vector<double> x(10000), y(10000);
  const int n = CopyOutX(x.data(), plot->store.xChain);
  ASSERT_EQ(CopyOutX(y.data(), byValue.store.xChain), n);
  ASSERT_EQ(n, 2500);
  // Row 0 cannot serve here: in the one-row step the planted NaN falls on index 1 / 3 = 0. Row 1
  // opens the second step.
  EXPECT_EQ(x[1], 1703400000.0 + 1 * 0.001) << "from the array of X, whole";
  // Row 1501 is the first of the step without an X array, so its X passed through float.
  EXPECT_EQ(x[1501], static_cast<float>(x[1501])) << "from the rows' floats, without an array";
  // NaN equals nothing, itself included, so the planted ones need the isnan branch.
  for (int i = 0; i < n; ++i) ASSERT_TRUE(x[i] == y[i] || std::isnan(x[i])) << "X " << i;
  for (int c = 1; c < 5; ++c) {
    std::vector<float> x(10000), y(10000);
    const int n = CopyOut(x.data(), plot->store.slots[c]);
    ASSERT_EQ(CopyOut(y.data(), byValue.store.slots[c]), n);
    for (int i = 0; i < n; ++i) ASSERT_TRUE(x[i] == y[i] || std::isnan(x[i])) << c << " " << i;
  }
}

// X keeps the double it is given, on the way in, in the range and on the way out; the
// other columns round it to float.
TEST_F(PlotManagerTest, XKeepsItsDoublesAndTheOtherColumnsRoundToFloat) {
  // Floats near 1.7e9 lie 128 apart, so both constants round to 1703400064 and only a double can
  // tell them apart. The larger goes in first, so the minimum must come from the second row.
  constexpr double kA = 1703400000.125, kB = 1703400000.126;
  ASSERT_TRUE(plot->AddValue(0, 0, kB));
  ASSERT_TRUE(plot->AddValue(0, 1, kB));
  ASSERT_TRUE(plot->AddValue(1, 0, kA));
  ASSERT_TRUE(plot->AddValue(1, 1, kA));
  EXPECT_EQ(XColumn(), (std::vector<double>{kB, kA}));
  EXPECT_EQ(Column(1), (std::vector<float>{static_cast<float>(kB), static_cast<float>(kA)}));
  AxisLimits r = Range();
  EXPECT_EQ(r.MinX, kA);
  EXPECT_EQ(r.MaxX, kB);
  EXPECT_EQ(r.MinY, static_cast<float>(kA));
  const std::unique_ptr<AxisLimits> whole = plot->WholeView();
  EXPECT_EQ(whole->MinX, kA);
  EXPECT_EQ(whole->MaxX, kB);
  std::vector<double> points;
  int row = 0, column = 0;
  for (double v; plot->GetPoint(row, column, v); ++column) points.push_back(v);
  EXPECT_EQ(points, (std::vector<double>{kB, double{static_cast<float>(kB)}, kA,
                                         double{static_cast<float>(kA)}}));
  // A set range keeps its X whole and is widened in double.
  AxisLimits set;
  set.MinX = kB, set.MaxX = kB + 0.001, set.MinY = 0, set.MaxY = 1;
  plot->SetRange(set);
  // This X is 0.0005 below the set minimum kB, a difference that would vanish in float. The
  // minimum moves down to it and the set maximum stays.
  ASSERT_TRUE(plot->AddValue(2, 0, kA + 0.0005));
  r = Range();
  EXPECT_EQ(r.MinX, kA + 0.0005);
  EXPECT_EQ(r.MaxX, kB + 0.001);
}

TEST_F(PlotManagerTest, AddingRowsThatCannotAllBeStoredAddsNothing) {
  const std::vector<float> row = {1, 2, 3};
  const auto layout = PlotManager::ValueLayout::RowAfterRow(3);
  // Columns 98 and 99 would fit, yet the whole row is refused because its third value would need
  // slot 100.
  EXPECT_FALSE(plot->TryAddRows(0, 1, 98, 3, row.data(), layout));  // slot 100
  // Three new columns need a block each and the budget covers two, so the call must fail with no
  // block still held and the counts untouched.
  SetStoreBudget(plot->store, 2 * kBlockCost);
  EXPECT_FALSE(plot->TryAddRows(0, 1, 0, 3, row.data(), layout));  // three blocks
  EXPECT_EQ(plot->ColumnCount, 0);
  EXPECT_EQ(plot->RowCount, 0);
  EXPECT_EQ(plot->store.LiveBlocks, 0);
}

}  // namespace
