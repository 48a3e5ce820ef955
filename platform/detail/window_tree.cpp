/*
 * Registers window classes and answers for the window tree: lookup, visibility, draw places and
 * what still needs painting. SetUpdate and NeedSyncPaint put window ids into sets of the owning
 * thread; NextWindowToPaint and ServeSyncPaints later turn these ids back into windows and check
 * them again, since a window may have been hidden or destroyed meanwhile. UpdatePlaces carries
 * rectangles and visibility down a subtree into the places on the shared surface. Window
 * procedures run only once the tree lock is released, so they may call back into these functions.
 */
#include "platform/detail/window_tree.h"

#include <map>

namespace pm::detail {

namespace {

struct ClassRegistry {
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<const WindowClass>, std::less<>> classes;
};

std::mutex& TreeMutex() {
  // Allocated once and never freed, so threads still running while static objects are destroyed
  // can go on locking it.
  static auto& mutex = *new std::mutex();
  return mutex;
}

ClassRegistry& Classes() {
  static auto& registry = *new ClassRegistry();
  return registry;
}

void PlaceOne(const TreeLock& tree, Window& w, const Surface& s) {
  DrawPlace& p = w.place;
  const Window* parent = w.parent;
  if (w.isFrame || parent == nullptr || !w.visible) {
    p = {};
  } else if (parent->isFrame) {
    // The client is the surface; the frame's other children are Qt's own controls.
    p = parent->client == &w ? DrawPlace{true, {0, 0}, {0, 0, s.width, s.height}} : DrawPlace{};
  } else if (!parent->place.drawable) {
    p = {};
  } else {
    // With the parent's origin at (10, 20) and clip {10, 20, 110, 70}, a child 200 by 30 at (5, 7)
    // gets origin (15, 27) and clip {15, 27, 110, 57}.
    const PointL origin{parent->place.origin.x + w.rect.xLeft,
                        parent->place.origin.y + w.rect.yBottom};
    p = {true, origin, Intersection(parent->place.clip, Offset(w.LocalRect(), origin.x, origin.y))};
  }
  // Descends below undrawable windows too, so that old places there are cleared.
  for (const auto& child : w.children) PlaceOne(tree, *child, s);
}

}  // namespace

TreeLock::TreeLock() {
  TreeMutex().lock();
}

TreeLock::~TreeLock() {
  TreeMutex().unlock();
}

HandleTable<Window>& Windows() {
  // Ids below 16 are the special handles (HWND_DESKTOP and the like).
  static auto& table = *new HandleTable<Window>(16);
  return table;
}

std::shared_ptr<Window> FindWindowQuiet(Hwnd hwnd) {
  std::shared_ptr<Window> w = CachedFind(Windows(), hwnd.id);
  // The object can outlast its window while someone holds a pointer to it, hence the flag.
  return w && w->alive.load(std::memory_order_acquire) ? w : nullptr;
}

std::shared_ptr<Window> FindWindow(Hwnd hwnd) {
  std::shared_ptr<Window> w = FindWindowQuiet(hwnd);
  if (!w) SetError(ERR_INVALID_HWND);
  return w;
}

bool AddClass(std::string_view name, WindowProc proc, std::uint32_t style) {
  if (name.empty() || proc == nullptr) return false;
  auto cls = std::make_shared<const WindowClass>(WindowClass{std::string(name), proc, style});
  ClassRegistry& r = Classes();
  std::lock_guard lock(r.mutex);
  // Windows made with a replaced class keep the old one through their own pointer.
  r.classes.insert_or_assign(std::string(name), std::move(cls));
  return true;
}

std::shared_ptr<const WindowClass> FindClass(std::string_view name) {
  ClassRegistry& r = Classes();
  std::lock_guard lock(r.mutex);
  auto it = r.classes.find(name);
  return it == r.classes.end() ? nullptr : it->second;
}

MResult CallWindowProc(Hwnd hwnd, Msg msg, MParam mp1, MParam mp2) {
  std::shared_ptr<Window> w = FindWindowQuiet(hwnd);
  if (!w || !w->owner->IsCurrent()) return 0;
  return w->cls->proc(hwnd, msg, mp1, mp2);
}

// The walk ends at the nearest frame; a chain of parents without a frame never shows.
bool IsShowing(const TreeLock&, const Window& w) {
  for (const Window* p = &w; p != nullptr; p = p->parent) {
    if (!p->visible || IsEmpty(p->LocalRect())) return false;
    if (p->isFrame) return true;
  }
  return false;
}

void SetUpdate(const TreeLock&, Window& w, RectSet area) {
  area.IntersectWith(w.LocalRect());
  w.update = std::move(area);
  ThreadState& ts = *w.owner;
  if (w.update.Empty()) {
    ts.needPaint.erase(w.id);
  } else {
    ts.needPaint.insert(w.id);
  }
  ts.needPaintCount.store(ts.needPaint.size(), std::memory_order_release);
}

// Call it after SetUpdate: an empty update region marks nothing.
void NeedSyncPaint(const TreeLock&, Window& w) {
  if ((w.cls->style & CS_SYNCPAINT) == 0 || w.update.Empty()) return;
  ThreadState& ts = *w.owner;
  ts.needSyncPaint.insert(w.id);
  ts.needSyncPaintCount.store(ts.needSyncPaint.size(), std::memory_order_release);
}

void UpdatePlaces(const TreeLock& tree, Window& w) {
  if (!w.surface) return;
  Surface& s = *w.surface;
  std::lock_guard lock(s.guard);
  const Window* frame = &w;
  while (frame->parent != nullptr && !frame->isFrame) frame = frame->parent;
  if (frame->isFrame && frame->client != nullptr) {
    // Resized before placing, because the client's clip is the whole surface.
    s.Resize(frame->client->Width(), frame->client->Height());
  }
  PlaceOne(tree, w, s);
  ++s.stamp;
}

std::vector<std::shared_ptr<Window>> Subtree(const TreeLock&, const std::shared_ptr<Window>& w) {
  std::vector<std::shared_ptr<Window>> out{w};
  for (std::size_t i = 0; i < out.size(); ++i) {
    for (const auto& child : out[i]->children) out.push_back(child);
  }
  return out;
}

std::shared_ptr<Window> NextWindowToPaint(ThreadState& ts, Hwnd filter) {
  const TreeLock tree;
  for (std::uint32_t id : ts.needPaint) {
    if (filter && id != filter.id) continue;
    std::shared_ptr<Window> w = Windows().Find(id);
    if (w && IsShowing(tree, *w)) return w;
  }
  return nullptr;
}

bool ServeSyncPaints(ThreadState& ts) {
  std::set<std::uint32_t> ids;
  {
    const TreeLock tree;
    // Taking the set whole lets procedures ask for new paints during the loop; those wait for the
    // next call.
    ids.swap(ts.needSyncPaint);
    ts.needSyncPaintCount.store(0, std::memory_order_release);
  }
  for (std::uint32_t id : ids) {
    std::shared_ptr<Window> w = FindWindowQuiet(Hwnd{id});
    if (!w || w->owner.get() != &ts) continue;
    {
      const TreeLock tree;
      if (w->update.Empty() || !IsShowing(tree, *w)) continue;
    }
    w->cls->proc(w->handle(), WM_PAINT, 0, 0);
  }
  return !ids.empty();
}

void DestroyWindowsOf(ThreadState& ts) {
  for (;;) {
    Hwnd root;
    {
      const TreeLock tree;
      if (ts.windows.empty()) return;
      for (std::uint32_t id : ts.windows) {
        std::shared_ptr<Window> w = Windows().Find(id);
        // Prefers a window whose parent is not of this thread. The scan starts afresh each round,
        // since DestroyWindow may run procedures that change the set.
        if (w && (w->parent == nullptr || w->parent->owner.get() != &ts)) {
          root = w->handle();
          break;
        }
      }
      if (!root) root = Hwnd{*ts.windows.begin()};
    }
    if (!DestroyWindow(root)) {
      const TreeLock tree;
      // Dropping a refused id keeps the loop from trying it forever.
      ts.windows.erase(root.id);
    }
  }
}

// A frame 400 by 300 with bands 40 and 20 gives {0, 20, 400, 260}; at height 30 the result is the
// empty {0, 20, 400, 20}, never an inverted one.
RectL ClientRectInFrame(std::int32_t width, std::int32_t height, std::int32_t topBand,
                        std::int32_t bottomBand) {
  const std::int32_t bottom = std::min(bottomBand, height);
  return {0, bottom, width, std::max(bottom, height - topBand)};
}

}  // namespace pm::detail
