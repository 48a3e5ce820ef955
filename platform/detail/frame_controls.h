// The controls of a frame (controls.h), built from its creation flags and resources.
#pragma once

#include "platform/detail/window_tree.h"

namespace pm::detail {

// Main thread, while the frame is made (its Qt window and client exist): gives the Qt
// window the decorations and icon of the creation flags and adds the menu bar, the
// accelerators and the scroll bar with their windows. False when a resource the flags ask
// for is missing or cannot be used.
bool BuildFrameControls(Window& frame);

// WM_HELP that reached a frame (F1 over a menu item, id): the frame's help instance, if it
// has one, shows the item's panel (help.h).
void FrameHelp(Hwnd frame, std::uint16_t id);

}  // namespace pm::detail
