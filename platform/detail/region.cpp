/*
 * Guards each region with an atomic holder token instead of a blocking lock. A call finds the
 * region by handle, tries once to take it and gives it back when the access object ends;
 * destruction spins until it gets its turn.
 */
#include "platform/detail/region.h"

#include "platform/detail/thread_state.h"
#include "platform/graphics.h"

namespace pm::detail {

namespace {

std::uint64_t ThreadToken() {
  static std::atomic<std::uint64_t> next{1};
  thread_local const std::uint64_t token = next.fetch_add(1);
  return token;
}

}  // namespace

HandleTable<Region>& Regions() {
  static auto& table = *new HandleTable<Region>();
  return table;
}

void DestroyRegionObject(Region& region) {
  std::uint64_t free = 0;
  while (!region.holder.compare_exchange_weak(free, ThreadToken(), std::memory_order_acquire)) {
    // The failed exchange wrote the current holder into free; without the reset the next try could
    // take over a held region.
    free = 0;
  }
  region.destroyed = true;
  region.rects.Clear();
  region.isClip.store(false);
  region.holder.store(0, std::memory_order_release);
  Regions().Remove(region.id);
}

RegionAccess::RegionAccess(Hrgn hrgn, bool allowClip) : region_(Regions().Find(hrgn.id)) {
  if (!region_) {
    SetError(ERR_INVALID_HRGN);
    return;
  }
  std::uint64_t free = 0;
  if (!region_->holder.compare_exchange_strong(free, ThreadToken(), std::memory_order_acquire)) {
    SetError(ERR_REGION_LOCKED);
    return;
  }
  held_ = true;
  // A call may have found the region before its removal, so the flag is checked under the hold.
  if (region_->destroyed) {
    SetError(ERR_INVALID_HRGN);
  } else if (!allowClip && region_->isClip.load()) {
    SetError(ERR_REGION_IS_CLIP);
  } else {
    return;
  }
  region_->holder.store(0, std::memory_order_release);
  held_ = false;
}

RegionAccess::~RegionAccess() {
  if (held_) region_->holder.store(0, std::memory_order_release);
}

}  // namespace pm::detail
