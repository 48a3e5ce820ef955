// The column store: up to 100 columns, each a circular doubly linked chain of blocks
// of up to 1000 values, appended at the end only. Column 0 (X) is held as 64-bit
// doubles in a chain of its own (`xChain`, with its own cursors and slabs); columns 1
// to 99 as 32-bit floats in `slots`, whose slot 0 stays empty. Blocks of both kinds
// hold as many values, so that the rows of X and of every other column line up block
// for block. Functions that take a slot number serve slot 0 from the X chain unless
// they say otherwise.
//
// One thread appends (the file worker, or the main thread while the worker is
// idle) while the drawing thread may walk blocks. That is safe without a lock
// because of the order of stores: a block is complete before a release store links
// it, and a value and its block's bounds are in place before a release store of the
// count shows them; walkers load links and counts with acquire. Frees are the one
// thing a walk cannot survive, so they take the walk lock that a trace walk holds.
#pragma once

#include <array>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <mutex>
#include <type_traits>
#include <vector>

inline constexpr int kBlockValues = 1000;
inline constexpr int kColumnSlots = 100;

// A multiple of 64 bytes, so that every block's values start at the same place in a
// cache line.
template <class Value>
struct alignas(64) BasicBlock {
  std::atomic<BasicBlock*> next{nullptr};  // the last block's next is the first
  std::atomic<BasicBlock*> prev{nullptr};  // the first block's prev is the last
  std::atomic<std::int32_t> count{0};
  // Smallest and largest finite value held; minValue > maxValue while there is none.
  std::atomic<Value> minValue{std::numeric_limits<Value>::infinity()};
  std::atomic<Value> maxValue{-std::numeric_limits<Value>::infinity()};
  // How many of the values held are NaN or infinite: with none, the bounds alone
  // describe the block, and drawing need not read its values.
  std::atomic<std::int16_t> nonFinite{0};
  // Kept in a chain's first block, so that it moves with the chain: whether its finite
  // values have fallen or risen so far (kFalls, kRises).
  std::atomic<std::uint16_t> orderBreaks{0};
  Value values[kBlockValues];  // cells from count on are undefined
};
using ColumnBlock = BasicBlock<float>;
using XBlock = BasicBlock<double>;
static_assert(sizeof(ColumnBlock) == 4032, "a block stays within one page");
static_assert(sizeof(XBlock) == 8064, "an X block stays within two pages");

// How a column's finite values run, NaN and infinities left out. Equal neighbours
// are neither a rise nor a fall, so a constant column (or one of fewer than two
// values) ascends.
enum class ColumnOrder { Ascending, Descending, Unordered };

// The bits a chain's orderBreaks gathers: some value lies below, or above, the finite
// value before it.
inline constexpr std::uint32_t kFalls = 1;
inline constexpr std::uint32_t kRises = 2;

template <class Value>
std::uint32_t OrderBreaks(Value last, Value value) {
  return (value < last ? kFalls : 0u) | (value > last ? kRises : 0u);
}

inline bool IsFiniteValue(float v) {
  return std::isfinite(v);
}
inline bool IsFiniteValue(double v) {
  return std::isfinite(v);
}

// The last finite value of the chain from first, looking back from position n of its
// block at: NaN when there is none. Appending threads only.
template <class Value>
Value LastFiniteBefore(const BasicBlock<Value>* first, const BasicBlock<Value>* at, int n) {
  for (;;) {
    while (n > 0)
      if (IsFiniteValue(at->values[--n])) return at->values[n];
    if (at == first) return std::numeric_limits<Value>::quiet_NaN();
    at = at->prev.load(std::memory_order_relaxed);
    n = at->count.load(std::memory_order_relaxed);
  }
}

template <class Value>
struct BasicCursor {
  BasicBlock<Value>* block = nullptr;  // none: never rewound, or the last rewind failed
  std::int32_t index = 0;
};
using ValueCursor = BasicCursor<float>;
using XCursor = BasicCursor<double>;

// Blocks are carved from 2 MiB slabs (huge pages where the system grants them), so
// that filling the store costs a page fault per slab and not per block. Freed
// blocks are kept for reuse; the slabs go back to the system when the store is reset.
// Each kind of block has a pool of its own, so that a slab holds blocks of one size.
template <class Block>
struct BasicPool {
  std::vector<void*> slabs;
  Block* freeList = nullptr;  // linked through next, in address order
  std::size_t freeCount = 0;
};
using BlockPool = BasicPool<ColumnBlock>;
using XBlockPool = BasicPool<XBlock>;

inline constexpr std::size_t kSlabBytes = std::size_t{2} << 20;

struct ColumnStore {
  // Columns 1 to 99, a chain by its first block; slots[0] is always empty.
  std::array<std::atomic<ColumnBlock*>, kColumnSlots> slots{};
  std::array<ValueCursor, kColumnSlots> valueCursor{};   // file worker: RewindColumn, NextValue
  std::array<ColumnBlock*, kColumnSlots> blockCursor{};  // drawing thread: NextBlock
  // Column 0 and its two cursors, as above.
  std::atomic<XBlock*> xChain{nullptr};
  XCursor xValueCursor{};
  XBlock* xBlockCursor = nullptr;
  // Blocks of both kinds held, and of them X blocks.
  std::atomic<std::int32_t> LiveBlocks{0};
  std::atomic<std::int32_t> liveXBlocks{0};
  std::size_t budgetPages;  // pages beyond this are refused as if memory ran out
  std::mutex walkMutex;
  BlockPool pool;  // touched by the appending thread and by frees
  XBlockPool xPool;

  ColumnStore();
  ~ColumnStore();  // frees every chain still held
  ColumnStore(const ColumnStore&) = delete;
  ColumnStore& operator=(const ColumnStore&) = delete;
};

// What a block is charged against the budget: the pages it occupies at most.
inline constexpr std::size_t kBlockCost = 4096;
inline constexpr std::size_t kXBlockCost = 2 * kBlockCost;

// Makes sure that the next `blocks` blocks of columns 1..99 and `xBlocks` X blocks can
// be had (within the budget and with memory mapped for them), so that a bulk append
// cannot stop half way.
bool ReserveBlocks(ColumnStore& store, std::size_t blocks, std::size_t xBlocks = 0);
// Blocks a column needs to take n more values (X blocks for slot 0).
std::size_t BlocksNeeded(const ColumnStore& store, int column, int n);

// Maps `slabs` slabs and faults them in, on any thread, for the pools of any store to
// take as they next grow: a thread that knows the appending thread will soon need
// memory can so take the page faults and the zeroing of fresh pages off it. The
// slabs are no store's until one takes them; DropStashedSlabs returns those left.
void StashSlabs(int slabs);
void DropStashedSlabs();

// Bytes the store holds from the system (slabs of both kinds), for the memory figures.
std::size_t StoreBytes(const ColumnStore& store);

// Half of the memory the process may use (store/memory_budget.h): on Linux an
// allocation hardly ever fails, the process is killed instead, so the store refuses
// blocks well before that.
std::size_t DefaultStoreBudget();
void SetStoreBudget(ColumnStore& store, std::size_t bytes);

// Held by a trace walk while it walks one trace, and by every free of chains.
class WalkLock {
 public:
  explicit WalkLock(ColumnStore& store) : lock_(store.walkMutex) {}

 private:
  std::lock_guard<std::mutex> lock_;
};

// Float chains of slots 1..99 (nullptr for slot 0, or when no block is to be had).
ColumnBlock* NewChain(ColumnStore& store, int slot);
ColumnBlock* AppendBlock(ColumnStore& store, int slot);
// The new empty last block of the X chain, which it starts when there is none;
// nullptr when no block is to be had.
XBlock* AppendXBlock(ColumnStore& store);

namespace store_detail {

// One value onto the end of a chain whose head is `head`, keeping the block's bounds,
// its count of other values and the chain's order bits.
template <class Value, class Grow>
inline bool AppendTo(std::atomic<BasicBlock<Value>*>& head, Value value, Grow grow) {
  using Block = BasicBlock<Value>;
  Block* first = head.load(std::memory_order_relaxed);
  Block* last = first ? first->prev.load(std::memory_order_relaxed) : nullptr;
  std::int32_t n = last ? last->count.load(std::memory_order_relaxed) : kBlockValues;
  if (n == kBlockValues) {
    last = grow();
    if (!last) return false;
    n = 0;
  }
  last->values[n] = value;
  if (IsFiniteValue(value)) {
    Block* chain = head.load(std::memory_order_relaxed);
    const Value before = n > 0 && IsFiniteValue(last->values[n - 1])
                             ? last->values[n - 1]
                             : LastFiniteBefore<Value>(chain, last, n);
    const std::uint16_t was = chain->orderBreaks.load(std::memory_order_relaxed);
    const auto now = static_cast<std::uint16_t>(was | OrderBreaks(before, value));
    if (now != was) chain->orderBreaks.store(now, std::memory_order_relaxed);
    // Unconditional stores of min and max: new extremes are frequent in a fresh
    // block, and mispredicted branches would cost more than the stores.
    const Value lo = last->minValue.load(std::memory_order_relaxed);
    const Value hi = last->maxValue.load(std::memory_order_relaxed);
    last->minValue.store(value < lo ? value : lo, std::memory_order_relaxed);
    last->maxValue.store(value > hi ? value : hi, std::memory_order_relaxed);
  } else {
    last->nonFinite.store(
        static_cast<std::int16_t>(last->nonFinite.load(std::memory_order_relaxed) + 1),
        std::memory_order_relaxed);
  }
  last->count.store(n + 1, std::memory_order_release);
  return true;
}

}  // namespace store_detail

// Appends to column 0; false when no block was had.
inline bool AppendX(ColumnStore& store, double value) {
  return store_detail::AppendTo<double>(store.xChain, value,
                                        [&store] { return AppendXBlock(store); });
}

// Appends to a column (column 0 through AppendX); false when the column is outside
// 0..99 or no block was had.
inline bool AppendValue(ColumnStore& store, int column, float value) {
  if (column == 0) return AppendX(store, value);
  if (column < 0 || column >= kColumnSlots) return false;
  return store_detail::AppendTo<float>(store.slots[column], value,
                                       [&store, column] { return AppendBlock(store, column); });
}

// Appends n values src[0], src[stride], ... to a column, a block at a time: one
// release store of the count per block rather than per value. Widens low and high
// by the finite values. False when a block could not be had (after ReserveBlocks
// it can), with the values before it appended. AppendRun serves columns 1..99,
// AppendXRun column 0.
bool AppendRun(ColumnStore& store, int column, const float* src, std::ptrdiff_t stride, int n,
               float& low, float& high);
bool AppendXRun(ColumnStore& store, const double* src, std::ptrdiff_t stride, int n, double& low,
                double& high);

// Builds a chain of n values from src in an empty slot; nothing when the slot holds
// a chain. Stops, keeping the blocks filled so far, when no block can be had. Slot 0
// takes the floats as doubles (exactly); CopyInX builds the X chain from doubles.
void CopyIn(ColumnStore& store, int slot, const float* src, int n);
void CopyInX(ColumnStore& store, const double* src, int n);
// Copies a chain to dst, block k at dst + 1000k; the number of values copied.
int CopyOut(float* dst, const ColumnBlock* first);
int CopyOutX(double* dst, const XBlock* first);

// Sets the value cursor of a column to its first value; false when it has no chain.
bool RewindColumn(ColumnStore& store, int column);

namespace store_detail {

template <class Value>
inline bool Next(BasicCursor<Value>& cursor, const BasicBlock<Value>* first, Value& out) {
  if (!cursor.block) return false;
  if (cursor.index == cursor.block->count.load(std::memory_order_acquire)) {
    if (cursor.block == first->prev.load(std::memory_order_acquire)) return false;
    cursor.block = cursor.block->next.load(std::memory_order_acquire);
    cursor.index = 0;
    if (cursor.block->count.load(std::memory_order_acquire) == 0) return false;
  }
  out = cursor.block->values[cursor.index++];
  return true;
}

}  // namespace store_detail

// The next value of columns 1..99 after RewindColumn; false at the end, and always for
// column 0, whose values NextX gives.
inline bool NextValue(ColumnStore& store, int column, float& out) {
  if (column <= 0 || column >= kColumnSlots) return false;
  return store_detail::Next<float>(store.valueCursor[column],
                                   store.slots[column].load(std::memory_order_acquire), out);
}
// The next value of column 0 after RewindColumn(store, 0); false at the end.
inline bool NextX(ColumnStore& store, double& out) {
  return store_detail::Next<double>(store.xValueCursor,
                                    store.xChain.load(std::memory_order_acquire), out);
}

// One block of a walk: its values and, for culling, the bounds of its finite values
// (minValue > maxValue when it holds none) and the number of the others. The bounds
// and nonFinite cover at least count values: read after the count, they may already
// include values appended since.
template <class Value>
struct BasicSpan {
  const Value* values = nullptr;
  std::int32_t count = 0;
  Value minValue = 0;
  Value maxValue = 0;
  std::int32_t nonFinite = 0;
};
using BlockSpan = BasicSpan<float>;
using XSpan = BasicSpan<double>;

// The order of a column's values as appended so far; an empty slot ascends. Read by a
// walk, it covers at least the values whose counts the walk has seen before.
ColumnOrder OrderOf(const ColumnStore& store, int column);

// Walks a column's blocks on the drawing thread, starting over after the column's
// cursor was set to none (ResetBlockCursor); 0 at the end, and on every call after.
// The overloads with a column number walk columns 1..99 (0 for column 0); those
// without walk X.
int NextBlock(ColumnStore& store, int column, const float*& values);
int NextBlockSpan(ColumnStore& store, int column, BlockSpan& span);
int NextBlock(ColumnStore& store, const double*& values);
int NextBlockSpan(ColumnStore& store, XSpan& span);
void ResetBlockCursor(ColumnStore& store, int column);

// Frees take the walk lock; the caller must not hold it.
int FreeChain(ColumnStore& store, int slot);
int FreeAll(ColumnStore& store);  // -1 when LiveBlocks is not 0 afterwards
// Empties every slot and the X chain and sets LiveBlocks to 0; the memory of all
// blocks, lost ones too, goes back to the system with the slabs.
void ResetStore(ColumnStore& store);

// Widens min and max by the finite values of a chain; the number of values scanned.
int ScanRange(const ColumnBlock* first, float& min, float& max);
int ScanRange(const XBlock* first, double& min, double& max);
