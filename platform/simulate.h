// What tests do as a user would: real input through the window system's path into Qt (so a
// window blocked by a modal one gets nothing, as it would from the user). Any thread: the
// main thread makes the events, and a call from another thread waits for it. Built into
// its own library, platform_simulate, for tests only.
#pragma once

#include <string_view>

#include "platform/types.h"

namespace pm::simulate {

enum class Button { One, Two };

// The mouse over a frame's client, at point in client coordinates (y upwards).
bool MouseDown(Hwnd frame, PointL point, Button button = Button::One);
bool MouseUp(Hwnd frame, PointL point, Button button = Button::One);
bool MouseDoubleClick(Hwnd frame, PointL point, Button button = Button::One);
bool MouseMove(Hwnd frame, PointL point);

enum class Key { Enter, Escape, Tab, Space, F1, F3 };

// A key pressed and released in the topmost modal window (a message box, a dialog, the
// file dialog), where the control that has the keyboard gets it.
bool PressKeyInModal(Key key);
// Types text there, character by character.
bool TypeInModal(std::string_view text);
// Clicks the push button of the topmost modal window whose text is text (without its "&").
bool ClickButtonInModal(std::string_view text);

}  // namespace pm::simulate
