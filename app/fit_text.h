// A text cut to the room of the box that shows it: a column's name in the legend, the
// readout or a dialog's control. Pure: the caller measures with its own font.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// The width in pels of a text as the caller's font draws it.
using TextWidth = std::function<std::int32_t(std::string_view)>;

// What a cut text ends with: "…".
inline constexpr std::string_view kEllipsis = "\xE2\x80\xA6";

// text itself when it fits in room pels. Otherwise its longest start of whole UTF-8
// characters that, with the spaces at its end dropped and kEllipsis after it, fits;
// kEllipsis alone when not even one character does.
std::string FitText(std::string_view text, std::int32_t room, const TextWidth& width);
