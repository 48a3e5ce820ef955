/*
 * Keeps the tables of presentation spaces and bitmaps, and works out where a space may draw.
 * MakeWindowPs registers a space, TargetOf gives its canvas, origin and clip, and RetirePs ends it
 * by setting destroyed, which FindPs and WithPs test because a thread's cache can still hold a
 * removed space.
 */
#include "platform/detail/presentation_space.h"

namespace pm::detail {

// Allocated once and never freed, so the table outlasts the destruction of static objects at exit.
HandleTable<Bitmap>& Bitmaps() {
  static auto& table = *new HandleTable<Bitmap>();
  return table;
}

std::mutex& BitmapSelection() {
  static auto& mutex = *new std::mutex();
  return mutex;
}

HandleTable<Ps>& PresentationSpaces() {
  static auto& table = *new HandleTable<Ps>();
  return table;
}

std::shared_ptr<Ps> FindPs(Hps hps) {
  std::shared_ptr<Ps> ps = CachedFind(PresentationSpaces(), hps.id);
  if (!ps || ps->destroyed.load(std::memory_order_acquire)) {
    SetError(ERR_INVALID_HPS);
    return nullptr;
  }
  return ps;
}

DrawTarget TargetOf(Ps& ps) {
  DrawTarget t;
  RectL base;
  if (ps.kind == PsKind::Window) {
    if (!ps.surface) return t;
    const DrawPlace& place = ps.window->place;
    if (!place.drawable) return t;
    t.canvas = ps.surface->GetCanvas();
    t.origin = place.origin;
    t.surface = ps.surface.get();
    base = Intersection(place.clip, t.canvas.Bounds());
  } else if (ps.kind == PsKind::Memory && ps.bitmap) {
    t.canvas = ps.bitmap->GetCanvas();
    base = t.canvas.Bounds();
  } else {
    return t;
  }
  const std::uint64_t stamp = ps.surface ? ps.surface->stamp : 0;
  // The clip is made again only when the surface's stamp or the space's version has moved; version
  // starts at 1 and madeForVersion at 0, so the first call makes it.
  if (ps.madeForStamp != stamp || ps.madeForVersion != ps.version) {
    RectSet clip(base);
    for (const RectSet* limit :
         {ps.clipRegion ? &ps.clipArea : nullptr, ps.paintArea ? &*ps.paintArea : nullptr}) {
      if (limit == nullptr) continue;
      RectSet moved = *limit;
      // Limits are in window coordinates: with the origin at (100, 50), a left edge of 10 becomes
      // 110 in the canvas.
      moved.Translate(t.origin.x, t.origin.y);
      clip.IntersectWith(moved);
    }
    ps.clip = clip.Rects();
    ps.clipBounds = clip.Bounds();
    ps.madeForStamp = stamp;
    ps.madeForVersion = ps.version;
  }
  t.clip = &ps.clip;
  t.clipBounds = ps.clipBounds;
  return t;
}

Hps MakeWindowPs(const std::shared_ptr<Window>& w, bool cached, std::optional<RectSet> paintArea) {
  auto ps = std::make_shared<Ps>();
  ps->kind = PsKind::Window;
  ps->cached = cached;
  ps->window = w;
  ps->surface = w->surface;
  ps->paintArea = std::move(paintArea);
  ps->id = PresentationSpaces().Add(ps);
  return Hps{ps->id};
}

bool ReleaseCachedPs(Hps hps) {
  std::shared_ptr<Ps> ps = FindPs(hps);
  if (!ps) return false;
  if (!ps->cached) {
    SetError(ERR_INVALID_HPS);
    return false;
  }
  return RetirePs(ps);
}

bool RetirePs(const std::shared_ptr<Ps>& ps) {
  std::shared_ptr<Region> clip;
  {
    std::lock_guard selection(BitmapSelection());
    std::lock_guard lock(ps->Guard());
    // Of two threads retiring the same space, just one sees false here and goes on.
    if (ps->destroyed.exchange(true)) {
      SetError(ERR_INVALID_HPS);
      return false;
    }
    if (ps->bitmap) ps->bitmap->selectedIn = 0;
    ps->bitmap.reset();
    // Taken out under the guard, but destroyed after both locks are released.
    clip = std::move(ps->clipRegion);
  }
  if (clip) DestroyRegionObject(*clip);
  PresentationSpaces().Remove(ps->id);
  return true;
}

}  // namespace pm::detail
