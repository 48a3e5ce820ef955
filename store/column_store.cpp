#include "store/column_store.h"

#include <sys/mman.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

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

// Slabs mapped and faulted in ahead by StashSlabs, for the next growth of any pool.
std::mutex stashMutex;
std::vector<void*> stashedSlabs;

// A stashed slab when there is one, else a new one.
void* TakeSlab() {
  {
    std::lock_guard lock(stashMutex);
    if (!stashedSlabs.empty()) {
      void* slab = stashedSlabs.back();
      stashedSlabs.pop_back();
      return slab;
    }
  }
  return MapSlab();
}

template <class Block>
void ReleasePool(BasicPool<Block>& pool) {
  for (void* slab : pool.slabs) munmap(slab, kSlabBytes);
  pool = BasicPool<Block>{};
}

// Maps one more slab and puts all its blocks on the free list.
template <class Block>
bool GrowPool(BasicPool<Block>& pool) {
  void* slab = TakeSlab();
  if (!slab) return false;
  pool.slabs.push_back(slab);
  constexpr std::size_t kPerSlab = kSlabBytes / sizeof(Block);
  auto* blocks = static_cast<Block*>(slab);
  for (std::size_t i = kPerSlab; i-- > 0;) {
    Block* block = ::new (&blocks[i]) Block;  // the values need no zeroing
    block->next.store(pool.freeList, std::memory_order_relaxed);
    pool.freeList = block;
  }
  pool.freeCount += kPerSlab;
  return true;
}

// The pages charged to the blocks held: an X block counts twice.
std::size_t ChargedPages(const ColumnStore& store) {
  constexpr std::size_t kExtra = kXBlockCost / kBlockCost - 1;
  return static_cast<std::size_t>(store.LiveBlocks.load(std::memory_order_relaxed)) +
         kExtra * static_cast<std::size_t>(store.liveXBlocks.load(std::memory_order_relaxed));
}

bool WithinBudget(const ColumnStore& store, std::size_t pages) {
  return ChargedPages(store) + pages <= store.budgetPages;
}

template <class Block>
constexpr std::size_t kPagesOf = sizeof(Block) > kBlockCost ? kXBlockCost / kBlockCost : 1;

template <class Block>
BasicPool<Block>& PoolOf(ColumnStore& store) {
  if constexpr (std::is_same_v<Block, XBlock>)
    return store.xPool;
  else
    return store.pool;
}

template <class Block>
void CountLive(ColumnStore& store, int delta) {
  store.LiveBlocks.fetch_add(delta, std::memory_order_relaxed);
  if constexpr (std::is_same_v<Block, XBlock>)
    store.liveXBlocks.fetch_add(delta, std::memory_order_relaxed);
}

template <class Block>
Block* ObtainBlock(ColumnStore& store) {
  using Value = std::remove_reference_t<decltype(std::declval<Block&>().values[0])>;
  if (!WithinBudget(store, kPagesOf<Block>)) return nullptr;
  BasicPool<Block>& pool = PoolOf<Block>(store);
  if (!pool.freeList && !GrowPool(pool)) return nullptr;
  Block* block = pool.freeList;
  pool.freeList = block->next.load(std::memory_order_relaxed);
  --pool.freeCount;
  block->count.store(0, std::memory_order_relaxed);
  block->minValue.store(std::numeric_limits<Value>::infinity(), std::memory_order_relaxed);
  block->maxValue.store(-std::numeric_limits<Value>::infinity(), std::memory_order_relaxed);
  block->nonFinite.store(0, std::memory_order_relaxed);
  block->orderBreaks.store(0, std::memory_order_relaxed);
  return block;
}

template <class Block>
void ReleaseBlock(ColumnStore& store, Block* block) {
  BasicPool<Block>& pool = PoolOf<Block>(store);
  block->next.store(pool.freeList, std::memory_order_relaxed);
  pool.freeList = block;
  ++pool.freeCount;
}

// Starts a chain in head, or links a new last block to it.
template <class Block>
Block* Grow(ColumnStore& store, std::atomic<Block*>& head) {
  Block* first = head.load(std::memory_order_relaxed);
  Block* block = ObtainBlock<Block>(store);
  if (!block) return nullptr;
  if (!first) {
    block->next.store(block, std::memory_order_relaxed);
    block->prev.store(block, std::memory_order_relaxed);
    head.store(block, std::memory_order_release);
  } else {
    Block* last = first->prev.load(std::memory_order_relaxed);
    first->prev.store(block, std::memory_order_release);
    block->prev.store(last, std::memory_order_relaxed);
    block->next.store(first, std::memory_order_relaxed);
    // A walk along next reaches the new block only through this store, complete.
    last->next.store(block, std::memory_order_release);
  }
  CountLive<Block>(store, 1);
  return block;
}

constexpr float kInf = std::numeric_limits<float>::infinity();

// The end of RunBounds once its vector steps (if any) are done, the same for floats and
// doubles: values i to k - 1 copied and bounded one by one, four lanes at a time, and the
// lanes folded into lo and hi.
template <class Value, int kLanes>
void FinishRunBounds(Value* out, const Value* src, std::ptrdiff_t stride, int i, int k,
                     Value (&lanesLo)[kLanes], Value (&lanesHi)[kLanes], Value& lo, Value& hi,
                     std::int32_t& nonFinite) {
  constexpr Value kInfinity = std::numeric_limits<Value>::infinity();
  const auto take = [&](int at, int lane) {
    const Value v = src[at * stride];
    out[at] = v;
    const bool finite = IsFiniteValue(v);
    lanesLo[lane] = std::min(lanesLo[lane], finite ? v : kInfinity);
    lanesHi[lane] = std::max(lanesHi[lane], finite ? v : -kInfinity);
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
  FinishRunBounds(out, src, stride, i, k, lanesLo, lanesHi, lo, hi, nonFinite);
}

constexpr double kInfX = std::numeric_limits<double>::infinity();

// The same for doubles. A value is finite when v - v is 0 (NaN for NaN and the
// infinities), which needs no 64-bit integer compare.
void RunBounds(double* out, const double* src, std::ptrdiff_t stride, int k, double& lo, double& hi,
               std::int32_t& nonFinite) {
  constexpr int kLanes = 4;
  double lanesLo[kLanes] = {lo, lo, lo, lo};
  double lanesHi[kLanes] = {hi, hi, hi, hi};
  int i = 0;
#if defined(__SSE2__)
  if (stride == 1) {
    const __m128d inf = _mm_set1_pd(kInfX), minusInf = _mm_set1_pd(-kInfX);
    const __m128d zero = _mm_setzero_pd();
    __m128d low0 = _mm_set1_pd(lo), low1 = low0, high0 = _mm_set1_pd(hi), high1 = high0;
    int finiteCount = 0;
    const auto lane = [&](const __m128d v, __m128d& low, __m128d& high) {
      const __m128d finite = _mm_cmpeq_pd(_mm_sub_pd(v, v), zero);
      low = _mm_min_pd(_mm_or_pd(_mm_and_pd(finite, v), _mm_andnot_pd(finite, inf)), low);
      high = _mm_max_pd(_mm_or_pd(_mm_and_pd(finite, v), _mm_andnot_pd(finite, minusInf)), high);
      // Two lanes: their count without a call (popcount is one on the baseline target).
      const int lanes = _mm_movemask_pd(finite);
      finiteCount += (lanes & 1) + (lanes >> 1);
    };
    for (; i + kLanes <= k; i += kLanes) {
      const __m128d a = _mm_loadu_pd(src + i), b = _mm_loadu_pd(src + i + 2);
      _mm_storeu_pd(out + i, a);
      _mm_storeu_pd(out + i + 2, b);
      lane(a, low0, high0);
      lane(b, low1, high1);
    }
    nonFinite += i - finiteCount;
    _mm_storeu_pd(lanesLo, low0);
    _mm_storeu_pd(lanesLo + 2, low1);
    _mm_storeu_pd(lanesHi, high0);
    _mm_storeu_pd(lanesHi + 2, high1);
  }
#endif
  FinishRunBounds(out, src, stride, i, k, lanesLo, lanesHi, lo, hi, nonFinite);
}

// Whether some of k finite values fall (kFalls) or rise (kRises) from one to the next:
// for floats in a loop the compiler vectorizes, for doubles (which it leaves scalar on
// the baseline target) two at a time by hand.
std::uint32_t NeighbourBreaks(const float* v, int k) {
  std::uint32_t up = 0, down = 0;
  for (int i = 1; i < k; ++i) {
    down |= v[i] < v[i - 1];
    up |= v[i] > v[i - 1];
  }
  return (down ? kFalls : 0u) | (up ? kRises : 0u);
}

std::uint32_t NeighbourBreaks(const double* v, int k) {
  std::uint32_t up = 0, down = 0;
  int i = 1;
#if defined(__SSE2__)
  __m128d falls = _mm_setzero_pd(), rises = _mm_setzero_pd();
  for (; i + 2 <= k; i += 2) {
    const __m128d now = _mm_loadu_pd(v + i), before = _mm_loadu_pd(v + i - 1);
    falls = _mm_or_pd(falls, _mm_cmplt_pd(now, before));
    rises = _mm_or_pd(rises, _mm_cmpgt_pd(now, before));
  }
  down = static_cast<std::uint32_t>(_mm_movemask_pd(falls));
  up = static_cast<std::uint32_t>(_mm_movemask_pd(rises));
#endif
  for (; i < k; ++i) {
    down |= v[i] < v[i - 1];
    up |= v[i] > v[i - 1];
  }
  return (down ? kFalls : 0u) | (up ? kRises : 0u);
}

// Widens breaks by the order of k values that follow the finite value last (NaN: none
// yet), and moves last to the last finite of them. All finite, the values are compared
// with their neighbours a vector at a time; otherwise one by one.
template <class Value>
void RunOrder(const Value* v, int k, bool allFinite, Value& last, std::uint32_t& breaks) {
  if (k <= 0) return;
  if (allFinite) {
    breaks |= OrderBreaks(last, v[0]) | NeighbourBreaks(v, k);
    last = v[k - 1];
    return;
  }
  for (int i = 0; i < k; ++i) {
    if (!IsFiniteValue(v[i])) continue;
    breaks |= OrderBreaks(last, v[i]);
    last = v[i];
  }
}

#if defined(__SSE2__)
// The end of a one-pass run once its vector steps are done, the same for floats and
// doubles: false when a lane's bounds reached an infinity or one of the values from i on is
// not finite; else those values copied, bounded and ordered one by one, and the lanes
// folded into lo and hi.
template <class Value, int kLanes>
bool FinishFiniteRun(Value* out, const Value* src, int i, int k, Value (&lanesLo)[kLanes],
                     Value (&lanesHi)[kLanes], bool down, bool up, Value& lo, Value& hi,
                     Value& last, std::uint32_t& breaks) {
  constexpr Value kInfinity = std::numeric_limits<Value>::infinity();
  for (int lane = 0; lane < kLanes; ++lane)
    if (lanesHi[lane] == kInfinity || lanesLo[lane] == -kInfinity) return false;
  for (; i < k; ++i) {
    const Value v = src[i];
    if (!IsFiniteValue(v)) return false;
    out[i] = v;
    lanesLo[0] = std::min(lanesLo[0], v);
    lanesHi[0] = std::max(lanesHi[0], v);
    const Value previous = i > 0 ? src[i - 1] : last;
    down |= v < previous;
    up |= v > previous;
  }
  for (int lane = 0; lane < kLanes; ++lane) {
    lo = std::min(lo, lanesLo[lane]);
    hi = std::max(hi, lanesHi[lane]);
  }
  breaks |= (down ? kFalls : 0u) | (up ? kRises : 0u);
  last = src[k - 1];
  return true;
}

// RunBounds and RunOrder in one pass for k values in a row, when all of them are
// finite, as most runs are: with NaN and the infinities out of the way the bounds need
// no masks, and each value is compared with its neighbour while it is in a register.
// It gives what the two give, lane for lane and bit for bit, and changes nothing but
// out when some value is not finite (found after the pass: a NaN by an unordered
// compare, an infinity by the bounds it reaches), so that they run instead.
bool FiniteRunBoundsAndOrder(float* out, const float* src, int k, float& lo, float& hi, float& last,
                             std::uint32_t& breaks) {
  constexpr int kLanes = 4;
  __m128 low = _mm_set1_ps(lo), high = _mm_set1_ps(hi);
  __m128 unordered = _mm_setzero_ps(), falls = _mm_setzero_ps(), rises = _mm_setzero_ps();
  __m128 before = _mm_set1_ps(last);  // its last lane precedes the next four
  int i = 0;
  for (; i + kLanes <= k; i += kLanes) {
    const __m128 v = _mm_loadu_ps(src + i);
    _mm_storeu_ps(out + i, v);
    unordered = _mm_or_ps(unordered, _mm_cmpunord_ps(v, v));
    low = _mm_min_ps(v, low);
    high = _mm_max_ps(v, high);
    // [before3, before3, v0, v0], then [before3, v0, v1, v2]: each value's neighbour.
    const __m128 joint = _mm_shuffle_ps(before, v, _MM_SHUFFLE(0, 0, 3, 3));
    const __m128 previous = _mm_shuffle_ps(joint, v, _MM_SHUFFLE(2, 1, 2, 0));
    falls = _mm_or_ps(falls, _mm_cmplt_ps(v, previous));
    rises = _mm_or_ps(rises, _mm_cmpgt_ps(v, previous));
    before = v;
  }
  float lanesLo[kLanes], lanesHi[kLanes];
  _mm_storeu_ps(lanesLo, low);
  _mm_storeu_ps(lanesHi, high);
  if (_mm_movemask_ps(unordered)) return false;
  return FinishFiniteRun(out, src, i, k, lanesLo, lanesHi, _mm_movemask_ps(falls) != 0,
                         _mm_movemask_ps(rises) != 0, lo, hi, last, breaks);
}

// The same for doubles, two to a register and four values a step.
bool FiniteRunBoundsAndOrder(double* out, const double* src, int k, double& lo, double& hi,
                             double& last, std::uint32_t& breaks) {
  constexpr int kLanes = 4;
  __m128d low0 = _mm_set1_pd(lo), low1 = low0, high0 = _mm_set1_pd(hi), high1 = high0;
  __m128d unordered = _mm_setzero_pd(), falls = _mm_setzero_pd(), rises = _mm_setzero_pd();
  __m128d before = _mm_set1_pd(last);  // its high lane precedes the next pair
  int i = 0;
  for (; i + kLanes <= k; i += kLanes) {
    const __m128d a = _mm_loadu_pd(src + i), b = _mm_loadu_pd(src + i + 2);
    _mm_storeu_pd(out + i, a);
    _mm_storeu_pd(out + i + 2, b);
    unordered = _mm_or_pd(unordered, _mm_cmpunord_pd(a, b));
    low0 = _mm_min_pd(a, low0);
    low1 = _mm_min_pd(b, low1);
    high0 = _mm_max_pd(a, high0);
    high1 = _mm_max_pd(b, high1);
    const __m128d beforeA = _mm_shuffle_pd(before, a, 1), beforeB = _mm_shuffle_pd(a, b, 1);
    falls = _mm_or_pd(falls, _mm_or_pd(_mm_cmplt_pd(a, beforeA), _mm_cmplt_pd(b, beforeB)));
    rises = _mm_or_pd(rises, _mm_or_pd(_mm_cmpgt_pd(a, beforeA), _mm_cmpgt_pd(b, beforeB)));
    before = b;
  }
  double lanesLo[kLanes], lanesHi[kLanes];
  _mm_storeu_pd(lanesLo, low0);
  _mm_storeu_pd(lanesLo + 2, low1);
  _mm_storeu_pd(lanesHi, high0);
  _mm_storeu_pd(lanesHi + 2, high1);
  if (_mm_movemask_pd(unordered)) return false;
  return FinishFiniteRun(out, src, i, k, lanesLo, lanesHi, _mm_movemask_pd(falls) != 0,
                         _mm_movemask_pd(rises) != 0, lo, hi, last, breaks);
}
#endif

// Appends a run to the chain in head, a block at a time (AppendRun, AppendXRun).
template <class Value>
bool AppendRunTo(ColumnStore& store, std::atomic<BasicBlock<Value>*>& head, const Value* src,
                 std::ptrdiff_t stride, int n, Value& low, Value& high) {
  using Block = BasicBlock<Value>;
  Block* first = head.load(std::memory_order_relaxed);
  Block* last = first ? first->prev.load(std::memory_order_relaxed) : nullptr;
  Value lastFinite =
      first ? LastFiniteBefore<Value>(first, last, last->count.load(std::memory_order_relaxed))
            : std::numeric_limits<Value>::quiet_NaN();
  while (n > 0) {
    int have = last ? last->count.load(std::memory_order_relaxed) : kBlockValues;
    if (have == kBlockValues) {
      last = Grow(store, head);
      if (!last) return false;
      have = 0;
    }
    const int k = std::min(n, kBlockValues - have);
    Value lo = last->minValue.load(std::memory_order_relaxed);
    Value hi = last->maxValue.load(std::memory_order_relaxed);
    std::int32_t nonFinite = last->nonFinite.load(std::memory_order_relaxed);
    Value* out = last->values + have;
    Block* chain = head.load(std::memory_order_relaxed);
    std::uint32_t breaks = chain->orderBreaks.load(std::memory_order_relaxed);
    bool done = false;
#if defined(__SSE2__)
    done = stride == 1 && FiniteRunBoundsAndOrder(out, src, k, lo, hi, lastFinite, breaks);
#endif
    if (!done) {
      const std::int32_t nonFiniteBefore = nonFinite;
      RunBounds(out, src, stride, k, lo, hi, nonFinite);
      RunOrder(out, k, nonFinite == nonFiniteBefore, lastFinite, breaks);
    }
    src += stride * k;
    chain->orderBreaks.store(static_cast<std::uint16_t>(breaks), std::memory_order_relaxed);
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

bool ValidSlot(int slot) {
  return slot >= 0 && slot < kColumnSlots;
}

template <class Block>
int FreeChainLocked(ColumnStore& store, std::atomic<Block*>& head) {
  Block* first = head.load(std::memory_order_relaxed);
  if (!first) return 0;
  head.store(nullptr, std::memory_order_release);
  int freed = 0;
  Block* block = first;
  do {
    Block* next = block->next.load(std::memory_order_relaxed);
    ReleaseBlock(store, block);
    CountLive<Block>(store, -1);
    ++freed;
    block = next;
  } while (block != first);
  return freed;
}

template <class Value>
int CopyOutOf(Value* dst, const BasicBlock<Value>* first) {
  if (!first) return 0;
  int total = 0;
  const BasicBlock<Value>* block = first;
  Value* at = dst;
  do {
    const int n = block->count.load(std::memory_order_acquire);
    if (n > 0) std::memcpy(at, block->values, static_cast<std::size_t>(n) * sizeof(Value));
    total += n;
    at += kBlockValues;
    block = block->next.load(std::memory_order_acquire);
  } while (block != first);
  return total;
}

template <class Value>
int NextSpanOf(const BasicBlock<Value>* first, BasicBlock<Value>*& cursor, BasicSpan<Value>& span) {
  if (!first) return 0;
  if (!cursor) {
    cursor = const_cast<BasicBlock<Value>*>(first);
  } else {
    BasicBlock<Value>* next = cursor->next.load(std::memory_order_acquire);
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

template <class Value>
ColumnOrder OrderOfChain(const BasicBlock<Value>* first) {
  if (!first) return ColumnOrder::Ascending;
  const std::uint32_t breaks = first->orderBreaks.load(std::memory_order_relaxed);
  if (!(breaks & kFalls)) return ColumnOrder::Ascending;
  return breaks & kRises ? ColumnOrder::Unordered : ColumnOrder::Descending;
}

template <class Value>
std::size_t BlocksNeededBy(const BasicBlock<Value>* first, int n) {
  const int room =
      first ? kBlockValues -
                  first->prev.load(std::memory_order_relaxed)->count.load(std::memory_order_relaxed)
            : 0;
  const int beyond = n - room;
  return beyond > 0 ? static_cast<std::size_t>((beyond + kBlockValues - 1) / kBlockValues) : 0;
}

template <class Value>
int ScanChain(const BasicBlock<Value>* first, Value& min, Value& max) {
  if (!first) return 0;
  int scanned = 0;
  const BasicBlock<Value>* block = first;
  do {
    const int n = block->count.load(std::memory_order_acquire);
    for (int i = 0; i < n; ++i) {
      const Value v = block->values[i];
      if (!IsFiniteValue(v)) continue;
      if (!(max > v)) max = v;
      if (!(min < v)) min = v;
    }
    scanned += n;
    block = block->next.load(std::memory_order_acquire);
  } while (block != first);
  return scanned;
}

}  // namespace

void StashSlabs(int slabs) {
  for (int i = 0; i < slabs; ++i) {
    void* slab = MapSlab();
    if (!slab) return;
    // A write to each page faults it in (and has it zeroed) here.
    for (std::size_t at = 0; at < kSlabBytes; at += 4096) static_cast<volatile char*>(slab)[at] = 0;
    std::lock_guard lock(stashMutex);
    stashedSlabs.push_back(slab);
  }
}

void DropStashedSlabs() {
  std::vector<void*> slabs;
  {
    std::lock_guard lock(stashMutex);
    slabs.swap(stashedSlabs);
  }
  for (void* slab : slabs) munmap(slab, kSlabBytes);
}

std::size_t DefaultStoreBudget() {
  const std::uint64_t usable = UsableMemory();
  if (usable == 0) return std::size_t{1} << 30;
  return static_cast<std::size_t>(usable / 2);
}

void SetStoreBudget(ColumnStore& store, std::size_t bytes) {
  store.budgetPages = bytes / kBlockCost;
}

ColumnStore::ColumnStore() {
  SetStoreBudget(*this, DefaultStoreBudget());
}

ColumnStore::~ColumnStore() {
  FreeAll(*this);
  ReleasePool(pool);
  ReleasePool(xPool);
}

ColumnBlock* NewChain(ColumnStore& store, int slot) {
  if (slot <= 0 || slot >= kColumnSlots || store.slots[slot].load(std::memory_order_relaxed))
    return nullptr;
  return Grow(store, store.slots[slot]);
}

ColumnBlock* AppendBlock(ColumnStore& store, int slot) {
  if (slot <= 0 || slot >= kColumnSlots) return nullptr;
  return Grow(store, store.slots[slot]);
}

XBlock* AppendXBlock(ColumnStore& store) {
  return Grow(store, store.xChain);
}

void CopyIn(ColumnStore& store, int slot, const float* src, int n) {
  if (slot == 0) {
    // Floats widen exactly; a block's worth at a time.
    if (store.xChain.load(std::memory_order_relaxed)) return;
    if (n <= 0) {
      AppendXBlock(store);
      return;
    }
    double wide[kBlockValues];
    double low = kInfX, high = -kInfX;
    for (int at = 0; at < n; at += kBlockValues) {
      const int k = std::min(kBlockValues, n - at);
      std::copy(src + at, src + at + k, wide);
      if (!AppendXRun(store, wide, 1, k, low, high)) return;
    }
    return;
  }
  if (!ValidSlot(slot) || store.slots[slot].load(std::memory_order_relaxed)) return;
  // No values still make a chain, of one empty block.
  if (n <= 0) {
    NewChain(store, slot);
    return;
  }
  float low = kInf, high = -kInf;
  AppendRun(store, slot, src, 1, n, low, high);
}

void CopyInX(ColumnStore& store, const double* src, int n) {
  if (store.xChain.load(std::memory_order_relaxed)) return;
  if (n <= 0) {
    AppendXBlock(store);
    return;
  }
  double low = kInfX, high = -kInfX;
  AppendXRun(store, src, 1, n, low, high);
}

int CopyOut(float* dst, const ColumnBlock* first) {
  return CopyOutOf(dst, first);
}

int CopyOutX(double* dst, const XBlock* first) {
  return CopyOutOf(dst, first);
}

bool RewindColumn(ColumnStore& store, int column) {
  if (column == 0) {
    XBlock* first = store.xChain.load(std::memory_order_acquire);
    if (!first) return false;
    store.xValueCursor = {first, 0};
    return true;
  }
  if (!ValidSlot(column)) return false;
  ColumnBlock* first = store.slots[column].load(std::memory_order_acquire);
  if (!first) return false;
  store.valueCursor[column] = {first, 0};
  return true;
}

int NextBlockSpan(ColumnStore& store, int column, BlockSpan& span) {
  if (column <= 0 || column >= kColumnSlots) return 0;
  return NextSpanOf<float>(store.slots[column].load(std::memory_order_acquire),
                           store.blockCursor[column], span);
}

int NextBlockSpan(ColumnStore& store, XSpan& span) {
  return NextSpanOf<double>(store.xChain.load(std::memory_order_acquire), store.xBlockCursor, span);
}

ColumnOrder OrderOf(const ColumnStore& store, int column) {
  if (column == 0) return OrderOfChain<double>(store.xChain.load(std::memory_order_acquire));
  if (!ValidSlot(column)) return ColumnOrder::Ascending;
  return OrderOfChain<float>(store.slots[column].load(std::memory_order_acquire));
}

int NextBlock(ColumnStore& store, int column, const float*& values) {
  BlockSpan span;
  const int n = NextBlockSpan(store, column, span);
  if (span.values) values = span.values;
  return n;
}

int NextBlock(ColumnStore& store, const double*& values) {
  XSpan span;
  const int n = NextBlockSpan(store, span);
  if (span.values) values = span.values;
  return n;
}

void ResetBlockCursor(ColumnStore& store, int column) {
  if (column == 0)
    store.xBlockCursor = nullptr;
  else if (ValidSlot(column))
    store.blockCursor[column] = nullptr;
}

int FreeChain(ColumnStore& store, int slot) {
  if (!ValidSlot(slot)) return 0;
  WalkLock lock(store);
  return slot == 0 ? FreeChainLocked(store, store.xChain)
                   : FreeChainLocked(store, store.slots[slot]);
}

int FreeAll(ColumnStore& store) {
  WalkLock lock(store);
  int total = FreeChainLocked(store, store.xChain);
  for (int slot = 1; slot < kColumnSlots; ++slot)
    total += FreeChainLocked(store, store.slots[slot]);
  return store.LiveBlocks.load(std::memory_order_relaxed) == 0 ? total : -1;
}

void ResetStore(ColumnStore& store) {
  WalkLock lock(store);
  for (auto& slot : store.slots) slot.store(nullptr, std::memory_order_release);
  store.xChain.store(nullptr, std::memory_order_release);
  store.LiveBlocks.store(0, std::memory_order_relaxed);
  store.liveXBlocks.store(0, std::memory_order_relaxed);
  ReleasePool(store.pool);
  ReleasePool(store.xPool);
}

bool ReserveBlocks(ColumnStore& store, std::size_t blocks, std::size_t xBlocks) {
  if (!WithinBudget(store, blocks + xBlocks * (kXBlockCost / kBlockCost))) return false;
  while (store.pool.freeCount < blocks)
    if (!GrowPool(store.pool)) return false;
  while (store.xPool.freeCount < xBlocks)
    if (!GrowPool(store.xPool)) return false;
  return true;
}

std::size_t BlocksNeeded(const ColumnStore& store, int column, int n) {
  if (column == 0) return BlocksNeededBy<double>(store.xChain.load(std::memory_order_relaxed), n);
  return BlocksNeededBy<float>(store.slots[column].load(std::memory_order_relaxed), n);
}

bool AppendRun(ColumnStore& store, int column, const float* src, std::ptrdiff_t stride, int n,
               float& low, float& high) {
  if (column <= 0 || column >= kColumnSlots) return false;
  return AppendRunTo<float>(store, store.slots[column], src, stride, n, low, high);
}

bool AppendXRun(ColumnStore& store, const double* src, std::ptrdiff_t stride, int n, double& low,
                double& high) {
  return AppendRunTo<double>(store, store.xChain, src, stride, n, low, high);
}

std::size_t StoreBytes(const ColumnStore& store) {
  return (store.pool.slabs.size() + store.xPool.slabs.size()) * kSlabBytes;
}

int ScanRange(const ColumnBlock* first, float& min, float& max) {
  return ScanChain(first, min, max);
}

int ScanRange(const XBlock* first, double& min, double& max) {
  return ScanChain(first, min, max);
}
