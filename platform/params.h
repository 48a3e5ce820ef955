// What the window services' own messages carry, unpacked and packed by name, so that
// no window procedure shifts the 16-bit halves of mp1 and mp2 itself. Pure C++.
#pragma once

#include <cstdint>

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

}  // namespace pm
