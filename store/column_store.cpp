#include "store/column_store.h"

#include <sys/mman.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstring>
#include <new>

#include "store/memory_budget.h"

namespace {

void* MapSlab() {
  // Map twice the size and trim, so that the slab is aligned for a huge page.
  void* raw =
      mmap(nullptr, 2 * kSlabBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = (start + kSlabBytes - 1) & ~(kSlabBytes - 1);
  if (aligned > start) munmap(raw, aligned - start);
  if (aligned + kSlabBytes < start + 2 * kSlabBytes)
    munmap(reinterpret_cast<void*>(aligned + kSlabBytes),
           start + 2 * kSlabBytes - (aligned + kSlabBytes));
  void* slab = reinterpret_cast<void*>(aligned);
  madvise(slab, kSlabBytes, MADV_HUGEPAGE);
  return slab;
}

void ReleasePool(BlockPool& pool) {
  for (void* slab : pool.slabs) munmap(slab, kSlabBytes);
  pool = BlockPool{};
}

// Maps one more slab and puts all its blocks on the free list.
bool GrowPool(BlockPool& pool) {
  void* slab = MapSlab();
  if (!slab) return false;
  pool.slabs.push_back(slab);
  constexpr std::size_t kPerSlab = kSlabBytes / sizeof(ColumnBlock);
  auto* blocks = static_cast<ColumnBlock*>(slab);
  for (std::size_t i = kPerSlab; i-- > 0;) {
    ColumnBlock* block = ::new (&blocks[i]) ColumnBlock;  // the values need no zeroing
    block->next.store(pool.freeList, std::memory_order_relaxed);
    pool.freeList = block;
  }
  pool.freeCount += kPerSlab;
  return true;
}

bool WithinBudget(const ColumnStore& store, std::size_t blocks) {
  return static_cast<std::size_t>(store.LiveBlocks.load(std::memory_order_relaxed)) + blocks <=
         store.budgetBlocks;
}

ColumnBlock* ObtainBlock(ColumnStore& store) {
  if (!WithinBudget(store, 1)) return nullptr;
  BlockPool& pool = store.pool;
  if (!pool.freeList && !GrowPool(pool)) return nullptr;
  ColumnBlock* block = pool.freeList;
  pool.freeList = block->next.load(std::memory_order_relaxed);
  --pool.freeCount;
  block->count.store(0, std::memory_order_relaxed);
  block->minValue.store(std::numeric_limits<float>::infinity(), std::memory_order_relaxed);
  block->maxValue.store(-std::numeric_limits<float>::infinity(), std::memory_order_relaxed);
  block->nonFinite.store(0, std::memory_order_relaxed);
  block->orderBreaks.store(0, std::memory_order_relaxed);
  return block;
}

void ReleaseBlock(ColumnStore& store, ColumnBlock* block) {
  block->next.store(store.pool.freeList, std::memory_order_relaxed);
  store.pool.freeList = block;
  ++store.pool.freeCount;
}

constexpr float kInf = std::numeric_limits<float>::infinity();

// Copies k strided values, widens lo and hi by the finite ones and counts the others,
// without branches, so that data with many new extremes keeps the pace. Four
// lanes of bounds, so that each min and max need not wait for the one before.
void RunBounds(float* out, const float* src, std::ptrdiff_t stride, int k, float& lo, float& hi,
               std::int32_t& nonFinite) {
  constexpr int kLanes = 4;
  float lanesLo[kLanes] = {lo, lo, lo, lo};
  float lanesHi[kLanes] = {hi, hi, hi, hi};
  int i = 0;
#if defined(__SSE2__)
  if (stride == 1) {
    // The same in vector registers, lane for lane: min_ps(v, lo) is v < lo ? v : lo,
    // as std::min(lo, v) is, and max_ps likewise.
    const __m128i exponent = _mm_set1_epi32(0x7F800000);
    const __m128 inf = _mm_set1_ps(kInf), minusInf = _mm_set1_ps(-kInf);
    __m128 low = _mm_loadu_ps(lanesLo), high = _mm_loadu_ps(lanesHi);
    __m128i others = _mm_setzero_si128();
    for (; i + kLanes <= k; i += kLanes) {
      const __m128 v = _mm_loadu_ps(src + i);
      _mm_storeu_ps(out + i, v);
      const __m128i notFinite =
          _mm_cmpeq_epi32(_mm_and_si128(_mm_castps_si128(v), exponent), exponent);
      const __m128 mask = _mm_castsi128_ps(notFinite);
      const __m128 finite = _mm_andnot_ps(mask, v);
      low = _mm_min_ps(_mm_or_ps(finite, _mm_and_ps(mask, inf)), low);
      high = _mm_max_ps(_mm_or_ps(finite, _mm_and_ps(mask, minusInf)), high);
      others = _mm_sub_epi32(others, notFinite);  // a lane's mask is -1
    }
    _mm_storeu_ps(lanesLo, low);
    _mm_storeu_ps(lanesHi, high);
    std::int32_t counts[kLanes];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(counts), others);
    for (const std::int32_t count : counts) nonFinite += count;
  }
#endif
  const auto take = [&](int at, int lane) {
    const float v = src[at * stride];
    out[at] = v;
    const bool finite = IsFiniteValue(v);
    lanesLo[lane] = std::min(lanesLo[lane], finite ? v : kInf);
    lanesHi[lane] = std::max(lanesHi[lane], finite ? v : -kInf);
    nonFinite += !finite;
  };
  for (; i + kLanes <= k; i += kLanes)
    for (int lane = 0; lane < kLanes; ++lane) take(i + lane, lane);
  for (; i < k; ++i) take(i, 0);
  for (int lane = 0; lane < kLanes; ++lane) {
    lo = std::min(lo, lanesLo[lane]);
    hi = std::max(hi, lanesHi[lane]);
  }
}

// Widens breaks by the order of k values that follow the finite value last (NaN: none
// yet), and moves last to the last finite of them. All finite, the values are compared
// with their neighbours in a loop the compiler vectorizes; otherwise one by one.
void RunOrder(const float* v, int k, bool allFinite, float& last, std::uint32_t& breaks) {
  if (k <= 0) return;
  if (allFinite) {
    std::uint32_t up = 0, down = 0;
    for (int i = 1; i < k; ++i) {
      down |= v[i] < v[i - 1];
      up |= v[i] > v[i - 1];
    }
    breaks |= OrderBreaks(last, v[0]) | (down ? kFalls : 0u) | (up ? kRises : 0u);
    last = v[k - 1];
    return;
  }
  for (int i = 0; i < k; ++i) {
    if (!IsFiniteValue(v[i])) continue;
    breaks |= OrderBreaks(last, v[i]);
    last = v[i];
  }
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
    ReleaseBlock(store, block);
    store.LiveBlocks.fetch_sub(1, std::memory_order_relaxed);
    ++freed;
    block = next;
  } while (block != first);
  return freed;
}

}  // namespace

std::size_t DefaultStoreBudget() {
  const std::uint64_t usable = UsableMemory();
  if (usable == 0) return std::size_t{1} << 30;
  return static_cast<std::size_t>(usable / 2);
}

void SetStoreBudget(ColumnStore& store, std::size_t bytes) {
  store.budgetBlocks = bytes / kBlockCost;
}

ColumnStore::ColumnStore() {
  SetStoreBudget(*this, DefaultStoreBudget());
}

ColumnStore::~ColumnStore() {
  FreeAll(*this);
  ReleasePool(pool);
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
  // No values still make a chain, of one empty block.
  if (n <= 0) {
    NewChain(store, slot);
    return;
  }
  float low = kInf, high = -kInf;
  AppendRun(store, slot, src, 1, n, low, high);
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

float LastFiniteBefore(const ColumnBlock* first, const ColumnBlock* at, int n) {
  for (;;) {
    while (n > 0)
      if (IsFiniteValue(at->values[--n])) return at->values[n];
    if (at == first) return std::numeric_limits<float>::quiet_NaN();
    at = at->prev.load(std::memory_order_relaxed);
    n = at->count.load(std::memory_order_relaxed);
  }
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
  span.nonFinite = cursor->nonFinite.load(std::memory_order_relaxed);
  return span.count;
}

ColumnOrder OrderOf(const ColumnStore& store, int column) {
  if (!ValidSlot(column)) return ColumnOrder::Ascending;
  const ColumnBlock* first = store.slots[column].load(std::memory_order_acquire);
  if (!first) return ColumnOrder::Ascending;
  const std::uint32_t breaks = first->orderBreaks.load(std::memory_order_relaxed);
  if (!(breaks & kFalls)) return ColumnOrder::Ascending;
  return breaks & kRises ? ColumnOrder::Unordered : ColumnOrder::Descending;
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
  WalkLock lock(store);
  for (auto& slot : store.slots) slot.store(nullptr, std::memory_order_release);
  store.LiveBlocks.store(0, std::memory_order_relaxed);
  ReleasePool(store.pool);
}

bool ReserveBlocks(ColumnStore& store, std::size_t blocks) {
  if (!WithinBudget(store, blocks)) return false;
  while (store.pool.freeCount < blocks)
    if (!GrowPool(store.pool)) return false;
  return true;
}

std::size_t BlocksNeeded(const ColumnStore& store, int column, int n) {
  const ColumnBlock* first = store.slots[column].load(std::memory_order_relaxed);
  const int room =
      first ? kBlockValues -
                  first->prev.load(std::memory_order_relaxed)->count.load(std::memory_order_relaxed)
            : 0;
  const int beyond = n - room;
  return beyond > 0 ? static_cast<std::size_t>((beyond + kBlockValues - 1) / kBlockValues) : 0;
}

bool AppendRun(ColumnStore& store, int column, const float* src, std::ptrdiff_t stride, int n,
               float& low, float& high) {
  if (!ValidSlot(column)) return false;
  ColumnBlock* first = store.slots[column].load(std::memory_order_relaxed);
  ColumnBlock* last = first ? first->prev.load(std::memory_order_relaxed) : nullptr;
  float lastFinite =
      first ? LastFiniteBefore(first, last, last->count.load(std::memory_order_relaxed))
            : std::numeric_limits<float>::quiet_NaN();
  while (n > 0) {
    int have = last ? last->count.load(std::memory_order_relaxed) : kBlockValues;
    if (have == kBlockValues) {
      last = AppendBlock(store, column);
      if (!last) return false;
      have = 0;
    }
    const int k = std::min(n, kBlockValues - have);
    float lo = last->minValue.load(std::memory_order_relaxed);
    float hi = last->maxValue.load(std::memory_order_relaxed);
    std::int32_t nonFinite = last->nonFinite.load(std::memory_order_relaxed);
    float* out = last->values + have;
    const std::int32_t nonFiniteBefore = nonFinite;
    RunBounds(out, src, stride, k, lo, hi, nonFinite);
    src += stride * k;
    ColumnBlock* head = store.slots[column].load(std::memory_order_relaxed);
    std::uint32_t breaks = head->orderBreaks.load(std::memory_order_relaxed);
    RunOrder(out, k, nonFinite == nonFiniteBefore, lastFinite, breaks);
    head->orderBreaks.store(static_cast<std::uint16_t>(breaks), std::memory_order_relaxed);
    last->minValue.store(lo, std::memory_order_relaxed);
    last->maxValue.store(hi, std::memory_order_relaxed);
    last->nonFinite.store(static_cast<std::int16_t>(nonFinite), std::memory_order_relaxed);
    last->count.store(have + k, std::memory_order_release);
    low = std::min(low, lo);
    high = std::max(high, hi);
    n -= k;
  }
  return true;
}

std::size_t StoreBytes(const ColumnStore& store) {
  return store.pool.slabs.size() * kSlabBytes;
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
