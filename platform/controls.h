// The controls of a frame, built from its creation flags and its resources: title bar,
// system menu, minimise and maximise buttons, size border, task list entry and icon as the
// Qt window's decorations; the menu bar (FID_MENU); the horizontal scroll bar
// (FID_HORZSCROLL); the accelerator table.
//
// The menu bar and each of its pull-downs, and the scroll bar, are windows of the frame's
// thread that answer the messages below (sent from any thread, they are served there).
// What the user does with them reaches the frame's client:
// - WM_INITMENU is sent before a pull-down opens: mp1 low the pull-down's id, mp2 the
//   pull-down's menu window, to which MM_SETITEMATTR can go at once;
// - WM_COMMAND is posted when an item, an action-bar item with an empty pull-down, or an
//   accelerator key is chosen: mp1 low the command, mp2 low CMDSRC_MENU or
//   CMDSRC_ACCELERATOR;
// - WM_HSCROLL is posted for each of the user's scroll-bar actions: mp1 low FID_HORZSCROLL,
//   mp2 low the slider position, high the command. The thumb does not move for line and
//   page commands until the client sets its position (SBM_SETPOS); while the thumb is
//   dragged it follows the pointer (SB_SLIDERTRACK with its position) and its release gives
//   SB_SLIDERPOSITION with the final one. SB_ENDSCROLL is never sent: nothing acts on it,
//   and posted behind a release it would be the message the client's coalescing keeps.
// F1 pressed while a pull-down is open asks the frame's help instance (help.h) for the help
// of the highlighted item, or of the pull-down when no item is highlighted.
#pragma once

#include <cstdint>

#include "platform/message_numbers.h"
#include "platform/types.h"

namespace pm {

inline constexpr std::uint16_t FID_MENU = 0x8005;

// Posts WM_COMMAND to a window: mp1 low the command, mp2 low its source.
bool PostCommand(Hwnd hwnd, std::uint16_t command, std::uint16_t source);
// Posts WM_HELP to a window: mp1 low the item help is asked for, mp2 low its source.
bool PostHelp(Hwnd hwnd, std::uint16_t item, std::uint16_t source);

// MM_SETITEMATTR: mp1 low the item id, high 1 to search the pull-downs too; mp2 low the
// attribute bits to change, high their new values. TRUE when the item was found.
inline constexpr Msg MM_SETITEMATTR = 0x0192;
// MM_QUERYITEMATTR: mp1 as for MM_SETITEMATTR, mp2 the attribute bits asked for; answers
// those of the item's attributes that are set.
inline constexpr Msg MM_QUERYITEMATTR = 0x0193;
// MIA_CHECKED shows a check mark beside a pull-down item (a checkable Qt action); choosing
// the item leaves the mark as it was, for the program to set after the WM_COMMAND.
inline constexpr std::uint16_t MIA_CHECKED = 0x2000;
inline constexpr std::uint16_t MIA_DISABLED = 0x4000;

// Sets (on) or clears one attribute of a menu item, searching the pull-downs too: sends
// MM_SETITEMATTR with the attribute as the bits to change and, as their new values, the
// attribute itself or its complement.
// TRUE when the item was found.
bool SetMenuItemAttribute(Hwnd menu, std::uint16_t item, std::uint16_t attribute, bool on);

}  // namespace pm
