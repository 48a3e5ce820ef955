/*
 * Passes rows of floats to the plot as one block, or value by value when TryAddRows declines the
 * block. Rows gathered in the batch are flushed before a caller's own block is added, so rows
 * reach the plot in the order they came.
 */
#include "files/row_batch.h"

RowBatch::RowBatch(PlotManager& plot, std::int32_t columnBase, bool ignoreFirstColumn)
    : plot_(plot),
      base_(columnBase),
      ignoreFirstColumn_(ignoreFirstColumn),
      values_(std::make_unique_for_overwrite<float[]>(std::size_t{kRows} * kRowRoom)),
      xs_(std::make_unique_for_overwrite<double[]>(kRows)) {}

bool RowBatch::AddRows(std::int32_t firstRow, std::int32_t rows, const float* values,
                       std::int32_t width, const double* xs) {
  return Flush() &&
         Add(firstRow, rows, values, width, PlotManager::ValueLayout::RowAfterRow(width), xs);
}

bool RowBatch::AddColumns(std::int32_t firstRow, std::int32_t rows, const float* values,
                          std::int32_t width, const double* xs) {
  return Flush() && Add(firstRow, rows, values, width, {1, rows}, xs);
}

// The batch is emptied even when the plot refuses it, so the same rows are not offered twice.
bool RowBatch::Flush() {
  if (rows_ == 0) return true;
  const bool added = Add(firstRow_, rows_, values_.get(), width_, {1, kColumnStep}, xs_.get());
  rows_ = 0;
  return added;
}

bool RowBatch::Add(std::int32_t firstRow, std::int32_t rows, const float* values,
                   std::int32_t width, PlotManager::ValueLayout layout, const double* xs) {
  if (!StartsAtX()) xs = nullptr;
  return plot_.TryAddRows(firstRow, rows, base_, width, values, layout, xs) ||
         AddOneByOne(firstRow, rows, values, width, layout, xs);
}

bool RowBatch::AddOneByOne(std::int32_t firstRow, std::int32_t rows, const float* values,
                           std::int32_t width, PlotManager::ValueLayout layout, const double* xs) {
  for (std::int32_t r = 0; r < rows; ++r) {
    for (std::int32_t k = 0; k < width; ++k) {
      // The x comes from the doubles when given, keeping digits a float would lose. In a column
      // layout of 3 rows, row 2 of column 1 is values[2 * 1 + 1 * 3], index 5.
      const double value =
          k == 0 && xs ? xs[r] : values[r * layout.rowStep + k * layout.columnStep];
      const bool stored = plot_.AddValue(firstRow + r, base_ + k, value);
      // A refused first column is tolerated when it is to be ignored; another refusal stops here,
      // with the earlier values already stored.
      if (!stored && !(ignoreFirstColumn_ && k == 0)) return false;
    }
  }
  return true;
}
