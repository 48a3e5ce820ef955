#include "files/row_batch.h"

RowBatch::RowBatch(PlotManager& plot, std::int32_t columnBase, bool ignoreFirstColumn)
    : plot_(plot),
      base_(columnBase),
      ignoreFirstColumn_(ignoreFirstColumn),
      values_(std::make_unique_for_overwrite<float[]>(kCapacity + kRowRoom)) {}

bool RowBatch::AddRows(std::int32_t firstRow, std::int32_t rows, const float* values,
                       std::int32_t width) {
  if (!Flush()) return false;
  return plot_.TryAddRows(firstRow, rows, base_, width, values) ||
         AddOneByOne(firstRow, rows, values, width);
}

bool RowBatch::Flush() {
  if (rows_ == 0) return true;
  const bool added = plot_.TryAddRows(firstRow_, rows_, base_, width_, values_.get()) ||
                     AddOneByOne(firstRow_, rows_, values_.get(), width_);
  used_ = 0;
  rows_ = 0;
  return added;
}

bool RowBatch::AddOneByOne(std::int32_t firstRow, std::int32_t rows, const float* values,
                           std::int32_t width) {
  for (std::int32_t r = 0; r < rows; ++r) {
    for (std::int32_t k = 0; k < width; ++k, ++values) {
      const bool stored = plot_.AddValue(firstRow + r, base_ + k, *values);
      if (!stored && !(ignoreFirstColumn_ && k == 0)) return false;
    }
  }
  return true;
}
