/*
 * Takes values in as runs of rows, hands them back one at a time, and keeps the counts, flags and
 * ranges that describe them. TryAddRows reserves the blocks it needs before it changes anything,
 * then appends column by column and raises RowCount last. Each range is held in two parts, the
 * limits last set and the extent added since; SetRanges starts both anew and GetRange joins them
 * on demand. ClearBuff empties the model between data sets and also gives the constructor its
 * first state.
 */
#include "store/plot_manager.h"

#include <algorithm>
#include <limits>

#include "app/message.h"

// The in-class zeros of the added extents would count as a value of 0 in each column; ClearBuff
// turns them into low > high, the form that means none.
PlotManager::PlotManager() {
  ClearBuff();
  EnableColumn(1);
}

bool PlotManager::TryAddRows(std::int32_t firstRow, std::int32_t rows, std::int32_t column0,
                             std::int32_t width, const float* values, ValueLayout layout,
                             const double* xs) {
  if (rows <= 0 || width <= 0) return true;
  // Subtracting rows from kMaxRows keeps the check itself from overflowing: 10 rows fit from
  // firstRow 2147483637 and no later, so firstRow + rows below stays within an int32.
  if (column0 < 0 || column0 + width > kColumnSlots || firstRow > kMaxRows - rows) return false;
  std::size_t blocks = 0;
  for (int k = column0 == 0 ? 1 : 0; k < width; ++k)
    blocks += BlocksNeeded(store, column0 + k, rows);
  const std::size_t xBlocks = column0 == 0 ? BlocksNeeded(store, 0, rows) : 0;
  if (!ReserveBlocks(store, blocks, xBlocks)) return false;
  // Only a batch with row 0 counts columns. The reset empties the extents of all columns, so it
  // must come before they are loaded below, and column 0 before any other batch of row 0.
  if (firstRow == 0) {
    ColumnCount.fetch_add(width, std::memory_order_release);
    if (column0 == 0)
      SetRanges(kRangeResetMin, kRangeResetMin, kRangeResetMax, kRangeResetMax, true);
  }
  if (column0 == 0) {
    double low = addedLowX.load(std::memory_order_relaxed);
    double high = addedHighX.load(std::memory_order_relaxed);
    if (xs) {
      AppendXRun(store, xs, 1, rows, low, high);
    } else {
      // A caller of float rows only: X is their column 0, widened a block at a time.
      double wide[kBlockValues];
      for (std::int32_t at = 0; at < rows; at += kBlockValues) {
        const int k = std::min<std::int32_t>(kBlockValues, rows - at);
        for (int i = 0; i < k; ++i) wide[i] = values[(at + i) * layout.rowStep];
        AppendXRun(store, wide, 1, k, low, high);
      }
    }
    addedLowX.store(low, std::memory_order_relaxed);
    addedHighX.store(high, std::memory_order_relaxed);
  }
  for (int k = column0 == 0 ? 1 : 0; k < width; ++k) {
    const int column = column0 + k;
    float low = addedLow[column].load(std::memory_order_relaxed);
    float high = addedHigh[column].load(std::memory_order_relaxed);
    AppendRun(store, column, values + k * layout.columnStep, layout.rowStep, rows, low, high);
    addedLow[column].store(low, std::memory_order_relaxed);
    addedHigh[column].store(high, std::memory_order_relaxed);
  }
  // Raised after the appends, so that a thread reading the count with acquire finds this batch's
  // values behind it.
  if (RowCount.load(std::memory_order_relaxed) < firstRow + rows)
    RowCount.store(firstRow + rows, std::memory_order_release);
  return true;
}

// The values come from a read position kept per column; row only decides when to rewind and when
// to stop. A walk therefore starts at row 0 and takes every column in turn. With 3 columns, column
// 3 of row 0 becomes column 0 of row 1.
bool PlotManager::GetPoint(std::int32_t& row, std::int32_t& column, double& value) {
  const std::int32_t columns = ColumnCount.load(std::memory_order_acquire);
  if (columns == 0) return false;
  if (column >= columns) {
    ++row;
    column = 0;
  }
  if (row >= RowCount.load(std::memory_order_acquire)) return false;
  if (row == 0) RewindColumn(store, column);
  float single = 0.0f;
  const bool next = column == 0 ? NextX(store, value) : NextValue(store, column, single);
  if (!next) {
    ShowMessage("Get Point", "Buffer Empty");
    return false;
  }
  if (column != 0) value = single;
  return true;
}

// The start is the sum of the rows before it, so the previous entry's rows must be final first: an
// entry at row 0 with 100 rows puts the next at 100. Once kFileEntries are in use it adds nothing.
bool PlotManager::AddFileEntry() {
  if (fileCount == kFileEntries) return false;
  FileEntry& entry = files[fileCount];
  entry.startRow = fileCount == 0 ? 0 : files[fileCount - 1].startRow + files[fileCount - 1].rows;
  ++fileCount;
  return true;
}

// Numbers outside 0 to 12 are ignored. EnabledCount is not touched here; ClearBuff stores
// PlottedColumns() there after its own changes.
void PlotManager::EnableColumn(int column) {
  if (column >= 0 && column < kPlotColumns) ColumnFlags[column].store(1, std::memory_order_release);
}

void PlotManager::DisableColumn(int column) {
  if (column >= 0 && column < kPlotColumns) ColumnFlags[column].store(0, std::memory_order_release);
}

std::int32_t PlotManager::PlottedColumns() const {
  std::int32_t plotted = 0;
  for (int k = 1; k < kPlotColumns; ++k)
    plotted += ColumnFlags[k].load(std::memory_order_relaxed) == 1;
  return plotted;
}

void PlotManager::SetRanges(double minX, float minY, double maxX, float maxY, bool reset) {
  xMin.store(minX, std::memory_order_relaxed);
  yMin.store(minY, std::memory_order_relaxed);
  xMax.store(maxX, std::memory_order_relaxed);
  yMax.store(maxY, std::memory_order_relaxed);
  rangesReset.store(reset, std::memory_order_relaxed);
  // Infinities the wrong way round make the first finite value both bounds: 5 gives low 5 and high
  // 5.
  for (int c = 0; c < kColumnSlots; ++c) {
    addedLow[c].store(std::numeric_limits<float>::infinity(), std::memory_order_relaxed);
    addedHigh[c].store(-std::numeric_limits<float>::infinity(), std::memory_order_relaxed);
  }
  addedLowX.store(std::numeric_limits<double>::infinity(), std::memory_order_relaxed);
  addedHighX.store(-std::numeric_limits<double>::infinity(), std::memory_order_relaxed);
}

void PlotManager::SetRange(const AxisLimits& limits) {
  SetRanges(limits.MinX, limits.MinY, limits.MaxX, limits.MaxY, false);
}

std::unique_ptr<AxisLimits> PlotManager::WholeView() const {
  auto limits = std::make_unique<AxisLimits>();
  GetRange(*limits);
  limits->MagX = 1.0f;
  limits->MagY = 1.0f;
  return limits;
}

void PlotManager::GetRange(AxisLimits& limits) const {
  const double lowX = addedLowX.load(std::memory_order_relaxed);
  const double highX = addedHighX.load(std::memory_order_relaxed);
  float lowY = std::numeric_limits<float>::infinity();
  float highY = -lowY;
  for (int c = 1; c < kColumnSlots; ++c) {
    lowY = std::min(lowY, addedLow[c].load(std::memory_order_relaxed));
    highY = std::max(highY, addedHigh[c].load(std::memory_order_relaxed));
  }
  const bool reset = rangesReset.load(std::memory_order_relaxed);
  // A range that received nothing keeps what it was set to; after a reset the added
  // values alone are the range, otherwise they widen it.
  auto combine = [reset](auto set, auto added, bool none, auto pick) {
    if (none) return set;
    return reset ? added : pick(set, added);
  };
  const auto lower = [](auto a, auto b) { return std::min(a, b); };
  const auto upper = [](auto a, auto b) { return std::max(a, b); };
  // Limits set to 0..10 with 4 and 12 added give 0..12; after a reset the same values give 4..12.
  // After a reset with nothing added the limits come out inverted, 1000000 to -1000000.
  limits.MinX = combine(xMin.load(std::memory_order_relaxed), lowX, lowX > highX, lower);
  limits.MaxX = combine(xMax.load(std::memory_order_relaxed), highX, lowX > highX, upper);
  limits.MinY = combine(yMin.load(std::memory_order_relaxed), lowY, lowY > highY, lower);
  limits.MaxY = combine(yMax.load(std::memory_order_relaxed), highY, lowY > highY, upper);
}

void PlotManager::ClearBuff() {
  SetRange(AxisLimits{});
  fileCount = 0;
  // startRow is left as it is, since AddFileEntry writes it when the entry is next used.
  for (FileEntry& entry : files) {
    entry.rows = 0;
    entry.colMax.fill(kRangeResetMax);
    entry.colMin.fill(kRangeResetMin);
  }
  DisableColumn(0);
  EnableColumn(1);
  // The flags of columns 2 to 12 stay, and so do their traces: a count of 1 would have
  // Copy leave the traces after the first off the clipboard.
  EnabledCount.store(PlottedColumns(), std::memory_order_release);
  // Always free: chains can outlive ColumnCount (values of a row longer than the
  // first land in slots beyond it), and skipping the free would lose their blocks.
  if (FreeAll(store) == -1) ShowMessage("Clear Buff", "Memory Leakage");
  ResetStore(store);
  names.Clear();
  ColumnCount.store(0, std::memory_order_release);
  // A stale row count would make the next Save as stop with "Buffer Empty" after a
  // shorter file, and Copy hand out rows that are not there.
  RowCount.store(0, std::memory_order_release);
}
