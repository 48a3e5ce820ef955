// Window classes, windows and painting.
//
// Windows use pels with the origin at their lower-left corner and y upwards. A frame is a
// real top-level Qt window; its client window and the client's children draw into the
// frame's one pixel surface, which the Qt window presents after drawing. A window's
// position is relative to its parent (a frame's to the screen's lower-left corner).
//
// Painting: invalidating marks part of a window to be painted (its update region) and
// wakes the window's thread, which then gets WM_PAINT when no posted message waits. A
// window of a class with CS_SYNCPAINT is painted at once instead: at the invalidation on
// its own thread, or ahead of posted messages when another thread invalidated it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/types.h"

namespace pm {

// A window procedure: the switch on the message number; unhandled ones go to DefWindowProc.
using WindowProc = MResult (*)(Hwnd hwnd, Msg msg, MParam mp1, MParam mp2);

// Class styles.
inline constexpr std::uint32_t CS_SIZEREDRAW = 0x00000004;  // size change invalidates all
inline constexpr std::uint32_t CS_SYNCPAINT = 0x02000000;   // painted at once when invalidated

// Window styles.
inline constexpr std::uint32_t WS_VISIBLE = 0x80000000;

// Frame creation flags; the desktop half builds the frame controls they name.
inline constexpr std::uint32_t FCF_TITLEBAR = 0x0001;
inline constexpr std::uint32_t FCF_SYSMENU = 0x0002;
inline constexpr std::uint32_t FCF_MENU = 0x0004;
inline constexpr std::uint32_t FCF_SIZEBORDER = 0x0008;
inline constexpr std::uint32_t FCF_MINBUTTON = 0x0010;
inline constexpr std::uint32_t FCF_MAXBUTTON = 0x0020;
inline constexpr std::uint32_t FCF_HORZSCROLL = 0x0080;
inline constexpr std::uint32_t FCF_TASKLIST = 0x0800;
inline constexpr std::uint32_t FCF_ICON = 0x4000;
inline constexpr std::uint32_t FCF_ACCELTABLE = 0x8000;

// Ids of a frame's own child windows.
inline constexpr std::uint16_t FID_HORZSCROLL = 0x8007;
inline constexpr std::uint16_t FID_CLIENT = 0x8008;

// SetWindowPos flags.
inline constexpr std::uint32_t SWP_SIZE = 0x0001;
inline constexpr std::uint32_t SWP_MOVE = 0x0002;
inline constexpr std::uint32_t SWP_ZORDER = 0x0004;
inline constexpr std::uint32_t SWP_SHOW = 0x0008;
inline constexpr std::uint32_t SWP_HIDE = 0x0010;
inline constexpr std::uint32_t SWP_NOREDRAW = 0x0020;
inline constexpr std::uint32_t SWP_ACTIVATE = 0x0080;

// System values.
inline constexpr std::int32_t SV_CXFULLSCREEN = 36;
inline constexpr std::int32_t SV_CYFULLSCREEN = 37;

// Presentation parameters.
inline constexpr std::uint32_t PP_FONTNAMESIZE = 15;  // "points.face", e.g. "8.Helv"

// WinRegisterClass: registers (or replaces) a class of this process; window words are not
// offered, so windowBytes must be 0.
bool RegisterClass(Hab hab, std::string_view name, WindowProc proc, std::uint32_t style,
                   std::uint32_t windowBytes);

// WinCreateStdWindow: a frame (a hidden, sizeless top-level Qt window until it gets a size
// and is shown) with a client window of clientClass, id FID_CLIENT; on the main thread only.
Hwnd CreateStdWindow(Hwnd parent, std::uint32_t frameStyle, std::uint32_t createFlags,
                     std::string_view clientClass, std::string_view title,
                     std::uint32_t clientStyle, std::uint32_t resourceId, Hwnd* client);
// WinCreateWindow: a child window of parent (of the client or below), placed above or
// below its siblings (insertBehind HWND_TOP or HWND_BOTTOM); owned by the calling thread.
Hwnd CreateWindow(Hwnd parent, std::string_view className, std::string_view title,
                  std::uint32_t style, std::int32_t x, std::int32_t y, std::int32_t cx,
                  std::int32_t cy, Hwnd owner, Hwnd insertBehind, std::uint16_t id);
// WinDestroyWindow: sends WM_DESTROY to the window and its descendants and removes them;
// their posted messages are dropped. Only the window's own thread destroys it.
bool DestroyWindow(Hwnd hwnd);
// WinSetWindowPos: moves, sizes, shows, hides, reorders and activates. A size change sends
// WM_SIZE; without SWP_NOREDRAW the window's new area (and a child's old one in its parent)
// is invalidated.
bool SetWindowPos(Hwnd hwnd, Hwnd insertBehind, std::int32_t x, std::int32_t y, std::int32_t cx,
                  std::int32_t cy, std::uint32_t flags);

// WinQueryWindowRect: (0, 0, cx, cy); for the desktop window the screen.
bool QueryWindowRect(Hwnd hwnd, RectL* rect);
// WinQueryWindowPos: the position in the parent and the size.
struct WindowPos {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t cx = 0;
  std::int32_t cy = 0;
  bool visible = false;
  Hwnd hwnd;
};
bool QueryWindowPos(Hwnd hwnd, WindowPos* pos);
// WinQueryWindowUShort with QWS_ID: the window's id, 0 when the window does not exist.
std::uint16_t QueryWindowId(Hwnd hwnd);
// WinWindowFromID: the child of parent with that id, null when none.
Hwnd WindowFromId(Hwnd parent, std::uint16_t id);
// WinSetWindowText: a frame shows it as its title, a dialog item as its text.
bool SetWindowText(Hwnd hwnd, std::string_view text);
// WinQueryWindowText.
std::string QueryWindowText(Hwnd hwnd);
// WinQueryDesktopWindow: HWND_DESKTOP, whose rectangle is the screen.
Hwnd QueryDesktopWindow(Hab hab);
// WinQuerySysValue: SV_CXFULLSCREEN and SV_CYFULLSCREEN, the screen's usable size; 0 else.
std::int32_t QuerySysValue(Hwnd desktop, std::int32_t index);
// WinSetPresParam: PP_FONTNAMESIZE, the font of text drawn into the window.
bool SetPresParam(Hwnd hwnd, std::uint32_t id, std::string_view value);
// WinDefWindowProc: WM_CLOSE posts WM_QUIT to the window's queue, WM_PAINT validates,
// WM_MOUSEMOVE shows the arrow pointer, everything else answers 0.
MResult DefWindowProc(Hwnd hwnd, Msg msg, MParam mp1, MParam mp2);

// WinInvalidateRect: a rectangle of the window (null: all of it), with or without the parts
// of its children under it; from any thread, waking the window's thread.
bool InvalidateRect(Hwnd hwnd, const RectL* rect, bool includeChildren);
// WinInvalidateRegion: the same for a region (null: all of the window).
bool InvalidateRegion(Hwnd hwnd, Hrgn hrgn, bool includeChildren);
// WinQueryUpdateRegion: copies the update region into hrgn (window coordinates).
RegionKind QueryUpdateRegion(Hwnd hwnd, Hrgn hrgn);
// WinValidateRegion: takes hrgn (null: everything) out of the update region.
bool ValidateRegion(Hwnd hwnd, Hrgn hrgn, bool includeChildren);
// WinBeginPaint: a presentation space clipped to the update region, whose bounding box goes
// to update (may be null); the window is then valid. hps must be null.
Hps BeginPaint(Hwnd hwnd, Hps hps, RectL* update);
// WinEndPaint: releases the presentation space of BeginPaint.
bool EndPaint(Hps hps);
// WinGetPS: a presentation space for drawing into the window from any thread.
Hps GetPS(Hwnd hwnd);
// WinReleasePS: releases a presentation space of GetPS.
bool ReleasePS(Hps hps);
// WinOpenWindowDC: the window's device context, for CreatePS.
Hdc OpenWindowDC(Hwnd hwnd);
// WinScrollWindow: moves the pixels of the window (of scroll, when given, within clip,
// when given) by (dx, dy) and its update region with them; children stay where they are.
// The uncovered area goes to update (may be null) and its bounding box to updateBox (may
// be null); it is not invalidated. flags must be 0.
RegionKind ScrollWindow(Hwnd hwnd, std::int32_t dx, std::int32_t dy, const RectL* scroll,
                        const RectL* clip, Hrgn update, RectL* updateBox, std::uint32_t flags);

}  // namespace pm
