#include "store/nearest_row.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A block of column 0 as the search sees it: its place in the chain, its values as far as
// the count read, and the bounds of its finite values.
struct XBlockView {
  std::int32_t ordinal;
  const double* values;
  std::int32_t count;
  double low, high;
  bool allFinite;
};

// The blocks that hold at least one finite value, in chain order. Counts are read with
// acquire before the bounds, so the bounds cover at least the values counted.
void CollectBlocks(const ColumnStore& store, std::vector<XBlockView>& out) {
  out.clear();
  const XBlock* first = store.xChain.load(std::memory_order_acquire);
  if (!first) return;
  const XBlock* last = first->prev.load(std::memory_order_acquire);
  std::int32_t ordinal = 0;
  for (const XBlock* b = first;; b = b->next.load(std::memory_order_acquire), ++ordinal) {
    const std::int32_t count = b->count.load(std::memory_order_acquire);
    const double low = b->minValue.load(std::memory_order_relaxed);
    const double high = b->maxValue.load(std::memory_order_relaxed);
    if (count > 0 && low <= high)
      out.push_back({ordinal, b->values, count, low, high,
                     b->nonFinite.load(std::memory_order_relaxed) == 0});
    if (b == last) break;
  }
}

// The best row so far; a candidate replaces it only when strictly nearer, or as near and
// earlier, so that the first of equally near rows wins whatever order they are seen in.
struct Best {
  explicit Best(double x) : target(x) {}
  double target;
  double distance = std::numeric_limits<double>::infinity();
  NearestRow row;

  void Offer(std::int32_t r, double v) {
    const double d = std::fabs(v - target);
    if (row.row < 0 || d < distance || (d == distance && r < row.row)) {
      distance = d;
      row = {r, v};
    }
  }
  // Whether a block whose finite values lie in low..high may hold a row at least as near.
  bool MayHold(double low, double high) const {
    const double d = target < low ? low - target : target > high ? target - high : 0.0;
    return d <= distance;
  }
};

void ScanBlock(const XBlockView& b, Best& best) {
  const std::int32_t base = b.ordinal * kBlockValues;
  for (std::int32_t i = 0; i < b.count; ++i)
    if (std::isfinite(b.values[i])) best.Offer(base + i, b.values[i]);
}

// Within a block whose values run one way: the two neighbours of x by binary search.
// A block with NaN or infinities among its values is scanned whole.
void SearchBlock(const XBlockView& b, bool ascending, Best& best) {
  if (!b.allFinite) return ScanBlock(b, best);
  const double* begin = b.values;
  const double* end = b.values + b.count;
  const double* at = ascending ? std::lower_bound(begin, end, best.target)
                               : std::lower_bound(begin, end, best.target, std::greater<double>());
  const std::int32_t base = b.ordinal * kBlockValues;
  // Equal values sit side by side: the first of the run below is the one to offer.
  if (at != begin) {
    const double* below = at - 1;
    while (below != begin && *(below - 1) == *below) --below;
    best.Offer(base + static_cast<std::int32_t>(below - begin), *below);
  }
  if (at != end) best.Offer(base + static_cast<std::int32_t>(at - begin), *at);
}

NearestRow SearchOrdered(const std::vector<XBlockView>& blocks, double x, bool ascending) {
  // The first block whose finite values reach x in the direction they run.
  const auto reaches = [ascending](const XBlockView& b, double v) {
    return ascending ? b.high < v : b.low > v;
  };
  const auto it = std::lower_bound(blocks.begin(), blocks.end(), x, reaches);
  Best best(x);
  if (it != blocks.begin()) SearchBlock(*(it - 1), ascending, best);
  if (it != blocks.end()) SearchBlock(*it, ascending, best);
  return best.row;
}

NearestRow WalkUnordered(const std::vector<XBlockView>& blocks, double x) {
  Best best(x);
  for (const XBlockView& b : blocks)
    if (best.MayHold(b.low, b.high)) ScanBlock(b, best);
  return best.row;
}

}  // namespace

NearestRow FindNearestRow(const ColumnStore& store, double x) {
  if (std::isnan(x)) return {};
  // Kept between calls: the readout asks on every pointer move.
  thread_local std::vector<XBlockView> blocks;
  CollectBlocks(store, blocks);
  if (blocks.empty()) return {};
  // Read after the counts, the order covers every value counted.
  const ColumnOrder order = OrderOf(store, 0);
  if (order == ColumnOrder::Unordered) return WalkUnordered(blocks, x);
  return SearchOrdered(blocks, x, order == ColumnOrder::Ascending);
}

float ValueInRow(const ColumnStore& store, int column, std::int32_t row) {
  if (column <= 0 || column >= kColumnSlots || row < 0) return static_cast<float>(kNaN);
  const ColumnBlock* first = store.slots[column].load(std::memory_order_acquire);
  if (!first) return static_cast<float>(kNaN);
  const ColumnBlock* last = first->prev.load(std::memory_order_acquire);
  const ColumnBlock* b = first;
  for (std::int32_t k = row / kBlockValues; k > 0; --k) {
    if (b == last) return static_cast<float>(kNaN);
    b = b->next.load(std::memory_order_acquire);
  }
  const std::int32_t index = row % kBlockValues;
  if (index >= b->count.load(std::memory_order_acquire)) return static_cast<float>(kNaN);
  return b->values[index];
}
