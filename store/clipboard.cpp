#include "store/clipboard.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <utility>

#include "app/app_state.h"
#include "app/message.h"
#include "store/plot_manager.h"

// The areas are copied as the host's floats, which are the block's only on a
// little-endian host.
static_assert(std::endian::native == std::endian::little);
static_assert(std::numeric_limits<float>::is_iec559);

namespace {

ClipboardPort* Port = nullptr;
ClipBytes Held;

void FreeBytes(void* bytes) {
  std::free(bytes);
}

std::uint64_t AreaOffset(std::int64_t rows, std::int64_t area) {
  return kClipHeaderBytes + 4 * static_cast<std::uint64_t>(rows) * static_cast<std::uint64_t>(area);
}

void PutWord(ClipBytes& block, std::size_t at, std::uint32_t word) {
  std::memcpy(block.data.get() + at, &word, sizeof word);
}

std::uint32_t GetWord(std::span<const std::byte> block, std::size_t at) {
  std::uint32_t word;
  std::memcpy(&word, block.data() + at, sizeof word);
  return word;
}

std::int32_t GetInt(std::span<const std::byte> block, std::size_t at) {
  return static_cast<std::int32_t>(GetWord(block, at));
}

// A zero-filled block; no data when it is too large for its 32-bit offsets and
// size, or the memory cannot be had.
ClipBytes MakeBlock(std::int32_t rows, int areas) {
  ClipBytes block{{nullptr, &FreeBytes}, 0};
  if (rows < 0) return block;
  const std::uint64_t size = AreaOffset(rows, areas);
  if (size > std::numeric_limits<std::uint32_t>::max()) return block;
  block.data.reset(static_cast<std::byte*>(std::calloc(size, 1)));
  if (block.data) block.size = size;
  return block;
}

// Copies the first values of a chain, at most limit of them, to dst. A column can
// hold more values than RowCount (a row wider than row 0), and its area has room for
// RowCount only.
int CopyAtMost(std::byte* dst, const ColumnBlock* first, int limit) {
  if (!first) return 0;
  int total = 0;
  const ColumnBlock* block = first;
  do {
    const int n = std::min(block->count.load(std::memory_order_acquire), limit - total);
    std::memcpy(dst + 4 * static_cast<std::size_t>(total), block->values,
                4 * static_cast<std::size_t>(n));
    total += n;
    block = block->next.load(std::memory_order_acquire);
  } while (block != first && total < limit);
  return total;
}

// The same for the X chain, each value rounded to float.
int CopyXAtMost(std::byte* dst, const XBlock* first, int limit) {
  if (!first) return 0;
  int total = 0;
  const XBlock* block = first;
  do {
    const int n = std::min(block->count.load(std::memory_order_acquire), limit - total);
    for (int i = 0; i < n; ++i) {
      const auto value = static_cast<float>(block->values[i]);
      std::memcpy(dst + 4 * static_cast<std::size_t>(total + i), &value, sizeof value);
    }
    total += n;
    block = block->next.load(std::memory_order_acquire);
  } while (block != first && total < limit);
  return total;
}

void FillWithGaps(std::byte* area, int from, int to) {
  constexpr float kGap = std::numeric_limits<float>::quiet_NaN();
  for (int r = from; r < to; ++r)
    std::memcpy(area + 4 * static_cast<std::size_t>(r), &kGap, sizeof kGap);
}

// The columns of a block as text for other programs: a row a line, the values
// separated by tabs, each in the shortest form that reads back as the same float.
// Empty when there is no memory for it: the block travels all the same.
std::string BlockText(std::span<const std::byte> block) {
  const int columns = GetInt(block, kClipColumnsAt);
  const std::int32_t rows = GetInt(block, kClipRowsAt);
  constexpr std::size_t kValueRoom = 16;  // "-1.17549435e-38" and its separator
  std::string text;
  try {
    // Room for the longest form of every value; pages that are never written are
    // never taken from the system.
    text.reserve(static_cast<std::size_t>(rows) * columns * kValueRoom);
  } catch (const std::bad_alloc&) {
    return text;
  }
  char line[kClipColumns * kValueRoom];
  for (std::int32_t r = 0; r < rows; ++r) {
    char* out = line;
    for (int i = 0; i < columns; ++i) {
      float value;
      std::memcpy(&value, block.data() + AreaOffset(rows, i) + 4 * static_cast<std::size_t>(r),
                  sizeof value);
      out = std::to_chars(out, out + kValueRoom, value).ptr;
      *out++ = i + 1 < columns ? '\t' : '\n';
    }
    text.append(line, out);
  }
  return text;
}

// Takes column j out of the data set: its chain is freed and the columns after it
// move down a slot, each with its flag. The slots move up to the last column of the
// data set, so that one wider than 13 columns keeps no hole.
void RemoveColumn(PlotManager& plot, int j) {
  ColumnStore& store = plot.store;
  FreeChain(store, j);
  const int last = std::max(kPlotColumns, plot.ColumnCount.load(std::memory_order_relaxed)) - 1;
  {
    // A walk reads a column's slot at every block: it must not see the slots move.
    WalkLock lock(store);
    for (int k = j; k < last; ++k)
      store.slots[k].store(store.slots[k + 1].load(std::memory_order_relaxed),
                           std::memory_order_release);
    store.slots[last].store(nullptr, std::memory_order_release);
  }
  for (int k = j; k + 1 < kPlotColumns; ++k)
    plot.ColumnFlags[k].store(plot.ColumnFlags[k + 1].load(std::memory_order_relaxed),
                              std::memory_order_release);
  plot.ColumnFlags[kPlotColumns - 1].store(0, std::memory_order_release);
  plot.ColumnCount.fetch_sub(1, std::memory_order_release);
}

void CopyOrCut(bool cut) {
  PlotManager& plot = *App.pPlot;
  Held = {};
  const std::int32_t rows = plot.RowCount.load(std::memory_order_acquire);
  const int enabled =
      std::clamp(plot.EnabledCount.load(std::memory_order_acquire), 0, kPlotColumns - 1);
  ClipBytes block = MakeBlock(rows, enabled + 1);
  if (!block.data) return;
  int stored = 0;
  for (int j = 0; j < kPlotColumns && stored <= enabled;) {
    if (j == 0 || plot.ColumnFlags[j].load(std::memory_order_acquire) != 0) {
      const std::uint64_t area = AreaOffset(rows, stored);
      PutWord(block, kClipColumnDataAt + 4 * static_cast<std::size_t>(stored),
              static_cast<std::uint32_t>(area));
      const int copied =
          j == 0 ? CopyXAtMost(block.data.get() + area,
                               plot.store.xChain.load(std::memory_order_acquire), rows)
                 : CopyAtMost(block.data.get() + area,
                              plot.store.slots[j].load(std::memory_order_acquire), rows);
      if (copied != 0) {
        // The rows a short column lacks are gaps, not values: a Paste must not draw
        // them as zeros.
        FillWithGaps(block.data.get() + area, copied, rows);
        ++stored;
      }
      if (cut && j != 0 && j < plot.ColumnCount.load(std::memory_order_relaxed)) {
        RemoveColumn(plot, j);
        continue;  // j now holds the next column
      }
    }
    ++j;
  }
  PutWord(block, kClipColumnsAt, static_cast<std::uint32_t>(stored));
  PutWord(block, kClipRowsAt, static_cast<std::uint32_t>(rows));
  Held = std::move(block);
  if (stored == 0 || !Port || !Port->Open()) return;
  Port->SetBlock(Held.Bytes(), BlockText(Held.Bytes()));
  Port->Close();
}

// Every check is made in 64 bits, so that no rows value can wrap a size or an offset
// into one that passes.
bool IsClipBlock(std::span<const std::byte> block) {
  if (block.size() < kClipHeaderBytes) return false;
  const std::int32_t columns = GetInt(block, kClipColumnsAt);
  const std::int32_t rows = GetInt(block, kClipRowsAt);
  if (columns < 1 || columns > kClipColumns || rows < 0) return false;
  if (block.size() < AreaOffset(rows, columns)) return false;
  for (int i = 0; i < columns; ++i)
    if (GetWord(block, kClipColumnDataAt + 4 * static_cast<std::size_t>(i)) != AreaOffset(rows, i))
      return false;
  return true;
}

// Reserves the blocks that CopyIn needs for the block columns [from, to) in the slots
// after the data set's (slot 0 takes X blocks); a slot that already holds a chain takes
// none.
bool ReserveForPaste(PlotManager& plot, int from, int to, std::int32_t rows) {
  const std::size_t perColumn =
      std::max<std::size_t>(1, (static_cast<std::size_t>(rows) + kBlockValues - 1) / kBlockValues);
  std::size_t blocks = 0, xBlocks = 0;
  const int slot0 = plot.ColumnCount.load(std::memory_order_relaxed);
  for (int i = from; i < to; ++i) {
    const int slot = slot0 + i - from;
    if (slot == 0)
      xBlocks += plot.store.xChain.load(std::memory_order_relaxed) ? 0 : perColumn;
    else if (!plot.store.slots[slot].load(std::memory_order_relaxed))
      blocks += perColumn;
  }
  return ReserveBlocks(plot.store, blocks, xBlocks);
}

void TakeColumns(PlotManager& plot, std::span<const std::byte> block) {
  const std::int32_t columns = GetInt(block, kClipColumnsAt);
  const std::int32_t rows = GetInt(block, kClipRowsAt);
  const std::int32_t count = plot.ColumnCount.load(std::memory_order_relaxed);
  const int from = count != 0 ? 1 : 0;  // a data set with an X column keeps its own
  int to = columns;
  if (count + columns - from > kPlotColumns) {
    ShowMessage("Column Overflow", "Some Paste Data Ignored");
    to = std::max(from, from + kPlotColumns - count);
  }
  if (to == from) return;
  // All or nothing: a column that stopped half way would be shorter than the others.
  if (!ReserveForPaste(plot, from, to, rows)) {
    ShowMessage("Paste", "Out of Buffer Space");
    return;
  }
  if (plot.RowCount.load(std::memory_order_relaxed) < rows)
    plot.RowCount.store(rows, std::memory_order_release);
  for (int i = from; i < to; ++i) {
    const auto* values = reinterpret_cast<const float*>(block.data() + AreaOffset(rows, i));
    CopyIn(plot.store, plot.ColumnCount.load(std::memory_order_relaxed), values, rows);
    plot.ColumnCount.fetch_add(1, std::memory_order_release);
  }
}

}  // namespace

ClipboardPort* SetClipboardPort(ClipboardPort* port) {
  return std::exchange(Port, port);
}

void CopyColumns() {
  CopyOrCut(false);
}

void CutColumns() {
  CopyOrCut(true);
}

void PasteColumns() {
  if (!Port || !Port->Open()) return;
  Held = Port->QueryBlock();
  if (Held.data && IsClipBlock(Held.Bytes())) TakeColumns(*App.pPlot, Held.Bytes());
  Port->Close();
}

const ClipBytes* HeldClipBlock() {
  return Held.data ? &Held : nullptr;
}

void RescanRanges() {
  PlotManager& plot = *App.pPlot;
  AxisLimits ranges;
  const auto settle = [](auto& min, auto& max) {
    if (min > max) {
      min = kRangeResetMin;
      max = kRangeResetMax;
    }
  };
  ranges.MinX = std::numeric_limits<double>::infinity();
  ranges.MaxX = -ranges.MinX;
  ScanRange(plot.store.xChain.load(std::memory_order_acquire), ranges.MinX, ranges.MaxX);
  settle(ranges.MinX, ranges.MaxX);
  ranges.MinY = std::numeric_limits<float>::infinity();
  ranges.MaxY = -ranges.MinY;
  const int columns = std::min(plot.ColumnCount.load(std::memory_order_acquire), kColumnSlots);
  for (int c = 1; c < columns; ++c)
    ScanRange(plot.store.slots[c].load(std::memory_order_acquire), ranges.MinY, ranges.MaxY);
  settle(ranges.MinY, ranges.MaxY);
  plot.SetRange(ranges);
}
