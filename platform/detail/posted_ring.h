// A thread's posted messages: a bounded ring that any thread posts into without a lock and
// only the owning thread takes from.
//
// Positions count up forever; position p lives in slot p % slots (a power of two at least
// the capacity; posts beyond the capacity are refused all the same). A slot carries a
// sequence word in the cache line of its message: p + 1 once position p is published. The
// owner, spinning on the word of the next position, learns of a post and reads it in one
// line transfer, and never writes the slot back: it publishes how far it has taken in a
// word of its own, which posters read only when the ring looks full to them. The owner
// removes messages out of order (a filtered peek) by marking them in place; such holes are
// passed over when the oldest message reaches them.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/types.h"

namespace pm::detail {

class PostedRing {
 public:
  explicit PostedRing(std::size_t capacity);

  // Any thread: false when the ring is full or closed.
  bool Push(const Qmsg& m);
  void Close() { open_.store(false, std::memory_order_release); }

  // Owner: the oldest message that passes the filter (null hwnd: any; 0, 0: any number),
  // removed when asked. scanned receives the position after the last one looked at: a wait
  // for a further message watches it with PublishedAt.
  bool Take(Hwnd filter, Msg first, Msg last, bool remove, Qmsg* out, std::uint64_t* scanned);
  // Owner: whether position pos has been published. Sequentially consistent: an owner
  // about to sleep looks here after announcing its sleep.
  bool PublishedAt(std::uint64_t pos) const {
    return SlotOf(pos).seq.load(std::memory_order_seq_cst) == pos + 1;
  }
  // Owner: the number of the oldest message, 0 when there is none: one atomic load.
  Msg Head() const {
    const Slot& s = SlotOf(taken_);
    return s.seq.load(std::memory_order_acquire) == taken_ + 1 ? s.msg.msg : 0;
  }

 private:
  struct alignas(64) Slot {
    std::atomic<std::uint64_t> seq{0};
    Qmsg msg;
  };
  Slot& SlotOf(std::uint64_t pos) { return slots_[pos & mask_]; }
  const Slot& SlotOf(std::uint64_t pos) const { return slots_[pos & mask_]; }
  // The owner's hole bits, in cache lines of their own: read on every take, they must not
  // share a line with what another thread writes.
  struct alignas(64) HoleBits {
    std::uint64_t words[8] = {};
  };
  bool Hole(std::uint64_t pos) const {
    const std::uint64_t i = pos & mask_;
    return (holes_[i / 512].words[(i / 64) % 8] >> (i % 64)) & 1;
  }
  void SetHole(std::uint64_t pos, bool on) {
    const std::uint64_t i = pos & mask_;
    std::uint64_t& word = holes_[i / 512].words[(i / 64) % 8];
    word = on ? word | (std::uint64_t{1} << (i % 64)) : word & ~(std::uint64_t{1} << (i % 64));
  }

  const std::uint64_t capacity_;
  std::vector<Slot> slots_;
  const std::uint64_t mask_;
  std::atomic<bool> open_{true};
  // The posters': the next position to post to, and the last room they learned of.
  alignas(64) std::atomic<std::uint64_t> next_{0};
  std::atomic<std::uint64_t> takenSeen_{0};
  // The owner's: positions below taken_ are taken (published in taken_ for posters), and
  // the holes at and after it.
  alignas(64) std::atomic<std::uint64_t> takenPublished_{0};
  std::uint64_t taken_ = 0;
  std::vector<HoleBits> holes_;
};

}  // namespace pm::detail
