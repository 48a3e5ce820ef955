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

#include "platform/types.h"

namespace pm {

inline constexpr std::uint16_t FID_MENU = 0x8005;

// Where a WM_COMMAND came from: the low 16 bits of its mp2.
inline constexpr std::uint16_t CMDSRC_PUSHBUTTON = 1;
inline constexpr std::uint16_t CMDSRC_MENU = 2;
inline constexpr std::uint16_t CMDSRC_ACCELERATOR = 3;
inline constexpr std::uint16_t CMDSRC_OTHER = 0;

// MM_SETITEMATTR: mp1 low the item id, high 1 to search the pull-downs too; mp2 low the
// attribute bits to change, high their new values. TRUE when the item was found.
inline constexpr Msg MM_SETITEMATTR = 0x0192;
// MM_QUERYITEMATTR: mp1 as for MM_SETITEMATTR, mp2 the attribute bits asked for; answers
// those of the item's attributes that are set.
inline constexpr Msg MM_QUERYITEMATTR = 0x0193;
inline constexpr std::uint16_t MIA_CHECKED = 0x2000;
inline constexpr std::uint16_t MIA_DISABLED = 0x4000;

// SBM_SETSCROLLBAR: mp1 low the thumb position; mp2 low the first position, high the last.
inline constexpr Msg SBM_SETSCROLLBAR = 0x01A0;
// SBM_SETPOS: mp1 low the thumb position, kept within the range.
inline constexpr Msg SBM_SETPOS = 0x01A1;
// SBM_QUERYPOS: answers the thumb position.
inline constexpr Msg SBM_QUERYPOS = 0x01A2;
// SBM_QUERYRANGE: answers the first position low, the last high.
inline constexpr Msg SBM_QUERYRANGE = 0x01A3;
// All four answer TRUE (or the value asked for); positions are signed 16-bit values.

// Scroll commands: the high 16 bits of a WM_HSCROLL's mp2.
inline constexpr std::uint16_t SB_LINELEFT = 1;
inline constexpr std::uint16_t SB_LINERIGHT = 2;
inline constexpr std::uint16_t SB_PAGELEFT = 3;
inline constexpr std::uint16_t SB_PAGERIGHT = 4;
inline constexpr std::uint16_t SB_SLIDERTRACK = 5;
inline constexpr std::uint16_t SB_SLIDERPOSITION = 6;
inline constexpr std::uint16_t SB_ENDSCROLL = 7;  // never sent here

}  // namespace pm
