/*
 * Finds the lowest and highest finite values of the enabled columns where X lies in a range.
 * AddColumn walks the X chain and a column's chain in step, pairing values by block and index.
 * Where a block's stored bounds settle the matter its values are not read; otherwise they are
 * tested one by one.
 */
#include "display/fit_y.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

struct Extent {
  // Starts inverted, so the first value sets both ends and lo > hi means nothing was added.
  float lo = INFINITY;
  float hi = -INFINITY;
  void Add(float v) {
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
};

// One column against X, block beside block.
void AddColumn(const ColumnStore& store, int column, double x0, double x1, Extent& extent) {
  const XBlock* xFirst = store.xChain.load(std::memory_order_acquire);
  const ColumnBlock* first = store.slots[column].load(std::memory_order_acquire);
  const XBlock* xb = xFirst;
  const ColumnBlock* b = first;
  while (xb && b) {
    // The two counts can differ, and only rows present in both blocks can be paired.
    const int n = std::min(xb->count.load(std::memory_order_acquire),
                           b->count.load(std::memory_order_acquire));
    if (n > 0) {
      // Bounds read after the counts cover at least n values.
      const double xLow = xb->minValue.load(std::memory_order_relaxed);
      const double xHigh = xb->maxValue.load(std::memory_order_relaxed);
      // The counts are read again: if either block has grown past n, its bounds may include values
      // outside the n rows, so the shortcuts are not taken.
      const bool xWhole = xb->nonFinite.load(std::memory_order_relaxed) == 0 &&
                          n == xb->count.load(std::memory_order_acquire) &&
                          n == b->count.load(std::memory_order_acquire);
      // For a range of 10 to 20, X bounds of 12 to 18 take the column's bounds, 0 to 5 is skipped,
      // and 15 to 30 is scanned.
      if (xWhole && xLow >= x0 && xHigh <= x1) {
        const float low = b->minValue.load(std::memory_order_relaxed);
        const float high = b->maxValue.load(std::memory_order_relaxed);
        if (low <= high) {
          extent.Add(low);
          extent.Add(high);
        }
      } else if (!(xWhole && (xHigh < x0 || xLow > x1))) {
        for (int i = 0; i < n; ++i) {
          const double x = xb->values[i];
          const float v = b->values[i];
          if (x >= x0 && x <= x1 && std::isfinite(v)) extent.Add(v);
        }
      }
    }
    xb = xb->next.load(std::memory_order_acquire);
    b = b->next.load(std::memory_order_acquire);
    // A chain may link back to its first block, so meeting it again ends the walk, as null does.
    if (xb == xFirst || b == first) break;
  }
}

}  // namespace

std::optional<YExtent> VisibleYExtent(const PlotManager& plot, double x0, double x1) {
  if (x0 > x1) std::swap(x0, x1);
  const int columns = std::min(plot.ColumnCount.load(std::memory_order_acquire), kPlotColumns);
  Extent extent;
  for (int c = 1; c < columns; ++c) {
    if (plot.ColumnFlags[c].load(std::memory_order_relaxed) == 0) continue;
    AddColumn(plot.store, c, x0, x1, extent);
  }
  // Still inverted when no value qualified; a constant trace passes with both ends equal.
  if (!(extent.lo <= extent.hi)) return std::nullopt;
  return YExtent{extent.lo, extent.hi};
}
