// Colour indexes of the default colour table and their RGB values. Plain constants: the
// pure libraries may include this.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace pm {

// Colour indexes of the default colour table.
inline constexpr std::int32_t CLR_ERROR = -255;  // QueryColor failed
inline constexpr std::int32_t CLR_WHITE = -2;
inline constexpr std::int32_t CLR_BLACK = -1;
inline constexpr std::int32_t CLR_BACKGROUND = 0;
inline constexpr std::int32_t CLR_BLUE = 1;
inline constexpr std::int32_t CLR_RED = 2;
inline constexpr std::int32_t CLR_PINK = 3;
inline constexpr std::int32_t CLR_GREEN = 4;
inline constexpr std::int32_t CLR_CYAN = 5;
inline constexpr std::int32_t CLR_YELLOW = 6;
inline constexpr std::int32_t CLR_NEUTRAL = 7;
inline constexpr std::int32_t CLR_DARKGRAY = 8;
inline constexpr std::int32_t CLR_DARKBLUE = 9;
inline constexpr std::int32_t CLR_DARKRED = 10;
inline constexpr std::int32_t CLR_DARKPINK = 11;
inline constexpr std::int32_t CLR_DARKGREEN = 12;
inline constexpr std::int32_t CLR_DARKCYAN = 13;
inline constexpr std::int32_t CLR_BROWN = 14;
inline constexpr std::int32_t CLR_PALEGRAY = 15;

// GpiQueryRGBColor: the 0xRRGGBB of a colour index, nothing for an index outside the table.
constexpr std::optional<std::uint32_t> RgbOfColor(std::int32_t index) {
  constexpr std::array<std::uint32_t, 18> table = {
      0xFFFFFF, 0x000000,  // CLR_WHITE, CLR_BLACK
      0xFFFFFF, 0x0000FF, 0xFF0000, 0xFF00FF, 0x00FF00, 0x00FFFF, 0xFFFF00, 0x000000,
      0x808080, 0x000080, 0x800000, 0x800080, 0x008000, 0x008080, 0x808000, 0xCCCCCC};
  if (index < CLR_WHITE || index > CLR_PALEGRAY) return std::nullopt;
  return table[static_cast<std::size_t>(index - CLR_WHITE)];
}

}  // namespace pm
