#include "platform/detail/raster.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace pm::detail {

namespace {

using Wide = __int128;

// Floor of num / den for den > 0, and the remainder in [0, den).
std::pair<Wide, std::int64_t> FloorDiv(Wide num, std::int64_t den) {
  Wide q = num / den;
  Wide r = num % den;
  if (r < 0) {
    q -= 1;
    r += den;
  }
  return {q, static_cast<std::int64_t>(r)};
}

// Walks the major axis m from its lower end; the minor coordinate n of each step is
// n0 + floor((2 (m - m0) dn + dm) / (2 dm)): the line's own value rounded half up.
template <class Plot>
void Walk(std::int64_t m0, std::int64_t n0, std::int64_t m1, std::int64_t n1, std::int64_t mLow,
          std::int64_t mHigh, std::int64_t nLow, std::int64_t nHigh, Plot plot) {
  if (m0 > m1) {
    std::swap(m0, m1);
    std::swap(n0, n1);
  }
  const std::int64_t dm = m1 - m0;
  const std::int64_t dn = n1 - n0;
  if (dm == 0) {
    if (m0 >= mLow && m0 < mHigh && n0 >= nLow && n0 < nHigh) plot(m0, n0);
    return;
  }
  const std::int64_t start = std::max(m0, mLow);
  const std::int64_t end = std::min(m1, mHigh - 1);
  if (start > end) return;
  const std::int64_t den = 2 * dm;
  std::int64_t n = n0;
  std::int64_t rem = dm;  // a line that starts inside the clip starts at its own end
  if (start != m0) {
    const auto [q, r] = FloorDiv(static_cast<Wide>(start - m0) * 2 * dn + dm, den);
    n += static_cast<std::int64_t>(q);
    rem = r;
  }
  const std::int64_t step = 2 * dn;
  for (std::int64_t m = start; m <= end; ++m) {
    if (n >= nLow && n < nHigh) {
      plot(m, n);
    } else if (dn >= 0 ? n >= nHigh : n < nLow) {
      return;  // past the clip for good
    }
    rem += step;
    if (dn >= 0) {
      if (rem >= den) {
        rem -= den;
        ++n;
      }
    } else if (rem < 0) {
      rem += den;
      --n;
    }
  }
}

std::int64_t Abs(std::int64_t v) {
  return v < 0 ? -v : v;
}

}  // namespace

void DrawLine(const Canvas& canvas, std::int64_t x0, std::int64_t y0, std::int64_t x1,
              std::int64_t y1, std::uint32_t pel, const RectL& clip) {
  if (clip.xRight <= clip.xLeft || clip.yTop <= clip.yBottom) return;
  if (Abs(x1 - x0) >= Abs(y1 - y0)) {
    Walk(
        x0, y0, x1, y1, clip.xLeft, clip.xRight, clip.yBottom, clip.yTop,
        [&](std::int64_t x, std::int64_t y) { canvas.Row(static_cast<std::int32_t>(y))[x] = pel; });
  } else {
    Walk(
        y0, x0, y1, x1, clip.yBottom, clip.yTop, clip.xLeft, clip.xRight,
        [&](std::int64_t y, std::int64_t x) { canvas.Row(static_cast<std::int32_t>(y))[x] = pel; });
  }
}

void FillPels(const Canvas& canvas, const RectL& rect, std::uint32_t pel) {
  if (rect.xRight <= rect.xLeft) return;
  const auto width = static_cast<std::size_t>(rect.xRight - rect.xLeft);
  for (std::int32_t y = rect.yBottom; y < rect.yTop; ++y) {
    std::fill_n(canvas.Row(y) + rect.xLeft, width, pel);
  }
}

void CopyPels(const Canvas& target, const RectL& rect, const Canvas& source, std::int32_t dx,
              std::int32_t dy) {
  if (rect.xRight <= rect.xLeft || rect.yTop <= rect.yBottom) return;
  const std::size_t bytes = static_cast<std::size_t>(rect.xRight - rect.xLeft) * 4;
  auto copyRow = [&](std::int32_t y) {
    std::memmove(target.Row(y) + rect.xLeft, source.Row(y + dy) + rect.xLeft + dx, bytes);
  };
  // Within one canvas a row must be read before it is overwritten.
  if (dy > 0) {
    for (std::int32_t y = rect.yBottom; y < rect.yTop; ++y) copyRow(y);
  } else {
    for (std::int32_t y = rect.yTop - 1; y >= rect.yBottom; --y) copyRow(y);
  }
}

}  // namespace pm::detail
