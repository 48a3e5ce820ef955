// Rows on their way from a reader into the plot model. A reader hands over each row
// as it completes; rows of equal width are gathered and added a column run at a
// time, which costs far less per value than one AddValue each, with the same
// result: where the store refuses a value, the rows are added value by value in
// row order instead, so that the read stops at exactly that value.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>

#include "store/plot_manager.h"

class RowBatch {
 public:
  // ignoreFirstColumn: a refused value of the first column of a row does not stop
  // the read (the binary reader's generated record numbers).
  RowBatch(PlotManager& plot, std::int32_t columnBase, bool ignoreFirstColumn = false);

  // Each of these answers false when the store refused a value; the caller
  // reports it and stops.
  inline bool Add(std::int32_t row, const float* values, std::int32_t width);
  // Whole rows at once, after the ones gathered.
  bool AddRows(std::int32_t firstRow, std::int32_t rows, const float* values, std::int32_t width);
  bool Flush();

  static constexpr std::int32_t kCapacity = 16 * 1024;  // values

 private:
  bool AddOneByOne(std::int32_t firstRow, std::int32_t rows, const float* values,
                   std::int32_t width);

  PlotManager& plot_;
  const std::int32_t base_;
  const bool ignoreFirstColumn_;
  std::unique_ptr<float[]> values_;
  std::int32_t used_ = 0;
  std::int32_t firstRow_ = 0;
  std::int32_t rows_ = 0;
  std::int32_t width_ = 0;
};

inline bool RowBatch::Add(std::int32_t row, const float* values, std::int32_t width) {
  const bool fits =
      rows_ == 0 || (width == width_ && row == firstRow_ + rows_ && used_ + width <= kCapacity);
  if (!fits) {
    if (!Flush()) return false;
    if (width > kCapacity) return AddRows(row, 1, values, width);
  }
  if (rows_ == 0) {
    firstRow_ = row;
    width_ = width;
  }
  float* to = values_.get() + used_;
  for (std::int32_t k = 0; k < width; ++k) to[k] = values[k];  // a few values: no memmove call
  used_ += width;
  ++rows_;
  return true;
}
