// The message numbers of the window services, of the controls and of help, and the
// values their parameters carry. Plain constants: the pure libraries may include this.
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace pm {

// Message numbers of the window services.
inline constexpr Msg WM_NULL = 0x0000;
inline constexpr Msg WM_CREATE = 0x0001;   // mp1 creation data; answer nonzero to refuse
inline constexpr Msg WM_DESTROY = 0x0002;  // sent before a window goes
inline constexpr Msg WM_SIZE = 0x0007;     // mp1 old (cx, cy), mp2 new (cx, cy), 16 bits each
inline constexpr Msg WM_COMMAND = 0x0020;  // mp1 low: command id
inline constexpr Msg WM_HELP = 0x0022;
inline constexpr Msg WM_PAINT = 0x0023;
inline constexpr Msg WM_CLOSE = 0x0029;  // the default procedure posts WM_QUIT
inline constexpr Msg WM_QUIT = 0x002A;   // GetMsg answers false when it takes it
inline constexpr Msg WM_HSCROLL =
    0x0032;  // mp1 low: scroll bar id; mp2 low: position, high: command
inline constexpr Msg WM_INITMENU = 0x0033;  // mp1 low: pull-down id; mp2: the menu window
inline constexpr Msg WM_ERASEBACKGROUND = 0x004F;
inline constexpr Msg WM_MOUSEMOVE = 0x0070;  // mp1 low: x, high: y (signed, window pels)
inline constexpr Msg WM_BUTTON1DOWN = 0x0071;
inline constexpr Msg WM_BUTTON1UP = 0x0072;
inline constexpr Msg WM_BUTTON1DBLCLK = 0x0073;
inline constexpr Msg WM_BUTTON2DOWN = 0x0074;
inline constexpr Msg WM_BUTTON2UP = 0x0075;
inline constexpr Msg WM_BUTTON2DBLCLK = 0x0076;
// The mouse messages above carry in mp2's high 16 bits the KC_SHIFT, KC_CTRL and KC_ALT
// flags of the moment (mp2's low 16 bits are 0).

// WM_CHAR: a key pressed while the frame is active that no accelerator took, posted to the
// frame's client (the focus window). mp1 low the KC_ flags, bits 16-23 the repeat count
// (always 1: a repeated press is a message of its own), bits 24-31 the scan code (with
// KC_SCANCODE); mp2 low the character (with KC_CHAR), high the virtual key (with
// KC_VIRTUALKEY, VK_ in resource_types.h). A key with a virtual key comes with
// KC_VIRTUALKEY alone; one that types a printable character (the keypad's + and - too)
// with KC_CHAR, the character as typed, or with Ctrl held the key's own character (a
// lower-case letter, upper case with Shift). Releases are not sent.
inline constexpr Msg WM_CHAR = 0x007A;
inline constexpr std::uint16_t KC_CHAR = 0x0001;
inline constexpr std::uint16_t KC_VIRTUALKEY = 0x0002;
inline constexpr std::uint16_t KC_SCANCODE = 0x0004;
inline constexpr std::uint16_t KC_SHIFT = 0x0008;
inline constexpr std::uint16_t KC_CTRL = 0x0010;
inline constexpr std::uint16_t KC_ALT = 0x0020;
inline constexpr std::uint16_t KC_KEYUP = 0x0040;  // never set here: releases are not sent

// The layer's own mouse messages, numbered where no message of the window services or of
// the program lies.
// WM_MOUSEWHEEL: the wheel turned over a window, routed like the other mouse messages;
// mp1 the pointer as for WM_MOUSEMOVE, mp2 low the signed number of notches (positive:
// turned away from the user), high the KC_ flags.
inline constexpr Msg WM_MOUSEWHEEL = 0x0F00;
// WM_MOUSELEAVE: the pointer, having been over the window (as its mouse messages were routed
// to it), went onto another window of the frame or left the frame's client; held back while
// the window has the capture and sent when it lets go, if the pointer is elsewhere then.
// mp1 and mp2 are 0.
inline constexpr Msg WM_MOUSELEAVE = 0x0F01;
// WM_DROPFILES: files dropped on a frame that no modal window blocks, posted to its client.
// mp1 names the drop, whose paths the layer keeps until TakeFileDrop (input.h) takes them;
// mp2 high the KC_SHIFT, KC_CTRL and KC_ALT flags held at the drop, low 0.
inline constexpr Msg WM_DROPFILES = 0x0F02;

// Messages of dialogs and their controls.
inline constexpr Msg WM_INITDLG = 0x003B;     // sent once built: mp1 0, mp2 the creation data
inline constexpr Msg BM_QUERYCHECK = 0x0124;  // a check box's state, 0 or 1
inline constexpr Msg BM_SETCHECK = 0x0125;    // mp1 low the new state; answers the old one

// HM_DISPLAY_HELP: mp1 low the panel id, mp2 HM_RESOURCEID; answers 0 when the panel is
// shown, HMERR_NO_PANEL when the library has no such panel.
inline constexpr Msg HM_DISPLAY_HELP = 0x0222;
inline constexpr MParam HM_RESOURCEID = 0;

// Where a WM_COMMAND came from: the low 16 bits of its mp2.
inline constexpr std::uint16_t CMDSRC_PUSHBUTTON = 1;
inline constexpr std::uint16_t CMDSRC_MENU = 2;
inline constexpr std::uint16_t CMDSRC_ACCELERATOR = 3;
inline constexpr std::uint16_t CMDSRC_OTHER = 0;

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
