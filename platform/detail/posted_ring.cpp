/*
 * Posters claim a position in Push with a compare-exchange on next_, fill its slot, then publish
 * it through the slot's sequence word. Take scans published positions from taken_, stops at the
 * first unpublished one, and moves taken_ on only when the oldest message leaves.
 */
#include "platform/detail/posted_ring.h"

namespace pm::detail {

namespace {

std::size_t PowerOfTwoAtLeast(std::size_t n) {
  std::size_t p = 1;
  while (p < n) p <<= 1;
  return p;
}

}  // namespace

// Capacity 5 gives 8 slots and mask 7, yet Push still refuses a sixth untaken position.
PostedRing::PostedRing(std::size_t capacity)
    : capacity_(capacity == 0 ? 1 : capacity),
      slots_(PowerOfTwoAtLeast(capacity_)),
      mask_(slots_.size() - 1),
      holes_((slots_.size() + 511) / 512) {}

bool PostedRing::Push(const Qmsg& m) {
  if (!open_.load(std::memory_order_acquire)) return false;
  const std::uint64_t room = capacity_;
  std::uint64_t pos = next_.load(std::memory_order_relaxed);
  for (;;) {
    if (pos - takenSeen_.load(std::memory_order_acquire) >= room) {
      // Acquire the owner's progress: its reads of the slots it took come before our write.
      const std::uint64_t taken = takenPublished_.load(std::memory_order_acquire);
      takenSeen_.store(taken, std::memory_order_release);
      if (pos - taken >= room) return false;
    }
    // A failed exchange reloads pos, so the room check runs again for the new position.
    if (next_.compare_exchange_weak(pos, pos + 1, std::memory_order_relaxed)) break;
  }
  Slot& s = SlotOf(pos);
  s.msg = m;
  // Sequentially consistent, so that the poster's look at whether the owner sleeps, which
  // follows, cannot come before this publication.
  s.seq.store(pos + 1, std::memory_order_seq_cst);
  return true;
}

bool PostedRing::Take(Hwnd filter, Msg first, Msg last, bool remove, Qmsg* out,
                      std::uint64_t* scanned) {
  const bool anyNumber = first == 0 && last == 0;
  std::uint64_t pos = taken_;
  for (; PublishedAt(pos); ++pos) {
    if (Hole(pos)) continue;
    const Qmsg& m = SlotOf(pos).msg;
    if ((filter && m.hwnd != filter) || (!anyNumber && (m.msg < first || m.msg > last))) continue;
    *out = m;
    *scanned = pos + 1;
    if (!remove) return true;
    // Older messages still wait, so this one becomes a hole, and its room is not freed until they
    // go.
    if (pos != taken_) {
      SetHole(pos, true);
      return true;
    }
    // Taking 4 when 5 is a hole moves taken_ to 6; the hole's bit is cleared because a later
    // position reuses it.
    do {
      if (Hole(taken_)) SetHole(taken_, false);
      ++taken_;
    } while (PublishedAt(taken_) && Hole(taken_));
    takenPublished_.store(taken_, std::memory_order_release);
    return true;
  }
  *scanned = pos;
  return false;
}

}  // namespace pm::detail
