// What tests do as a user would: real input through the window system's path into Qt (so a
// window blocked by a modal one gets nothing, as it would from the user). Any thread: the
// main thread makes the events, and a call from another thread waits for it. Built into
// its own library, platform_simulate, for tests only.
#pragma once

#include "platform/types.h"

namespace pm::simulate {

enum class Button { One, Two };

// The mouse over a frame's client, at point in client coordinates (y upwards).
bool MouseDown(Hwnd frame, PointL point, Button button = Button::One);
bool MouseUp(Hwnd frame, PointL point, Button button = Button::One);
bool MouseDoubleClick(Hwnd frame, PointL point, Button button = Button::One);
bool MouseMove(Hwnd frame, PointL point);

}  // namespace pm::simulate
