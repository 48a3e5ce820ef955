// Rows on their way from a reader into the plot model. A reader hands over each row
// as it completes; rows of equal width are gathered and added a column run at a
// time, which costs far less per value than one AddValue each, with the same
// result: where the store refuses a value, the rows are added value by value in
// row order instead, so that the read stops at exactly that value. When the rows start
// at slot 0, their first value is X, which the store holds as a double: it travels
// beside the rows as a double of its own, and the rows' first column is not read.
#pragma once

#include <cstddef>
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
  //
  // A reader builds the row it is reading in place: its value k, of up to kRowRoom,
  // goes to NextRow()[k * kColumnStep], and its X, when the rows start at slot 0, to
  // *NextX(); EndRow hands the row over. The batch keeps each column's values
  // together, so that they go into the store as one run.
  float* NextRow() { return values_.get() + rows_; }
  double* NextX() { return xs_.get() + rows_; }
  inline bool EndRow(std::int32_t row, std::int32_t width);
  // Whole rows at once (one after the other in values), after the ones gathered; when
  // the rows start at slot 0, the X of row r is xs[r], which must be given.
  bool AddRows(std::int32_t firstRow, std::int32_t rows, const float* values, std::int32_t width,
               const double* xs = nullptr);
  // The same with the values column after column: values[k * rows + r].
  bool AddColumns(std::int32_t firstRow, std::int32_t rows, const float* values, std::int32_t width,
                  const double* xs = nullptr);
  bool Flush();
  // Whether the rows' first value is X (they start at slot 0).
  bool StartsAtX() const { return base_ == 0; }

  static constexpr std::int32_t kRows = 1024;  // gathered before they are stored
  static constexpr std::ptrdiff_t kColumnStep = kRows;
  static constexpr std::int32_t kRowRoom = 128;

 private:
  // A run at a time where the store takes it, else value by value.
  bool Add(std::int32_t firstRow, std::int32_t rows, const float* values, std::int32_t width,
           PlotManager::ValueLayout layout, const double* xs);
  bool AddOneByOne(std::int32_t firstRow, std::int32_t rows, const float* values,
                   std::int32_t width, PlotManager::ValueLayout layout, const double* xs);

  PlotManager& plot_;
  const std::int32_t base_;
  const bool ignoreFirstColumn_;
  std::unique_ptr<float[]> values_;  // kRowRoom columns of kRows values
  std::unique_ptr<double[]> xs_;     // kRows values of X
  std::int32_t firstRow_ = 0;
  std::int32_t rows_ = 0;
  std::int32_t width_ = 0;
};

inline bool RowBatch::EndRow(std::int32_t row, std::int32_t width) {
  if (row >= kMaxRows) {  // the store would refuse it: the rows before go in, the read ends
    Flush();
    return false;
  }
  if (rows_ > 0 && !(width == width_ && row == firstRow_ + rows_)) {
    // The row starts a new run: the gathered rows go first, then it moves to the front.
    const std::int32_t built = rows_;
    if (!Flush()) return false;
    float* const values = values_.get();
    for (std::int32_t k = 0; k < width; ++k)
      values[k * kColumnStep] = values[k * kColumnStep + built];
    xs_[0] = xs_[built];
  }
  if (rows_ == 0) {
    firstRow_ = row;
    width_ = width;
  }
  return ++rows_ < kRows || Flush();
}
