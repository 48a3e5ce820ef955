// Windows and their classes as the layer keeps them. The tree (parents, children, places,
// visibility, update regions) is guarded by one mutex, held through a TreeLock; no window
// procedure is ever called while it is held. Lock order: the tree, then a surface's guard.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/detail/desktop_part.h"
#include "platform/detail/handles.h"
#include "platform/detail/rect_set.h"
#include "platform/detail/surface.h"
#include "platform/detail/thread_state.h"
#include "platform/windows.h"

namespace pm::detail {

class FrameWidget;

struct WindowClass {
  std::string name;
  WindowProc proc = nullptr;
  std::uint32_t style = 0;
};

// Where a window lies on its frame's surface; guarded by the surface's guard.
struct DrawPlace {
  bool drawable = false;
  PointL origin;  // the window's (0, 0) in surface pels
  RectL clip;     // the window within its ancestors and the surface, in surface pels
};

struct Window {
  std::uint32_t id = 0;
  bool isFrame = false;
  std::shared_ptr<ThreadState> owner;
  std::shared_ptr<const WindowClass> cls;
  std::shared_ptr<Surface> surface;  // its frame's; null outside frames
  std::atomic<bool> alive{true};

  // Guarded by the tree lock:
  Window* parent = nullptr;
  std::vector<std::shared_ptr<Window>> children;  // bottom first
  Hwnd ownerHwnd;
  std::uint16_t childId = 0;
  std::uint32_t style = 0;
  std::string text;
  RectL rect;  // in the parent; a frame's on the screen
  bool visible = false;
  RectSet update;  // window coordinates
  // Frames only:
  Window* client = nullptr;
  FrameWidget* widget = nullptr;  // used on the main thread only
  std::int32_t topBand = 0;       // frame controls above and below the client
  std::int32_t bottomBand = 0;
  std::uint32_t createFlags = 0;
  std::uint32_t resourceId = 0;
  // Where the pointer is, as the mouse messages are routed (window ids, 0 for none): the
  // window under it now, and the window that was told of it last and not yet told that it
  // left (input.cpp).
  std::uint32_t pointerUnder = 0;
  std::uint32_t pointerOver = 0;

  // Guarded by surface->guard:
  DrawPlace place;

  // Guarded by fontMutex: the font presentation parameter, "points.face".
  std::mutex fontMutex;
  std::string font;

  // The desktop half's Qt objects behind the window (control_window.h): hasPart is set
  // before the window is published and never changes; part is used on the Qt thread only.
  bool hasPart = false;
  std::unique_ptr<DesktopPart> part;

  Hwnd handle() const { return Hwnd{id}; }
  std::int32_t Width() const { return rect.xRight - rect.xLeft; }
  std::int32_t Height() const { return rect.yTop - rect.yBottom; }
  RectL LocalRect() const { return {0, 0, Width(), Height()}; }
};

// Holds the window tree's mutex for its lifetime. Functions that read or change the tree
// take one by reference, so a call without the lock does not compile.
class TreeLock {
 public:
  TreeLock();
  ~TreeLock();
  TreeLock(const TreeLock&) = delete;
  TreeLock& operator=(const TreeLock&) = delete;
};

HandleTable<Window>& Windows();

// A living window, or null (with ERR_INVALID_HWND recorded for the calling thread).
std::shared_ptr<Window> FindWindow(Hwnd hwnd);
std::shared_ptr<Window> FindWindowQuiet(Hwnd hwnd);

bool AddClass(std::string_view name, WindowProc proc, std::uint32_t style);
std::shared_ptr<const WindowClass> FindClass(std::string_view name);
// The frames' own class.
std::shared_ptr<const WindowClass> FrameClass();

// Calls the window's procedure when the window lives and belongs to the calling thread.
MResult CallWindowProc(Hwnd hwnd, Msg msg, MParam mp1, MParam mp2);

// The window and its ancestors are visible, and it has a size.
bool IsShowing(const TreeLock&, const Window& w);
// Replaces the update region, keeping the owner's paint bookkeeping.
void SetUpdate(const TreeLock&, Window& w, RectSet area);
// Marks a window of a CS_SYNCPAINT class to be painted at once.
void NeedSyncPaint(const TreeLock&, Window& w);
// Recomputes the draw places of w and its descendants.
void UpdatePlaces(const TreeLock&, Window& w);
// w and its descendants, parents before children.
std::vector<std::shared_ptr<Window>> Subtree(const TreeLock&, const std::shared_ptr<Window>& w);

// The next window of ts that needs WM_PAINT and passes the filter, or null.
std::shared_ptr<Window> NextWindowToPaint(ThreadState& ts, Hwnd filter);
// Own thread: sends WM_PAINT to the CS_SYNCPAINT windows waiting for it.
bool ServeSyncPaints(ThreadState& ts);
// Own thread: destroys every window of ts, as its queue goes.
void DestroyWindowsOf(ThreadState& ts);
// The client's rectangle within a frame of the given size, between the frame controls.
RectL ClientRectInFrame(std::int32_t width, std::int32_t height, std::int32_t topBand,
                        std::int32_t bottomBand);

}  // namespace pm::detail
