// Keyboard and mouse input, the mouse capture and mouse pointers.
//
// Mouse messages (WM_MOUSEMOVE, WM_BUTTON1DOWN, WM_BUTTON1UP, WM_BUTTON1DBLCLK,
// WM_BUTTON2DOWN, WM_BUTTON2UP, WM_BUTTON2DBLCLK and the wheel's WM_MOUSEWHEEL in
// message_numbers.h) are posted to the frame's thread in the order the window system
// delivers them: to the capture window while there is one, otherwise to the topmost
// visible window under the pointer among a frame's client and the client's descendants; a
// pointer over no such window (over the frame controls, or outside the client while a
// button is held) reaches nobody. mp1 holds the pointer's position in the receiving
// window's coordinates (x in the low 16 bits, y in the high 16 bits, both signed, y
// upwards); mp2's high 16 bits the KC_SHIFT, KC_CTRL and KC_ALT flags of the moment, its
// low 16 bits 0 (the wheel's notches for WM_MOUSEWHEEL). A frame blocked by a modal
// window gets none. The scroll bar's wheel stays the scroll bar's (controls.h).
//
// WM_MOUSELEAVE is posted, ahead of the message that the move brings, to the window that
// the pointer was over (the last one its mouse messages were routed to) once the pointer
// is over another window of the client or has left the client; once for each stay. A
// window that has the capture is not told while it holds it: when it lets go, it is told
// if the pointer is no longer over it then.
//
// Files dragged from another program (a file manager) and dropped on a frame become
// WM_DROPFILES to its client, with the local paths in the order the drag gave them; a drop
// that carries no local file, or one on a frame that a modal window blocks, is refused.
//
// Keys typed while a frame is active go first to its accelerators and to its menu bar's
// mnemonics (Alt and a letter); the rest become WM_CHAR posted to the frame's client (see
// message_numbers.h for its parameters and params.h for reading them). Keys typed into a
// dialog, a message box, the file dialog or the help window stay there.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/types.h"

namespace pm {

// System pointers.
inline constexpr std::int32_t SPTR_ARROW = 1;
inline constexpr std::int32_t SPTR_TEXT = 2;
inline constexpr std::int32_t SPTR_WAIT = 3;
inline constexpr std::int32_t SPTR_MOVE = 5;

// WinSetCapture on the desktop: every mouse message goes to hwnd until the capture is
// released (hwnd null) or hwnd is destroyed; false when hwnd is not a living window. The
// window that held the capture before gets WM_MOUSELEAVE if the pointer left it meanwhile.
bool SetCapture(Hwnd desktop, Hwnd hwnd);
// WinQueryCapture on the desktop: the capture window, null when there is none.
Hwnd QueryCapture(Hwnd desktop);

// WinQuerySysPointer: the system pointer id, the same handle every time (copies are not
// made, so copy must be false); null for an id this layer does not know.
Hptr QuerySysPointer(Hwnd desktop, std::int32_t id, bool copy);
// WinSetPointer on the desktop: the pointer shown over every frame's client from now on;
// null hides it. Any thread.
bool SetPointer(Hwnd desktop, Hptr pointer);
// WinQueryPointer on the desktop: the pointer last set, the arrow until then.
Hptr QueryPointer(Hwnd desktop);

// A drop as WM_DROPFILES reads: its paths, taken out of the layer (a second take of the
// same drop gets none), and the KC_ flags held at the drop.
struct FileDrop {
  std::vector<std::string> paths;
  std::uint16_t flags = 0;
};
FileDrop TakeFileDrop(MParam mp1, MParam mp2);

}  // namespace pm
