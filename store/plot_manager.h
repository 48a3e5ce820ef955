// The plot model over the column store: the values the readers produce go in
// through AddValue, which keeps the counts and the data ranges; the writer takes
// them back row by row through GetPoint. Column 0 (X) keeps doubles throughout, its
// range included; the other columns are floats. One PlotManager exists, reached by
// every thread through App.pPlot, and it also holds the model values that several
// modules read (ColumnCount, RowCount, EnabledCount, ColumnFlags).
#pragma once

#include <array>
#include <atomic>
#include <climits>
#include <cstdint>
#include <memory>

#include "app/app_state.h"
#include "store/column_names.h"
#include "store/column_store.h"

inline constexpr int kPlotColumns = 13;  // column 0 is X, 1..12 can be plotted
inline constexpr int kFileEntries = 10;
inline constexpr float kRangeResetMax = -1000000.0f;
inline constexpr float kRangeResetMin = 1000000.0f;
// Rows 0 to kMaxRows - 1 can be held: RowCount must stay an int32.
inline constexpr std::int32_t kMaxRows = INT32_MAX;

struct FileEntry {
  std::int32_t rows = 0;
  std::int32_t startRow = 0;
  std::array<float, kPlotColumns> colMax{};
  std::array<float, kPlotColumns> colMin{};
};

struct PlotManager {
  std::int32_t fileCount = 0;
  // The data ranges as last set (by ClearBuff, SetRange, or the reset at the start
  // of a read into an empty data set). The values added since are kept per column
  // in `added`, and GetRange combines the two: after a reset the first value sets
  // both bounds of its range, so that the ranges are the data's true extent.
  std::atomic<float> yMax{0.0f};
  std::atomic<float> yMin{0.0f};
  std::atomic<double> xMin{0.0};
  std::atomic<double> xMax{0.0};
  std::atomic<bool> rangesReset{false};  // the ranges hold the reset values
  // Extent of the finite values added to each column since the ranges were set;
  // low > high while there is none. One pair per column, so that the columns of a
  // row do not wait on each other's stores. Column 0's pair is addedLowX and
  // addedHighX; addedLow[0] and addedHigh[0] are not used.
  std::array<std::atomic<float>, kColumnSlots> addedLow{};
  std::array<std::atomic<float>, kColumnSlots> addedHigh{};
  std::atomic<double> addedLowX{0.0};
  std::atomic<double> addedHighX{0.0};
  std::array<FileEntry, kFileEntries> files{};

  std::atomic<std::int32_t> ColumnCount{0};
  std::atomic<std::int32_t> RowCount{0};
  std::atomic<std::int32_t> EnabledCount{0};
  std::array<std::atomic<std::uint16_t>, kPlotColumns> ColumnFlags{};

  ColumnStore store;
  ColumnNames names;  // cleared by ClearBuff

  PlotManager();  // an empty data set with column 1 plotted
  PlotManager(const PlotManager&) = delete;
  PlotManager& operator=(const PlotManager&) = delete;

  // Called by the readers with the value's row within the file and its slot; false,
  // with nothing added, for a row of kMaxRows. Column 0 keeps the double, the others
  // round it to float (a float argument converts exactly).
  inline bool AddValue(std::int32_t row, std::int32_t column, double value);
  // Adds `rows` rows of `width` values (the first at row firstRow and slot column0)
  // exactly as AddValue would one by one, but a column run at a time. The value of
  // row r and column k is values[r * layout.rowStep + k * layout.columnStep], except
  // that when column0 is 0 and xs is given the X of row r is xs[r] and values' column
  // k = 0 is not read (without xs, X is values' column 0, widened). All or nothing:
  // false, with nothing added, when a slot lies beyond the store or the blocks cannot
  // be reserved; the caller then adds value by value.
  struct ValueLayout {
    std::ptrdiff_t rowStep, columnStep;
    // Whole rows one after the other, as records are.
    static ValueLayout RowAfterRow(std::int32_t width) { return {width, 1}; }
  };
  bool TryAddRows(std::int32_t firstRow, std::int32_t rows, std::int32_t column0,
                  std::int32_t width, const float* values, ValueLayout layout,
                  const double* xs = nullptr);
  // Walks the data row by row, column 0 to ColumnCount-1; the caller raises column
  // after each call. False at the end, or with "Get Point"/"Buffer Empty" when a
  // column runs out early.
  bool GetPoint(std::int32_t& row, std::int32_t& column, double& value);
  bool AddFileEntry();
  void EnableColumn(int column);
  void DisableColumn(int column);
  // How many of columns 1 to 12 are plotted: what EnabledCount must say, since Copy and
  // Cut size their blocks by it.
  std::int32_t PlottedColumns() const;
  void SetRange(const AxisLimits& limits);
  void GetRange(AxisLimits& limits) const;  // the four limits only
  // The data's whole range at magnification 1: the view after a read or a paste, and
  // what the Axis dialog starts from.
  std::unique_ptr<AxisLimits> WholeView() const;
  void ClearBuff();

 private:
  void SetRanges(double minX, float minY, double maxX, float maxY, bool reset);
};

inline bool PlotManager::AddValue(std::int32_t row, std::int32_t column, double value) {
  if (row >= kMaxRows) return false;
  const float single = static_cast<float>(value);
  if (column == 0 ? !AppendX(store, value) : !AppendValue(store, column, single)) return false;
  if (row == 0) {
    ColumnCount.fetch_add(1, std::memory_order_release);
    if (column == 0)
      SetRanges(kRangeResetMin, kRangeResetMin, kRangeResetMax, kRangeResetMax, true);
  }
  if (RowCount.load(std::memory_order_relaxed) <= row)
    RowCount.store(row + 1, std::memory_order_release);
  // NaN and infinities are gaps, not extent.
  if (column == 0) {
    if (IsFiniteValue(value)) {
      const double low = addedLowX.load(std::memory_order_relaxed);
      const double high = addedHighX.load(std::memory_order_relaxed);
      addedLowX.store(value < low ? value : low, std::memory_order_relaxed);
      addedHighX.store(value > high ? value : high, std::memory_order_relaxed);
    }
  } else if (IsFiniteValue(single)) {
    const float low = addedLow[column].load(std::memory_order_relaxed);
    const float high = addedHigh[column].load(std::memory_order_relaxed);
    addedLow[column].store(single < low ? single : low, std::memory_order_relaxed);
    addedHigh[column].store(single > high ? single : high, std::memory_order_relaxed);
  }
  return true;
}
