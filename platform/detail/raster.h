// Pels of a surface or a bitmap: 0xFFRRGGBB words, stored top row first as Qt's RGB32
// images are, addressed with y upwards. Lines, fills and copies, no Qt, no locking.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/types.h"

namespace pm::detail {

struct Canvas {
  std::uint32_t* pixels = nullptr;
  std::int32_t width = 0;
  std::int32_t height = 0;

  RectL Bounds() const { return {0, 0, width, height}; }
  std::uint32_t* Row(std::int32_t y) const {
    return pixels + static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(width);
  }
};

constexpr std::uint32_t OpaquePel(std::uint32_t rgb) {
  return 0xFF000000u | rgb;
}

// The pels of the line from (x0, y0) to (x1, y1), both lit, that lie inside clip (which
// must lie inside the canvas). Which pels a line lights depends only on its ends, never on
// the clip or on the order of its ends, so the visible part of a line is exact however far
// off its ends lie. Coordinates may exceed 32 bits (window coordinates plus an origin).
void DrawLine(const Canvas& canvas, std::int64_t x0, std::int64_t y0, std::int64_t x1,
              std::int64_t y1, std::uint32_t pel, const RectL& clip);

// Fills rect, which must lie inside the canvas.
void FillPels(const Canvas& canvas, const RectL& rect, std::uint32_t pel);

// Copies into target's rect the pels of source from rect moved by (dx, dy); both areas must
// lie inside their canvases. Target and source may be the same canvas and overlap.
void CopyPels(const Canvas& target, const RectL& rect, const Canvas& source, std::int32_t dx,
              std::int32_t dy);

}  // namespace pm::detail
