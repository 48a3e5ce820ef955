// Presentation spaces and bitmaps as the layer keeps them. Every call through a
// presentation space takes its guard once: a window's presentation space uses its
// surface's guard (so the space's state and the pels it draws are guarded together), the
// others their own. Lock order: bitmap selection, then a guard; the tree before a guard.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/detail/raster.h"
#include "platform/detail/rect_set.h"
#include "platform/detail/region.h"
#include "platform/detail/window_tree.h"
#include "platform/graphics.h"

namespace pm::detail {

struct Bitmap {
  std::uint32_t id = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint32_t> pixels;  // guarded by the guard of the space it is selected in
  std::uint32_t selectedIn = 0;       // guarded by BitmapSelection()

  Canvas GetCanvas() { return {pixels.data(), width, height}; }
};

HandleTable<Bitmap>& Bitmaps();
std::mutex& BitmapSelection();

enum class PsKind { Window, Memory, Unbound };

struct Ps {
  std::uint32_t id = 0;
  PsKind kind = PsKind::Unbound;
  bool cached = false;  // from GetPS or BeginPaint: released, not destroyed
  std::shared_ptr<Window> window;
  std::shared_ptr<Surface> surface;
  std::atomic<bool> destroyed{false};
  std::mutex ownGuard;
  std::mutex& Guard() { return surface ? surface->guard : ownGuard; }

  // Guarded by Guard():
  PointL position;
  std::int32_t color = CLR_NEUTRAL;
  std::int32_t mix = FM_OVERPAINT;
  std::shared_ptr<Region> clipRegion;
  RectSet clipArea;                  // the clip region's pels (window coordinates)
  std::optional<RectSet> paintArea;  // BeginPaint's update region (window coordinates)
  std::shared_ptr<Bitmap> bitmap;    // memory spaces
  SizeL page;
  std::uint64_t version = 1;  // moves when the clip region, paint area or bitmap changes
  // The clip in canvas pels, as made for (surface stamp, version).
  std::uint64_t madeForStamp = 0;
  std::uint64_t madeForVersion = 0;
  std::vector<RectL> clip;
  RectL clipBounds;
};

HandleTable<Ps>& PresentationSpaces();

// A living presentation space, or null with ERR_INVALID_HPS recorded.
std::shared_ptr<Ps> FindPs(Hps hps);

// Guard held: where a presentation space draws. No pels means it draws nothing.
struct DrawTarget {
  Canvas canvas;
  PointL origin;                             // the space's (0, 0) in canvas pels
  const std::vector<RectL>* clip = nullptr;  // in canvas pels, inside the canvas
  RectL clipBounds;
  Surface* surface = nullptr;  // to mark drawn pels for presenting
};
DrawTarget TargetOf(Ps& ps);

// A presentation space for a window; cached ones are released by ReleasePS or EndPaint.
Hps MakeWindowPs(const std::shared_ptr<Window>& w, bool cached, std::optional<RectSet> paintArea);
bool ReleaseCachedPs(Hps hps);
// Ends a presentation space: deselects its bitmap and destroys its clip region.
bool RetirePs(const std::shared_ptr<Ps>& ps);

// Runs f(ps) with the space's guard held; false (with ERR_INVALID_HPS) when it is gone. f
// must look up no other presentation space (the cache keeps this one alive meanwhile).
template <class F>
bool WithPs(Hps hps, F f) {
  Ps* ps = CachedPeek(PresentationSpaces(), hps.id);
  if (ps == nullptr || ps->destroyed.load(std::memory_order_acquire)) {
    SetError(ERR_INVALID_HPS);
    return false;
  }
  std::lock_guard lock(ps->Guard());
  if (ps->destroyed.load(std::memory_order_relaxed)) {
    SetError(ERR_INVALID_HPS);
    return false;
  }
  return f(*ps);
}

}  // namespace pm::detail
