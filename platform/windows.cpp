/*
 * Creates, places, names and destroys the windows that live in one tree shared by all threads.
 * Changes follow one pattern: state is read or altered under a TreeLock, and messages, Qt calls
 * and invalidations come after it is released, because window procedures may call back into these
 * functions. Placement ends in PlaceFrame for frames and PlaceChild for other windows, and both
 * leave WM_SIZE and repainting to AfterPlacement. A frame and its client are made together and
 * share one Surface, which windows created below them inherit. Creation that fails late is undone
 * through DestroyWindow.
 */
#include "platform/windows.h"

#include <algorithm>

#include "platform/detail/frame_controls.h"
#include "platform/detail/frame_host.h"
#include "platform/detail/qt_app.h"
#include "platform/detail/window_tree.h"
#include "platform/input.h"
#include "platform/messages.h"

namespace pm {

using namespace detail;

namespace {

// Negative sizes count as zero, and the far edges are summed in 64 bits so that a large x plus a
// large cx cannot wrap. For example x = 10 with cx = -5 gives xRight = 10, an empty width.
RectL PlaceRect(std::int32_t x, std::int32_t y, std::int32_t cx, std::int32_t cy) {
  return {x, y, SaturatedInt32(std::int64_t{x} + std::max(cx, 0)),
          SaturatedInt32(std::int64_t{y} + std::max(cy, 0))};
}

// The form in which WM_SIZE carries a size: width in the low 16 bits, height in the high 16. A
// rectangle of 640 by 480 gives 0x01E00280.
MParam SizeParam(const RectL& r) {
  return MpFromShorts(static_cast<std::uint16_t>(r.xRight - r.xLeft),
                      static_cast<std::uint16_t>(r.yTop - r.yBottom));
}

// What SWP_MOVE and SWP_SIZE in flags make of rect.
RectL MovedAndSized(const RectL& rect, std::int32_t x, std::int32_t y, std::int32_t cx,
                    std::int32_t cy, std::uint32_t flags) {
  RectL r = rect;
  // The move comes first and keeps the size; the sizing then starts from the moved corner. With
  // both flags, {10, 10, 110, 60} moved to 30, 40 becomes {30, 40, 130, 90}, and sized to 50 by 20
  // becomes {30, 40, 80, 60}.
  if (flags & SWP_MOVE) r = PlaceRect(x, y, r.xRight - r.xLeft, r.yTop - r.yBottom);
  if (flags & SWP_SIZE) r = PlaceRect(r.xLeft, r.yBottom, cx, cy);
  return r;
}

// What SWP_SHOW and SWP_HIDE in flags make of visible.
bool ShownAfter(bool visible, std::uint32_t flags) {
  if (flags & SWP_SHOW) visible = true;
  // Tested last, so hiding wins when both flags are given; with neither, the state stays as it
  // was.
  if (flags & SWP_HIDE) visible = false;
  return visible;
}

// Compares extents only, so a window that merely moved counts as the same size and gets no
// WM_SIZE.
bool SameSize(const RectL& a, const RectL& b) {
  return a.xRight - a.xLeft == b.xRight - b.xLeft && a.yTop - a.yBottom == b.yTop - b.yBottom;
}

// A frame's close goes to its client, whose default handling ends the loop; so do the
// notifications of its controls (commands, scrolling, menus) that reach the frame itself.
// Help for its items goes to its help instance.
MResult FrameProc(Hwnd hwnd, Msg msg, MParam mp1, MParam mp2) {
  switch (msg) {
    case WM_CLOSE:
    case WM_COMMAND:
    case WM_HSCROLL:
    case WM_INITMENU: {
      Hwnd client;
      // Only the client's handle is taken under the lock. The message goes out after the lock is
      // released, since the client's procedure may itself call functions that take it.
      if (std::shared_ptr<Window> f = FindWindowQuiet(hwnd)) {
        const TreeLock tree;
        if (f->client != nullptr) client = f->client->handle();
      }
      if (client) return SendMsg(client, msg, mp1, mp2);
      break;
    }
    case WM_HELP:
      FrameHelp(hwnd, LowShort(mp1));
      return 0;
    default:
      break;
  }
  // The four forwarded messages also end here when the frame has no client; a WM_CLOSE then still
  // posts WM_QUIT to the queue of the frame's owner.
  return DefWindowProc(hwnd, msg, mp1, mp2);
}

// The window's thread, tree unlocked. Sends WM_SIZE after a size change and invalidates as
// the class and the caller ask.
void AfterPlacement(const std::shared_ptr<Window>& w, const RectL& oldRect, const RectL& newRect,
                    bool redraw, bool becameShown) {
  const bool sized = !SameSize(oldRect, newRect);
  // The old size goes in the first parameter and the new one in the second. It is sent before the
  // invalidations, so the window knows its new size by the time it is asked to paint.
  if (sized) SendMsg(w->handle(), WM_SIZE, SizeParam(oldRect), SizeParam(newRect));
  // A CS_SIZEREDRAW class is invalidated on a size change even when the caller passed
  // SWP_NOREDRAW; the next line is the one that obeys the flag.
  if (sized && (w->cls->style & CS_SIZEREDRAW) != 0) InvalidateRect(w->handle(), nullptr, false);
  if (redraw && (sized || becameShown)) InvalidateRect(w->handle(), nullptr, true);
}

// The frame's own thread. Places a frame and its client between the frame controls.
bool PlaceFrame(const std::shared_ptr<Window>& f, const RectL& rect, bool visible,
                std::int32_t topBand, std::int32_t bottomBand, std::uint32_t flags, bool toQt) {
  std::shared_ptr<Window> client;
  RectL oldClient;
  RectL newClient;
  bool wasShowing = false;
  bool isShowing = false;
  FrameWidget* widget = nullptr;
  {
    const TreeLock tree;
    // The caller read the frame's state under an earlier lock, so the frame may have been
    // destroyed since.
    if (!f->alive.load()) return false;
    wasShowing = IsShowing(tree, *f);
    f->rect = rect;
    f->visible = visible;
    f->topBand = topBand;
    f->bottomBand = bottomBand;
    if (f->client != nullptr) {
      // f->client is a plain pointer, valid only under the lock. The shared pointer from the table
      // keeps the client alive for AfterPlacement below.
      client = Windows().Find(f->client->id);
      oldClient = f->client->rect;
      newClient = ClientRectInFrame(f->Width(), f->Height(), topBand, bottomBand);
      f->client->rect = newClient;
      SetUpdate(tree, *f->client, f->client->update);
    }
    UpdatePlaces(tree, *f);
    isShowing = IsShowing(tree, *f);
    widget = f->widget;
  }
  // toQt is false when the window system itself reported the rectangle or only the bands changed:
  // the Qt window already has its place and must not be told again. The widget is called with the
  // tree unlocked, after the new rectangle is stored.
  if (toQt && widget != nullptr) {
    ApplyFrameWidget(widget, rect, visible, (flags & SWP_ACTIVATE) != 0);
  }
  if (client) {
    // The client, not the frame, gets the WM_SIZE. Becoming shown is judged by the frame, since
    // showing it is what brings the client into view.
    AfterPlacement(client, oldClient, newClient, (flags & SWP_NOREDRAW) == 0,
                   isShowing && !wasShowing);
  }
  return true;
}

bool PlaceChild(const std::shared_ptr<Window>& w, Hwnd behind, std::int32_t x, std::int32_t y,
                std::int32_t cx, std::int32_t cy, std::uint32_t flags) {
  RectL oldRect;
  RectL newRect;
  bool wasShowing = false;
  bool isShowing = false;
  Hwnd parent;
  {
    const TreeLock tree;
    oldRect = w->rect;
    wasShowing = IsShowing(tree, *w);
    newRect = MovedAndSized(oldRect, x, y, cx, cy, flags);
    w->visible = ShownAfter(w->visible, flags);
    if ((flags & SWP_ZORDER) && w->parent != nullptr) {
      // Children are kept from the bottom of the z-order to the top, so end() is the topmost
      // place.
      auto& siblings = w->parent->children;
      std::shared_ptr<Window> self = Windows().Find(w->id);
      // The window is taken out before the new place is looked up, because erasing invalidates
      // iterators into the vector.
      siblings.erase(std::find(siblings.begin(), siblings.end(), self));
      auto at = siblings.end();
      if (behind == HWND_BOTTOM) {
        at = siblings.begin();
      } else if (behind != HWND_TOP) {
        // Inserting before the named sibling puts the window directly beneath it: with A, B, C and
        // A placed behind C, the list becomes B, A, C. A sibling that is not found gives end(), so
        // the window goes on top.
        at = std::find_if(siblings.begin(), siblings.end(),
                          [&](const auto& s) { return s->id == behind.id; });
      }
      siblings.insert(at, self);
    }
    w->rect = newRect;
    SetUpdate(tree, *w, w->update);
    UpdatePlaces(tree, *w);
    isShowing = IsShowing(tree, *w);
    if (w->parent != nullptr && !w->parent->isFrame) parent = w->parent->handle();
  }
  const bool redraw = (flags & SWP_NOREDRAW) == 0;
  AfterPlacement(w, oldRect, newRect, redraw, isShowing && !wasShowing);
  const bool changed = oldRect != newRect || isShowing != wasShowing;
  // The parent repaints what the child used to cover, whether it moved, shrank or was hidden. A
  // child that was not showing covered nothing, so its parent is left alone.
  if (redraw && changed && wasShowing && parent) InvalidateRect(parent, &oldRect, true);
  return true;
}

// Forgets a window that goes.
void Forget(const TreeLock&, Window& w) {
  // The TreeLock parameter is unused but makes the caller prove that it holds the tree, which
  // guards the owner's sets; the owner need not be the calling thread.
  w.alive.store(false, std::memory_order_release);
  ThreadState& ts = *w.owner;
  ts.windows.erase(w.id);
  ts.needPaint.erase(w.id);
  ts.needSyncPaint.erase(w.id);
  // The atomic counts mirror the sizes of the two sets and must be stored again after each erase,
  // or the thread would go on expecting paints for a window that is gone.
  ts.needPaintCount.store(ts.needPaint.size(), std::memory_order_release);
  ts.needSyncPaintCount.store(ts.needSyncPaint.size(), std::memory_order_release);
  w.update.Clear();
}

}  // namespace

// One class object shared by all frames, made on first use.
std::shared_ptr<const WindowClass> detail::FrameClass() {
  static const auto cls = std::make_shared<const WindowClass>(WindowClass{"#frame", &FrameProc, 0});
  return cls;
}

bool RegisterClass(Hab hab, std::string_view name, WindowProc proc, std::uint32_t style,
                   std::uint32_t windowBytes) {
  if (!IsCallersHab(ThreadState::Current(), hab)) return false;
  // Extra window bytes are not offered, so a nonzero request fails with the same error as a class
  // that AddClass turns down.
  if (windowBytes != 0 || !AddClass(name, proc, style)) {
    SetError(ERR_INVALID_PARAMETER);
    return false;
  }
  return true;
}

Hwnd CreateStdWindow(Hwnd parent, std::uint32_t frameStyle, std::uint32_t createFlags,
                     std::string_view clientClass, std::string_view title,
                     std::uint32_t clientStyle, std::uint32_t resourceId, Hwnd* client) {
  ThreadState& ts = ThreadState::Current();
  if (parent != HWND_DESKTOP || client == nullptr) {
    SetError(ERR_INVALID_PARAMETER);
    return {};
  }
  if (!ts.hmq()) {
    SetError(ERR_NO_QUEUE);
    return {};
  }
  // Frames own Qt widgets, so they can be made only on the thread that runs Qt.
  if (!EnsureQtApplication() || !ts.RunsQt()) {
    SetError(ERR_NO_WINDOW_SYSTEM);
    return {};
  }
  std::shared_ptr<const WindowClass> cls = FindClass(clientClass);
  if (!cls) {
    SetError(ERR_CLASS_NOT_FOUND);
    return {};
  }
  // Frame and client draw on this one surface; DestroyWindow relies on it when it clears the
  // places of a whole subtree under a single guard.
  auto surface = std::make_shared<Surface>();
  auto frame = std::make_shared<Window>();
  frame->isFrame = true;
  frame->owner = ts.shared_from_this();
  frame->cls = FrameClass();
  frame->surface = surface;
  frame->style = frameStyle;
  frame->visible = (frameStyle & WS_VISIBLE) != 0;
  frame->text = std::string(title);
  frame->createFlags = createFlags;
  frame->resourceId = resourceId;
  auto inner = std::make_shared<Window>();
  inner->owner = frame->owner;
  inner->cls = cls;
  inner->surface = surface;
  inner->childId = FID_CLIENT;
  inner->style = clientStyle;
  inner->visible = true;
  // Both windows enter the table before they are linked, since the handles used from here on come
  // from their ids.
  frame->id = Windows().Add(frame);
  inner->id = Windows().Add(inner);
  inner->ownerHwnd = frame->handle();
  {
    const TreeLock tree;
    inner->parent = frame.get();
    frame->children.push_back(inner);
    frame->client = inner.get();
    ts.windows.insert(frame->id);
    ts.windows.insert(inner->id);
    UpdatePlaces(tree, *frame);
  }
  frame->widget = MakeFrameWidget(frame->handle(), surface, title);
  if (!BuildFrameControls(*frame)) {
    // DestroyWindow takes the half-built frame apart again, client included. The error is set
    // after it, so that nothing done on the way replaces it.
    DestroyWindow(frame->handle());
    SetError(ERR_RESOURCE_NOT_FOUND);
    return {};
  }
  // A nonzero answer refuses the creation. The client is then destroyed with its frame and so gets
  // WM_DESTROY too; *client is written only on success.
  if (SendMsg(inner->handle(), WM_CREATE, 0, 0) != 0) {
    DestroyWindow(frame->handle());
    SetError(ERR_CREATE_REFUSED);
    return {};
  }
  *client = inner->handle();
  return frame->handle();
}

Hwnd CreateWindow(Hwnd parent, std::string_view className, std::string_view title,
                  std::uint32_t style, std::int32_t x, std::int32_t y, std::int32_t cx,
                  std::int32_t cy, Hwnd owner, Hwnd insertBehind, std::uint16_t id) {
  ThreadState& ts = ThreadState::Current();
  if (!ts.hmq()) {
    SetError(ERR_NO_QUEUE);
    return {};
  }
  std::shared_ptr<Window> p = FindWindow(parent);
  if (!p) return {};
  std::shared_ptr<const WindowClass> cls = FindClass(className);
  if (!cls) {
    SetError(ERR_CLASS_NOT_FOUND);
    return {};
  }
  auto w = std::make_shared<Window>();
  w->owner = ts.shared_from_this();
  w->cls = cls;
  w->surface = p->surface;
  w->childId = id;
  w->style = style;
  w->text = std::string(title);
  w->rect = PlaceRect(x, y, cx, cy);
  w->visible = (style & WS_VISIBLE) != 0;
  w->ownerHwnd = owner;
  w->id = Windows().Add(w);
  {
    const TreeLock tree;
    // The parent may belong to another thread and have been destroyed since FindWindow. The check
    // shares the lock with the linking below, so no window is hung under a dead parent; the table
    // entry just made is taken back.
    if (!p->alive.load()) {
      Windows().Remove(w->id);
      SetError(ERR_INVALID_HWND);
      return {};
    }
    w->parent = p.get();
    auto& siblings = p->children;
    // Only HWND_BOTTOM is told apart here: any other insertBehind, a sibling's handle included,
    // puts the window on top.
    siblings.insert(insertBehind == HWND_BOTTOM ? siblings.begin() : siblings.end(), w);
    ts.windows.insert(w->id);
    UpdatePlaces(tree, *w);
  }
  if (SendMsg(w->handle(), WM_CREATE, 0, 0) != 0) {
    DestroyWindow(w->handle());
    SetError(ERR_CREATE_REFUSED);
    return {};
  }
  // visible is read after WM_CREATE, so a show or hide done while handling it counts.
  if (w->visible) InvalidateRect(w->handle(), nullptr, true);
  return w->handle();
}

bool DestroyWindow(Hwnd hwnd) {
  std::shared_ptr<Window> w = FindWindow(hwnd);
  if (!w) return false;
  if (!w->owner->IsCurrent()) {
    SetError(ERR_NOT_OWNER);
    return false;
  }
  std::vector<std::shared_ptr<Window>> doomed;
  {
    const TreeLock tree;
    doomed = Subtree(tree, w);
  }
  // First pass: WM_DESTROY goes to the whole subtree with the tree unlocked and still intact, so
  // handlers can use their windows. A handler may destroy windows further down the list, hence the
  // alive check.
  for (const auto& d : doomed) {
    if (d->alive.load()) SendMsg(d->handle(), WM_DESTROY, 0, 0);
  }
  std::vector<FrameWidget*> widgets;
  std::vector<std::unique_ptr<DesktopPart>> parts;
  Hwnd parent;
  RectL uncovered;
  {
    const TreeLock tree;
    if (!w->alive.load()) return true;  // destroyed while it handled WM_DESTROY
    // Taken again, because handlers may have created or destroyed children since the first pass.
    // This list also holds the references that keep the windows alive until the end.
    doomed = Subtree(tree, w);
    if (Window* p = w->parent) {
      auto& siblings = p->children;
      siblings.erase(std::find(siblings.begin(), siblings.end(), w));
      if (p->client == w.get()) p->client = nullptr;
      // Asked while the window is still linked and alive; once it is out of the tree the answer
      // would be lost.
      if (!p->isFrame && IsShowing(tree, *w)) {
        parent = p->handle();
        uncovered = w->rect;
      }
    }
    for (const auto& d : doomed) {
      Forget(tree, *d);
      // Widgets and parts are only collected here and are deleted after the lock is released.
      if (d->widget != nullptr) widgets.push_back(std::exchange(d->widget, nullptr));
      if (d->part) parts.push_back(std::move(d->part));
    }
    if (w->surface) {
      // Places and stamp change under one hold of the surface's guard, so whoever holds it sees
      // both changes or neither.
      std::lock_guard guard(w->surface->guard);
      for (const auto& d : doomed) d->place = {};
      ++w->surface->stamp;
    }
    for (const auto& d : doomed) d->children.clear();
    w->parent = nullptr;
  }
  // Messages still posted to them are dropped when their threads come to take them.
  for (const auto& d : doomed) Windows().Remove(d->id);
  parts.clear();  // before the frames' Qt windows, which hold some of their Qt objects
  for (FrameWidget* widget : widgets) DeleteFrameWidget(widget);
  if (parent) InvalidateRect(parent, &uncovered, true);
  return true;
}

bool SetWindowPos(Hwnd hwnd, Hwnd insertBehind, std::int32_t x, std::int32_t y, std::int32_t cx,
                  std::int32_t cy, std::uint32_t flags) {
  std::shared_ptr<Window> w = FindWindow(hwnd);
  if (!w) return false;
  if (!w->owner->IsCurrent()) {
    // Only the owner's thread places a window. The same call runs again there, takes the direct
    // path below, and its result comes back as 0 or 1.
    return CallOnThread(*w->owner, [=] {
             return static_cast<MResult>(SetWindowPos(hwnd, insertBehind, x, y, cx, cy, flags));
           }) != 0;
  }
  if (!w->isFrame) return PlaceChild(w, insertBehind, x, y, cx, cy, flags);
  RectL rect;
  bool visible = false;
  std::int32_t top = 0;
  std::int32_t bottom = 0;
  {
    const TreeLock tree;
    rect = w->rect;
    visible = w->visible;
    top = w->topBand;
    bottom = w->bottomBand;
  }
  // For a frame insertBehind and SWP_ZORDER have no effect; the bands pass through unchanged.
  return PlaceFrame(w, MovedAndSized(rect, x, y, cx, cy, flags), ShownAfter(visible, flags), top,
                    bottom, flags, true);
}

void detail::FrameRectFromWindowSystem(Hwnd frame, const RectL& rect) {
  std::shared_ptr<Window> f = FindWindowQuiet(frame);
  if (!f) return;
  bool visible = false;
  std::int32_t top = 0;
  std::int32_t bottom = 0;
  {
    const TreeLock tree;
    // Stops an echo: PlaceFrame stores the rectangle before handing it to the widget, so a report
    // of that same rectangle ends here.
    if (f->rect == rect) return;
    visible = f->visible;
    top = f->topBand;
    bottom = f->bottomBand;
  }
  PlaceFrame(f, rect, visible, top, bottom, SWP_MOVE | SWP_SIZE, false);
}

void detail::FrameBandsChanged(Hwnd frame, std::int32_t topBand, std::int32_t bottomBand) {
  std::shared_ptr<Window> f = FindWindowQuiet(frame);
  if (!f) return;
  RectL rect;
  bool visible = false;
  {
    const TreeLock tree;
    if (f->topBand == topBand && f->bottomBand == bottomBand) return;
    rect = f->rect;
    visible = f->visible;
  }
  // The frame keeps its rectangle and only the client is laid out anew between the bands. Flags of
  // 0 leave redrawing on and activate nothing.
  PlaceFrame(f, rect, visible, topBand, bottomBand, 0, false);
}

bool QueryWindowRect(Hwnd hwnd, RectL* rect) {
  if (rect == nullptr) {
    SetError(ERR_INVALID_PARAMETER);
    return false;
  }
  if (hwnd == HWND_DESKTOP) {
    const SizeL screen = ScreenSize();
    *rect = {0, 0, screen.cx, screen.cy};
    return true;
  }
  std::shared_ptr<Window> w = FindWindow(hwnd);
  if (!w) return false;
  const TreeLock tree;
  *rect = w->LocalRect();
  return true;
}

bool QueryWindowPos(Hwnd hwnd, WindowPos* pos) {
  std::shared_ptr<Window> w = FindWindow(hwnd);
  if (!w || pos == nullptr) return false;
  const TreeLock tree;
  *pos = {w->rect.xLeft, w->rect.yBottom, w->Width(), w->Height(), w->visible, hwnd};
  return true;
}

std::uint16_t QueryWindowId(Hwnd hwnd) {
  std::shared_ptr<Window> w = FindWindow(hwnd);
  if (!w) return 0;
  const TreeLock tree;
  return w->childId;
}

Hwnd WindowFromId(Hwnd parent, std::uint16_t id) {
  std::shared_ptr<Window> p = FindWindow(parent);
  if (!p) return {};
  const TreeLock tree;
  // Looks at direct children only, from the bottom up, so of several with the same id the lowest
  // is found. A frame's client answers to FID_CLIENT.
  for (const auto& child : p->children) {
    if (child->childId == id) return child->handle();
  }
  return {};
}

bool SetWindowText(Hwnd hwnd, std::string_view text) {
  std::shared_ptr<Window> w = FindWindow(hwnd);
  if (!w) return false;
  // A frame or a window with a part shows its text through Qt objects, which belong to the owner's
  // thread. Other windows just store the text, from whichever thread calls.
  if ((w->isFrame || w->hasPart) && !w->owner->IsCurrent()) {
    // The call handed to the other thread carries its own string instead of a view into the
    // caller's.
    const std::string copy(text);
    return CallOnThread(*w->owner, [=] { return static_cast<MResult>(SetWindowText(hwnd, copy)); });
  }
  FrameWidget* widget = nullptr;
  {
    const TreeLock tree;
    w->text = std::string(text);
    widget = w->widget;
  }
  if (widget != nullptr) SetFrameWidgetTitle(widget, text);
  if (w->hasPart && w->part) w->part->ShowText(text);
  return true;
}

std::string QueryWindowText(Hwnd hwnd) {
  std::shared_ptr<Window> w = FindWindow(hwnd);
  if (!w) return {};
  // The returned copy is made before the lock is released, so a SetWindowText on another thread
  // cannot change the text halfway.
  const TreeLock tree;
  return w->text;
}

Hwnd QueryDesktopWindow(Hab) {
  return HWND_DESKTOP;
}

std::int32_t QuerySysValue(Hwnd, std::int32_t index) {
  switch (index) {
    case SV_CXFULLSCREEN:
      return ScreenAvailableSize().cx;
    case SV_CYFULLSCREEN:
      return ScreenAvailableSize().cy;
    default:
      SetError(ERR_INVALID_PARAMETER);
      return 0;
  }
}

MResult DefWindowProc(Hwnd hwnd, Msg msg, MParam, MParam) {
  switch (msg) {
    case WM_CLOSE:
      if (std::shared_ptr<Window> w = FindWindow(hwnd)) {
        // WM_QUIT goes to the queue of the window's owner, which need not be the calling thread's.
        PostQueueMsg(w->owner->hmq(), WM_QUIT, 0, 0);
      }
      return 0;
    case WM_PAINT:
      // Nothing is drawn, but the pair marks the window as painted; without it the update region
      // would stay and WM_PAINT would keep coming.
      EndPaint(BeginPaint(hwnd, Hps{}, nullptr));
      return 0;
    case WM_MOUSEMOVE:
      // A window that sets no pointer of its own shows the arrow.
      SetPointer(HWND_DESKTOP, QuerySysPointer(HWND_DESKTOP, SPTR_ARROW, false));
      return 0;
    default:
      // 0 is also the answer to an unhandled WM_CREATE, which the creating functions take as
      // consent.
      return 0;
  }
}

}  // namespace pm
