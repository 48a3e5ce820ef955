// The plot model over the column store: the values the readers produce go in
// through AddValue, which keeps the counts and the data ranges; the writer takes
// them back row by row through GetPoint. One PlotManager exists, reached by every
// thread through App.pPlot, and it also holds the model values that several
// modules read (ColumnCount, RowCount, EnabledCount, ColumnFlags).
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "shell/app_state.h"
#include "store/column_store.h"

inline constexpr int kPlotColumns = 13;  // column 0 is X, 1..12 can be plotted
inline constexpr int kFileEntries = 10;
inline constexpr float kRangeResetMax = -1000000.0f;
inline constexpr float kRangeResetMin = 1000000.0f;

struct FileEntry {
  std::int32_t rows = 0;
  std::int32_t startRow = 0;
  std::array<float, kPlotColumns> colMax{};
  std::array<float, kPlotColumns> colMin{};
};

struct PlotManager {
  std::int32_t fileCount = 0;
  // The data ranges: X is column 0, Y every other column. Only finite values
  // widen them, and the first value after the reset of a new read sets both
  // bounds of its range, so that the ranges are the data's true extent.
  std::atomic<float> yMax{0.0f};
  std::atomic<float> yMin{0.0f};
  std::atomic<float> xMin{0.0f};
  std::atomic<float> xMax{0.0f};
  std::atomic<bool> xAwaitsValue{false};  // reset, and no X value since
  std::atomic<bool> yAwaitsValue{false};
  std::array<FileEntry, kFileEntries> files{};

  std::atomic<std::int32_t> ColumnCount{0};
  std::atomic<std::int32_t> RowCount{0};
  std::atomic<std::int32_t> EnabledCount{0};
  std::array<std::atomic<std::uint16_t>, kPlotColumns> ColumnFlags{};

  ColumnStore store;

  PlotManager();  // an empty data set with column 1 plotted
  PlotManager(const PlotManager&) = delete;
  PlotManager& operator=(const PlotManager&) = delete;

  // Called by the readers with the value's row within the file and its slot.
  inline bool AddValue(std::int32_t row, std::int32_t column, float value);
  // Walks the data row by row, column 0 to ColumnCount-1; the caller raises column
  // after each call. False at the end, or with "Get Point"/"Buffer Empty" when a
  // column runs out early.
  bool GetPoint(std::int32_t& row, std::int32_t& column, float& value);
  bool AddFileEntry();
  void EnableColumn(int column);
  void DisableColumn(int column);
  void SetRange(const AxisLimits& limits);
  void GetRange(AxisLimits& limits) const;  // the four limits only
  void ClearBuff();

 private:
  static void Widen(std::atomic<float>& lo, std::atomic<float>& hi, std::atomic<bool>& awaits,
                    float value);
};

inline void PlotManager::Widen(std::atomic<float>& lo, std::atomic<float>& hi,
                               std::atomic<bool>& awaits, float value) {
  if (!IsFiniteValue(value)) return;  // NaN and infinities are gaps, not extent
  if (awaits.load(std::memory_order_relaxed)) {
    awaits.store(false, std::memory_order_relaxed);
    lo.store(value, std::memory_order_relaxed);
    hi.store(value, std::memory_order_relaxed);
    return;
  }
  if (value > hi.load(std::memory_order_relaxed)) hi.store(value, std::memory_order_relaxed);
  if (value < lo.load(std::memory_order_relaxed)) lo.store(value, std::memory_order_relaxed);
}

inline bool PlotManager::AddValue(std::int32_t row, std::int32_t column, float value) {
  if (!AppendValue(store, column, value)) return false;
  if (row == 0) ColumnCount.fetch_add(1, std::memory_order_release);
  if (RowCount.load(std::memory_order_relaxed) <= row)
    RowCount.store(row + 1, std::memory_order_release);
  if (row == 0 && column == 0) {
    yMax.store(kRangeResetMax, std::memory_order_relaxed);
    yMin.store(kRangeResetMin, std::memory_order_relaxed);
    xMin.store(kRangeResetMin, std::memory_order_relaxed);
    xMax.store(kRangeResetMax, std::memory_order_relaxed);
    xAwaitsValue.store(true, std::memory_order_relaxed);
    yAwaitsValue.store(true, std::memory_order_relaxed);
  }
  if (column == 0)
    Widen(xMin, xMax, xAwaitsValue, value);
  else
    Widen(yMin, yMax, yAwaitsValue, value);
  return true;
}
