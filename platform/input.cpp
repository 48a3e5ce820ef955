// Mouse routing, the capture and the pointers.
#include "platform/input.h"

#include <algorithm>
#include <atomic>

#include "platform/detail/frame_host.h"
#include "platform/detail/qt_app.h"
#include "platform/detail/window_tree.h"
#include "platform/messages.h"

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

}  // namespace

void detail::MouseFromWindowSystem(Hwnd frame, Msg msg, PointL point) {
  std::shared_ptr<Window> f = FindWindowQuiet(frame);
  if (!f) return;
  const Hwnd capture = QueryCapture(HWND_DESKTOP);
  std::shared_ptr<Window> target = capture ? FindWindowQuiet(capture) : nullptr;
  Hwnd to;
  {
    const TreeLock tree;
    const Window* client = f->client;
    if (client == nullptr || !client->alive.load()) return;
    if (target) {
      const PointL from = ScreenOrigin(tree, *client);
      const PointL origin = ScreenOrigin(tree, *target);
      point = {point.x + from.x - origin.x, point.y + from.y - origin.y};
      to = capture;
    } else {
      if (!client->visible || !Contains(client->LocalRect(), point)) return;
      to = WindowAt(tree, *client, &point)->handle();
    }
  }
  PostMsg(to, msg, PointParam(point), 0);
}

bool SetCapture(Hwnd desktop, Hwnd hwnd) {
  if (!IsDesktop(desktop)) return false;
  if (hwnd && !FindWindow(hwnd)) return false;
  gCapture.store(hwnd.id, std::memory_order_release);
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
