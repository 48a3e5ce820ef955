/*
 * Exercises the chunked column store: values go in one at a time, as runs or by a bulk copy, and
 * come back through walks, block spans and copies out. Float columns keep chains of blocks of 1000
 * values in the slots, while column 0 is a separate chain of doubles. Appending value by value
 * serves as the reference that runs must match in bounds, order and contents. Walk positions live
 * in the store, and a reset or rewind is what starts a walk over. Freeing, budgets, slabs and
 * walking while another thread appends are covered as well.
 */
#include "store/column_store.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <numeric>
#include <thread>
#include <vector>

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr double kXNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kXInf = std::numeric_limits<double>::infinity();

// Rewinds the column's cursor, then walks until NextBlock returns 0. A column without blocks, or
// with a single empty block, therefore gives an empty vector.
std::vector<int> BlockCounts(ColumnStore& store, int column) {
  ResetBlockCursor(store, column);
  std::vector<int> counts;
  const float* values = nullptr;
  while (int n = NextBlock(store, column, values)) counts.push_back(n);
  return counts;
}

// Each value equals its index, so a value that is lost, doubled or moved shows in a plain
// comparison. Floats hold such integers exactly up to 2^24.
std::vector<float> Ramp(int n) {
  std::vector<float> values(static_cast<std::size_t>(n));
  std::iota(values.begin(), values.end(), 0.0f);
  return values;
}

TEST(ColumnStore, TheThousandthValueFillsABlockAndTheNextOpensOne) {
  ColumnStore store;
  // The value at index 999 still fits the first block; only the append after it may raise
  // LiveBlocks to 2.
  for (int i = 0; i < 1000; ++i) ASSERT_TRUE(AppendValue(store, 3, static_cast<float>(i)));
  EXPECT_EQ(BlockCounts(store, 3), std::vector<int>{1000});
  EXPECT_EQ(store.LiveBlocks, 1);
  ASSERT_TRUE(AppendValue(store, 3, 1000.0f));
  EXPECT_EQ(BlockCounts(store, 3), (std::vector<int>{1000, 1}));
  EXPECT_EQ(store.LiveBlocks, 2);
  // With exactly two blocks in the ring, the head's next and prev must both be the second block,
  // and two steps forward must lead back to the head.
  const ColumnBlock* first = store.slots[3];
  EXPECT_EQ(first->next.load()->next.load(), first);  // circular both ways
  EXPECT_EQ(first->prev.load(), first->next.load());
}

TEST(ColumnStore, ColumnsOutsideTheSlotsAreRefused) {
  ColumnStore store;
  EXPECT_FALSE(AppendValue(store, 100, 1.0f));
  EXPECT_FALSE(AppendValue(store, -1, 1.0f));
  EXPECT_FALSE(RewindColumn(store, 100));
  const float* values = nullptr;
  EXPECT_EQ(NextBlock(store, -1, values), 0);
  // A refused call must not have taken a block before it failed.
  EXPECT_EQ(store.LiveBlocks, 0);
}

TEST(ColumnStore, CopyInAndCopyOutKeepBlocksOfAThousand) {
  struct Case {
    int n;
    std::vector<int> blocks;
  };
  // 2500 values split into two full blocks and a rest of 500. For 0 values the expected list is
  // empty although a block exists, because a block with count 0 looks like the end of the walk.
  for (const Case& c : {Case{0, {}}, Case{1000, {1000}}, Case{2500, {1000, 1000, 500}}}) {
    SCOPED_TRACE(c.n);
    ColumnStore store;
    const std::vector<float> src = Ramp(c.n);
    CopyIn(store, 4, src.data(), c.n);
    ASSERT_NE(store.slots[4].load(), nullptr);  // even 0 values leave one empty block
    // The count is that of the head block alone, so 2500 values show 1000 here and the others only
    // in the walk below.
    EXPECT_EQ(store.slots[4].load()->count, std::min(c.n, 1000));
    EXPECT_EQ(BlockCounts(store, 4), c.blocks);
    // One extra element holds -1, a value Ramp never produces, so a copy that writes past the end
    // of the column is noticed.
    std::vector<float> dst(static_cast<std::size_t>(c.n) + 1, -1.0f);
    EXPECT_EQ(CopyOut(dst.data(), store.slots[4]), c.n);
    EXPECT_EQ(std::vector<float>(dst.begin(), dst.begin() + c.n), src);
    EXPECT_EQ(dst[static_cast<std::size_t>(c.n)], -1.0f);
  }
}

TEST(ColumnStore, CopyInLeavesAnOccupiedSlotAloneAndCopyOutOfNoChainWritesNothing) {
  ColumnStore store;
  AppendValue(store, 1, 7.0f);
  const std::vector<float> src = Ramp(10);
  // Slot 1 already has a chain, so all ten values are turned away: the column keeps its one value
  // instead of being replaced or extended.
  CopyIn(store, 1, src.data(), 10);
  EXPECT_EQ(BlockCounts(store, 1), std::vector<int>{1});
  float dst = -1.0f;
  EXPECT_EQ(CopyOut(&dst, store.slots[2]), 0);
  EXPECT_EQ(dst, -1.0f);
}

TEST(ColumnStore, BlockWalkEndsAndStaysEnded) {
  ColumnStore store;
  const float* values = nullptr;
  EXPECT_EQ(NextBlock(store, 5, values), 0);  // empty slot
  for (int i = 0; i < 1500; ++i) AppendValue(store, 5, static_cast<float>(i));
  // The cursor goes back to the head after the appends, so the walk sees both blocks: 1000 values,
  // then the remaining 500.
  ResetBlockCursor(store, 5);
  EXPECT_EQ(NextBlock(store, 5, values), 1000);
  EXPECT_EQ(values[999], 999.0f);
  EXPECT_EQ(NextBlock(store, 5, values), 500);
  EXPECT_EQ(values[0], 1000.0f);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(NextBlock(store, 5, values), 0);
}

TEST(ColumnStore, ValueWalkEndsAndStaysEndedAlsoOnAFullLastBlock) {
  // 1000 and 2000 end exactly on a block boundary. The chain is circular, so a walk that merely
  // followed next there would come round to the first block and start again at value 0.
  for (int n : {1, 1000, 1500, 2000}) {
    SCOPED_TRACE(n);
    ColumnStore store;
    for (int i = 0; i < n; ++i) AppendValue(store, 4, static_cast<float>(i));
    float v = -1.0f;
    // The column holds values by now, but a value walk gives none until RewindColumn has set its
    // start.
    EXPECT_FALSE(NextValue(store, 4, v));  // never rewound
    ASSERT_TRUE(RewindColumn(store, 4));
    for (int i = 0; i < n; ++i) {
      ASSERT_TRUE(NextValue(store, 4, v));
      ASSERT_EQ(v, static_cast<float>(i));
    }
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(NextValue(store, 4, v));
  }
}

TEST(ColumnStore, BlockBoundsCoverTheFiniteValuesAndCountTheOthers) {
  ColumnStore store;
  // The finite values are 3, -2 and 5, so the bounds must be -2 to 5 with three others counted.
  // The infinities must not widen the bounds. Column 5 gets no finite value at all, and column 6
  // takes the CopyIn way to the same bookkeeping.
  for (float v : {3.0f, kNaN, -2.0f, kInf, 5.0f, -kInf}) AppendValue(store, 4, v);
  for (float v : {kNaN, kInf}) AppendValue(store, 5, v);
  const std::vector<float> copied = {4.0f, kNaN, -9.0f};
  CopyIn(store, 6, copied.data(), 3);
  BlockSpan span;
  ASSERT_EQ(NextBlockSpan(store, 4, span), 6);
  EXPECT_EQ(span.minValue, -2.0f);
  EXPECT_EQ(span.maxValue, 5.0f);
  EXPECT_EQ(span.nonFinite, 3);
  ASSERT_EQ(NextBlockSpan(store, 5, span), 2);
  EXPECT_GT(span.minValue, span.maxValue);  // nothing finite: recognisable
  EXPECT_EQ(span.nonFinite, 2);
  ASSERT_EQ(NextBlockSpan(store, 6, span), 3);
  EXPECT_EQ(span.minValue, -9.0f);
  EXPECT_EQ(span.maxValue, 4.0f);
  EXPECT_EQ(span.nonFinite, 1);
  // A block reused after a free starts counting afresh.
  FreeChain(store, 4);
  AppendValue(store, 4, 1.0f);
  // The earlier span walk had moved past the old chain's only block, so the cursor is set to the
  // head of the new chain.
  ResetBlockCursor(store, 4);
  ASSERT_EQ(NextBlockSpan(store, 4, span), 1);
  EXPECT_EQ(span.nonFinite, 0);
}

TEST(ColumnStore, FreesCountBlocksAndLostBlocksShow) {
  ColumnStore store;
  AppendValue(store, 4, 1.0f);
  EXPECT_EQ(FreeChain(store, 4), 1);
  EXPECT_EQ(store.slots[4].load(), nullptr);
  EXPECT_EQ(FreeChain(store, 4), 0);
  // 2001 values need three blocks (1000, 1000 and 1). With the one block of column 9, FreeAll must
  // report 4.
  for (int i = 0; i < 2001; ++i) AppendValue(store, 7, 1.0f);
  AppendValue(store, 9, 1.0f);
  EXPECT_EQ(FreeAll(store), 4);
  EXPECT_EQ(store.LiveBlocks, 0);
  AppendValue(store, 1, 1.0f);
  store.LiveBlocks.fetch_add(1);  // a block that no slot reaches
  // The slots lead to one block while LiveBlocks says two. FreeAll answers such a mismatch with -1
  // in place of a count, and the counter stays off until ResetStore sets it to 0.
  EXPECT_EQ(FreeAll(store), -1);
  ResetStore(store);
  EXPECT_EQ(store.LiveBlocks, 0);
  EXPECT_TRUE(AppendValue(store, 1, 2.0f));  // the reset store works on
  EXPECT_EQ(BlockCounts(store, 1), std::vector<int>{1});
}

TEST(ColumnStore, ScanRangeKeepsItsSeedsAndSkipsNonFiniteValues) {
  ColumnStore store;
  for (float v : {-2000000.0f, kNaN, -3000000.0f, -kInf}) AppendValue(store, 4, v);
  // The seeds take part in the comparison. Both finite values lie below the max seed of -1000000,
  // so max stays as it was, while min drops to -3000000. The returned 4 counts the NaN and the
  // infinity too.
  float min = 1000000.0f, max = -1000000.0f;
  EXPECT_EQ(ScanRange(store.slots[4], min, max), 4);
  EXPECT_EQ(max, -1000000.0f);
  EXPECT_EQ(min, -3000000.0f);
  EXPECT_EQ(ScanRange(store.slots[5], min, max), 0);
}

TEST(ColumnStore, TheBudgetRefusesBlocksAsIfMemoryRanOut) {
  ColumnStore store;
  SetStoreBudget(store, 2 * kBlockCost);
  // The column alternates between 4 and 5, so each gets 1000 values. That fills both allowed
  // blocks to the last place, and the next append to either column needs a third.
  for (int i = 0; i < 2000; ++i) ASSERT_TRUE(AppendValue(store, 4 + i % 2, 1.0f));
  EXPECT_FALSE(AppendValue(store, 4, 1.0f));  // a third block
  EXPECT_FALSE(AppendValue(store, 6, 1.0f));
  EXPECT_EQ(store.LiveBlocks, 2);
  EXPECT_EQ(BlockCounts(store, 4), std::vector<int>{1000});
  EXPECT_FALSE(ReserveBlocks(store, 1));
  // Freeing column 5 lets column 4 grow: the budget covers the store as a whole and sets nothing
  // aside for a column.
  FreeChain(store, 5);
  EXPECT_TRUE(AppendValue(store, 4, 1.0f));  // a freed block is reused
}

TEST(ColumnStore, AppendRunMatchesValueByValueAppends) {
  // The length is even, so with stride 2 every repetition gives the same elements: 1, NaN, -5 and
  // infinity. That is why the finite bounds are -5 to 1 there, against -5 to 6 for the contiguous
  // run.
  const std::vector<float> src = {1.0f, 2.0f, kNaN, 4.0f, -5.0f, 6.0f, kInf, -kInf};
  struct Case {
    int stride;
    float low, high;  // of the values taken: contiguous, or every other one
  };
  for (const Case c : {Case{1, -5.0f, 6.0f}, Case{2, -5.0f, 1.0f}}) {
    // The run meets a column without blocks, a block with one free place, and a block that is just
    // full. Its first piece is thus a whole block, a single value, or the start of a second block.
    for (int start : {0, 999, 1000}) {
      SCOPED_TRACE(testing::Message() << "stride " << c.stride << ", start " << start);
      ColumnStore byValue, byRun;
      for (int i = 0; i < start; ++i) {
        AppendValue(byValue, 4, 0.5f);
        AppendValue(byRun, 4, 0.5f);
      }
      std::vector<float> many;
      for (int i = 0; i < 700; ++i) many.insert(many.end(), src.begin(), src.end());
      // n is the number of values taken, not the number of source elements: 5600 elements give
      // 5600 values at stride 1 and 2800 at stride 2.
      const int n = static_cast<int>(many.size()) / c.stride;
      for (int i = 0; i < n; ++i)
        AppendValue(byValue, 4, many[static_cast<std::size_t>(i * c.stride)]);
      // Opposite infinities as seeds make the first finite value set both bounds, so the result
      // describes the values of the run.
      float low = kInf, high = -kInf;
      ASSERT_TRUE(AppendRun(byRun, 4, many.data(), c.stride, n, low, high));
      EXPECT_EQ(low, c.low);
      EXPECT_EQ(high, c.high);
      ASSERT_EQ(BlockCounts(byRun, 4), BlockCounts(byValue, 4));
      for (BlockSpan r, v; NextBlockSpan(byRun, 4, r) && NextBlockSpan(byValue, 4, v);) {
        ASSERT_EQ(r.nonFinite, v.nonFinite);
        ASSERT_EQ(r.minValue, v.minValue);
        ASSERT_EQ(r.maxValue, v.maxValue);
      }
      ResetBlockCursor(byRun, 4);
      ResetBlockCursor(byValue, 4);
      // The longest column here has 1000 + 5600 = 6600 values, which fits the 8000 places.
      std::vector<float> a(8000), b(8000);
      const int copied = CopyOut(a.data(), byValue.slots[4]);
      ASSERT_EQ(CopyOut(b.data(), byRun.slots[4]), copied);
      for (int i = 0; i < copied; ++i)
        ASSERT_TRUE(a[i] == b[i] || (std::isnan(a[i]) && std::isnan(b[i]))) << i;
    }
  }
}

// The order of a column's finite values, kept on each way of appending: one value at a
// time, a contiguous or strided run, and CopyIn. The cases put the value that breaks
// an order on either side of a block boundary and behind gaps.
TEST(ColumnStore, TheOrderOfAColumnIsKeptOnEveryWayOfAppending) {
  const auto values = [](int n, auto at) {
    std::vector<float> v;
    for (int i = 0; i < n; ++i) v.push_back(at(i));
    return v;
  };
  struct Case {
    const char* name;
    std::vector<float> values;
    ColumnOrder order;
  };
  // An empty or constant column counts as Ascending. In the case with harmless gaps, index 3
  // becomes a NaN and index 10 a -infinity, and the finite values around them still rise. In the
  // case of 1001 values each block is in order by itself; only comparing 998.5 with the 999 that
  // closes the first block shows the fall.
  const Case cases[] = {
      {"none", {}, ColumnOrder::Ascending},
      {"constant", values(1500, [](int) { return 3.0f; }), ColumnOrder::Ascending},
      {"up", values(2500, [](int i) { return i * 0.5f; }), ColumnOrder::Ascending},
      {"down from 50", values(2500, [](int i) { return 50.0f - i * 0.02f; }),
       ColumnOrder::Descending},
      {"up with gaps that hide nothing",
       values(2500, [](int i) { return i % 7 == 3 ? (i % 2 ? kNaN : -kInf) : float(i); }),
       ColumnOrder::Ascending},
      {"up, then down behind a gap", {1.0f, 2.0f, kNaN, 1.5f}, ColumnOrder::Unordered},
      {"up, one step back as the second block opens",
       values(1001, [](int i) { return i == 1000 ? 998.5f : float(i); }), ColumnOrder::Unordered},
      {"down, one step up at the end of the first block",
       values(2000, [](int i) { return i == 999 ? 5000.0f : -float(i); }), ColumnOrder::Unordered},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int n = static_cast<int>(c.values.size());
    ColumnStore byValue, byRun, strided, copied;
    for (const float v : c.values) ASSERT_TRUE(AppendValue(byValue, 4, v));
    float low = kInf, high = -kInf;
    ASSERT_TRUE(AppendRun(byRun, 4, c.values.data(), 1, n, low, high));
    // The second element of each row is a constant 9. If the run ignored its stride and read these
    // too, the rising and falling cases would come out as Unordered.
    std::vector<float> rows;  // the values as the first column of rows of two
    for (const float v : c.values) rows.insert(rows.end(), {v, 9.0f});
    ASSERT_TRUE(AppendRun(strided, 4, rows.data(), 2, n, low, high));
    CopyIn(copied, 4, c.values.data(), n);
    EXPECT_EQ(OrderOf(byValue, 4), c.order);
    EXPECT_EQ(OrderOf(byRun, 4), c.order);
    EXPECT_EQ(OrderOf(strided, 4), c.order);
    EXPECT_EQ(OrderOf(copied, 4), c.order);
  }
}

TEST(ColumnStore, AFreedChainLeavesNoOrderBehind) {
  ColumnStore store;
  // 3 to 1 falls and 1 to 2 rises, which together make the column Unordered.
  for (const float v : {3.0f, 1.0f, 2.0f}) AppendValue(store, 4, v);
  ASSERT_EQ(OrderOf(store, 4), ColumnOrder::Unordered);
  FreeChain(store, 4);  // its blocks go back to the pool and come out again
  // The old chain ended in 2. Had that last value survived the free, the new 1 would count as a
  // fall after it, and the following 2 would make the column Unordered again.
  for (const float v : {1.0f, 2.0f}) AppendValue(store, 4, v);
  EXPECT_EQ(OrderOf(store, 4), ColumnOrder::Ascending);
  FreeAll(store);
  ResetStore(store);
  AppendValue(store, 4, 2.0f);
  AppendValue(store, 4, 1.0f);
  EXPECT_EQ(OrderOf(store, 4), ColumnOrder::Descending);
}

// The drawing thread walks blocks while the file worker appends. Every value a walk
// sees must be the one appended there, and the bounds must cover it: in the X chain
// and in float columns alike.
TEST(ColumnStore, BlockWalksRaceFreeAgainstAppends) {
  ColumnStore store;
  constexpr int kColumns = 3;
  constexpr int kValues = 60000;
  std::atomic<bool> done{false};
  std::thread appender([&] {
    float run[500];
    double xs[500];
    // Single appends and runs take turns: values 0 to 499 go in one by one, 500 to 999 as a run.
    // Since kValues is a multiple of 500, the last run ends exactly at 60000.
    for (int i = 0; i < kValues;) {
      if ((i / 500) % 2 == 0) {  // alternate single appends and runs
        AppendX(store, i + 0.25);
        for (int c = 0; c < kColumns; ++c) AppendValue(store, 1 + c, static_cast<float>(i));
        ++i;
      } else {
        // The same two arrays are refilled for each run, so later walks would meet wrong values if
        // the store kept pointers to them instead of copying.
        for (int k = 0; k < 500; ++k) {
          run[k] = static_cast<float>(i + k);
          xs[k] = i + k + 0.25;
        }
        double lowX = kXInf, highX = -kXInf;
        AppendXRun(store, xs, 1, 500, lowX, highX);
        for (int c = 0; c < kColumns; ++c) {
          float low = kInf, high = -kInf;
          AppendRun(store, 1 + c, run, 1, 500, low, high);
        }
        i += 500;
      }
    }
    // The flag is set after the last append, so whoever reads it as true may expect all the values
    // to be there.
    done = true;
  });
  int walks = 0;
  bool finalWalk = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!finalWalk) {
    // The flag is read before the walk, not after it. Read afterwards, it could turn true while a
    // walk that missed the last values was still under way, and the full count would then be
    // demanded of that walk.
    finalWalk = done.load();
    // The lock is held for one pass over all the columns and given up before the next pass takes
    // it again.
    WalkLock lock(store);
    for (int c = 0; c < kColumns; ++c) {
      ResetBlockCursor(store, 1 + c);
      BlockSpan span;
      int seen = 0;
      while (NextBlockSpan(store, 1 + c, span) > 0) {
        for (int i = 0; i < span.count; ++i) {
          const float v = span.values[i];
          // The appender stores each value's own index, so the position in the walk predicts the
          // value. A place that is counted before its value is written, or a skipped block, fails
          // here.
          ASSERT_EQ(v, static_cast<float>(seen + i));
          ASSERT_TRUE(span.minValue <= v && v <= span.maxValue);
        }
        seen += span.count;
        // A block that is not full is the last one at this moment, so the walk stops. If it went
        // on, the appender might meanwhile have filled this block and opened another; the walk
        // would then miss the values added here, and seen would no longer match.
        if (span.count < kBlockValues) break;
      }
      if (finalWalk) {
        EXPECT_EQ(seen, kValues);
      }
    }
    ResetBlockCursor(store, 0);
    // X has its own span type and a NextBlockSpan without a column number, but its cursor is reset
    // as column 0.
    XSpan span;
    int seen = 0;
    while (NextBlockSpan(store, span) > 0) {
      for (int i = 0; i < span.count; ++i) {
        const double v = span.values[i];
        // The 0.25 sets X apart from the float columns, whose values are the bare index.
        ASSERT_EQ(v, seen + i + 0.25);
        ASSERT_TRUE(span.minValue <= v && v <= span.maxValue);
      }
      seen += span.count;
      if (span.count < kBlockValues) break;
    }
    if (finalWalk) {
      EXPECT_EQ(seen, kValues);
    }
    ++walks;
    // The limit is checked after each pass, so a test whose appender never finishes fails after a
    // minute instead of looping on.
    ASSERT_LT(std::chrono::steady_clock::now(), deadline);
  }
  appender.join();
  EXPECT_GT(walks, 0);
}

// Column 0: doubles in a chain of its own, blocks of 1000 like the others.

// Two time stamps 1 ms apart, which a float cannot tell apart (its step there is 128).
constexpr double kStampA = 1703400000.125;
constexpr double kStampB = 1703400000.126;

// The buffer is sized first and cut to the number copied afterwards, so a chain must not exceed
// 20000 values. The longest one read through here has 1000 + 6300 = 7300.
std::vector<double> XValues(ColumnStore& store) {
  std::vector<double> values(20000);
  values.resize(static_cast<std::size_t>(CopyOutX(values.data(), store.xChain)));
  return values;
}

// The double counterpart of BlockCounts: the cursor is reset under column number 0, while the walk
// uses the overload that takes no column and hands out doubles.
std::vector<int> XBlockCounts(ColumnStore& store) {
  ResetBlockCursor(store, 0);
  std::vector<int> counts;
  const double* values = nullptr;
  while (int n = NextBlock(store, values)) counts.push_back(n);
  return counts;
}

// Every way in keeps X whole, and every way out gives it back whole: values, walks,
// block bounds and the order (which a rounding to float would see as constant).
TEST(XColumn, EveryWayInAndOutKeepsTheDoubles) {
  // These values would not survive a detour through float: the two stamps would become equal,
  // 1e300 would overflow to infinity and -1e-300 would shrink to zero.
  const std::vector<double> xs = {kStampB, kStampA, 1e300, -1e-300, kStampA};
  ColumnStore byValue, byRun, copied, fromFloats;
  for (const double x : xs) ASSERT_TRUE(AppendX(byValue, x));
  double low = kXInf, high = -kXInf;
  ASSERT_TRUE(AppendXRun(byRun, xs.data(), 1, static_cast<int>(xs.size()), low, high));
  EXPECT_EQ(low, -1e-300);
  EXPECT_EQ(high, 1e300);
  CopyInX(copied, xs.data(), static_cast<int>(xs.size()));
  for (ColumnStore* store : {&byValue, &byRun, &copied}) {
    EXPECT_EQ(XValues(*store), xs);
    EXPECT_EQ(store->slots[0].load(), nullptr) << "slot 0 of the float slots stays empty";
    ASSERT_TRUE(RewindColumn(*store, 0));
    std::vector<double> walked;
    for (double x; NextX(*store, x);) walked.push_back(x);
    EXPECT_EQ(walked, xs);
    float single;
    EXPECT_FALSE(NextValue(*store, 0, single)) << "the float walk has no column 0";
    XSpan span;
    ResetBlockCursor(*store, 0);
    ASSERT_EQ(NextBlockSpan(*store, span), 5);
    EXPECT_EQ(span.minValue, -1e-300);
    EXPECT_EQ(span.maxValue, 1e300);
    EXPECT_EQ(NextBlockSpan(*store, span), 0);
    // Asked for column 0, the float span walk finds nothing, although the X chain holds five
    // values.
    BlockSpan floats;
    EXPECT_EQ(NextBlockSpan(*store, 0, floats), 0);
    // kStampB to kStampA is a fall and the step to 1e300 a rise, so no single direction is left.
    EXPECT_EQ(OrderOf(*store, 0), ColumnOrder::Unordered);
    double min = kXInf, max = -kXInf;
    EXPECT_EQ(ScanRange(store->xChain.load(), min, max), 5);
    EXPECT_EQ(min, -1e-300);
    EXPECT_EQ(max, 1e300);
  }
  // Floats into column 0 widen exactly, by value and by CopyIn.
  const std::vector<float> singles = {0.1f, 16777216.0f};
  AppendValue(fromFloats, 0, singles[0]);
  AppendValue(fromFloats, 0, singles[1]);
  // The expected value is written as 0.1f because widening keeps the float's value, and the double
  // literal 0.1 is a different number.
  EXPECT_EQ(XValues(fromFloats), (std::vector<double>{0.1f, 16777216.0f}));
  ColumnStore copiedFloats;
  CopyIn(copiedFloats, 0, singles.data(), 2);
  EXPECT_EQ(XValues(copiedFloats), (std::vector<double>{0.1f, 16777216.0f}));
}

TEST(XColumn, TheOrderOfStampsCloserThanAFloatCanTell) {
  struct Case {
    const char* name;
    std::vector<double> xs;
    ColumnOrder order;
  };
  // As floats the two stamps are equal, so the first two cases would both read as Ascending, the
  // answer for constant values. In the second one the fall from kStampB back to kStampA lies
  // behind a NaN, which must not hide it.
  const Case cases[] = {
      {"falling by a millisecond", {kStampB, kStampA}, ColumnOrder::Descending},
      {"rising, then back", {kStampA, kStampB, kXNaN, kStampA}, ColumnOrder::Unordered},
      {"rising past 2^24 one by one", {16777216, 16777217, 16777218}, ColumnOrder::Ascending},
      // Long enough to be compared a pair at a time, with a break at either lane.
      {"rising for ten", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, ColumnOrder::Ascending},
      {"falling for nine", {9, 8, 7, 6, 5, 4, 3, 2, 1}, ColumnOrder::Descending},
      {"one fall deep in a rise", {1, 2, 3, 4, 5, 6, 5.5, 7, 8}, ColumnOrder::Unordered},
      {"one rise deep in a fall", {9, 8, 7, 6, 5, 4, 3, 3.5, 2, 1}, ColumnOrder::Unordered},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ColumnStore byValue, byRun;
    for (const double x : c.xs) AppendX(byValue, x);
    double low = kXInf, high = -kXInf;
    AppendXRun(byRun, c.xs.data(), 1, static_cast<int>(c.xs.size()), low, high);
    EXPECT_EQ(OrderOf(byValue, 0), c.order);
    EXPECT_EQ(OrderOf(byRun, 0), c.order);
  }
}

// The double runs have a vector path of their own: they must match value by value
// appends in values, bounds, counts of NaN and infinities, and block boundaries.
TEST(XColumn, AppendXRunMatchesValueByValueAppends) {
  // Nine is odd, so with stride 2 successive repetitions are read from alternating offsets and
  // every element is taken at some point. The expected bounds, -4 and kStampB, are therefore the
  // same for both strides.
  const std::vector<double> src = {kStampA, 2.0, kXNaN, -4.0, kStampB, kXInf, 6.5, -kXInf, 3.0};
  for (const std::ptrdiff_t stride : {1, 2}) {
    // Besides an empty, a nearly full and a full block, a start of 1 lets the run begin at an odd
    // place within a block.
    for (const int start : {0, 1, 999, 1000}) {
      SCOPED_TRACE(testing::Message() << "stride " << stride << ", start " << start);
      ColumnStore byValue, byRun;
      for (int i = 0; i < start; ++i) {
        AppendX(byValue, 0.5);
        AppendX(byRun, 0.5);
      }
      std::vector<double> many;
      for (int i = 0; i < 700; ++i) many.insert(many.end(), src.begin(), src.end());
      const int n = static_cast<int>(many.size() / static_cast<std::size_t>(stride));
      for (int i = 0; i < n; ++i) AppendX(byValue, many[static_cast<std::size_t>(i * stride)]);
      double low = kXInf, high = -kXInf;
      ASSERT_TRUE(AppendXRun(byRun, many.data(), stride, n, low, high));
      EXPECT_EQ(low, -4.0);
      EXPECT_EQ(high, kStampB);
      ASSERT_EQ(XBlockCounts(byRun), XBlockCounts(byValue));
      // XBlockCounts has walked both columns to their end, so the cursors go back to the head
      // before the spans are compared.
      ResetBlockCursor(byRun, 0);
      ResetBlockCursor(byValue, 0);
      for (XSpan r, v; NextBlockSpan(byRun, r) && NextBlockSpan(byValue, v);) {
        ASSERT_EQ(r.nonFinite, v.nonFinite);
        ASSERT_EQ(r.minValue, v.minValue);
        ASSERT_EQ(r.maxValue, v.maxValue);
      }
      const std::vector<double> a = XValues(byValue), b = XValues(byRun);
      ASSERT_EQ(a.size(), b.size());
      // A NaN is unequal to itself, so a pair of NaNs has to be accepted separately; the index is
      // printed when a place differs.
      for (std::size_t i = 0; i < a.size(); ++i)
        ASSERT_TRUE(a[i] == b[i] || (std::isnan(a[i]) && std::isnan(b[i]))) << i;
      EXPECT_EQ(OrderOf(byRun, 0), OrderOf(byValue, 0));
    }
  }
}

// Runs of X that are finite throughout take a shorter way than runs with a NaN or an
// infinity: blocks with one such value, at the start, inside, or among the last few
// values of a run, and blocks without, must come out as value by value appends do.
TEST(XColumn, RunsWithAndWithoutOneNonFiniteValueMatchValueByValueAppends) {
  struct Case {
    const char* name;
    int at;  // where the one other value goes; -1: none
    double value;
  };
  const Case cases[] = {
      {"all finite", -1, 0.0},         {"NaN first", 0, kXNaN},
      {"NaN inside", 6, kXNaN},        {"infinity inside", 6, kXInf},
      {"-infinity inside", 7, -kXInf}, {"infinity among the last", 1001, kXInf},
      {"NaN last", 1002, kXNaN},
  };
  for (const Case& c : cases) {
    // From 0 the 1003 values split into 1000 and 3. From 998 they split into 2, 1000 and 1, so the
    // value at 1001 closes the second block and the one at 1002 stands alone in the third.
    for (const int start : {0, 998}) {
      SCOPED_TRACE(testing::Message() << c.name << ", start " << start);
      std::vector<double> xs;  // rising, with one step back, signed zeros and a new low
      for (int i = 0; i < 1003; ++i) xs.push_back(kStampA + i * 0.001);
      xs[3] = -0.0;
      xs[4] = 0.0;
      xs[500] = kStampA - 1;
      // The special value goes in last, over whatever the ramp had there. Its places avoid 3, 4
      // and 500, so the zeros and the step back are present in every case.
      if (c.at >= 0) xs[static_cast<std::size_t>(c.at)] = c.value;
      ColumnStore byValue, byRun;
      double low = kXInf, high = -kXInf;
      for (int i = 0; i < start; ++i) {
        AppendX(byValue, 0.5);
        AppendX(byRun, 0.5);
      }
      for (const double x : xs) AppendX(byValue, x);
      ASSERT_TRUE(AppendXRun(byRun, xs.data(), 1, static_cast<int>(xs.size()), low, high));
      // The zeros are the smallest finite values in the run, and -0.0 equals 0.0 in this
      // comparison, so a bound of either sign passes.
      EXPECT_EQ(low, 0.0);
      // The ramp peaks at its last index, 1002. When that place holds the NaN, the highest finite
      // value is the one before it, at 1001.
      EXPECT_EQ(high, kStampA + (c.at == 1002 ? 1001 : 1002) * 0.001);
      EXPECT_EQ(OrderOf(byRun, 0), OrderOf(byValue, 0));
      ResetBlockCursor(byRun, 0);
      ResetBlockCursor(byValue, 0);
      for (XSpan r, v; NextBlockSpan(byRun, r) && NextBlockSpan(byValue, v);) {
        ASSERT_EQ(r.count, v.count);
        ASSERT_EQ(r.nonFinite, v.nonFinite);
        ASSERT_EQ(r.minValue, v.minValue);
        ASSERT_EQ(r.maxValue, v.maxValue);
      }
      const std::vector<double> a = XValues(byValue), b = XValues(byRun);
      ASSERT_EQ(a.size(), b.size());
      for (std::size_t i = 0; i < a.size(); ++i)
        ASSERT_TRUE(a[i] == b[i] || (std::isnan(a[i]) && std::isnan(b[i]))) << i;
    }
  }
}

// The same for float columns, whose runs take a shorter way of their own.
TEST(ColumnStore, RunsWithAndWithoutOneNonFiniteValueMatchValueByValueAppends) {
  struct Case {
    const char* name;
    int at;  // where the one other value goes; -1: none
    float value;
  };
  const Case cases[] = {
      {"all finite", -1, 0.0f},       {"NaN first", 0, kNaN},
      {"NaN inside", 6, kNaN},        {"infinity inside", 6, kInf},
      {"-infinity inside", 7, -kInf}, {"infinity among the last", 1001, kInf},
      {"NaN last", 1002, kNaN},
  };
  for (const Case& c : cases) {
    for (const int start : {0, 998}) {
      SCOPED_TRACE(testing::Message() << c.name << ", start " << start);
      std::vector<float> src;  // rising, with one step back, signed zeros and a new low
      // Steps of 0.25 from 100 are exact in a float, so the expected bounds can be compared
      // without a tolerance.
      for (int i = 0; i < 1003; ++i) src.push_back(100.0f + i * 0.25f);
      src[3] = -0.0f;
      src[4] = 0.0f;
      src[500] = 99.0f;
      if (c.at >= 0) src[static_cast<std::size_t>(c.at)] = c.value;
      ColumnStore byValue, byRun;
      float low = kInf, high = -kInf;
      for (int i = 0; i < start; ++i) {
        AppendValue(byValue, 4, 0.5f);
        AppendValue(byRun, 4, 0.5f);
      }
      for (const float v : src) AppendValue(byValue, 4, v);
      ASSERT_TRUE(AppendRun(byRun, 4, src.data(), 1, static_cast<int>(src.size()), low, high));
      EXPECT_EQ(low, 0.0f);
      // The peak is 100 + 1002 * 0.25 = 350.5, or 350.25 when the last value is the NaN.
      EXPECT_EQ(high, 100.0f + (c.at == 1002 ? 1001 : 1002) * 0.25f);
      EXPECT_EQ(OrderOf(byRun, 4), OrderOf(byValue, 4));
      for (BlockSpan r, v; NextBlockSpan(byRun, 4, r) && NextBlockSpan(byValue, 4, v);) {
        ASSERT_EQ(r.count, v.count);
        ASSERT_EQ(r.nonFinite, v.nonFinite);
        ASSERT_EQ(r.minValue, v.minValue);
        ASSERT_EQ(r.maxValue, v.maxValue);
      }
      // The longer of the two starts gives 998 + 1003 = 2001 values, which fits the 3000 places.
      std::vector<float> a(3000), b(3000);
      const int copied = CopyOut(a.data(), byValue.slots[4]);
      ASSERT_EQ(CopyOut(b.data(), byRun.slots[4]), copied);
      for (int i = 0; i < copied; ++i)
        ASSERT_TRUE(a[i] == b[i] || (std::isnan(a[i]) && std::isnan(b[i]))) << i;
    }
  }
}

// A run is compared with its neighbours several values at a time: one fall in a rise,
// or one rise in a fall, shows wherever it lies among them, also right after a gap.
TEST(ColumnStore, OneBreakOfOrderShowsAtEveryPlaceInARun) {
  for (const bool rising : {true, false}) {
    // Index 0 has no predecessor, so the break starts at 1 and moves through to 13, the last place
    // of the run.
    for (int at = 1; at < 14; ++at) {
      for (const bool gap : {false, true}) {
        SCOPED_TRACE(testing::Message() << (rising ? "rise" : "fall") << ", break at " << at
                                        << (gap ? " after a NaN" : ""));
        std::vector<float> src;
        for (int i = 0; i < 14; ++i) src.push_back(rising ? float(i) : -float(i));
        // One step back from the last finite value before it, at `at`.
        const int last = gap && at > 1 ? at - 2 : at - 1;
        // At position 1 there is no room for a gap, since a NaN at index 0 would remove the only
        // earlier finite value; the case then runs without one.
        if (last != at - 1) src[static_cast<std::size_t>(at - 1)] = kNaN;
        // In a rise with the break at 5 behind a gap, index 4 is NaN and index 5 becomes 3 - 0.5 =
        // 2.5. The fall shows only when it is compared with the 3 at index 3, across the NaN.
        src[static_cast<std::size_t>(at)] =
            src[static_cast<std::size_t>(last)] + (rising ? -0.5f : 0.5f);
        ColumnStore store;
        float low = kInf, high = -kInf;
        ASSERT_TRUE(AppendRun(store, 4, src.data(), 1, 14, low, high));
        EXPECT_EQ(OrderOf(store, 4), ColumnOrder::Unordered);
      }
    }
  }
}

// Slabs stashed ahead go one to each store that grows, and count as its own.
TEST(ColumnStore, StashedSlabsGoToOneStoreEach) {
  StashSlabs(2);
  ColumnStore first, second;
  // The stores get different contents, so if both were handed the same slab, the second copy would
  // overwrite the first and the comparisons below would fail.
  std::vector<float> ones(kBlockValues, 1.0f), twos(kBlockValues, 2.0f);
  CopyIn(first, 1, ones.data(), kBlockValues);
  CopyIn(second, 1, twos.data(), kBlockValues);
  // The stash is emptied before the stores are measured and read: slabs already handed out must
  // stay with their stores.
  DropStashedSlabs();
  EXPECT_EQ(StoreBytes(first), kSlabBytes);
  EXPECT_EQ(StoreBytes(second), kSlabBytes);
  std::vector<float> out(kBlockValues);
  ASSERT_EQ(CopyOut(out.data(), first.slots[1]), kBlockValues);
  EXPECT_EQ(out, ones);
  ASSERT_EQ(CopyOut(out.data(), second.slots[1]), kBlockValues);
  EXPECT_EQ(out, twos);
}

TEST(XColumn, BlocksOfAThousandChargedTheirTwoPages) {
  ColumnStore store;
  // The budget allows exactly one block of each kind, so any further block of either kind must be
  // refused.
  SetStoreBudget(store, kXBlockCost + kBlockCost);
  for (int i = 0; i < 1000; ++i) ASSERT_TRUE(AppendX(store, i));
  ASSERT_TRUE(AppendValue(store, 1, 1.0f));
  EXPECT_EQ(store.LiveBlocks, 2);
  EXPECT_EQ(StoreBytes(store), 2 * kSlabBytes) << "a slab for each kind of block";
  EXPECT_FALSE(AppendX(store, 1000.0)) << "a second X block is beyond the budget";
  // The second argument asks for float blocks and the third for X blocks. Both kinds draw on the
  // same budget, which is used up at this point.
  EXPECT_FALSE(ReserveBlocks(store, 0, 1));
  EXPECT_FALSE(ReserveBlocks(store, 1));
  EXPECT_EQ(XBlockCounts(store), std::vector<int>{1000});
  EXPECT_EQ(FreeChain(store, 0), 1);
  EXPECT_EQ(store.xChain.load(), nullptr);
  EXPECT_TRUE(ReserveBlocks(store, 0, 1)) << "the freed block's pages are free again";
  // The X block's share is free again but the float block still holds its own, so one of each does
  // not fit.
  EXPECT_FALSE(ReserveBlocks(store, 1, 1));
  // The results are not checked because the last append is expected to fail: 1000 values fill the
  // only X block allowed, and value 1000 is refused.
  for (int i = 0; i < 1001; ++i) AppendX(store, i);
  EXPECT_EQ(store.LiveBlocks, 2) << "only one X block fits beside the float block";
  SetStoreBudget(store, 2 * kXBlockCost + kBlockCost);
  // Raising the budget on a store in use takes effect at once. The refused value was not kept, so
  // 1001 becomes the first and only value of the second block.
  ASSERT_TRUE(AppendX(store, 1001.0));
  EXPECT_EQ(XBlockCounts(store), (std::vector<int>{1000, 1}));
  // Two X blocks and the float block of column 1.
  EXPECT_EQ(FreeAll(store), 3);
  ResetStore(store);
  EXPECT_EQ(StoreBytes(store), 0u);
  EXPECT_TRUE(AppendX(store, 5.0)) << "the reset store works on";
  EXPECT_EQ(XValues(store), std::vector<double>{5.0});
}

// A data set of four columns (X and three floats) takes at most 5.2 bytes a value, slabs
// and all, at the size of a big file.
TEST(XColumn, FourColumnsTakeAtMostFivePointTwoBytesAValue) {
  // The bare data take (8 + 3 * 4) / 4 = 5 bytes a value. The limit leaves 0.2 for everything
  // else, about 4 MB over the 20 million values here.
  constexpr int kRows = 5'000'000;
  ColumnStore store;
  std::vector<double> xs(kBlockValues);
  std::vector<float> ys(kBlockValues);
  for (int at = 0; at < kRows; at += kBlockValues) {
    for (int i = 0; i < kBlockValues; ++i) xs[i] = kStampA + (at + i) * 0.001;
    double low = kXInf, high = -kXInf;
    ASSERT_TRUE(AppendXRun(store, xs.data(), 1, kBlockValues, low, high));
    // The floats stay zero throughout, because only the amount of storage is measured and not what
    // it holds.
    for (int c = 1; c < 4; ++c) {
      float lo = kInf, hi = -kInf;
      ASSERT_TRUE(AppendRun(store, c, ys.data(), 1, kBlockValues, lo, hi));
    }
  }
  const double perValue = static_cast<double>(StoreBytes(store)) / (4.0 * kRows);
  RecordProperty("bytes_per_value", std::to_string(perValue));
  EXPECT_LE(perValue, 5.2);
}

}  // namespace
