// Region objects. A call takes a region for itself with one compare-exchange and fails
// with ERR_REGION_LOCKED when another thread holds it at that moment, rather than waiting;
// a region selected as a clip region belongs to its presentation space until deselected.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/detail/handles.h"
#include "platform/detail/rect_set.h"

namespace pm::detail {

struct Region {
  std::uint32_t id = 0;
  std::atomic<std::uint64_t> holder{0};  // the thread using it now, 0 for none
  std::atomic<bool> isClip{false};
  // Guarded by holder:
  bool destroyed = false;
  RectSet rects;
};

HandleTable<Region>& Regions();

// Destroys a region whatever its state, waiting out a call that holds it (the clip region
// of a presentation space that goes).
void DestroyRegionObject(Region& region);

// Exclusive use of a region for the length of one call, with the errors recorded.
class RegionAccess {
 public:
  // allowClip: the call may use a region that is selected as a clip region.
  RegionAccess(Hrgn hrgn, bool allowClip);
  ~RegionAccess();
  RegionAccess(const RegionAccess&) = delete;
  RegionAccess& operator=(const RegionAccess&) = delete;

  explicit operator bool() const { return held_; }
  Region& region() { return *region_; }
  RectSet& rects() { return region_->rects; }
  std::shared_ptr<Region> shared() const { return region_; }

 private:
  std::shared_ptr<Region> region_;
  bool held_ = false;
};

}  // namespace pm::detail
