// Pels of lines, fills and copies, checked against the line's own formula.
#include "platform/detail/raster.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

namespace {

using pm::RectL;
using pm::detail::Canvas;
using Pel = std::pair<std::int64_t, std::int64_t>;

// The canvas points into pixels, so the vector must not be resized, and a copied Image would still
// draw into the original's pels. Each pel starts at 0, so a test has to draw in another colour for
// Lit to see it.
struct Image {
  explicit Image(std::int32_t w, std::int32_t h) : pixels(static_cast<std::size_t>(w) * h, 0) {
    canvas = {pixels.data(), w, h};
  }
  std::set<Pel> Lit() const {
    std::set<Pel> out;
    for (std::int32_t y = 0; y < canvas.height; ++y) {
      for (std::int32_t x = 0; x < canvas.width; ++x) {
        if (canvas.Row(y)[x] != 0) out.insert({x, y});
      }
    }
    return out;
  }
  std::vector<std::uint32_t> pixels;
  Canvas canvas;
};

// The pels of a line as its definition gives them: one per step of the major axis, the
// other coordinate the exact value rounded half up, both ends included.
std::set<Pel> Reference(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1,
                        const RectL& clip) {
  std::set<Pel> out;
  const bool xMajor = std::llabs(x1 - x0) >= std::llabs(y1 - y0);
  // From here on x stands for the longer axis and runs upwards; the swap is undone when the pel is
  // stored.
  if (!xMajor) {
    std::swap(x0, y0);
    std::swap(x1, y1);
  }
  if (x0 > x1) {
    std::swap(x0, x1);
    std::swap(y0, y1);
  }
  // Only the steps that can reach the clip are looked at: the major axis's part of it.
  const std::int64_t low = xMajor ? clip.xLeft : clip.yBottom;
  const std::int64_t high = xMajor ? clip.xRight : clip.yTop;
  for (std::int64_t m = std::max(x0, low); m <= std::min(x1, high - 1); ++m) {
    std::int64_t n = y0;
    // The longer axis has no length only when both ends are the same point; dividing would then be
    // by zero, and y0 is already the answer.
    if (x1 != x0) {
      // Half up is floor((2 * step * rise + run) / (2 * run)). The product needs 128 bits: ends
      // some 3000000000 apart on both axes already overflow 64.
      const __int128 num = static_cast<__int128>(m - x0) * 2 * (y1 - y0) + (x1 - x0);
      const __int128 den = 2 * (x1 - x0);
      __int128 q = num / den;
      // Division truncates towards zero, so a negative quotient with a remainder goes one down to
      // become the floor. From (0,0) to (4,-3) at step 3: -14 / 8 gives -1, corrected to -2, the
      // rounding of -2.25.
      if (num % den < 0) --q;
      n = y0 + static_cast<std::int64_t>(q);
    }
    const Pel p = xMajor ? Pel{m, n} : Pel{n, m};
    if (p.first >= clip.xLeft && p.first < clip.xRight && p.second >= clip.yBottom &&
        p.second < clip.yTop) {
      out.insert(p);
    }
  }
  return out;
}

TEST(Raster, LineFromAPointToItselfLightsThatPel) {
  Image img(8, 8);
  pm::detail::DrawLine(img.canvas, 3, 5, 3, 5, 0xFF00FF00, img.canvas.Bounds());
  EXPECT_EQ(img.Lit(), (std::set<Pel>{{3, 5}}));
  EXPECT_EQ(img.canvas.Row(5)[3], 0xFF00FF00u);
}

TEST(Raster, LinesMatchTheirDefinitionWhicheverEndComesFirst) {
  std::mt19937 rng(7);
  // The range overruns the 40 by 30 clip on all four sides, so ends fall inside and outside it.
  std::uniform_int_distribution<int> coord(-10, 50);
  const RectL clip{0, 0, 40, 30};
  for (int i = 0; i < 500; ++i) {
    const std::int64_t x0 = coord(rng), y0 = coord(rng), x1 = coord(rng), y1 = coord(rng);
    Image forward(40, 30), backward(40, 30);
    pm::detail::DrawLine(forward.canvas, x0, y0, x1, y1, 1, clip);
    pm::detail::DrawLine(backward.canvas, x1, y1, x0, y0, 1, clip);
    ASSERT_EQ(forward.Lit(), Reference(x0, y0, x1, y1, clip))
        << x0 << "," << y0 << " " << x1 << "," << y1;
    ASSERT_EQ(backward.Lit(), forward.Lit());
  }
}

// A raster engine in fixed point goes wrong far from the surface; clipping here is exact.
TEST(Raster, FarOffEndsLightExactlyThePelsOfTheWholeLine) {
  struct Case {
    std::int64_t x0, y0, x1, y1;
  };
  const Case cases[] = {
      {-2147483648LL, -5, 2147483647LL, 25},                       // nearly flat across 2^32 pels
      {-3000000000LL, 2999999990LL, 60, -10},                      // steep, from beyond 32 bits
      {20, -4000000000LL, 21, 4000000000LL},                       // almost vertical
      {-1000000007LL, -1000000007LL, 1000000009LL, 1000000009LL},  // diagonal
  };
  const RectL clip{0, 0, 64, 48};
  for (const Case& c : cases) {
    Image img(64, 48);
    pm::detail::DrawLine(img.canvas, c.x0, c.y0, c.x1, c.y1, 1, clip);
    EXPECT_EQ(img.Lit(), Reference(c.x0, c.y0, c.x1, c.y1, clip)) << c.x0 << "," << c.y0;
    // Two empty sets would compare equal, so the line must really cross the clip.
    EXPECT_FALSE(img.Lit().empty());
  }
}

TEST(Raster, ClippingToPartsGivesThePelsOfTheWhole) {
  Image whole(30, 20), parts(30, 20);
  pm::detail::DrawLine(whole.canvas, -7, 3, 41, 17, 1, whole.canvas.Bounds());
  // The three parts tile the 30 by 20 canvas without overlap. Each call gets the line's full ends,
  // so a line whose rounding restarted at a clip edge could step differently beyond the seams at x
  // = 11 and y = 9.
  for (const RectL& part : {RectL{0, 0, 11, 20}, RectL{11, 0, 30, 9}, RectL{11, 9, 30, 20}}) {
    pm::detail::DrawLine(parts.canvas, -7, 3, 41, 17, 1, part);
  }
  EXPECT_EQ(parts.Lit(), whole.Lit());
}

TEST(Raster, CopyWithinOneCanvasReadsBeforeItWrites) {
  // The offset leads from a target pel to its source. Each one makes source and target overlap, in
  // differing directions, so no single fixed copying order would do for all four.
  for (const auto& [dx, dy] : {Pel{3, 2}, Pel{-3, -2}, Pel{2, -3}, Pel{0, 1}}) {
    Image img(12, 10);
    for (std::int32_t y = 0; y < 10; ++y) {
      // With x below 12 each pel gets its own value, so a pel taken from the wrong place shows.
      for (std::int32_t x = 0; x < 12; ++x)
        img.canvas.Row(y)[x] = static_cast<std::uint32_t>(y * 100 + x);
    }
    const std::vector<std::uint32_t> before = img.pixels;
    // The cast only satisfies Canvas's pointer type; this copy is read, never written.
    const Canvas old{const_cast<std::uint32_t*>(before.data()), 12, 10};
    const RectL target{4, 3, 8, 7};
    pm::detail::CopyPels(img.canvas, target, img.canvas, static_cast<std::int32_t>(dx),
                         static_cast<std::int32_t>(dy));
    for (std::int32_t y = target.yBottom; y < target.yTop; ++y) {
      for (std::int32_t x = target.xLeft; x < target.xRight; ++x) {
        ASSERT_EQ(img.canvas.Row(y)[x], old.Row(static_cast<std::int32_t>(y + dy))[x + dx]);
      }
    }
  }
}

}  // namespace
