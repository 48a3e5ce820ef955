#include "store/column_store.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// One malloc per block: 4032 bytes cost glibc 4048, within a page, and the values
// need no zeroing. malloc rather than new, so that running out is an answer (null)
// and not an exception.
ColumnBlock* ObtainBlock(ColumnStore& store) {
  if (static_cast<std::size_t>(store.LiveBlocks.load(std::memory_order_relaxed)) >=
      store.budgetBlocks)
    return nullptr;
  void* memory = std::malloc(sizeof(ColumnBlock));
  if (!memory) return nullptr;
  return ::new (memory) ColumnBlock;
}

void ReleaseBlock(ColumnBlock* block) {
  block->~ColumnBlock();
  std::free(block);
}

// Bounds of the finite values among values[0..n).
void SetBounds(ColumnBlock& block, int n) {
  float lo = std::numeric_limits<float>::infinity();
  float hi = -lo;
  for (int i = 0; i < n; ++i) {
    const float v = block.values[i];
    if (!IsFiniteValue(v)) continue;
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  block.minValue.store(lo, std::memory_order_relaxed);
  block.maxValue.store(hi, std::memory_order_relaxed);
}

bool ValidSlot(int slot) {
  return slot >= 0 && slot < kColumnSlots;
}

int FreeChainLocked(ColumnStore& store, int slot) {
  ColumnBlock* first = store.slots[slot].load(std::memory_order_relaxed);
  if (!first) return 0;
  store.slots[slot].store(nullptr, std::memory_order_release);
  int freed = 0;
  ColumnBlock* block = first;
  do {
    ColumnBlock* next = block->next.load(std::memory_order_relaxed);
    ReleaseBlock(block);
    store.LiveBlocks.fetch_sub(1, std::memory_order_relaxed);
    ++freed;
    block = next;
  } while (block != first);
  return freed;
}

}  // namespace

std::size_t DefaultStoreBudget() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return std::size_t{1} << 30;
  return static_cast<std::size_t>(pages) * static_cast<std::size_t>(pageSize) / 2;
}

void SetStoreBudget(ColumnStore& store, std::size_t bytes) {
  store.budgetBlocks = bytes / kBlockCost;
}

ColumnStore::ColumnStore() {
  SetStoreBudget(*this, DefaultStoreBudget());
}

ColumnStore::~ColumnStore() {
  FreeAll(*this);
}

ColumnBlock* NewChain(ColumnStore& store, int slot) {
  if (!ValidSlot(slot)) return nullptr;
  ColumnBlock* block = ObtainBlock(store);
  if (!block) return nullptr;
  block->next.store(block, std::memory_order_relaxed);
  block->prev.store(block, std::memory_order_relaxed);
  store.slots[slot].store(block, std::memory_order_release);
  store.LiveBlocks.fetch_add(1, std::memory_order_relaxed);
  return block;
}

ColumnBlock* AppendBlock(ColumnStore& store, int slot) {
  if (!ValidSlot(slot)) return nullptr;
  ColumnBlock* first = store.slots[slot].load(std::memory_order_relaxed);
  if (!first) return NewChain(store, slot);
  ColumnBlock* last = first->prev.load(std::memory_order_relaxed);
  ColumnBlock* block = ObtainBlock(store);
  if (!block) return nullptr;
  first->prev.store(block, std::memory_order_release);
  block->prev.store(last, std::memory_order_relaxed);
  block->next.store(first, std::memory_order_relaxed);
  // A walk along next reaches the new block only through this store, complete.
  last->next.store(block, std::memory_order_release);
  store.LiveBlocks.fetch_add(1, std::memory_order_relaxed);
  return block;
}

void CopyIn(ColumnStore& store, int slot, const float* src, int n) {
  if (!ValidSlot(slot) || store.slots[slot].load(std::memory_order_relaxed)) return;
  do {
    ColumnBlock* block = AppendBlock(store, slot);
    if (!block) return;
    const int k = std::clamp(n, 0, kBlockValues);
    if (k > 0) std::memcpy(block->values, src, static_cast<std::size_t>(k) * sizeof(float));
    SetBounds(*block, k);
    block->count.store(k, std::memory_order_release);
    src += k;
    n -= kBlockValues;
  } while (n > 0);
}

int CopyOut(float* dst, const ColumnBlock* first) {
  if (!first) return 0;
  int total = 0;
  const ColumnBlock* block = first;
  float* at = dst;
  do {
    const int n = block->count.load(std::memory_order_acquire);
    if (n > 0) std::memcpy(at, block->values, static_cast<std::size_t>(n) * sizeof(float));
    total += n;
    at += kBlockValues;
    block = block->next.load(std::memory_order_acquire);
  } while (block != first);
  return total;
}

bool RewindColumn(ColumnStore& store, int column) {
  if (!ValidSlot(column)) return false;
  ColumnBlock* first = store.slots[column].load(std::memory_order_acquire);
  if (!first) return false;
  store.valueCursor[column] = {first, 0};
  return true;
}

int NextBlockSpan(ColumnStore& store, int column, BlockSpan& span) {
  if (!ValidSlot(column)) return 0;
  ColumnBlock* first = store.slots[column].load(std::memory_order_acquire);
  if (!first) return 0;
  ColumnBlock*& cursor = store.blockCursor[column];
  if (!cursor) {
    cursor = first;
  } else {
    ColumnBlock* next = cursor->next.load(std::memory_order_acquire);
    if (next == first) return 0;
    cursor = next;
  }
  span.count = cursor->count.load(std::memory_order_acquire);
  span.values = cursor->values;
  span.minValue = cursor->minValue.load(std::memory_order_relaxed);
  span.maxValue = cursor->maxValue.load(std::memory_order_relaxed);
  return span.count;
}

int NextBlock(ColumnStore& store, int column, const float*& values) {
  BlockSpan span;
  const int n = NextBlockSpan(store, column, span);
  if (span.values) values = span.values;
  return n;
}

void ResetBlockCursor(ColumnStore& store, int column) {
  if (ValidSlot(column)) store.blockCursor[column] = nullptr;
}

int FreeChain(ColumnStore& store, int slot) {
  if (!ValidSlot(slot)) return 0;
  WalkLock lock(store);
  return FreeChainLocked(store, slot);
}

int FreeAll(ColumnStore& store) {
  WalkLock lock(store);
  int total = 0;
  for (int slot = 0; slot < kColumnSlots; ++slot) total += FreeChainLocked(store, slot);
  return store.LiveBlocks.load(std::memory_order_relaxed) == 0 ? total : -1;
}

void ResetStore(ColumnStore& store) {
  for (auto& slot : store.slots) slot.store(nullptr, std::memory_order_release);
  store.LiveBlocks.store(0, std::memory_order_relaxed);
}

int ScanRange(const ColumnBlock* first, float& min, float& max) {
  if (!first) return 0;
  int scanned = 0;
  const ColumnBlock* block = first;
  do {
    const int n = block->count.load(std::memory_order_acquire);
    for (int i = 0; i < n; ++i) {
      const float v = block->values[i];
      if (!IsFiniteValue(v)) continue;
      if (!(max > v)) max = v;
      if (!(min < v)) min = v;
    }
    scanned += n;
    block = block->next.load(std::memory_order_acquire);
  } while (block != first);
  return scanned;
}
