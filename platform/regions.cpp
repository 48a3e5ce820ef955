// Regions and clipping.
#include "platform/detail/presentation_space.h"
#include "platform/detail/region.h"
#include "platform/graphics.h"

namespace pm {

using namespace detail;

Hrgn CreateRegion(Hps hps, std::span<const RectL> rects) {
  // A null handle answers an unknown presentation space, before anything is made.
  if (!FindPs(hps)) return {};
  auto region = std::make_shared<Region>();
  for (const RectL& r : rects) region->rects.Add(r);
  // The region enters the table only once its rectangles are in, so a lookup cannot meet it half
  // filled.
  region->id = Regions().Add(region);
  return Hrgn{region->id};
}

bool DestroyRegion(Hps hps, Hrgn hrgn) {
  if (!FindPs(hps)) return false;
  RegionAccess access(hrgn, false);
  if (!access) return false;
  // Others may still share the Region after it leaves the table, so it is marked and emptied as
  // well as removed.
  access.region().destroyed = true;
  access.rects().Clear();
  Regions().Remove(hrgn.id);
  return true;
}

RegionKind QueryRegionBox(Hps hps, Hrgn hrgn, RectL* box) {
  if (!FindPs(hps)) return RegionKind::Error;
  RegionAccess access(hrgn, false);
  if (!access) return RegionKind::Error;
  if (box != nullptr) *box = access.rects().Bounds();
  return access.rects().Kind();
}

RegionKind SetClipRegion(Hps hps, Hrgn hrgn, Hrgn* previous) {
  std::shared_ptr<Ps> ps = FindPs(hps);
  if (!ps) return RegionKind::Error;
  std::shared_ptr<Region> fresh;
  RectSet area;
  if (hrgn) {
    RegionAccess access(hrgn, false);
    if (!access) return RegionKind::Error;
    access.region().isClip.store(true);
    fresh = access.shared();
    // The rectangles are copied while access holds the region; the space is locked only after that
    // hold has ended.
    area = access.rects();
  }
  std::shared_ptr<Region> old;
  {
    std::lock_guard lock(ps->Guard());
    // The space may have been destroyed between FindPs and the lock; the mark set on the region
    // above is then taken back.
    if (ps->destroyed.load()) {
      if (fresh) fresh->isClip.store(false);
      SetError(ERR_INVALID_HPS);
      return RegionKind::Error;
    }
    old = std::exchange(ps->clipRegion, fresh);
    ps->clipArea = area;
    ++ps->version;
  }
  if (old) old->isClip.store(false);
  if (previous != nullptr) *previous = old ? Hrgn{old->id} : Hrgn{};
  // With a null hrgn the space keeps no region and area is empty, yet the answer is Rect, not the
  // kind of that empty set.
  return fresh ? area.Kind() : RegionKind::Rect;
}

}  // namespace pm
