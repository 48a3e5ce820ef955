#include "store/clipboard.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/app_state.h"
#include "app/message.h"
#include "store/plot_manager.h"

// The areas are copied as the host's floats and doubles, which are the block's only on
// a little-endian host.
static_assert(std::endian::native == std::endian::little);
static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559);

namespace {

ClipboardPort* Port = nullptr;
ClipBytes Held;
ClipBytes HeldX;

void FreeBytes(void* bytes) {
  std::free(bytes);
}

// Where area `area` of a block of `rows` rows starts: in a block with X as doubles,
// area 0 takes 8 bytes a row and every later area starts one float area further on.
std::uint64_t AreaOffset(std::int64_t rows, std::int64_t area, ClipFormat format) {
  const std::uint64_t widen = format == ClipFormat::DoubleX && area > 0 ? 1 : 0;
  return kClipHeaderBytes +
         4 * static_cast<std::uint64_t>(rows) * (static_cast<std::uint64_t>(area) + widen);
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
ClipBytes MakeBlock(std::int32_t rows, int areas, ClipFormat format) {
  ClipBytes block{{nullptr, &FreeBytes}, 0};
  if (rows < 0) return block;
  const std::uint64_t size = AreaOffset(rows, areas, format);
  if (size > std::numeric_limits<std::uint32_t>::max()) return block;
  block.data.reset(static_cast<std::byte*>(std::calloc(size, 1)));
  if (block.data) block.size = size;
  return block;
}

// Copies the first values of a chain, at most limit of them, to dst, which need not be
// aligned for them. A column can hold more values than RowCount (a row wider than row
// 0), and its area has room for RowCount only.
template <class Value>
int CopyAtMost(std::byte* dst, const BasicBlock<Value>* first, int limit) {
  if (!first) return 0;
  int total = 0;
  const BasicBlock<Value>* block = first;
  do {
    const int n = std::min(block->count.load(std::memory_order_acquire), limit - total);
    std::memcpy(dst + sizeof(Value) * static_cast<std::size_t>(total), block->values,
                sizeof(Value) * static_cast<std::size_t>(n));
    total += n;
    block = block->next.load(std::memory_order_acquire);
  } while (block != first && total < limit);
  return total;
}

// n values of one type at src as another at dst, neither aligned.
template <class From, class To>
void Convert(std::byte* dst, const std::byte* src, int n) {
  for (int r = 0; r < n; ++r) {
    From value;
    std::memcpy(&value, src + sizeof(From) * static_cast<std::size_t>(r), sizeof value);
    const auto converted = static_cast<To>(value);
    std::memcpy(dst + sizeof(To) * static_cast<std::size_t>(r), &converted, sizeof converted);
  }
}

template <class Value>
void FillWithGaps(std::byte* area, int from, int to) {
  constexpr Value kGap = std::numeric_limits<Value>::quiet_NaN();
  for (int r = from; r < to; ++r)
    std::memcpy(area + sizeof(Value) * static_cast<std::size_t>(r), &kGap, sizeof kGap);
}

// One stored column into area `area` of both blocks: X (column 0) exactly into the
// block with X as doubles and rounded into the other; any other column's floats into
// both, widened where it lands in the double area 0 (column 0 held no value). The
// number of values the column gave; the rows it lacks are gaps, not values, so that a
// Paste does not draw them as zeros.
int StoreColumn(const PlotManager& plot, int j, std::int32_t rows, int area, ClipBytes& block,
                ClipBytes& wide) {
  std::byte* const floats = block.data.get() + AreaOffset(rows, area, ClipFormat::Floats);
  std::byte* const doubles = wide.data.get() + AreaOffset(rows, area, ClipFormat::DoubleX);
  int copied;
  if (j == 0) {
    copied = CopyAtMost(doubles, plot.store.xChain.load(std::memory_order_acquire), rows);
    Convert<double, float>(floats, doubles, copied);
  } else {
    copied = CopyAtMost(floats, plot.store.slots[j].load(std::memory_order_acquire), rows);
    if (area == 0)
      Convert<float, double>(doubles, floats, copied);
    else
      std::memcpy(doubles, floats, 4 * static_cast<std::size_t>(copied));
  }
  if (copied == 0) return 0;
  FillWithGaps<float>(floats, copied, rows);
  if (area == 0)
    FillWithGaps<double>(doubles, copied, rows);
  else
    FillWithGaps<float>(doubles, copied, rows);
  return copied;
}

// The columns of a block with X as doubles as text for other programs: a row a line,
// the values separated by tabs. Column 0 in the shortest form that reads back as the
// same double (which is the float's shortest form wherever that form does), the others
// in the shortest form that reads back as the same float. Empty when there is no
// memory for it: the blocks travel all the same.
std::string BlockText(std::span<const std::byte> block, std::string_view namesLine) {
  const int columns = GetInt(block, kClipColumnsAt);
  const std::int32_t rows = GetInt(block, kClipRowsAt);
  constexpr std::size_t kXRoom = 25;      // "-2.2250738585072014e-308" and its separator
  constexpr std::size_t kValueRoom = 16;  // "-1.17549435e-38" and its separator
  std::string text;
  if (columns <= 0) return text;
  try {
    // Room for the longest form of every value; pages that are never written are
    // never taken from the system.
    text.reserve(namesLine.size() +
                 static_cast<std::size_t>(rows) * (kXRoom + (columns - 1) * kValueRoom));
  } catch (const std::bad_alloc&) {
    return text;
  }
  text += namesLine;
  const std::byte* const xs = block.data() + AreaOffset(rows, 0, ClipFormat::DoubleX);
  char line[kXRoom + (kClipColumns - 1) * kValueRoom];
  for (std::int32_t r = 0; r < rows; ++r) {
    double x;
    std::memcpy(&x, xs + 8 * static_cast<std::size_t>(r), sizeof x);
    char* out = std::to_chars(line, line + kXRoom, x).ptr;
    for (int i = 1; i < columns; ++i) {
      *out++ = '\t';
      float value;
      std::memcpy(
          &value,
          block.data() + AreaOffset(rows, i, ClipFormat::DoubleX) + 4 * static_cast<std::size_t>(r),
          sizeof value);
      out = std::to_chars(out, out + kValueRoom, value).ptr;
    }
    *out++ = '\n';
    text.append(line, out);
  }
  return text;
}

// The names of a block's columns as they travel beside it: a line each. Empty when no
// column has a name: then none travel.
std::string NamesText(const std::vector<std::string>& names) {
  std::string text;
  if (std::ranges::all_of(names, [](const std::string& name) { return name.empty(); })) return text;
  for (const std::string& name : names) text += name + '\n';
  return text;
}

// The names' line at the head of the text for other programs, a field for each column:
// a tab or a line end inside a name would split its field, and becomes a space.
std::string NamesLine(const std::vector<std::string>& names) {
  std::string line;
  if (std::ranges::all_of(names, [](const std::string& name) { return name.empty(); })) return line;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i != 0) line += '\t';
    for (const char c : names[i]) line += c == '\t' || c == '\n' || c == '\r' ? ' ' : c;
  }
  line += '\n';
  return line;
}

// The names that travel beside a block of `columns` columns; none unless there is exactly
// one line for each.
std::vector<std::string> NamesFrom(const std::optional<std::string>& text, int columns) {
  std::vector<std::string> names;
  if (!text) return names;
  std::string_view rest = *text;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    if (end == std::string_view::npos) return {};  // every name ends its line
    names.emplace_back(rest.substr(0, end));
    rest.remove_prefix(end + 1);
  }
  if (names.size() != static_cast<std::size_t>(columns)) return {};
  return names;
}

// Takes column j out of the data set: its chain is freed and the columns after it
// move down a slot, each with its flag and its name. The slots move up to the last column of the
// data set, so that one wider than 13 columns keeps no hole. Never column 0.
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
  plot.names.Remove(j, 1);
  plot.ColumnCount.fetch_sub(1, std::memory_order_release);
}

void CopyOrCut(bool cut) {
  PlotManager& plot = *App.pPlot;
  Held = {};
  HeldX = {};
  const std::int32_t rows = plot.RowCount.load(std::memory_order_acquire);
  const int enabled =
      std::clamp(plot.EnabledCount.load(std::memory_order_acquire), 0, kPlotColumns - 1);
  // The larger block first: when it cannot be made, neither is, and no memory is taken.
  ClipBytes wide = MakeBlock(rows, enabled + 1, ClipFormat::DoubleX);
  if (!wide.data) return;
  ClipBytes block = MakeBlock(rows, enabled + 1, ClipFormat::Floats);
  if (!block.data) return;
  int stored = 0;
  std::vector<std::string> names;  // of the stored columns, in block order
  for (int j = 0; j < kPlotColumns && stored <= enabled;) {
    if (j == 0 || plot.ColumnFlags[j].load(std::memory_order_acquire) != 0) {
      const std::size_t slot = kClipColumnDataAt + 4 * static_cast<std::size_t>(stored);
      PutWord(block, slot,
              static_cast<std::uint32_t>(AreaOffset(rows, stored, ClipFormat::Floats)));
      PutWord(wide, slot,
              static_cast<std::uint32_t>(AreaOffset(rows, stored, ClipFormat::DoubleX)));
      if (StoreColumn(plot, j, rows, stored, block, wide) != 0) {
        ++stored;
        names.push_back(plot.names.Name(j));
      }
      if (cut && j != 0 && j < plot.ColumnCount.load(std::memory_order_relaxed)) {
        RemoveColumn(plot, j);
        continue;  // j now holds the next column
      }
    }
    ++j;
  }
  for (ClipBytes* b : {&block, &wide}) {
    PutWord(*b, kClipColumnsAt, static_cast<std::uint32_t>(stored));
    PutWord(*b, kClipRowsAt, static_cast<std::uint32_t>(rows));
  }
  Held = std::move(block);
  HeldX = std::move(wide);
  if (stored == 0 || !Port || !Port->Open()) return;
  if (Port->SetBlocks(Held.Bytes(), HeldX.Bytes(), BlockText(HeldX.Bytes(), NamesLine(names)))) {
    const std::string namesText = NamesText(names);
    if (!namesText.empty()) Port->SetNames(namesText);
  }
  Port->Close();
}

// Every check is made in 64 bits, so that no rows value can wrap a size or an offset
// into one that passes.
bool IsClipBlock(std::span<const std::byte> block, ClipFormat format) {
  if (block.size() < kClipHeaderBytes) return false;
  const std::int32_t columns = GetInt(block, kClipColumnsAt);
  const std::int32_t rows = GetInt(block, kClipRowsAt);
  if (columns < 1 || columns > kClipColumns || rows < 0) return false;
  if (block.size() < AreaOffset(rows, columns, format)) return false;
  for (int i = 0; i < columns; ++i)
    if (GetWord(block, kClipColumnDataAt + 4 * static_cast<std::size_t>(i)) !=
        AreaOffset(rows, i, format))
      return false;
  return true;
}

// Reserves the blocks that the block columns [from, to) need in the slots after the
// data set's (slot 0 takes X blocks); a slot that already holds a chain takes none.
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

// The X chain from n doubles at src, which need not be aligned: a block's worth at a
// time through an aligned copy. Nothing when there is an X chain already.
void CopyInXFrom(ColumnStore& store, const std::byte* src, std::int32_t n) {
  if (store.xChain.load(std::memory_order_relaxed)) return;
  if (n == 0) {
    AppendXBlock(store);
    return;
  }
  double chunk[kBlockValues];
  double low = std::numeric_limits<double>::infinity(), high = -low;
  for (std::int32_t at = 0; at < n; at += kBlockValues) {
    const int k = std::min<std::int32_t>(kBlockValues, n - at);
    std::memcpy(chunk, src + 8 * static_cast<std::size_t>(at), 8 * static_cast<std::size_t>(k));
    if (!AppendXRun(store, chunk, 1, k, low, high)) return;
  }
}

// The columns of block after the data set's; names (none, or one for each block column)
// name the slots they land in.
void TakeColumns(PlotManager& plot, std::span<const std::byte> block, ClipFormat format,
                 const std::vector<std::string>& names) {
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
    const std::byte* area = block.data() + AreaOffset(rows, i, format);
    const int slot = plot.ColumnCount.load(std::memory_order_relaxed);
    if (i == 0 && format == ClipFormat::DoubleX)
      CopyInXFrom(plot.store, area, rows);
    else  // a float area is aligned for floats: the block and its offsets are
      CopyIn(plot.store, slot, reinterpret_cast<const float*>(area), rows);
    // Named before it counts, so that it is never shown by its number first.
    plot.names.Set(slot, i < static_cast<int>(names.size()) ? names[i] : std::string());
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
  Held = {};
  HeldX = Port->QueryBlock(ClipFormat::DoubleX);
  const auto names = [](const ClipBytes& block) {
    return NamesFrom(Port->QueryNames(), GetInt(block.Bytes(), kClipColumnsAt));
  };
  if (HeldX.data && IsClipBlock(HeldX.Bytes(), ClipFormat::DoubleX)) {
    TakeColumns(*App.pPlot, HeldX.Bytes(), ClipFormat::DoubleX, names(HeldX));
  } else {
    Held = Port->QueryBlock(ClipFormat::Floats);
    if (Held.data && IsClipBlock(Held.Bytes(), ClipFormat::Floats))
      TakeColumns(*App.pPlot, Held.Bytes(), ClipFormat::Floats, names(Held));
  }
  Port->Close();
}

const ClipBytes* HeldClipBlock(ClipFormat format) {
  const ClipBytes& held = format == ClipFormat::DoubleX ? HeldX : Held;
  return held.data ? &held : nullptr;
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
