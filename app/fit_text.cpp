#include "app/fit_text.h"

#include <vector>

namespace {

bool StartsCharacter(char byte) {
  return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
}

// The start of text up to at, without the spaces at its end, with the ellipsis after it.
std::string Cut(std::string_view text, std::size_t at) {
  std::string_view start = text.substr(0, at);
  while (!start.empty() && (start.back() == ' ' || start.back() == '\t')) start.remove_suffix(1);
  std::string cut(start);
  cut += kEllipsis;
  return cut;
}

}  // namespace

std::string FitText(std::string_view text, std::int32_t room, const TextWidth& width) {
  if (width(text) <= room) return std::string(text);
  // The places where a start may end: after each whole character but the last.
  std::vector<std::size_t> ends;
  for (std::size_t at = 1; at < text.size(); ++at)
    if (StartsCharacter(text[at])) ends.push_back(at);
  // A longer start is never narrower: the longest that fits, by halves.
  std::size_t low = 0, high = ends.size();  // ends[0, low) fit; ends[high, ...) do not
  while (low < high) {
    const std::size_t middle = low + (high - low) / 2;
    if (width(Cut(text, ends[middle])) <= room)
      low = middle + 1;
    else
      high = middle;
  }
  return low == 0 ? std::string(kEllipsis) : Cut(text, ends[low - 1]);
}
