// The column store: up to 100 columns of 32-bit floats, each a circular doubly
// linked chain of blocks of up to 1000 values, appended at the end only.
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
#include <vector>

inline constexpr int kBlockValues = 1000;
inline constexpr int kColumnSlots = 100;

struct ColumnBlock {
  std::atomic<ColumnBlock*> next{nullptr};  // the last block's next is the first
  std::atomic<ColumnBlock*> prev{nullptr};  // the first block's prev is the last
  std::atomic<std::int32_t> count{0};
  // Smallest and largest finite value held; minValue > maxValue while there is none.
  std::atomic<float> minValue{std::numeric_limits<float>::infinity()};
  std::atomic<float> maxValue{-std::numeric_limits<float>::infinity()};
  // How many of the values held are NaN or infinite: with none, the bounds alone
  // describe the block, and drawing need not read its values.
  std::atomic<std::int16_t> nonFinite{0};
  // Kept in a chain's first block, so that it moves with the chain: whether its finite
  // values have fallen or risen so far (kFalls, kRises).
  std::atomic<std::uint16_t> orderBreaks{0};
  float values[kBlockValues];  // cells from count on are undefined
};
// A multiple of 64 bytes, so that every block's values start at the same place in a
// cache line.
static_assert(sizeof(ColumnBlock) == 4032, "a block stays within one page");

// How a column's finite values run, NaN and infinities left out. Equal neighbours
// are neither a rise nor a fall, so a constant column (or one of fewer than two
// values) ascends.
enum class ColumnOrder { Ascending, Descending, Unordered };

// The bits a chain's orderBreaks gathers: some value lies below, or above, the finite
// value before it.
inline constexpr std::uint32_t kFalls = 1;
inline constexpr std::uint32_t kRises = 2;

inline std::uint32_t OrderBreaks(float last, float value) {
  return (value < last ? kFalls : 0u) | (value > last ? kRises : 0u);
}

// The last finite value of the chain from first, looking back from position n of its
// block at: NaN when there is none. Appending threads only.
float LastFiniteBefore(const ColumnBlock* first, const ColumnBlock* at, int n);

struct ValueCursor {
  ColumnBlock* block = nullptr;  // none: never rewound, or the last rewind failed
  std::int32_t index = 0;
};

// Blocks are carved from 2 MiB slabs (huge pages where the system grants them), so
// that filling the store costs a page fault per slab and not per block. Freed
// blocks are kept for reuse; the slabs go back to the system when the store is reset.
struct BlockPool {
  std::vector<void*> slabs;
  ColumnBlock* freeList = nullptr;  // linked through next, in address order
  std::size_t freeCount = 0;
};

inline constexpr std::size_t kSlabBytes = std::size_t{2} << 20;

struct ColumnStore {
  std::array<std::atomic<ColumnBlock*>, kColumnSlots> slots{};  // a chain by its first block
  std::array<ValueCursor, kColumnSlots> valueCursor{};   // file worker: RewindColumn, NextValue
  std::array<ColumnBlock*, kColumnSlots> blockCursor{};  // drawing thread: NextBlock
  std::atomic<std::int32_t> LiveBlocks{0};
  std::size_t budgetBlocks;  // blocks beyond this are refused as if memory ran out
  std::mutex walkMutex;
  BlockPool pool;  // touched by the appending thread and by frees

  ColumnStore();
  ~ColumnStore();  // frees every chain still held
  ColumnStore(const ColumnStore&) = delete;
  ColumnStore& operator=(const ColumnStore&) = delete;
};

// What a block is charged against the budget: the page it occupies at most.
inline constexpr std::size_t kBlockCost = 4096;

// Makes sure that the next `blocks` blocks can be had (within the budget and with
// memory mapped for them), so that a bulk append cannot stop half way.
bool ReserveBlocks(ColumnStore& store, std::size_t blocks);
// Blocks a column needs to take n more values.
std::size_t BlocksNeeded(const ColumnStore& store, int column, int n);

// Bytes the store holds from the system, for the memory figures.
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

inline bool IsFiniteValue(float v) {
  return std::isfinite(v);
}

ColumnBlock* NewChain(ColumnStore& store, int slot);     // nullptr: no block to be had
ColumnBlock* AppendBlock(ColumnStore& store, int slot);  // nullptr: no block to be had

// Appends to a column; false when the column is outside 0..99 or no block was had.
inline bool AppendValue(ColumnStore& store, int column, float value) {
  if (column < 0 || column >= kColumnSlots) return false;
  ColumnBlock* first = store.slots[column].load(std::memory_order_relaxed);
  ColumnBlock* last = first ? first->prev.load(std::memory_order_relaxed) : nullptr;
  std::int32_t n = last ? last->count.load(std::memory_order_relaxed) : kBlockValues;
  if (n == kBlockValues) {
    last = AppendBlock(store, column);
    if (!last) return false;
    n = 0;
  }
  last->values[n] = value;
  if (IsFiniteValue(value)) {
    ColumnBlock* head = store.slots[column].load(std::memory_order_relaxed);
    const float before = n > 0 && IsFiniteValue(last->values[n - 1])
                             ? last->values[n - 1]
                             : LastFiniteBefore(head, last, n);
    const std::uint16_t was = head->orderBreaks.load(std::memory_order_relaxed);
    const auto now = static_cast<std::uint16_t>(was | OrderBreaks(before, value));
    if (now != was) head->orderBreaks.store(now, std::memory_order_relaxed);
    // Unconditional stores of min and max: new extremes are frequent in a fresh
    // block, and mispredicted branches would cost more than the stores.
    const float lo = last->minValue.load(std::memory_order_relaxed);
    const float hi = last->maxValue.load(std::memory_order_relaxed);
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

// Appends n values src[0], src[stride], ... to a column, a block at a time: one
// release store of the count per block rather than per value. Widens low and high
// by the finite values. False when a block could not be had (after ReserveBlocks
// it can), with the values before it appended.
bool AppendRun(ColumnStore& store, int column, const float* src, std::ptrdiff_t stride, int n,
               float& low, float& high);

// Builds a chain of n values from src in an empty slot; nothing when the slot holds
// a chain. Stops, keeping the blocks filled so far, when no block can be had.
void CopyIn(ColumnStore& store, int slot, const float* src, int n);
// Copies a chain to dst, block k at dst + 1000k; the number of values copied.
int CopyOut(float* dst, const ColumnBlock* first);

bool RewindColumn(ColumnStore& store, int column);

inline bool NextValue(ColumnStore& store, int column, float& out) {
  if (column < 0 || column >= kColumnSlots) return false;
  ValueCursor& cursor = store.valueCursor[column];
  if (!cursor.block) return false;
  if (cursor.index == cursor.block->count.load(std::memory_order_acquire)) {
    ColumnBlock* first = store.slots[column].load(std::memory_order_acquire);
    if (cursor.block == first->prev.load(std::memory_order_acquire)) return false;
    cursor.block = cursor.block->next.load(std::memory_order_acquire);
    cursor.index = 0;
    if (cursor.block->count.load(std::memory_order_acquire) == 0) return false;
  }
  out = cursor.block->values[cursor.index++];
  return true;
}

// One block of a walk: its values and, for culling, the bounds of its finite values
// (minValue > maxValue when it holds none) and the number of the others. The bounds
// and nonFinite cover at least count values: read after the count, they may already
// include values appended since.
struct BlockSpan {
  const float* values = nullptr;
  std::int32_t count = 0;
  float minValue = 0.0f;
  float maxValue = 0.0f;
  std::int32_t nonFinite = 0;
};

// The order of a column's values as appended so far; an empty slot ascends. Read by a
// walk, it covers at least the values whose counts the walk has seen before.
ColumnOrder OrderOf(const ColumnStore& store, int column);

// Walks a column's blocks on the drawing thread, starting over after the column's
// cursor was set to none (ResetBlockCursor); 0 at the end, and on every call after.
int NextBlock(ColumnStore& store, int column, const float*& values);
int NextBlockSpan(ColumnStore& store, int column, BlockSpan& span);
void ResetBlockCursor(ColumnStore& store, int column);

// Frees take the walk lock; the caller must not hold it.
int FreeChain(ColumnStore& store, int slot);
int FreeAll(ColumnStore& store);  // -1 when LiveBlocks is not 0 afterwards
// Empties every slot and sets LiveBlocks to 0; the memory of all blocks, lost ones
// too, goes back to the system with the slabs.
void ResetStore(ColumnStore& store);

// Widens min and max by the finite values of a chain; the number of values scanned.
int ScanRange(const ColumnBlock* first, float& min, float& max);
