// Mouse routing, the capture and the pointers.
#include "platform/input.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>

#include "platform/detail/frame_host.h"
#include "platform/detail/qt_app.h"
#include "platform/detail/window_tree.h"
#include "platform/messages.h"
#include "platform/params.h"

namespace pm {

using namespace detail;

namespace {

std::atomic<std::uint32_t> gCapture{0};           // window id, 0 for none
std::atomic<std::uint32_t> gPointer{SPTR_ARROW};  // the system pointer shown

bool IsSystemPointer(std::uint32_t id) {
  return id == SPTR_ARROW || id == SPTR_TEXT || id == SPTR_WAIT || id == SPTR_MOVE;
}

bool IsDesktop(Hwnd desktop) {
  if (desktop == HWND_DESKTOP) return true;
  SetError(ERR_INVALID_HWND);
  return false;
}

bool Contains(const RectL& r, PointL p) {
  return p.x >= r.xLeft && p.x < r.xRight && p.y >= r.yBottom && p.y < r.yTop;
}

// Where w's (0, 0) lies on the screen.
PointL ScreenOrigin(const TreeLock&, const Window& w) {
  PointL origin;
  for (const Window* p = &w; p != nullptr; p = p->parent) {
    origin.x += p->rect.xLeft;
    origin.y += p->rect.yBottom;
  }
  return origin;
}

// The topmost visible descendant of w (or w itself) at p, in w's coordinates; p becomes
// the point in the found window's coordinates.
const Window* WindowAt(const TreeLock& tree, const Window& w, PointL* p) {
  for (auto it = w.children.rbegin(); it != w.children.rend(); ++it) {
    const Window& child = **it;
    if (!child.visible || !Contains(child.rect, *p)) continue;
    p->x -= child.rect.xLeft;
    p->y -= child.rect.yBottom;
    return WindowAt(tree, child, p);
  }
  return &w;
}

MParam PointParam(PointL p) {
  auto clamp = [](std::int32_t v) {
    return static_cast<std::uint16_t>(static_cast<std::int16_t>(std::clamp(v, -32768, 32767)));
  };
  return MpFromShorts(clamp(p.x), clamp(p.y));
}

// Where the pointer is now (under, 0 outside the client) and which window the capture holds
// (0 for none): the window to tell that the pointer left it, 0 for none. A window that has
// the capture is told only once it lets go (SetCapture).
std::uint32_t PointerMoved(const TreeLock&, Window& frame, std::uint32_t under,
                           std::uint32_t capture) {
  frame.pointerUnder = under;
  const std::uint32_t over = frame.pointerOver;
  const bool left = over != 0 && over != under && over != capture;
  if (capture == 0) {
    frame.pointerOver = under;
  } else if (left || over == 0) {
    // While the capture is held only the capture window hears of the pointer.
    frame.pointerOver = under == capture ? capture : 0;
  }
  return left ? over : 0;
}

void PostLeave(std::uint32_t window) {
  if (window != 0 && FindWindowQuiet(Hwnd{window})) PostMsg(Hwnd{window}, WM_MOUSELEAVE, 0, 0);
}

// The paths of the drops not yet taken, by number. A drop whose message never reaches a
// procedure (its window went first) is let go once kKeptDrops newer ones wait.
constexpr std::size_t kKeptDrops = 16;
struct Drops {
  std::mutex guard;
  std::uint32_t last = 0;
  std::map<std::uint32_t, std::vector<std::string>> waiting;
};
Drops& DropTable() {
  static auto& drops = *new Drops();
  return drops;
}

Window* FrameOf(const TreeLock&, Window* w) {
  while (w != nullptr && !w->isFrame) w = w->parent;
  return w;
}

}  // namespace

void detail::MouseFromWindowSystem(Hwnd frame, Msg msg, PointL point, std::uint16_t flags,
                                   std::int16_t notches) {
  std::shared_ptr<Window> f = FindWindowQuiet(frame);
  if (!f) return;
  const Hwnd capture = QueryCapture(HWND_DESKTOP);
  std::shared_ptr<Window> target = capture ? FindWindowQuiet(capture) : nullptr;
  Hwnd to;
  std::uint32_t left = 0;
  {
    const TreeLock tree;
    const Window* client = f->client;
    if (client == nullptr || !client->alive.load()) return;
    const bool inside = client->visible && Contains(client->LocalRect(), point);
    PointL local = point;
    const Window* under = inside ? WindowAt(tree, *client, &local) : nullptr;
    left = PointerMoved(tree, *f, under != nullptr ? under->id : 0, target ? capture.id : 0);
    if (target) {
      const PointL from = ScreenOrigin(tree, *client);
      const PointL origin = ScreenOrigin(tree, *target);
      point = {point.x + from.x - origin.x, point.y + from.y - origin.y};
      to = capture;
    } else if (under != nullptr) {
      point = local;
      to = under->handle();
    }
  }
  PostLeave(left);
  if (!to) return;
  const MParam mp2 = msg == WM_MOUSEWHEEL ? MpFromWheel(notches, flags) : MpFromMouseFlags(flags);
  PostMsg(to, msg, PointParam(point), mp2);
}

void detail::PointerLeftFromWindowSystem(Hwnd frame) {
  std::shared_ptr<Window> f = FindWindowQuiet(frame);
  if (!f) return;
  const Hwnd capture = QueryCapture(HWND_DESKTOP);
  std::uint32_t left = 0;
  {
    const TreeLock tree;
    left = PointerMoved(tree, *f, 0, capture.id);
  }
  PostLeave(left);
}

void detail::KeyFromWindowSystem(Hwnd frame, MParam mp1, MParam mp2) {
  std::shared_ptr<Window> f = FindWindowQuiet(frame);
  if (!f) return;
  Hwnd client;
  {
    const TreeLock tree;
    if (f->client == nullptr || !f->client->alive.load()) return;
    client = f->client->handle();
  }
  PostMsg(client, WM_CHAR, mp1, mp2);
}

void detail::FilesFromWindowSystem(Hwnd frame, std::vector<std::string> paths,
                                   std::uint16_t flags) {
  std::shared_ptr<Window> f = FindWindowQuiet(frame);
  if (!f || paths.empty()) return;
  Hwnd client;
  {
    const TreeLock tree;
    if (f->client == nullptr || !f->client->alive.load()) return;
    client = f->client->handle();
  }
  Drops& drops = DropTable();
  std::uint32_t number = 0;
  {
    const std::lock_guard lock(drops.guard);
    number = ++drops.last;
    drops.waiting.emplace(number, std::move(paths));
    while (drops.waiting.size() > kKeptDrops) drops.waiting.erase(drops.waiting.begin());
  }
  if (PostMsg(client, WM_DROPFILES, number, MpFromDropFlags(flags))) return;
  const std::lock_guard lock(drops.guard);
  drops.waiting.erase(number);
}

FileDrop TakeFileDrop(MParam mp1, MParam mp2) {
  FileDrop drop;
  drop.flags = DropFlagsOf(mp2);
  Drops& drops = DropTable();
  const std::lock_guard lock(drops.guard);
  const auto found = drops.waiting.find(static_cast<std::uint32_t>(mp1));
  if (found == drops.waiting.end()) return drop;
  drop.paths = std::move(found->second);
  drops.waiting.erase(found);
  return drop;
}

bool SetCapture(Hwnd desktop, Hwnd hwnd) {
  if (!IsDesktop(desktop)) return false;
  std::shared_ptr<Window> w = hwnd ? FindWindow(hwnd) : nullptr;
  if (hwnd && !w) return false;
  const std::uint32_t seen = gCapture.load(std::memory_order_acquire);
  std::shared_ptr<Window> old = seen != 0 ? FindWindowQuiet(Hwnd{seen}) : nullptr;
  std::uint32_t left = 0;
  {
    const TreeLock tree;
    const std::uint32_t before = gCapture.exchange(hwnd.id, std::memory_order_acq_rel);
    // The window that let go of the capture hears now that the pointer left it meanwhile
    // (unless another thread's SetCapture came in between: that one told it).
    Window* frame = old && before == seen && before != hwnd.id ? FrameOf(tree, old.get()) : nullptr;
    if (frame != nullptr && frame->pointerOver == before && frame->pointerUnder != before) {
      left = before;
      frame->pointerOver = 0;
    }
  }
  PostLeave(left);
  return true;
}

Hwnd QueryCapture(Hwnd desktop) {
  if (!IsDesktop(desktop)) return {};
  std::uint32_t id = gCapture.load(std::memory_order_acquire);
  if (id != 0 && !FindWindowQuiet(Hwnd{id})) {
    // The capture window was destroyed: the capture went with it.
    gCapture.compare_exchange_strong(id, 0, std::memory_order_acq_rel);
    return {};
  }
  return Hwnd{id};
}

Hptr QuerySysPointer(Hwnd desktop, std::int32_t id, bool copy) {
  if (!IsDesktop(desktop)) return {};
  if (copy || id <= 0 || !IsSystemPointer(static_cast<std::uint32_t>(id))) {
    SetError(ERR_INVALID_PARAMETER);
    return {};
  }
  return Hptr{static_cast<std::uint32_t>(id)};
}

bool SetPointer(Hwnd desktop, Hptr pointer) {
  if (!IsDesktop(desktop)) return false;
  if (pointer && !IsSystemPointer(pointer.id)) {
    SetError(ERR_INVALID_PARAMETER);
    return false;
  }
  if (gPointer.exchange(pointer.id, std::memory_order_acq_rel) == pointer.id) return true;
  // Whichever call comes last shows the pointer set last.
  CallOnQtThread([] {
    ShowPointerOverClients();
    return MResult{1};
  });
  return true;
}

Hptr QueryPointer(Hwnd desktop) {
  if (!IsDesktop(desktop)) return {};
  return Hptr{gPointer.load(std::memory_order_acquire)};
}

}  // namespace pm
