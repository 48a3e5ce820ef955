// What the window services' own messages carry, unpacked and packed by name, so that
// no window procedure shifts the 16-bit halves of mp1 and mp2 itself. Pure C++.
#pragma once

#include <cstdint>

#include "platform/message_numbers.h"
#include "platform/types.h"

namespace pm {

// WM_COMMAND and WM_HELP: mp1 low the command or item, mp2 low where it came from.
constexpr std::uint16_t CommandOf(MParam mp1) {
  return LowShort(mp1);
}
constexpr std::uint16_t CommandSourceOf(MParam mp2) {
  return LowShort(mp2);
}
constexpr MParam MpFromCommand(std::uint16_t command) {
  return MpFromShorts(command, 0);
}

// WM_HSCROLL: mp1 low the scroll bar's id; mp2 low the slider position, high the command.
constexpr std::uint16_t ScrollBarIdOf(MParam mp1) {
  return LowShort(mp1);
}
constexpr MParam MpFromScrollBarId(std::uint16_t id) {
  return MpFromShorts(id, 0);
}
constexpr std::uint16_t ScrollCommandOf(MParam mp2) {
  return HighShort(mp2);
}
constexpr std::uint16_t SliderPositionOf(MParam mp2) {
  return LowShort(mp2);
}
constexpr MParam MpFromScroll(std::uint16_t position, std::uint16_t command) {
  return MpFromShorts(position, command);
}

// SBM_SETSCROLLBAR's mp2 and SBM_QUERYRANGE's answer: the first position low, the last high.
constexpr MParam MpFromRange(std::uint16_t first, std::uint16_t last) {
  return MpFromShorts(first, last);
}

// WM_INITMENU: mp1 low the pull-down's id, mp2 the menu window.
constexpr std::uint16_t MenuIdOf(MParam mp1) {
  return LowShort(mp1);
}
constexpr Hwnd MenuWindowOf(MParam mp2) {
  return HandleFromMp<Hwnd>(mp2);
}
constexpr MParam MpFromMenuId(std::uint16_t id) {
  return MpFromShorts(id, 0);
}
constexpr MParam MpFromMenuWindow(Hwnd menu) {
  return MpFromHandle(menu);
}

// WM_SIZE: a size as two unsigned 16-bit halves, width low.
constexpr SizeL SizeOf(MParam mp) {
  return {LowShort(mp), HighShort(mp)};
}

// Mouse messages: the pointer in window pels, x low and y high, signed.
constexpr PointL PointerOf(MParam mp1) {
  return {SignedLowShort(mp1), SignedHighShort(mp1)};
}
constexpr MParam MpFromPoint(PointL point) {
  return MpFromShorts(static_cast<std::uint16_t>(point.x), static_cast<std::uint16_t>(point.y));
}

// The KC_ flags of WM_MOUSEMOVE and WM_BUTTON*: the high half of mp2.
constexpr std::uint16_t MouseFlagsOf(MParam mp2) {
  return HighShort(mp2);
}
constexpr MParam MpFromMouseFlags(std::uint16_t flags) {
  return MpFromShorts(0, flags);
}

// WM_MOUSEWHEEL: mp1 the pointer (PointerOf); mp2 low the signed notches, high the KC_ flags.
constexpr std::int16_t WheelNotchesOf(MParam mp2) {
  return SignedLowShort(mp2);
}
constexpr std::uint16_t WheelFlagsOf(MParam mp2) {
  return HighShort(mp2);
}
constexpr MParam MpFromWheel(std::int16_t notches, std::uint16_t flags) {
  return MpFromShorts(static_cast<std::uint16_t>(notches), flags);
}

// WM_DROPFILES: mp1 the drop's number (for TakeFileDrop), mp2 high the KC_ flags.
constexpr std::uint16_t DropFlagsOf(MParam mp2) {
  return HighShort(mp2);
}
constexpr MParam MpFromDropFlags(std::uint16_t flags) {
  return MpFromShorts(0, flags);
}

// WM_CHAR: mp1 low the KC_ flags, bits 16-23 the repeat count, 24-31 the scan code; mp2 low
// the character, high the virtual key.
constexpr std::uint16_t KeyFlagsOf(MParam mp1) {
  return LowShort(mp1);
}
constexpr std::uint8_t KeyRepeatOf(MParam mp1) {
  return static_cast<std::uint8_t>((mp1 >> 16) & 0xFF);
}
constexpr std::uint8_t ScanCodeOf(MParam mp1) {
  return static_cast<std::uint8_t>((mp1 >> 24) & 0xFF);
}
constexpr std::uint16_t CharOf(MParam mp2) {
  return LowShort(mp2);
}
constexpr std::uint16_t VirtualKeyOf(MParam mp2) {
  return HighShort(mp2);
}
constexpr MParam MpFromKeyFlags(std::uint16_t flags, std::uint8_t repeat, std::uint8_t scanCode) {
  return MpFromShorts(flags, static_cast<std::uint16_t>(repeat | (scanCode << 8)));
}
constexpr MParam MpFromKey(std::uint16_t character, std::uint16_t virtualKey) {
  return MpFromShorts(character, virtualKey);
}

// A WM_CHAR read as a whole.
struct KeyStroke {
  std::uint16_t flags = 0;
  std::uint16_t character = 0;   // with KC_CHAR, else 0
  std::uint16_t virtualKey = 0;  // with KC_VIRTUALKEY, else 0
  std::uint8_t repeat = 0;
  constexpr bool Has(std::uint16_t flag) const { return (flags & flag) != 0; }
  // The modifiers of the stroke, exactly: KC_SHIFT, KC_CTRL and KC_ALT.
  constexpr bool Modifiers(std::uint16_t wanted) const {
    return (flags & (KC_SHIFT | KC_CTRL | KC_ALT)) == wanted;
  }
};
constexpr KeyStroke KeyStrokeOf(MParam mp1, MParam mp2) {
  const std::uint16_t flags = KeyFlagsOf(mp1);
  return {flags, static_cast<std::uint16_t>((flags & KC_CHAR) ? CharOf(mp2) : 0),
          static_cast<std::uint16_t>((flags & KC_VIRTUALKEY) ? VirtualKeyOf(mp2) : 0),
          KeyRepeatOf(mp1)};
}

}  // namespace pm
