// What tests do as a user would: real input through the window system's path into Qt (so a
// window blocked by a modal one gets nothing, as it would from the user). Any thread: the
// main thread makes the events, and a call from another thread waits for it. Built into
// its own library, platform_simulate, for tests only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace pm::simulate {

enum class Button { One, Two };

// The modifier keys held down, or-ed together.
using Modifiers = std::uint32_t;
inline constexpr Modifiers kNoModifiers = 0;
inline constexpr Modifiers kShift = 1;
inline constexpr Modifiers kCtrl = 2;
inline constexpr Modifiers kAlt = 4;

// The mouse over a frame's client, at point in client coordinates (y upwards), with the
// modifier keys held.
bool MouseDown(Hwnd frame, PointL point, Button button = Button::One,
               Modifiers held = kNoModifiers);
bool MouseUp(Hwnd frame, PointL point, Button button = Button::One, Modifiers held = kNoModifiers);
bool MouseDoubleClick(Hwnd frame, PointL point, Button button = Button::One);
bool MouseMove(Hwnd frame, PointL point, Modifiers held = kNoModifiers);
// The wheel turned by notches (positive: away from the user) with the pointer at point;
// a frame that a modal window blocks gets nothing, nor from MouseLeaveFrame.
bool MouseWheel(Hwnd frame, PointL point, int notches, Modifiers held = kNoModifiers);
// The pointer leaves the frame's window (from wherever a MouseMove left it).
bool MouseLeaveFrame(Hwnd frame);

// Files dragged from another program and dropped at point of a frame's client, with the
// modifier keys held: the enter, move and drop a window system delivers. True when the
// frame took the drop (not while a modal window blocks it, nor for no local file).
bool DropFiles(Hwnd frame, const std::vector<std::string>& paths, Modifiers held = kNoModifiers,
               PointL point = {10, 10});

enum class Key {
  Enter,
  Escape,
  Tab,
  Space,
  Backspace,
  F1,
  F3,
  Left,
  Right,
  Up,
  Down,
  PageUp,
  PageDown,
  Home,
  End,
  KeypadPlus,
  KeypadMinus
};

// A key pressed and released in the topmost modal window (a message box, a dialog, the
// file dialog), where the control that has the keyboard gets it.
bool PressKeyInModal(Key key);
// Types text there, character by character (and then dismisses a list of completions that
// the typing opened).
bool TypeInModal(std::string_view text);
// Clicks the push button of the topmost modal window whose text is text (without its "&").
bool ClickButtonInModal(std::string_view text);

// Chooses the name filter whose text is text in the topmost modal file dialog's list of
// file types, with the arrow keys, and gives the keyboard back to the control that had it.
bool ChooseFileDialogFilter(std::string_view text);

// A key pressed and released in a frame's window, with the modifier keys held.
bool PressKeyInFrame(Hwnd frame, Key key, Modifiers held = kNoModifiers);
// The key of character c (printable ASCII) pressed and released in a frame's window, with
// the modifier keys held, giving the text a keyboard would: Shift makes a letter upper
// case, Ctrl makes it a control character.
bool TypeCharInFrame(Hwnd frame, char c, Modifiers held = kNoModifiers);

// A frame's menu: clicks action-bar item id (which opens its pull-down, or chooses it when
// its pull-down is empty); points at item id of the open pull-down (highlighting it); clicks
// it; presses a key while the pull-down is open.
bool ClickMenuBarItem(Hwnd frame, std::uint16_t id);
bool PointAtPullDownItem(Hwnd frame, std::uint16_t id);
bool ClickPullDownItem(Hwnd frame, std::uint16_t id);
bool PressKeyInPullDown(Key key);

// Ctrl+A in a help instance's help window, which selects all of its text unless a modal
// window keeps the help window from the user.
bool SelectAllInHelpWindow(Hwnd help);
// A help instance's help window: a click on the link to href in the panel it shows (false
// when it shows no such link); a key pressed there, with Alt held down when alt is true.
bool ClickLinkInHelpWindow(Hwnd help, std::string_view href);
bool PressKeyInHelpWindow(Hwnd help, Key key, bool alt = false);

// A frame's horizontal scroll bar: a click on one of its arrows or on the trough beside the
// thumb; a drag of the thumb through the pels that show the given positions, released at
// the last one.
enum class ScrollPart { LineLeft, LineRight, PageLeft, PageRight };
bool ClickScrollBar(Hwnd frame, ScrollPart part);
bool DragScrollThumb(Hwnd frame, const std::vector<int>& positions);

}  // namespace pm::simulate
