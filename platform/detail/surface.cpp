/*
 * Keeps a frame's pels and the bounding rectangle of what was drawn since the last present.
 * Resizing swaps in a new buffer and marks its whole area drawn, which also leads to a present
 * request. The caller holds guard throughout.
 */
#include "platform/detail/surface.h"

#include <algorithm>

#include "platform/detail/rect_set.h"

namespace pm::detail {

void Surface::Resize(std::int32_t newWidth, std::int32_t newHeight) {
  newWidth = std::max(newWidth, 0);
  newHeight = std::max(newHeight, 0);
  if (newWidth == width && newHeight == height) return;
  std::vector<std::uint32_t> fresh(
      static_cast<std::size_t>(newWidth) * static_cast<std::size_t>(newHeight), OpaquePel(0));
  const Canvas from = GetCanvas();
  const Canvas to{fresh.data(), newWidth, newHeight};
  const std::int32_t keepWidth = std::min(width, newWidth);
  // Row counts y from the bottom in both canvases, so equal y keeps the lower-left corner fixed.
  for (std::int32_t y = 0; y < std::min(height, newHeight); ++y) {
    std::copy_n(from.Row(y), keepWidth, to.Row(y));
  }
  pixels = std::move(fresh);
  width = newWidth;
  height = newHeight;
  ++stamp;
  MarkDrawn({0, 0, width, height});
}

void Surface::MarkDrawn(const RectL& rect) {
  const RectL r = Intersection(rect, {0, 0, width, height});
  if (IsEmpty(r)) return;
  if (IsEmpty(dirty)) {
    dirty = r;
  } else {
    dirty = {std::min(dirty.xLeft, r.xLeft), std::min(dirty.yBottom, r.yBottom),
             std::max(dirty.xRight, r.xRight), std::max(dirty.yTop, r.yTop)};
  }
  // Without a presenter the flag stays clear, so drawing after one is set still asks.
  if (!presentRequested && presenter != nullptr) {
    presentRequested = true;
    presenter->RequestPresent();
  }
}

}  // namespace pm::detail
