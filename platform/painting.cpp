// Update regions, paint messages' helpers and scrolling: the painting half of windows.h.
#include <algorithm>

#include "platform/detail/presentation_space.h"
#include "platform/detail/qt_app.h"
#include "platform/detail/region.h"
#include "platform/detail/window_tree.h"
#include "platform/windows.h"

namespace pm {

using namespace detail;

namespace {

// Adds area (window coordinates; null for all of it) to w's update region, and the parts
// over its children to theirs when asked; notes whose threads to wake.
void AddInvalid(const TreeLock& tree, Window& w, const RectSet* area, bool children,
                std::vector<ThreadState*>* owners) {
  // Works on a copy, so clipping to the window leaves the caller's set alone. An area that misses
  // the window ends the recursion here, and its owner is not listed.
  RectSet a = area ? *area : RectSet(w.LocalRect());
  a.IntersectWith(w.LocalRect());
  if (a.Empty()) return;
  RectSet u = w.update;
  u.Add(a);
  SetUpdate(tree, w, std::move(u));
  NeedSyncPaint(tree, w);
  // A thread is listed once per window touched; Invalidate removes the repeats.
  owners->push_back(w.owner.get());
  if (!children) return;
  for (const auto& child : w.children) {
    // A child's rect is in its parent's coordinates. For a child at 10, 20, an area spanning x 15
    // to 30 and y 25 to 40 becomes x 5 to 20 and y 5 to 20. The negation is done in 64 bits.
    RectSet inChild = a;
    inChild.Translate(-std::int64_t{child->rect.xLeft}, -std::int64_t{child->rect.yBottom});
    AddInvalid(tree, *child, &inChild, true, owners);
  }
}

// The counterpart of AddInvalid, under the same tree lock. It needs no clipping, since subtracting
// what lies outside removes nothing, and it wakes no thread.
void RemoveInvalid(const TreeLock& tree, Window& w, const RectSet* area, bool children) {
  RectSet u = w.update;
  if (area) {
    u.Subtract(*area);
  } else {
    u.Clear();
  }
  SetUpdate(tree, w, std::move(u));
  if (!children) return;
  for (const auto& child : w.children) {
    if (!area) {
      RemoveInvalid(tree, *child, nullptr, true);
      continue;
    }
    RectSet inChild = *area;
    inChild.Translate(-std::int64_t{child->rect.xLeft}, -std::int64_t{child->rect.yBottom});
    RemoveInvalid(tree, *child, &inChild, true);
  }
}

// Marks the windows under the tree lock, then wakes each owning thread once the lock's scope has
// ended.
bool Invalidate(Hwnd hwnd, const RectSet* area, bool children) {
  std::shared_ptr<Window> w = FindWindow(hwnd);
  if (!w) return false;
  std::vector<ThreadState*> owners;
  {
    const TreeLock tree;
    Window* target = w.get();
    // Declared out here because area may point into it until AddInvalid has run.
    std::optional<RectSet> inClient;
    if (w->isFrame) {
      // A frame draws nothing of its own: its area is its client's.
      target = w->client;
      // A frame without a client has nothing to mark, which counts as success.
      if (target == nullptr) return true;
      if (area) {
        inClient = *area;
        inClient->Translate(-std::int64_t{target->rect.xLeft}, -std::int64_t{target->rect.yBottom});
        area = &*inClient;
      }
      children = true;
    }
    AddInvalid(tree, *target, area, children, &owners);
  }
  // Unique drops only neighbouring repeats, so the sort comes first: A, B, A becomes A, A, B and
  // then A, B.
  std::sort(owners.begin(), owners.end());
  owners.erase(std::unique(owners.begin(), owners.end()), owners.end());
  for (ThreadState* ts : owners) {
    const bool sync = ts->needSyncPaintCount.load() != 0;
    if (ts->IsCurrent()) {
      // The calling thread serves its pending sync paints before Invalidate returns, outside the
      // TreeLock's scope. Other threads are only woken.
      if (sync) ServeSyncPaints(*ts);
    } else {
      ts->Wake();
      if (sync && ts->RunsQt()) QtRequestServeSends();
    }
  }
  return true;
}

// The region's pels, or nothing (null region: the whole window); false on a bad region.
bool AreaOf(Hrgn hrgn, std::optional<RectSet>* area) {
  if (!hrgn) return true;
  // The rectangles are copied out, so the access ends with this function and is not held while the
  // tree is locked.
  RegionAccess access(hrgn, false);
  if (!access) return false;
  *area = access.rects();
  return true;
}

}  // namespace

bool InvalidateRect(Hwnd hwnd, const RectL* rect, bool includeChildren) {
  if (rect == nullptr) return Invalidate(hwnd, nullptr, includeChildren);
  const RectSet area(*rect);
  return Invalidate(hwnd, &area, includeChildren);
}

bool InvalidateRegion(Hwnd hwnd, Hrgn hrgn, bool includeChildren) {
  std::optional<RectSet> area;
  if (!AreaOf(hrgn, &area)) return false;
  return Invalidate(hwnd, area ? &*area : nullptr, includeChildren);
}

RegionKind QueryUpdateRegion(Hwnd hwnd, Hrgn hrgn) {
  std::shared_ptr<Window> w = FindWindow(hwnd);
  if (!w) return RegionKind::Error;
  RegionAccess access(hrgn, false);
  if (!access) return RegionKind::Error;
  // The region is opened before the tree lock is taken; ScrollWindow keeps the same order.
  const TreeLock tree;
  access.rects() = w->update;
  return w->update.Kind();
}

bool ValidateRegion(Hwnd hwnd, Hrgn hrgn, bool includeChildren) {
  std::shared_ptr<Window> w = FindWindow(hwnd);
  if (!w) return false;
  std::optional<RectSet> area;
  if (!AreaOf(hrgn, &area)) return false;
  const TreeLock tree;
  RemoveInvalid(tree, *w, area ? &*area : nullptr, includeChildren);
  return true;
}

Hps BeginPaint(Hwnd hwnd, Hps hps, RectL* update) {
  if (hps) {
    SetError(ERR_UNSUPPORTED);
    return {};
  }
  std::shared_ptr<Window> w = FindWindow(hwnd);
  if (!w) return {};
  RectSet area;
  {
    // Reading and emptying the update region is one locked step, so whatever is invalidated
    // afterwards stays for the next paint.
    const TreeLock tree;
    area = w->update;
    SetUpdate(tree, *w, {});
  }
  // The bounds must be read before area is moved into the presentation space.
  if (update != nullptr) *update = area.Bounds();
  return MakeWindowPs(w, true, std::move(area));
}

bool EndPaint(Hps hps) {
  return ReleaseCachedPs(hps);
}

Hps GetPS(Hwnd hwnd) {
  std::shared_ptr<Window> w = FindWindow(hwnd);
  if (!w) return {};
  // Unlike BeginPaint, this passes no update area and leaves the window's update region as it is.
  return MakeWindowPs(w, true, std::nullopt);
}

bool ReleasePS(Hps hps) {
  return ReleaseCachedPs(hps);
}

RegionKind ScrollWindow(Hwnd hwnd, std::int32_t dx, std::int32_t dy, const RectL* scroll,
                        const RectL* clip, Hrgn update, RectL* updateBox, std::uint32_t flags) {
  if (flags != 0) {
    SetError(ERR_UNSUPPORTED);
    return RegionKind::Error;
  }
  std::shared_ptr<Window> w = FindWindow(hwnd);
  if (!w) return RegionKind::Error;
  // Opened first, so a bad region fails before any pel moves.
  std::optional<RegionAccess> access;
  if (update) {
    access.emplace(update, false);
    if (!*access) return RegionKind::Error;
  }
  RectSet uncovered;
  {
    const TreeLock tree;
    const RectL all = w->LocalRect();
    const RectL moved = scroll ? Intersection(*scroll, all) : all;
    const RectL kept = clip ? Intersection(*clip, all) : all;
    const RectL landed = Intersection(Offset(moved, dx, dy), kept);
    // The strip the move leaves behind. With a window 100 wide, dx 10 and no limits, landed is 10
    // to 100 and uncovered 0 to 10. It is reported to the caller, not added to the update region.
    uncovered = RectSet(Intersection(moved, kept));
    uncovered.Subtract(landed);

    // What was still to be painted moves with its pels.
    RectSet pending = w->update;
    // A pending strip at 50 to 60 scrolled by 10 is pending at 60 to 70. It is taken out of the
    // old place before the shifted part is added.
    RectSet carried = pending;
    carried.IntersectWith(moved);
    pending.Subtract(moved);
    carried.Translate(dx, dy);
    carried.IntersectWith(kept);
    pending.Add(carried);
    SetUpdate(tree, *w, std::move(pending));

    if (w->surface) {
      Surface& s = *w->surface;
      std::lock_guard guard(s.guard);
      const DrawPlace& place = w->place;
      if (place.drawable) {
        // Only pels whose source and target both lie in the window's visible part move.
        RectL target = Intersection(Offset(landed, place.origin.x, place.origin.y), place.clip);
        // A target pel's source lies dx, dy behind it, so the target must also lie in the clip
        // shifted by that much. With a clip of 0 to 100 and dx 10, only 10 to 100 is written, from
        // 0 to 90.
        target = Intersection(target, Offset(place.clip, dx, dy));
        CopyPels(s.GetCanvas(), target, s.GetCanvas(), -dx, -dy);
        s.MarkDrawn(target);
      }
    }
  }
  // Results leave only after the tree lock is released.
  if (access) access->rects() = uncovered;
  if (updateBox != nullptr) *updateBox = uncovered.Bounds();
  return uncovered.Kind();
}

}  // namespace pm
