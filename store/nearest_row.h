// The row of column 0 whose X lies nearest to a given x, and the values of the other
// columns in that row: what the value readout shows under the pointer. Read on the
// drawing thread while the file worker may append; the caller holds the store's walk
// lock, so that no chain is freed meanwhile.
#pragma once

#include <cstdint>
#include <limits>

#include "store/column_store.h"

struct NearestRow {
  std::int32_t row = -1;  // -1: column 0 holds no finite X
  double x = std::numeric_limits<double>::quiet_NaN();
};

// The row with a finite X nearest to x; of rows equally near, the first. Where column 0's
// finite values ascend or descend, a binary search over the blocks' bounds and then within
// one or two blocks; otherwise a walk over every block that skips those whose bounds lie
// farther away than the best row so far. NaN and infinite X are never chosen. A NaN x
// finds no row.
NearestRow FindNearestRow(const ColumnStore& store, double x);

// The value of column (1 to 99) in row; NaN when the column holds no such row.
float ValueInRow(const ColumnStore& store, int column, std::int32_t row);
